// KStage: the feedback no single object of the level owns: the staff faces
// taking their taps first, the hover of the waiting guests, the highlights of the posts needed now (towel, pillow, mop,
// fruit basket), the looping wake-up alarm shared by every ringing call, the
// swallowed right button and the debug keys.
// Main thread only. Depends on stage.h, guests/*, posts/*, board/map.h.
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/screenscale.h"

namespace {
const char* const kAlarmSound = "audio/sfx/sfx_wakeup_alarm";
// The same 1500 ms as kDialogMs in stage_outcome.cpp, so an ending forced by a key comes up after
// the same wait as one reached by play. The two constants are separate: change both to keep them
// equal.
const int kOutcomeDelayMs = 1500;
const float kOlviSpeedStep = 0.1f;
} // namespace

// --- the staff faces ---

bool KStage::onMouseDown(int x, int y)
{
    // Blackout switches are asked before fire alarm switches. A post that is not running, is not
    // under the point or refuses the press is passed over and the search goes on; the first to
    // accept ends it.
    for (const auto* switches : {&mBlackOutSwitches, &mFireAlarmSwitches})
        for (const std::shared_ptr<KSwitchPost>& post : *switches)
            if (post && post->isRunning() && post->isOverFace(x, y) && post->onMouseDown(x, y)) {
                handPressTo(post);
                return true;
            }
    return false;
}

// --- hover over the waiting guests ---

bool KStage::mouseMove(int x, int y)
{
    // The base class handles the move first, then the hover is checked against the guests'
    // mouse-over flags. The check doesn't alter the result returned.
    const bool handled = KGameEntity::mouseMove(x, y);
    checkOverCustomer();
    return handled;
}

// Keeps at most one guest in the roll-over animation. The stage holds that guest weakly, so one
// that has left the level simply locks to null and needs no clean-up here.
void KStage::mouseOverCustomer(const std::shared_ptr<KCustomer>& guest, bool over)
{
    if (!guest)
        return;
    if (!over) {
        guest->playAnimIdle();
        mHoveredCustomer.reset();
        return;
    }
    // A repeat for the guest already hovered returns early, so its roll-over is not started again
    // on each call.
    std::shared_ptr<KCustomer> previous = mHoveredCustomer.lock();
    if (previous == guest)
        return;
    if (previous)
        previous->playAnimIdle();
    guest->playAnimRollOver();
    mHoveredCustomer = guest;
}

// Ends the hover once the pointer has left the guest. The guest's mouse-over flag serves for one
// check: it is cleared when found set, and if nothing has set it again by the next check, the
// guest goes back to idle.
void KStage::checkOverCustomer()
{
    std::shared_ptr<KCustomer> guest = mHoveredCustomer.lock();
    if (!guest)
        return;
    std::shared_ptr<KCustomerGroup> group = std::dynamic_pointer_cast<KCustomerGroup>(guest->getEntityParent());
    if (group && group->isDragging()) {
        // The pressed group plays its own roll-over.
        mHoveredCustomer.reset();
        return;
    }
    if (guest->isMouseOver()) {
        guest->setMouseOver(false);
        return;
    }
    mouseOverCustomer(guest, false);
}

// --- the posts needed now ---

void KStage::updateHighlightPostItems()
{
    // The closet's shelves light up while a request shown asks for what they serve.
    bool towels = false, pillows = false;
    // The needs of all groups are gathered before a shelf is touched, so one group's request can't
    // switch off what another still wants. Each post then gets one call, which also turns the
    // highlight off when nobody asks.
    for (const auto& group : getActiveCustomers()) {
        std::shared_ptr<request> shown = group->getActualRequest();
        if (!shown)
            continue;
        for (const auto& item : shown->items) {
            const KServedAt at = item ? requestServedAt(item->kind) : kServedNowhere;
            towels = towels || at == kServedAtTowels;
            pillows = pillows || at == kServedAtPillows;
        }
    }
    if (mCloset) {
        if (std::shared_ptr<KTowelPost> towel = mCloset->getTowelPost())
            towel->highlight(towels);
        if (std::shared_ptr<KPillowPost> pillow = mCloset->getPillowPost())
            pillow->highlight(pillows);
    }
    if (mMopPost)
        mMopPost->highlight(needsMop());
}

void KStage::checkHighLightFruitPost()
{
    if (mFruitPost && mMap)
        mFruitPost->highlight(mMap->areRoomsNotFruit());
}

static bool anyBrokenVase(const std::list<std::shared_ptr<KObstacleJar>>& vases)
{
    for (const auto& vase : vases)
        if (vase && vase->isBroken())
            return true;
    return false;
}

