// TAnimTask: clock-scheduled task. A task more than a second late drops its
// backlog instead of running every missed period.
#include "cv/animtask.h"

namespace ZI50 {

static const uint32_t kPausedTime = 0xffffffffu;

TAnimTask::TAnimTask(std::shared_ptr<TClock> clock)
    : mClock(std::move(clock))
{
    mNextTime = GetTime();
}

TAnimTask::~TAnimTask() = default;

uint32_t TAnimTask::GetTime() const
{
    if (mClock)
        return mClock->GetTime();
    return TClock::GetPlatformTime();
}

void TAnimTask::SetDelay(uint32_t delay, ERepeatType type)
{
    mDelay = delay;
    mFromNow = false;
    mCatchUp = false;
    if (type == kFromNow) {
        mFromNow = true;
        mNextTime = GetTime() + delay;
        return;
    }
    if (type == kCatchUp)
        mCatchUp = true;
    else if (type == kOnceThenEveryPass)
        mDelay = 0;
    if (mNextTime == kPausedTime)
        mNextTime = GetTime() + delay;
    else
        mNextTime += delay;
}

void TAnimTask::Pause()
{
    mNextTime = kPausedTime;
    mDrawPass = false;
}

int32_t TAnimTask::GetTimeUntilReady() const
{
    if (mNextTime == kPausedTime)
        return -1;
    return (int32_t)(mNextTime - GetTime());
}

void TAnimTask::SetClock(std::shared_ptr<TClock> clock)
{
    int32_t left = GetTimeUntilReady();
    mClock = std::move(clock);
    if (left != -1)
        mNextTime = GetTime() + (uint32_t)left;
}

bool TAnimTask::Ready(ETaskContext context)
{
    if (context == (ETaskContext)1)
        return mDrawPass;
    if (mNextTime == kPausedTime)
        return false;
    return (int32_t)(GetTime() - mNextTime) >= 0;
}

bool TAnimTask::DoTask()
{
    uint32_t now = GetTime();
    if ((int32_t)(now - mNextTime) > 1000)
        mNextTime = now;
    for (;;) {
        mNextTime = mFromNow ? now + mDelay : mNextTime + mDelay;
        if (!Animate())
            return false;
        // Animate may have paused or rescheduled the task. A period of 0 has
        // nothing to catch up: the task runs once per pass.
        if (!mCatchUp || mDelay == 0 || mNextTime == kPausedTime || !(now > mNextTime))
            return true;
    }
}

} // namespace ZI50
