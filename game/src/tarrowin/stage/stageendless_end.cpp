// KStageEndless: groups leaving the hotel, lost groups taking the lives,
// the end of the shift (best score, high-score client, end-of-shift screen)
// and the input gate of a stopped stage.
// Depends on stageendless.h, guests/customergroup.h, hud/gamehud.h,
// characters/olvi.h, stage/gameglobal.h, the preferences, the settings and
// the screen flow.
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "settings.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"

namespace {
// The group state in which patience does not drain.
const int kGroupStopped = 2;
} // namespace

void KStageEndless::removeCustomerGroup(std::shared_ptr<KCustomerGroup> group)
{
    if (!group)
        return;
    KStage::removeCustomerGroup(group);
    mCustomerBag.push_back(group->getType());
    group->show(false);
    if (mEnded)
        return;
    if (group->getPatience() == 0) {
        ++mLostGroups;
        if (mHud)
            mHud->removeHeart();
    }
    if (mLostGroups >= mLives && mLives > 0)
        gameEnd();
}

void KStageEndless::gameEnd()
{
    // A refused shift ends by leaving it: no score, no game-over dialog.
    if (mEnded || mRefused)
        return;
    mEnded = true;
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->removeMessages("popups");
    const int difficulty = KGameGlobal::GetInstance()->getEndlessDificult();
    const int venue = getFirstLevelForVenue();
    if (mScore > 0) {
        // The shift's best score (the endless map's best and stars) is saved
        // before the high-score table, as a story level's progress is: a
        // process stopped between the two may lose the table's row, never
        // the best score.
        if (ZI50::TPrefsDB* prefs = kPlayerPrefs()) {
            const ZI50::str key = ZI50::str::getFormatted("highscore_venue%d_diff%d", venue, difficulty);
            if (prefs->GetInt(key, 0, ZI50::TPrefsDB::kCurrentUser) < mScore)
                prefs->SetInt(key, mScore, ZI50::TPrefsDB::kCurrentUser, true);
        }
        if (TSettings* settings = TSettings::GetInstance())
            settings->LogHighScore(mScore, false, false, false, 0);
    }
    root->getStateMachine()->setState(KGameEntity::kStateStopped);
    root->pauseAnimations(true);
    stopCustomers();
    getStateMachine()->setState(KGameEntity::kStateStopped);
    if (mOlvi)
        mOlvi->getStateMachine()->setState(KGameEntity::kStateStopped);
    if (std::shared_ptr<KGameFlow> flow = KGameFlow::GetInstance())
        flow->doTransition("goGameOver", true);
}

void KStageEndless::stopCustomers()
{
    for (const std::shared_ptr<KCustomerGroup>& group : mCustomerGroups)
        group->getGroupState().setState(kGroupStopped);
}

bool KStageEndless::mouseDown(int x, int y)
{
    if (!isRunning())
        return false;
    return KGameEntity::mouseDown(x, y);
}

bool KStageEndless::mouseMove(int x, int y)
{
    if (!isRunning())
        return false;
    return KStage::mouseMove(x, y);
}
