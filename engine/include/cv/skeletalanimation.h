// Skeletal animation: T3dAnimation, the abstract 3D animation asset; TAnimationChannel, the
// rotation, translation and scale keys of one bone; TSkeletalAnimation, the channels spread
// evenly over a duration and sampled with slerp and lerp; T3dAnimationInstance, one playing
// copy with a blend weight, as skinned models take them when drawn.
// Depends on cv/animation.h, cv/animationinstance.h, cv/math.h.
#pragma once
#include "cv/animation.h"
#include "cv/animationinstance.h"
#include "cv/math.h"

#include <memory>
#include <vector>

namespace VtProtoBuf {
class SkeletalAnimation;
}

namespace ZI50 {

class T3dAnimation : public TAnimation {
public:
    using TAnimation::TAnimation;
    typedef T3dAnimation CvSelf;
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&T3dAnimation::ClassId); }
    const char* GetTypeName() const override { return "T3dAnimation"; }
    // Its own id, the ids of TAnimation and TAsset, or any kind its proxy has.
    bool IsKindOf(intptr_t classId) const override;
    bool _IsKindOf(intptr_t classId) const override { return IsKindOf(classId); }

    // Writes nothing here; the skeletal animation writes itself.
    virtual void CopyToV3dAnimation(VtProtoBuf::SkeletalAnimation& message) const {}
    // The pose of the bone whose id is boneName at time seconds; false (outputs untouched)
    // when the animation does not drive that bone.
    virtual bool GetBoneAtTime(const str& boneName, float time, TQuat& rotation,
                               TVec3& translation, TVec3& scale) = 0;
};

struct TAnimationChannel {
    explicit TAnimationChannel(const str& boneName = str()) : mBoneName(boneName) {}
    str mBoneName;                    // the id of the bone it drives
    std::vector<TQuat> mRotations;    // key i of the three arrays belongs together
    std::vector<TVec3> mTranslations;
    std::vector<TVec3> mScales;
};

class TSkeletalAnimation : public T3dAnimation {
public:
    typedef TSkeletalAnimation CvSelf;
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&TSkeletalAnimation::ClassId); }
    const char* GetTypeName() const override { return "TSkeletalAnimation"; }
    bool IsKindOf(intptr_t classId) const override
    {
        return classId == TSkeletalAnimation::ClassId() || T3dAnimation::IsKindOf(classId);
    }
    bool _IsKindOf(intptr_t classId) const override { return IsKindOf(classId); }

    // Complete (loaded) on construction. Channels whose translation or scale lists are
    // shorter than their rotation list are completed with zero translations and unit
    // scales (a debug line says so); a negative duration counts as 0.
    TSkeletalAnimation(const str& name, const std::vector<TAnimationChannel>& channels,
                       float duration);
    // An animation from a v3d message, registered as fileName<animname>.
    static std::shared_ptr<TSkeletalAnimation> Create(const str& fileName,
                                                      const VtProtoBuf::SkeletalAnimation& message);

    bool Process() override { return mLoadState == kLoaded; }
    float GetDuration() override { return mDuration; }
    void CopyToV3dAnimation(VtProtoBuf::SkeletalAnimation& message) const override;
    // Time is clamped to 0..duration. Keys sit at i x duration / NumFrames(); a channel runs
    // out at its last key and holds it. A channel without keys answers false; so does every
    // channel of an animation of duration 0, except that a single-key channel answers its
    // key (there is no frame rate to place more keys by).
    bool GetBoneAtTime(const str& boneName, float time, TQuat& rotation, TVec3& translation,
                       TVec3& scale) override;
    // Rotation keys of the first channel with more than one; 0 when none has.
    int NumFrames() const;
    float GetFPS() const;
    const std::vector<TAnimationChannel>& GetChannels() const { return mChannels; }

private:
    std::vector<TAnimationChannel> mChannels;
    float mDuration;
};

// One playing copy of a 3D animation with a blend weight. The skeleton calls Update once per
// pose pass and samples the animation at GetCurrentAnimTime. A looping instance wraps its
// play time around the duration; otherwise it stops at the end.
class T3dAnimationInstance : public TAnimationInstance {
public:
    T3dAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock,
                         float weight = 1.0f, bool loop = true);
    static std::shared_ptr<T3dAnimationInstance> Create(std::shared_ptr<TAnimation> animation,
                                                        std::shared_ptr<TClock> clock,
                                                        float weight = 1.0f, bool loop = true);
    float GetCurrentAnimTime() override;
    float GetWeight() const { return mWeight; }
    void SetWeight(float weight) { mWeight = weight; }
    bool GetLoop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }

private:
    float mWeight;
    bool mLoop;
};

} // namespace ZI50
