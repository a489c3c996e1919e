// KOlvi: arrivals at the service posts, the buffet, the beverage machine,
// the bin and fallen vases (the lounge's is with the lounge's code). Every
// arrival that finds nothing to do ends in a head shake, which drops the
// actions not yet started.
// Depends on olvi.h, posts/*, board/map.h, board/obstaclejar.h,
// level/stageservices.h, toskel (factory, logic, audio).
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/screenscale.h"
#include <vector>

namespace {
// The heroine waits this long at the beverage machine.
const int kBeverageWait = 750;
// A vase is mopped in this long.
const int kFixJarTime = 2880;
// Kinds that go into the bin only after the throwable ones.
bool isBinnedToo(item_t kind)
{
    const KRequestKindRow* row = requestKindRow(kind);
    return row && row->binned == kBinnedAfter;
}
} // namespace

void KOlvi::onPostDestiny(const std::shared_ptr<KItemPost>& post)
{
    if (!post)
        return;
    const item_t kind = post->getItemType();
    const KRequestKindRow* row = requestKindRow(kind);
    // One of these at a time (the mop), and only while its post is lit.
    if (row && row->oneCarried && isCarryingItem(kind, -1)) {
        if (!acceptRepeat("the mop post"))
            refuseRunningAction(KRefusal::kHasMop);
        return;
    }
    if (row && row->oneCarried && !post->activeInput()) {
        if (!acceptRepeat("the mop post"))
            refuseRunningAction(KRefusal::kMopNotNeeded);
        return;
    }
    if (!setCarry(kind, 0, true))
        return;
    post->takeItem();
    // The cart turns round on leaving the fruit post, as at the buffet and
    // the bin (not in venue 5): the post's own, not its kind's.
    if (mHasCart && kind == ITEM_FRUIT && getVenue() != 5)
        changeCartDirection(true);
}

void KOlvi::takeFood(int slot, bool keepCartDirection)
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KBuffetTable> buffet = stage ? stage->getBuffetTable() : nullptr;
    if (!buffet)
        return;
    setCarry(ITEM_FOOD, buffet->getFoodType(slot), true);
    if (mHasCart && !keepCartDirection && getVenue() != 5)
        changeCartDirection(true);
}

bool KOlvi::beverageMachine()
{
    if (getfreePosCarrying() < 0) {
        playAnimShakeHead(fullRefusal());
        return false;
    }
    mNoAdvance = true;
    mActionDone = true;
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    KGameLogic::getInstance()->notify(
        [weak] {
            if (std::shared_ptr<KOlvi> self = weak.lock())
                self->endWaitForBeverage();
        },
        kBeverageWait, weak, 1, ZI50::str());
    return true;
}

void KOlvi::endWaitForBeverage()
{
    setCarry(ITEM_BEVERAGE, 0, true);
    mNoAdvance = false;
    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound("audio/sfx/sfx_pickup"))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
    advanceQueue();
}

void KOlvi::onGarbageDestiny()
{
    std::shared_ptr<KStageServices> stage = getStage();
    // 1. The throwable items, one entry each.
    std::vector<item_t> thrown;
    for (const auto& item : mCarryingItems)
        if (isItemToThrow(item->kind))
            thrown.push_back(item->kind);
    const int dishes = (int)thrown.size();
    if (stage)
        stage->scoreAction(TRASH_DISHES, getLocationSprite() + ZI50::TVec2(0, -(float)kScaled(100)), dishes, 0,
                           CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
    for (item_t kind : thrown)
        removeCarryingItem(kind, -1);
    // 2. Then luggage (back to the lobby counter), beverages and the mop.
    std::vector<item_t> others;
    bool mopThrown = false;
    for (const auto& item : mCarryingItems) {
        if (!isBinnedToo(item->kind))
            continue;
        const KRequestKindRow* row = requestKindRow(item->kind);
        // Numbered luggage goes back to its group's place in the lobby.
        if (row && row->numbered && stage)
            stage->resetCutomerLuggage(item->subKind);
        mopThrown = mopThrown || (row && row->servedAt == kServedAtMop);
        others.push_back(item->kind);
    }
    for (item_t kind : others)
        removeCarryingItem(kind, -1);
    if (dishes > 0 && stage && stage->getTrash())
        stage->getTrash()->addFill(dishes);
    // A second tap on the bin for what the first threw away with the rest.
    if (dishes + (int)others.size() == 0 && !acceptRepeat("the bin"))
        playAnimShakeHead(KRefusal::kNothingToBin);
    else if (mopThrown && stage && stage->getMopPost())
        stage->getMopPost()->highlight(true);
    if (getVenue() != 5)
        changeCartDirection(true);
}

void KOlvi::onJarDestiny(const std::shared_ptr<KObstacleJar>& jar)
{
    if (!jar || !isCarryingItem(ITEM_MOP, -1)) {
        playAnimShakeHead(KRefusal::kNoMop);
        return;
    }
    mMopSound = KFactory::createSound("audio/sfx/sfx_mopup");
    if (std::shared_ptr<ZI50::TSound> sound = mMopSound ? mMopSound->getSound() : nullptr)
        sound->Play(true, 0.0f);
    if (mMopSound)
        KGameAudio::getInstance()->addLiveFxSound(mMopSound, true);
    const int level = getMopLevel();
    playAnimMopping(level);
    jar->fix(level);
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    KGameLogic::getInstance()->notify(
        [weak, jar] {
            if (std::shared_ptr<KOlvi> self = weak.lock())
                self->completeFixJar(jar);
        },
        kFixJarTime, weak, 1, ZI50::str());
}

void KOlvi::completeFixJar(const std::shared_ptr<KObstacleJar>&)
{
    returnMopWhenDone();
}

bool KOlvi::acceptRepeat(const char* what)
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    if (!queue || !queue->isRunningRepeat())
        return false;
    ZI50::cvWriteDbg("The heroine's tap on %s repeats the one before, which did it all; nothing more to do", what);
    mActionDone = true;
    return true;
}

bool KOlvi::mopStillNeeded()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return false;
    // Guests asking for it (a fire alarm's) and a request she is mopping for.
    return stage->checkNeedsMop() || mPendingRequest || mMopping || isRequestedNow(ITEM_MOP);
}

void KOlvi::returnUnneededMop(int dt)
{
    const int kMopCheckEveryMs = 250;
    mMopCheckMs += dt;
    if (mMopCheckMs < kMopCheckEveryMs)
        return;
    mMopCheckMs = 0;
    // Only a mop fetched for guests who were lost: one fetched ahead of
    // the next spill is the player's to keep.
    if (!isCarryingItem(ITEM_MOP, -1))
        mMopOrphaned = false;
    if (!mMopOrphaned || mopStillNeeded())
        return;
    mMopOrphaned = false;
    ZI50::cvWriteDbg("Nothing needs the mop the heroine holds any more; it goes back to its post");
    returnMopWhenDone();
}

void KOlvi::returnMopWhenDone()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage || stage->checkNeedsMop())
        return;
    removeCarryingItem(ITEM_MOP, -1);
    if (stage->getMopPost())
        stage->getMopPost()->restoreItem();
}
