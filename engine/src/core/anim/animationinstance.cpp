// Animation instances: play time on a clock, and the keyframe walk of 2D timelines.
// Timelines whose keyframes take no time and lead back to each other would never yield; an
// update gives up after kMaxActionsPerUpdate such keyframes in a row and pauses the instance.
// Depends on cv/animationinstance.h, cv/animatedtexture.h, cv/dbg.h.
#include "cv/animationinstance.h"

#include "cv/animatedtexture.h"
#include "cv/dbg.h"

#include <algorithm>

namespace ZI50 {

// ---- TAnimationInstance -----------------------------------------------------------------

TAnimationInstance::TAnimationInstance(std::shared_ptr<TAnimation> animation,
                                       std::shared_ptr<TClock> clock)
    : mAnimation(std::move(animation)), mClock(std::move(clock))
{
    // Without a clock from the caller the instance makes and starts its own, so the start time
    // taken below marks play time 0 on a clock that is running.
    if (!mClock) {
        mClock = TClock::Create();
        mClock->Start();
    }
    mStartTime = ClockNow();
}

TAnimationInstance::~TAnimationInstance() = default;

uint32_t TAnimationInstance::ClockNow() const { return mClock ? mClock->GetTime() : 0; }

uint32_t TAnimationInstance::PlayMs() { return (uint32_t)(GetTime() * 1000.0f + 0.0005f); }

float TAnimationInstance::GetTime()
{
    uint32_t at = IsPaused() ? mPauseTime : ClockNow();
    // The subtraction is unsigned, so a clock that wraps still gives the right span: start
    // 0xFFFFFFF0 and now 0x10 give 32 ms. While paused, the pause time takes the place of the
    // clock and the result stands still.
    return (float)(uint32_t)(at - mStartTime) / 1000.0f;
}

void TAnimationInstance::SetTime(float seconds)
{
    if (seconds < 0.0f)
        seconds = 0.0f;
    uint32_t now = ClockNow();
    mStartTime = now - (uint32_t)(seconds * 1000.0f);
    if (IsPaused())
        mPauseTime = now;
}

void TAnimationInstance::Pause(bool pause)
{
    uint32_t now = ClockNow();
    if (pause) {
        if (!IsPaused())
            mPauseTime = now ? now : 1;   // 0 stands for running
    } else if (IsPaused()) {
        // Shifts the start by the length of the pause so that play time goes on where it stopped.
        // With start 100, pause at 400 and resume at 1000, the start becomes 700 and the play time
        // is 300 ms before and after.
        mStartTime += now - mPauseTime;
        mPauseTime = 0;
    }
}

void TAnimationInstance::Update()
{
    uint32_t now = ClockNow();
    // A start ahead of the clock, say 500 against 200, would make the unsigned subtraction in
    // GetTime a huge play time. The signed difference, here 300, detects this and play time begins
    // again at 0.
    if ((int32_t)(mStartTime - now) > 0)
        mStartTime = now;
}

float TAnimationInstance::GetCurrentAnimTime()
{
    uint32_t now = ClockNow();
    if ((int32_t)(now - mStartTime) < 0)
        return 0.0f;
    float t = (float)(uint32_t)(now - mStartTime) / 1000.0f;
    float duration = mAnimation ? mAnimation->GetDuration() : 0.0f;
    if (t > duration)
        t = duration;
    return t < 0.0f ? 0.0f : t;
}

void TAnimationInstance::SetAnimation(std::shared_ptr<TAnimation> animation)
{
    mAnimation = std::move(animation);
}

void TAnimationInstance::SetAnimClock(std::shared_ptr<TClock> clock) { mClock = std::move(clock); }

void TAnimationInstance::Reset()
{
    mStartTime = PlayMs();
    mPauseTime = 0;
    mAnimation.reset();
}

// ---- T2dAnimationInstance ---------------------------------------------------------------

const T2dKeyFrame T2dAnimationInstance::mNullKeyframe = [] {
    T2dKeyFrame k;
    // GetKeyFrame returns this keyframe for any index outside the timeline. Its pause time makes
    // CheckActions pause the instance, and its type leaves the current frame unchanged.
    k.mTime = T2dKeyFrame::kTimePause;
    k.mFrame = 0;
    k.mType = T2dKeyFrame::kNoFrame;
    return k;
}();

std::shared_ptr<T2dAnimationInstance> T2dAnimationInstance::Create(
    std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock)
{
    return std::make_shared<T2dAnimationInstance>(std::move(animation), std::move(clock));
}

T2dAnimationInstance::T2dAnimationInstance(std::shared_ptr<TAnimation> animation,
                                           std::shared_ptr<TClock> clock)
    : TAnimationInstance(std::move(animation), std::move(clock))
{
    mTimeline = cvAssetCast<T2dAnimation>(mAnimation);
    mLastUpdate = PlayMs();
    static uint32_t sNextKey = 0;
    mLuaKey = ++sNextKey;
}

void T2dAnimationInstance::SetAnimation(std::shared_ptr<TAnimation> animation)
{
    TAnimationInstance::SetAnimation(std::move(animation));
    // mTimeline is the 2D view of mAnimation and must be renewed with it. The keyframe position is
    // not touched here; SwitchToTimeline resets it itself.
    mTimeline = cvAssetCast<T2dAnimation>(mAnimation);
}

int T2dAnimationInstance::GetNumFrames() const
{
    return mTimeline ? (int)mTimeline->GetKeyFrames().size() : 0;
}

const T2dKeyFrame& T2dAnimationInstance::GetKeyFrame() const
{
    if (!mTimeline || mCurrentKeyFrame < 0 || mCurrentKeyFrame >= GetNumFrames())
        return mNullKeyframe;
    return mTimeline->GetKeyFrames()[(size_t)mCurrentKeyFrame];
}

// Detects the step past the last keyframe: with 5 keyframes, index 5 stops play and goes back to
// 4, so the last keyframe stays current. Only the exact count matches, so the index has to be
// tested after each step. An empty timeline ends at index -1.
bool T2dAnimationInstance::CheckEnd()
{
    int count = GetNumFrames();
    if (mCurrentKeyFrame != count)
        return false;
    mPlaying = false;
    mCurrentKeyFrame = count - 1;
    return true;
}

// Carries out the current keyframe. A positive result is the time in ms to stay before the next
// step; 0 means that the position moved on without using time and the caller must look at the new
// keyframe at once. End, pause and a timeline switch also return 1, so that RunActions stops
// there.
int T2dAnimationInstance::CheckActions()
{
    // A copy: a switch replaces the timeline the keyframe lives in.
    const T2dKeyFrame k = GetKeyFrame();
    switch (k.mType) {
    case T2dKeyFrame::kShowFrame:
    case T2dKeyFrame::kNoFrame: {
        if (k.mType == T2dKeyFrame::kShowFrame)
            mCurrentFrame = k.mFrame;
        if (k.mTime == T2dKeyFrame::kTimePause) {
            Pause(true);
            return 1;
        }
        uint32_t ms = mTimeline ? mTimeline->GetFrameTime(k, mDefaultFrameTime) : 0;
        // Update stores the negated result in a signed clock, so the time has to fit a positive
        // int.
        if (ms > 0x7fffffffu)
            ms = 0x7fffffffu;
        // 0 would tell RunActions to go on to another keyframe, so a shown keyframe lasts at least
        // 1 ms.
        return ms == 0 ? 1 : (int)ms;
    }
    case T2dKeyFrame::kJump: {
        int target = k.mParameter.to_int();
        if (target >= 0 && target < GetNumFrames()) {
            mCurrentKeyFrame = target;
            return CheckEnd() ? 1 : 0;
        }
        cvWriteDbg("Animation failure: Timeline %s has a jumpto command that references an "
                   "illegal keyframe %d",
                   mTimeline ? mTimeline->GetName().c_str() : "", target);
        // Index 0 equals the keyframe count only when the timeline is empty, and then CheckEnd
        // stops play.
        mCurrentKeyFrame = 0;
        return CheckEnd() ? 1 : 0;
    }
    case T2dKeyFrame::kSwitchTimeline:
        if (SwitchToTimeline(k.mParameter))
            return 1;
        cvWriteDbg("Animation switch-to command has invalid target animation %s",
                   k.mParameter.c_str());
        ++mCurrentKeyFrame;
        return CheckEnd() ? 1 : 0;
    case T2dKeyFrame::kLua:
        return RunLuaAction(k);
    default:
        // Comments, and type codes only a malformed file can hold, are passed at once.
        ++mCurrentKeyFrame;
        return CheckEnd() ? 1 : 0;
    }
}

bool T2dAnimationInstance::RunActions(int* result)
{
    for (;;) {
        int r = CheckActions();
        if (r != 0) {
            *result = r;
            return true;
        }
        // The budget is set by Update and by Pause, not here, so all calls within one Update draw
        // on the same allowance.
        if (--mActionBudget <= 0) {
            cvWriteDbg("Warning: animation %s loops through keyframes that take no time; paused",
                       AnimationName().c_str());
            Pause(true);
            *result = 1;
            return false;
        }
    }
}

// Takes either a timeline of the current texture, "walk", or one of a named texture, "hero<walk>".
// In the latter "<" is at 4 and ">" at 9, so the timeline is the 4 characters from index 5;
// without ">" it is the rest of the text. Both lookups come before any member changes, so a failed
// switch leaves the current timeline playing.
bool T2dAnimationInstance::SwitchToTimeline(const str& name)
{
    std::shared_ptr<TAnimatedTexture> texture;
    str timeline = name;
    int lt = name.find((int)'<');
    if (lt < 0) {
        texture = mTimeline ? mTimeline->GetTexture() : nullptr;
    } else {
        int gt = name.find((int)'>', 0, lt + 1);
        timeline = gt < 0 ? name.substr(lt + 1) : name.substr(lt + 1, gt - lt - 1);
        texture = TAnimatedTexture::Get(name.substr(0, lt), false);
    }
    if (!texture)
        return false;
    std::shared_ptr<T2dAnimation> animation = texture->Get2dAnimation(timeline);
    if (!animation)
        return false;
    if (lt >= 0)
        mNewTexture = texture;
    SetAnimation(animation);
    // Index -1 makes Update start the new timeline at keyframe 0, and mSwitched tells it to leave
    // its current walk.
    mCurrentKeyFrame = -1;
    mCurrentFrame = -1;
    mSwitched = true;
    return true;
}

std::shared_ptr<TAnimatedTexture> T2dAnimationInstance::GetNewTexture()
{
    // Hands the texture over once: the next call returns null until another switch names a
    // texture.
    std::shared_ptr<TAnimatedTexture> texture = std::move(mNewTexture);
    mNewTexture.reset();
    return texture;
}

void T2dAnimationInstance::Update()
{
    TAnimationInstance::Update();
    const uint32_t now = PlayMs();
    // Nothing can have changed within the same millisecond, except that a timeline at index -1
    // still has to be started.
    if (now == mLastUpdate && mCurrentKeyFrame != -1)
        return;
    mActionBudget = kMaxActionsPerUpdate;
    // Time of this update left over when a keyframe switched the timeline; the new
    // timeline gets that much, not the whole update again.
    int64_t carried = -1;
    for (;;) {
        if (!mPlaying || IsPaused())
            return;
        bool start = true;
        if (mCurrentKeyFrame == -1)
            mCurrentKeyFrame = 0;
        else if (mCurrentFrame != -1)
            start = false;
        if (start) {
            // Gives a timeline that opens with a keyframe without a picture frame 0 to show, and
            // marks it as started for later updates.
            mCurrentFrame = 0;
            mKeyFrameClock = 0;
            int r = 0;
            if (!RunActions(&r))
                return;
            mKeyFrameClock -= r;
            if (mSwitched) {
                mSwitched = false;
                continue;
            }
        }
        uint32_t delta = now - mLastUpdate;
        if (delta > 200)
            delta = 200;   // a long stall advances the timeline by 200 ms only
        if (carried >= 0 && (uint32_t)carried < delta)
            delta = (uint32_t)carried;
        carried = -1;
        bool restart = false;
        while (!restart) {
            const T2dKeyFrame& k = GetKeyFrame();
            // mKeyFrameClock holds the remaining time as a negative number. A 100 ms keyframe
            // starts at -100; an update of 60 ms leaves -40 and returns, and the next 60 ms reach
            // 20, so the keyframe is over.
            if (!mPlaying || mKeyFrameClock + (int32_t)delta < 0) {
                mLastUpdate = now;
                mKeyFrameClock += (int32_t)delta;
                return;
            }
            uint32_t ms = mTimeline ? mTimeline->GetFrameTime(k, mDefaultFrameTime) : 0;
            if (ms != 0) {
                ++mCurrentKeyFrame;
                if (CheckEnd())
                    return;
            }
            int32_t old = mKeyFrameClock;
            mKeyFrameClock = 0;
            int r = 0;
            if (!RunActions(&r))
                return;
            mKeyFrameClock = -r;
            if (IsPaused()) {
                mSwitched = false;
                return;
            }
            if (mSwitched) {
                mSwitched = false;
                restart = true;
                // What the finished keyframe did not use goes to the new timeline: 50 ms against a
                // clock of -20 leaves 30.
                carried = std::max<int64_t>(0, (int64_t)(int32_t)delta + old);
                continue;
            }
            // Takes the old keyframe's remainder off the elapsed time, so one update can pass
            // several short keyframes without losing time.
            delta = (uint32_t)((int32_t)delta + old);
        }
    }
}

void T2dAnimationInstance::Pause(bool pause)
{
    // Has to be read before the base call, which clears the paused state. Resuming on a keyframe
    // that is not a pause keyframe needs no more than the base call.
    const bool wasPaused = IsPaused();
    TAnimationInstance::Pause(pause);
    if (pause || !wasPaused || GetKeyFrame().mTime != T2dKeyFrame::kTimePause)
        return;
    // Leaving a pause keyframe: the next keyframe starts now, for its full time.
    ++mCurrentKeyFrame;
    int count = GetNumFrames();
    if (mCurrentKeyFrame >= count) {
        mPlaying = false;
        mCurrentKeyFrame = count - 1;
        return;
    }
    // RunActions is called outside Update here and needs a fresh budget.
    mActionBudget = kMaxActionsPerUpdate;
    mKeyFrameClock = 0;
    int r = 0;
    RunActions(&r);
    mKeyFrameClock = -r;
    // The keyframe starts now and gets its full time.
    mLastUpdate = PlayMs();
}

void T2dAnimationInstance::SetTime(float seconds)
{
    TAnimationInstance::SetTime(seconds);
    mPlaying = true;
    mCurrentKeyFrame = 0;
    mKeyFrameClock = 0;
    // PlayMs depends on the start time just moved by the base call, so it is read after it. An
    // older value would make the next update see a false time step.
    mLastUpdate = PlayMs();
    if (seconds != 0.0f)
        cvWriteDbg("Vantrel doesn't support arbitrary time offsets within a keyframed animation; "
                   "rewinding.");
}

void T2dAnimationInstance::SetAnimClock(std::shared_ptr<TClock> clock)
{
    // The play time must be read before the exchange, since the start time has meaning only on the
    // old clock. SetTime then places it on the new clock and rewinds the keyframes to 0.
    float t = GetTime();
    TAnimationInstance::SetAnimClock(std::move(clock));
    SetTime(t);
}

str T2dAnimationInstance::AnimationName() const
{
    str name = mTimeline ? mTimeline->GetName() : str();
    std::shared_ptr<TAnimatedTexture> texture = mTimeline ? mTimeline->GetTexture() : nullptr;
    // The form "texture<timeline>" is the one SwitchToTimeline accepts as a target.
    if (texture)
        return texture->GetName() + "<" + name + ">";
    return name;
}

} // namespace ZI50
