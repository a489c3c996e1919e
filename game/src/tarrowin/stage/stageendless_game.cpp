// KStageEndless: the scene of a shift, the shift table's progress, the
// score as the shop's money, the lives and the scheduling of spawns.
// Depends on stageendless.h, hud/gamehud.h, guests/customersqueue.h,
// stage/gameglobal.h, upgrades/gameupgrades.h, the logic root.
#include "cv/dbg.h"
#include "game.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/logic/gamelogic.h"

namespace {
const int kFirstSpawnMs = 1000;
const int kGoalAfterLastShift = 10000;
// More groups than this waiting outside the lobby queue hold spawning back.
const size_t kMaxWaitingGroups = 3;
} // namespace

int KStageEndless::livesForDifficulty(int difficulty)
{
    return difficulty == 0 ? 5 : difficulty == 1 ? 4 : 3;
}

void KStageEndless::init()
{
    mWeakThis = std::static_pointer_cast<KStage>(shared_from_this());
    registerEndlessLuaFunctions();
    KStage::init();
}

void KStageEndless::loadGame()
{
    // The shop works in endless mode for this shift: its money is the score.
    KGameUpgrades::getInstance()->init(true);
    KStage::loadGame();
    startFirstShift();
}

void KStageEndless::startFirstShift()
{
    setLevel(0);
    goNextLevel();
    sendMessageSpawnNextCustomer(kFirstSpawnMs);
    mLives = livesForDifficulty(KGameGlobal::GetInstance()->getEndlessDificult());
    if (mHud)
        mHud->setHearts(mLives);
}

void KStageEndless::notifyEndLoading()
{
    if (mEndlessWindow)
        mEndlessWindow->showButtons();
    showMessage();
}

void KStageEndless::goNextLevel()
{
    if (!mShifts.empty()) {
        mCurrentShift = mShifts.front();
        mShifts.pop_front();
    } else if (mCurrentShift) {
        mCurrentShift->goal += kGoalAfterLastShift;
    } else {
        // A shift file without shift rows: one open-ended shift keeps the
        // level playable instead of reading a shift that is not there.
        ZI50::cvWriteDbg("Warning: the endless shift file of venue %d has no shifts; a shift with goal %d is used",
                         mVenue, kGoalAfterLastShift);
        mCurrentShift = std::make_shared<tLevelEndless>();
        mCurrentShift->goal = kGoalAfterLastShift;
    }
    mGoal = mCurrentShift->goal;
    if (mHud)
        mHud->setGoal(mGoal);
    setLevel(mShiftNumber + 1);
    if (mHud)
        mHud->setLevel(mShiftNumber);
    setBagCustomers();
}

void KStageEndless::sendMessageSpawnNextCustomer(int delayMs)
{
    if (mCustomerQueue && mCustomerQueue->getRetryList().size() > kMaxWaitingGroups) {
        mSpawnPending = true;
        return;
    }
    mSpawnPending = false;
    std::weak_ptr<KStage> self = mWeakThis;
    KGameLogic::getInstance()->notify(
        [self] {
            if (auto stage = std::dynamic_pointer_cast<KStageEndless>(self.lock()))
                stage->spawnCustomer();
        },
        delayMs, mWeakThis, 1, ZI50::str());
}

void KStageEndless::setScore(ZI50::TVec2 position, int points, int tip, const ZI50::str& label,
                             ZI50::TColor colour)
{
    KStage::setScore(position, points, tip, label, colour);
    std::shared_ptr<KGameUpgrades> shop = KGameUpgrades::getInstance();
    shop->setCash(mScore - shop->getCashSpent(), false);
    showUpgradeButton(shop->canBuyAnyUpgrade());
    if (mCurrentShift && mScore >= mCurrentShift->goal)
        goNextLevel();
}

void KStageEndless::onUpdate(int dt)
{
    KStage::onUpdate(dt);
    if (!mTutorialOpen)
        KGameLogic::getInstance()->pauseClocks(false);
    if (mSpawnPending)
        sendMessageSpawnNextCustomer(0);
}
