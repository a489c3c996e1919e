// Animations: TAnimation, the asset base of everything that moves over time; T2dAnimation,
// a 2D timeline; T2dKeyFrame, one step of a timeline; TKeyFramedAnimation, the timeline
// built from a 2D animation file. A timeline lives in its animated texture's timeline map
// (not in the asset registry) and links back to the texture weakly.
// Depends on cv/asset.h, cv/str.h.
#pragma once
#include "cv/asset.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

class TAnimatedTexture;

class TAnimation : public TAsset {
    CV_ASSET_RTTI(TAnimation, TAsset)

public:
    explicit TAnimation(const str& name) : mName(name) {}
    const str& GetName() const { return mName; }
    // An animation has no proxy of its own.
    virtual std::shared_ptr<TAnimation> GetProxy() { return {}; }
    // Length in seconds.
    virtual float GetDuration() = 0;

protected:
    str mName;
};

// One step of a timeline.
struct T2dKeyFrame {
    enum EType {
        kShowFrame = 0,      // show mFrame for the keyframe's time
        kJump = 1,           // mParameter: keyframe index ("4;loop" or "7") or name
        kSwitchTimeline = 2, // mParameter: timeline, or texture<timeline>
        kLua = 3,            // mParameter: Lua text
        kNoFrame = 4,        // only a time
        kComment = 5,
    };
    // Special times: -1 pauses the instance, -2 takes the default frame time.
    enum { kTimePause = -1, kTimeDefault = -2 };

    int32_t mTime = kTimeDefault;
    int32_t mFrame = 0;
    int32_t mType = kShowFrame;
    str mName;
    str mParameter;
};

class T2dAnimation : public TAnimation {
    CV_ASSET_RTTI(T2dAnimation, TAnimation)

public:
    using TKeyFrameList = std::vector<T2dKeyFrame>;
    using TAnimation::TAnimation;

    virtual TKeyFrameList& GetKeyFrames() = 0;
    // Index of the first keyframe named exactly name; -1 when none.
    virtual int GetKeyFrameByName(const str& name) = 0;
    virtual uint32_t GetDefaultFrameTime() = 0;
    virtual void SetDefaultFrameTime(uint32_t ms) = 0;
    virtual std::shared_ptr<TAnimatedTexture> GetTexture() = 0;

    // Milliseconds a keyframe lasts: jumps, switches and Lua actions take none, nor does a
    // pause; time -2 takes def, or the timeline's default frame time when def is -2 too.
    uint32_t GetFrameTime(const T2dKeyFrame& keyFrame, int def);
    uint32_t GetFrameTime(int time, int def);
};

class TKeyFramedAnimation : public T2dAnimation {
    CV_ASSET_RTTI(TKeyFramedAnimation, T2dAnimation)

public:
    TKeyFramedAnimation(const str& name, uint32_t defaultFrameTime);

    TKeyFrameList& GetKeyFrames() override { return mKeyFrames; }
    int GetKeyFrameByName(const str& name) override;
    uint32_t GetDefaultFrameTime() override { return mDefaultFrameTime; }
    void SetDefaultFrameTime(uint32_t ms) override;
    std::shared_ptr<TAnimatedTexture> GetTexture() override { return mTexture.lock(); }
    float GetDuration() override { return mDuration; }

    void SetTexture(const std::shared_ptr<TAnimatedTexture>& texture) { mTexture = texture; }
    // Resolves named jump targets to "index;name", then works out the duration.
    void ProcessFrames();
    void CalcDuration();

private:
    TKeyFrameList mKeyFrames;
    float mDuration = 0.0f;
    uint32_t mDefaultFrameTime;
    std::weak_ptr<TAnimatedTexture> mTexture;
};

} // namespace ZI50
