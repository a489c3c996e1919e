// Skeletal animations: channels of bone keys sampled by time, their v3d messages, and the
// weighted animation instance skinned models are drawn with.
// Depends on cv/skeletalanimation.h, the asset manager and the generated v3d messages.
#include "cv/skeletalanimation.h"

#include "core/model/v3dconvert.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "skeletalanimation.pb.h"

#include <cmath>

namespace ZI50 {

// Holds bone animations as channels of evenly spaced keys and answers where a bone is at a given
// time. Create fills the channels from a message, the constructor evens out their key lists, and
// sampling and writing back rely on those equal lengths. An instance ties an animation to a clock,
// a weight and a loop flag, and turns the clock's time into a time within the animation. Type
// queries may also be answered by an animation's proxy.
bool T3dAnimation::IsKindOf(intptr_t classId) const
{
    if (classId == T3dAnimation::ClassId() || TAnimation::IsKindOf(classId))
        return true;
    // The test against this keeps an animation that is its own proxy from calling itself without
    // end.
    std::shared_ptr<TAnimation> proxy = const_cast<T3dAnimation*>(this)->GetProxy();
    return proxy && proxy.get() != this && proxy->IsKindOf(classId);
}

TSkeletalAnimation::TSkeletalAnimation(const str& name, const std::vector<TAnimationChannel>& channels,
                                       float duration)
    : T3dAnimation(name), mChannels(channels), mDuration(duration > 0 ? duration : 0.0f)
{
    // After this loop the three lists of a channel have the same length, set by the rotations.
    // Short lists are filled with no offset and a scale of one, and longer ones are cut, so one
    // key index is valid in all three.
    for (TAnimationChannel& channel : mChannels) {
        size_t keys = channel.mRotations.size();
        if (channel.mTranslations.size() < keys || channel.mScales.size() < keys)
            cvWriteDbg("Warning: animation %s: channel %s has fewer translation or scale keys "
                       "than rotation keys; the missing ones stay put",
                       mName.get_utf8(), channel.mBoneName.get_utf8());
        channel.mTranslations.resize(keys, TVec3(0, 0, 0));
        channel.mScales.resize(keys, TVec3(1, 1, 1));
    }
    mLoadState = kLoaded;
}

std::shared_ptr<TSkeletalAnimation> TSkeletalAnimation::Create(const str& fileName,
                                                               const VtProtoBuf::SkeletalAnimation& message)
{
    std::vector<TAnimationChannel> channels;
    channels.reserve(message.channels_size());
    for (const VtProtoBuf::SkeletalAnimation_AnimationChannel& in : message.channels()) {
        TAnimationChannel channel{str(in.bonename().c_str())};
        int keys = in.rotations_size();
        channel.mRotations.resize(keys);
        // The rotation list alone decides how many keys are read; translations or scales beyond it
        // are ignored.
        for (int k = 0; k < keys; ++k) {
            ReadQuatFromProto(in.rotations(k), channel.mRotations[k]);
            // Lists shorter than the rotation list are completed by the constructor.
            if (k < in.translations_size()) {
                channel.mTranslations.emplace_back();
                ReadVecFromProto(in.translations(k), channel.mTranslations.back());
            }
            if (k < in.scales_size()) {
                channel.mScales.emplace_back();
                ReadVecFromProto(in.scales(k), channel.mScales.back());
            }
        }
        channels.push_back(std::move(channel));
    }
    str name(message.animname().c_str());
    auto animation = std::make_shared<TSkeletalAnimation>(name, channels, message.duration());
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(fileName + "<" + name + ">", animation, false);
    return animation;
}

// Indexes translations and scales by the rotation count, which holds because the constructor made
// the lists equally long.
void TSkeletalAnimation::CopyToV3dAnimation(VtProtoBuf::SkeletalAnimation& message) const
{
    message.set_animname(mName.get_utf8());
    message.set_duration(mDuration);
    for (const TAnimationChannel& channel : mChannels) {
        VtProtoBuf::SkeletalAnimation_AnimationChannel* out = message.add_channels();
        out->set_bonename(channel.mBoneName.get_utf8());
        for (size_t k = 0; k < channel.mRotations.size(); ++k) {
            WriteQuatToProto(channel.mRotations[k], *out->add_rotations());
            WriteVecToProto(channel.mTranslations[k], *out->add_translations());
            WriteVecToProto(channel.mScales[k], *out->add_scales());
        }
    }
}

// The first channel with more than one key speaks for the whole animation. Channels holding a
// single key are constant and say nothing about the rate, so with only those the result is 0.
int TSkeletalAnimation::NumFrames() const
{
    for (const TAnimationChannel& channel : mChannels)
        if (channel.mRotations.size() > 1)
            return (int)channel.mRotations.size();
    return 0;
}

// Keys per second over the whole duration: 10 keys in 2 seconds give 5. Returning 0 for an empty
// duration avoids the division by zero.
float TSkeletalAnimation::GetFPS() const
{
    return mDuration > 0 ? (float)NumFrames() / mDuration : 0.0f;
}

// Returns false, leaving the outputs untouched, when no channel has the name, when the channel has
// no keys, or when it has several keys but the duration is zero. Of channels with the same name,
// the first decides.
bool TSkeletalAnimation::GetBoneAtTime(const str& boneName, float time, TQuat& rotation,
                                       TVec3& translation, TVec3& scale)
{
    // Times outside the animation are held at its ends, so a caller may pass a time that has run
    // past the duration.
    float t = time > mDuration ? mDuration : time;
    if (!(t >= 0))   // also NaN
        t = 0;
    for (const TAnimationChannel& channel : mChannels) {
        if (!(channel.mBoneName == boneName))
            continue;
        size_t n = channel.mRotations.size();
        if (n == 0)
            return false;
        // A single key applies at every time, and so is answered before the duration is looked at.
        if (n < 2) {
            rotation = channel.mRotations[0];
            translation = channel.mTranslations[0];
            scale = channel.mScales[0];
            return true;
        }
        // Without a duration the keys have no place in time.
        if (mDuration <= 0)
            return false;
        // A duration near zero gives an endless rate: the key is then the last
        // (or the first, where the product is NaN at time zero).
        float f = GetFPS() * t;
        if (!(f >= 0))
            f = 0;
        // The rate comes from NumFrames, so the position can pass the last key. With 10 keys in 2
        // seconds, time 1.9 gives 9.5, which is held at key 9. A channel with fewer keys than the
        // one that set the rate reaches its end sooner and stays there.
        if (f > (float)(n - 1))
            f = (float)(n - 1);
        size_t i0 = (size_t)f;
        // The last key has no successor and is paired with itself; the branch below then copies it
        // without blending.
        size_t i1 = i0 + 1 > n - 1 ? n - 1 : i0 + 1;
        if (i0 == i1) {
            rotation = channel.mRotations[i0];
            translation = channel.mTranslations[i0];
            scale = channel.mScales[i0];
            return true;
        }
        // Fraction of the way to the next key. At 5 keys per second, time 1.1 gives position 5.5:
        // keys 5 and 6 are blended in equal halves.
        float a = f - (float)i0;
        rotation = TQuat::Slerp(channel.mRotations[i0], channel.mRotations[i1], a);
        translation = channel.mTranslations[i0] * (1 - a) + channel.mTranslations[i1] * a;
        scale = channel.mScales[i0] * (1 - a) + channel.mScales[i1] * a;
        return true;
    }
    return false;
}

T3dAnimationInstance::T3dAnimationInstance(std::shared_ptr<TAnimation> animation,
                                           std::shared_ptr<TClock> clock, float weight, bool loop)
    : TAnimationInstance(std::move(animation), std::move(clock)), mWeight(weight), mLoop(loop)
{
}

std::shared_ptr<T3dAnimationInstance> T3dAnimationInstance::Create(std::shared_ptr<TAnimation> animation,
                                                                   std::shared_ptr<TClock> clock,
                                                                   float weight, bool loop)
{
    return std::make_shared<T3dAnimationInstance>(std::move(animation), std::move(clock), weight,
                                                  loop);
}

// Maps the clock's time into the animation. With a duration of 2, a time of 5 becomes 1 when
// looping and 2 when not. A missing animation or one without a duration stays at 0.
float T3dAnimationInstance::GetCurrentAnimTime()
{
    float t = GetTime();
    float duration = mAnimation ? mAnimation->GetDuration() : 0.0f;
    if (!(duration > 0))
        return 0.0f;
    // fmod keeps the sign of its first argument, so a negative time stays negative here;
    // GetBoneAtTime then treats it as 0.
    if (mLoop)
        return std::fmod(t, duration);
    return t > duration ? duration : t;
}

} // namespace ZI50
