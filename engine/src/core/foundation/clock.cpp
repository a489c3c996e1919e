// TClock: a pausable millisecond clock over the platform time. All
// arithmetic is unsigned 32-bit, so the clock wraps like the platform time.
// Depends on cv/task.h and TPlatform::GetTime (cv/platform.h).
#include "cv/platform.h"
#include "cv/task.h"

#include <atomic>

namespace ZI50 {

namespace {
std::atomic<TClock::TTimeSource> sTimeSource{nullptr};
char sClassIdAnchor;
}  // namespace

std::shared_ptr<TClock> TClock::Create()
{
    return std::make_shared<TClock>();
}

intptr_t TClock::ClassId()
{
    return reinterpret_cast<intptr_t>(&sClassIdAnchor);
}

void TClock::SetTimeSource(TTimeSource source)
{
    sTimeSource.store(source);
}

TClock::TTimeSource TClock::GetTimeSource()
{
    return sTimeSource.load();
}

uint32_t TClock::GetPlatformTime()
{
    // The platform time itself answers the replaced source (TPlatformData).
    return uint32_t(TPlatform::GetTime());
}

uint32_t TClock::GetTime() const
{
    if (mPaused)
        return mPausedTime;
    return mBaseTime + (GetPlatformTime() - mStartTime) - mTotalPaused;
}

void TClock::SetTime(uint32_t t)
{
    mStartTime = GetPlatformTime();
    mBaseTime = t;
    mPausedTime = t;
    mTotalPaused = 0;
}

void TClock::Pause()
{
    if (mPaused)
        return;
    mPausedTime = GetTime();
    mPaused = true;
}

void TClock::Start()
{
    if (!mPaused)
        return;
    mPaused = false;
    if (!mStarted) {
        mStarted = true;
        SetTime(0);
        return;
    }
    // Resume: the time spent paused no longer counts, so the clock goes on
    // from the value it was paused at.
    mTotalPaused += GetTime() - mPausedTime;
}

void TClock::Reset()
{
    SetTime(0);
    mPaused = true;
}

}  // namespace ZI50
