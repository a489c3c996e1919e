// Animation instances: one playing copy of an animation on a clock. TAnimationInstance
// keeps what every kind shares (animation, clock, start and pause times);
// T2dAnimationInstance walks the keyframes of a 2D timeline, shows their frames for their
// times and carries out their jumps, timeline switches, pauses and Lua actions. The
// animated sprite updates its instance each time it draws. Main thread only.
// Depends on cv/animation.h, cv/task.h (TClock).
#pragma once
#include "cv/animation.h"
#include "cv/task.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class TAnimatedTexture;

class TAnimationInstance : public std::enable_shared_from_this<TAnimationInstance> {
public:
    // An empty clock makes a new started clock of the instance's own.
    TAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock);
    virtual ~TAnimationInstance();
    TAnimationInstance(const TAnimationInstance&) = delete;
    TAnimationInstance& operator=(const TAnimationInstance&) = delete;

    // Keeps the start time from lying after the clock's now.
    virtual void Update();
    // Seconds since the start, limited to 0..the animation's duration.
    virtual float GetCurrentAnimTime();
    virtual void SetAnimation(std::shared_ptr<TAnimation> animation);
    virtual void SetAnimClock(std::shared_ptr<TClock> clock);
    // true pauses (once), false resumes (the paused span does not count as play time).
    virtual void Pause(bool pause);
    // Play time in seconds.
    virtual float GetTime();
    virtual void SetTime(float seconds);
    // Play time becomes the start, the pause ends and the animation is released.
    virtual void Reset();

    bool IsPaused() const { return mPauseTime != 0; }
    std::shared_ptr<TAnimation> GetAnimation() const { return mAnimation; }
    std::shared_ptr<TClock> GetAnimClock() const { return mClock; }

protected:
    uint32_t ClockNow() const;
    // Play time in whole milliseconds.
    uint32_t PlayMs();

    std::shared_ptr<TAnimation> mAnimation;
    uint32_t mStartTime = 0;
    uint32_t mPauseTime = 0;   // 0 = running
    std::shared_ptr<TClock> mClock;
};

class T2dAnimationInstance : public TAnimationInstance {
public:
    static std::shared_ptr<T2dAnimationInstance> Create(std::shared_ptr<TAnimation> animation,
                                                        std::shared_ptr<TClock> clock);
    T2dAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock);
    ~T2dAnimationInstance() override;

    // Advances the timeline to the clock's play time (at most 200 ms per call).
    void Update() override;
    void SetAnimation(std::shared_ptr<TAnimation> animation) override;
    // Keeps the play time; the timeline is rewound as SetTime does.
    void SetAnimClock(std::shared_ptr<TClock> clock) override;
    // Resuming an instance held on a pause keyframe moves on to the next keyframe.
    void Pause(bool pause) override;
    // Rewinds to keyframe 0 (other offsets are not supported and are logged).
    void SetTime(float seconds) override;

    // -1 before the first keyframe, else the frame to show (-1 = none).
    int GetCurrentFrame() const { return mCurrentKeyFrame == -1 ? -1 : mCurrentFrame; }
    void SetCurrentFrame(int frame) { mCurrentFrame = frame; }
    int GetNumFrames() const;
    int GetCurrentKeyFrame() const { return mCurrentKeyFrame; }
    const T2dKeyFrame& GetKeyFrame() const;
    // Carries out the current keyframe: 0 = it took no time, else its time in ms (>= 1).
    int CheckActions();
    // True (and playing stops on the last keyframe) when the timeline ran off its end.
    bool CheckEnd();
    // A timeline of the texture in use, or "texture<timeline>".
    bool SwitchToTimeline(const str& name);
    // The texture a switch to "texture<timeline>" brought in, handed out once.
    std::shared_ptr<TAnimatedTexture> GetNewTexture();
    bool IsPlaying() const { return mPlaying; }
    std::shared_ptr<T2dAnimation> GetTimeline() const { return mTimeline; }
    // The key of the instance's record in the Lua table gAnimData: "0x" and 8 hex digits.
    str GetLuaKey() const;
    // Makes the instance's Lua record once (before its first Lua action).
    void CheckLuaInit();

    // Stands for a missing keyframe: a pause without frame.
    static const T2dKeyFrame mNullKeyframe;
    // Keyframes carried out in one update before the timeline counts as a loop of
    // keyframes that take no time; the instance is then paused with a debug line.
    static const int kMaxActionsPerUpdate = 10000;

private:
    // CheckActions repeated until a keyframe takes time; false when it gave up on a loop
    // of keyframes without time (the instance is then paused).
    bool RunActions(int* result);
    int RunLuaAction(const T2dKeyFrame& keyFrame);
    str AnimationName() const;

    std::shared_ptr<T2dAnimation> mTimeline;
    uint32_t mLastUpdate = 0;
    int32_t mKeyFrameClock = 0;
    int32_t mCurrentKeyFrame = -1;
    int32_t mCurrentFrame = -1;
    int32_t mDefaultFrameTime = T2dKeyFrame::kTimeDefault;
    bool mLuaHold = false;
    int32_t mResumeKeyFrame = 0;
    bool mPlaying = true;
    bool mLuaReady = false;
    bool mSwitched = false;
    std::shared_ptr<TAnimatedTexture> mNewTexture;
    uint32_t mLuaKey;
    int mActionBudget = 0;
};

} // namespace ZI50