// Without a map there are no rooms to look at, which counts as no spill.
static bool anySpill(const std::shared_ptr<KMap>& map)
{
    if (!map)
        return false;
    for (const auto& room : map->getRooms())
        if (room && room->needCleanWaterJacuzzi())
            return true;
    return false;
}

bool KStage::needsMop() const
{
    return anyBrokenVase(mObstacleJars) || anySpill(mMap);
}

// The same two tests as needsMop, in the other order. A new reason for needing the mop has to go
// into both.
bool KStage::checkNeedsMop() const
{
    return anySpill(mMap) || anyBrokenVase(mObstacleJars);
}

// --- the wake-up alarm ---

void KStage::playWakeUpSound(bool ringing)
{
    if (!mWakeUpAlarm)
        mWakeUpAlarm = KFactory::createSound(kAlarmSound);
    std::shared_ptr<ZI50::TSound> sound = mWakeUpAlarm ? mWakeUpAlarm->getSound() : nullptr;
    std::shared_ptr<KGameAudio> audio = KGameAudio::getInstance();
    if (ringing) {
        // Calls are counted, and only the first starts the sound. Two calls ringing and then
        // ending take the count 0, 1, 2, 1, 0: it starts at the first step and stops at the last.
        if (mWakeUpRinging == 0) {
            ZI50::cvWriteDbg("The wake-up alarm starts ringing");
            if (sound)
                sound->Play(true, 0.0f);
            if (audio)
                audio->addLiveFxSound(mWakeUpAlarm, true);
        }
        mWakeUpRinging += 1;
        return;
    }
    if (mWakeUpRinging == 1) {
        ZI50::cvWriteDbg("The wake-up alarm stops: no call rings any more");
        if (sound)
            sound->Pause(true);
        if (audio)
            audio->removeLiveFxSound(mWakeUpAlarm);
    }
    // Held at 0, so a stop without a matching start is harmless. At -1 the next start would not
    // find 0 and would stay silent.
    mWakeUpRinging = std::max(0, mWakeUpRinging - 1);
}

// --- the right button and the debug keys ---

bool KStage::onMouseRightDown(int, int)
{
    return true;
}

void KStage::scheduleOutcome(void (KStage::*dialog)())
{
    // The queued call holds the stage weakly, so a stage destroyed during the wait is neither kept
    // alive nor called.
    std::weak_ptr<KStage> weak = mWeakThis;
    KGameLogic::getInstance()->notify(
        [weak, dialog] {
            if (std::shared_ptr<KStage> self = weak.lock())
                ((*self).*dialog)();
        },
        kOutcomeDelayMs, weak, 1, ZI50::str());
    // Makes checkLevelIsDone return early, so the level's own ending can't queue a second dialog
    // during the wait.
    mLevelDone = true;
}

// Returns false for the keys it handles too. Scripts also come here, through cheatKey, which
// ignores the result.
bool KStage::onKeyDown(const ZI50::str& key)
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    if (key == "P") {
        setScore(ZI50::TVec2((float)kScaled(20), (float)kScaled(10)), 10000, 0, ZI50::str(),
                 ZI50::TColor(1.0f, 0.0f, 0.0f, 0.0f));
        if (mHud)
            mHud->updateScore();
    } else if (key == "A") {
        KGameEntity::mDebugTouchArea = !KGameEntity::mDebugTouchArea;
    } else if (key == "W" || key == "E") {
        // dialogNextLevel judges an expert win by comparing mScore with mExpert, so the score is
        // set before it is queued. From there the win takes the ordinary path, saveLevelWin
        // included.
        mScore = key == "W" ? mGoal : mExpert;
        scheduleOutcome(&KStage::dialogNextLevel);
    } else if (key == "L") {
        // dialogRetryLevel does not compare the score with the goal, so the level is lost whatever
        // the goal is; the 0 is what gets logged and tracked.
        mScore = 0;
        scheduleOutcome(&KStage::dialogRetryLevel);
    } else if (key == "+") {
        if (root)
            root->setTimeMultiplicator(root->getTimeMultiplicator() + 1.0f);
    } else if (key == "-") {
        // 0 stops the game clock; it never runs backwards.
        if (root)
            root->setTimeMultiplicator(std::max(0.0f, root->getTimeMultiplicator() - 1.0f));
    } else if (key == "S") {
        // Presses add up: five of them raise the speed by 0.5.
        if (mOlvi)
            mOlvi->mSpeed += kOlviSpeedStep;
    } else if (key == "M") {
        setStartBuks(10);
    } else if (key == "N") {
        setStartBuks(-1);
    }
    return false;
}
