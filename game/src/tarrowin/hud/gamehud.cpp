// KGameHUD: the least form's values.
// Depends on gamehud.h, stage/stage.h, toskel/factory.h.
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KGameHUD::KGameHUD(const std::shared_ptr<KStage>& stage)
    : mStage(stage), mLevel(0), mGoal(0), mExpert(0), mGroups(0), mScore(0), mClosed(false)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KGameHUD::~KGameHUD() {}

void KGameHUD::init(int level, int goal, int expert, int groups, const ZI50::str& playerName, int score)
{
    mLevel = level;
    mGoal = goal;
    mExpert = expert;
    mGroups = groups;
    mPlayerName = playerName;
    mScore = score;
}

void KGameHUD::addArrivedGroup()
{
    if (std::shared_ptr<KStage> stage = mStage.lock())
        stage->mArrivedGroups += 1;
}

void KGameHUD::updateScore()
{
    if (std::shared_ptr<KStage> stage = mStage.lock())
        mScore = stage->mScore;
}
