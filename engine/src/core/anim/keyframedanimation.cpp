// Timelines: frame times, jump-target resolution and duration.
// Depends on cv/animation.h, cv/dbg.h.
#include "cv/animation.h"

#include "cv/dbg.h"

namespace ZI50 {

// Jump, timeline-switch and Lua frames take no time whatever their mTime holds; other types go to
// the overload below, which resolves the special time values.
uint32_t T2dAnimation::GetFrameTime(const T2dKeyFrame& keyFrame, int def)
{
    switch (keyFrame.mType) {
    case T2dKeyFrame::kJump:
    case T2dKeyFrame::kSwitchTimeline:
    case T2dKeyFrame::kLua:
        return 0;
    default:
        return GetFrameTime(keyFrame.mTime, def);
    }
}

uint32_t T2dAnimation::GetFrameTime(int time, int def)
{
    if (time == T2dKeyFrame::kTimePause)
        return 0;
    // A def that is itself kTimeDefault means the caller has no fallback, so GetDefaultFrameTime()
    // supplies one; other negative defaults count as 0.
    if (time == T2dKeyFrame::kTimeDefault) {
        if (def == T2dKeyFrame::kTimeDefault)
            return GetDefaultFrameTime();
        return def < 0 ? 0u : (uint32_t)def;
    }
    // Times below -2 are not valid; they count as no time.
    return time < 0 ? 0u : (uint32_t)time;
}

TKeyFramedAnimation::TKeyFramedAnimation(const str& name, uint32_t defaultFrameTime)
    : T2dAnimation(name), mDefaultFrameTime(defaultFrameTime)
{
    mLoadState = kLoaded;
}

int TKeyFramedAnimation::GetKeyFrameByName(const str& name)
{
    // With duplicate names the first frame wins.
    for (size_t i = 0; i < mKeyFrames.size(); ++i)
        if (mKeyFrames[i].mName == name)
            return (int)i;
    return -1;
}

void TKeyFramedAnimation::SetDefaultFrameTime(uint32_t ms)
{
    mDefaultFrameTime = ms;
    // Frames timed kTimeDefault contribute the default, so the total must be summed again.
    CalcDuration();
}

void TKeyFramedAnimation::ProcessFrames()
{
    for (T2dKeyFrame& k : mKeyFrames) {
        if (k.mType != T2dKeyFrame::kJump)
            continue;
        // A leading digit marks a target already resolved, so a second run leaves "3;loop" alone.
        if (!k.mParameter.empty() && k.mParameter[0] >= '0' && k.mParameter[0] <= '9')
            continue;
        int index = GetKeyFrameByName(k.mParameter);
        if (index == -1) {
            cvWriteDbg("Frame name not found: %s", k.mParameter.c_str());
            index = 0;
        }
        // The index goes in front of the name: "loop" found at frame 3 becomes "3;loop", and an
        // unknown "foo" becomes "0;foo".
        k.mParameter = str::getFormatted("%d;%s", index, k.mParameter.c_str());
    }
    CalcDuration();
}

void TKeyFramedAnimation::CalcDuration()
{
    float total = 0.0f;
    // Milliseconds are summed as seconds: shown frames of 100 and 250 give 0.35.
    for (const T2dKeyFrame& k : mKeyFrames)
        if (k.mType == T2dKeyFrame::kShowFrame || k.mType == T2dKeyFrame::kNoFrame)
            total += (float)GetFrameTime(k, T2dKeyFrame::kTimeDefault) / 1000.0f;
    mDuration = total;
}

} // namespace ZI50
