// KGameHUD: the score meter, the goal and expert captions, the goal sound
// and the day clock. Frame arithmetic is single precision, truncated toward
// zero; the divisions are guarded so that a level without a goal, without
// an expert score above its goal or without guests never converts a NaN or
// an infinity to a frame.
// Depends on gamehud.h, level/stageservices.h, toskel/factory.h, the sprites, the
// string table and the sound asset.
#include "cv/platform.h"
#include "cv/sound.h"
#include "cv/stringtable.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
const char* const kGoalSound = "audio/sfx/goal_reached";
const int kClockFrames = 9;
const int kMeterSteps = 13;
} // namespace

int KGameHUD::meterFrameBelowGoal(int score, int goal)
{
    if (goal <= 0)
        return 0;
    return std::max(0, (int)((float)kMeterSteps * (float)score / (float)goal - 1.0f));
}

int KGameHUD::meterFrameAboveGoal(int score, int goal, int expertGoal, bool* full)
{
    *full = false;
    if (expertGoal <= goal) {
        *full = true;
        return kMeterFullFrame;
    }
    const float r = (float)(score - goal) / (float)(expertGoal - goal);
    if (r >= 1.0f) {
        *full = true;
        return kMeterFullFrame;
    }
    return (int)((float)kMeterSteps * r + (float)kMeterGoalFrame);
}

int KGameHUD::clockFrame(int arrived, int total)
{
    if (total <= 0)
        return -1;
    // A value between -1 and 0 truncates to frame 0.
    const int frame = (int)((float)kClockFrames * (float)arrived / (float)total - 1.0f);
    return std::min(std::max(frame, 0), kClockFrames - 1);
}

void KGameHUD::updateScore()
{
    showScore();
    noteShown();
}

void KGameHUD::showScore()
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner || !mScoreText)
        return;
    const int score = owner->getScore(), goal = owner->getGoal(), expert = owner->getExpert();
    mScoreText->setText(numberText(score));
    if (mMeterFull)
        return;
    if (score <= goal) {
        mScoreMeter->SetCurrentFrame(meterFrameBelowGoal(score, goal));
        return;
    }
    if (!mExpertShown) {
        mExpertShown = true;
        ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
        ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
        const ZI50::str count = ZI50::str::getFormatted("%d", expert);
        mGoalText->setText(table ? table->GetString("game_expert_caption", count) : ZI50::str("#####"));
        const ZI50::TVec2 at = mGoalText->getLocation();
        mGoalText->setLocation(ZI50::TVec2(at.x + kScaled(8), at.y));
        playGoalSound();
    }
    bool full = false;
    const int frame = meterFrameAboveGoal(score, goal, expert, &full);
    mScoreMeter->SetCurrentFrame(frame);
    if (full && !mMeterFull) {
        mMeterFull = true;
        playGoalSound();
    }
}

void KGameHUD::playGoalSound()
{
    ++mGoalSounds;
    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound(kGoalSound))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
}

void KGameHUD::newCustomersGroupArrived()
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner)
        return;
    owner->countArrivedGroup();
    // An endless shift has no day to count: its clock stays at the start.
    const int frame = clockFrame(owner->getArrivedGroups(), owner->getTotalGroups());
    if (mDayClock && frame >= 0)
        mDayClock->SetCurrentFrame(frame);
    noteShown();
}
