// KOlvi: arrivals at rooms: a room to clean gives her its laundry bag, the
// laundry takes every bag she carries (each scored), a free room takes a
// fruit basket, a room's group gets its luggage and a beverage (a group
// still on its way is waited for at its door), and spilled water is mopped
// when she has the mop (the mop goes back to its post when nothing else
// needs it).
// Depends on olvi.h, rooms/room.h, guests/customergroup.h, board/map.h,
// level/stageservices.h, posts/moppost.h, toskel media.
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
const int kGroupWalkingToRoom = 2;
const int kGroupWaitingLuggage = 3;
const int kGroupWaitingRequest = 5;
const int kGroupDrinking = 8;
// Mopping for a guest who is drinking waits this long between tries.
const int kMopRetryDelay = 1000;

// The group given this room that is still walking to it, if any.
std::shared_ptr<KCustomerGroup> groupOnItsWay(const KStageServices* stage, const std::shared_ptr<KRoom>& room)
{
    if (!stage)
        return nullptr;
    for (const std::shared_ptr<KCustomerGroup>& group : stage->getCustomerGroups())
        if (group && group->getRoom() == room && group->getGroupState().getState() == kGroupWalkingToRoom)
            return group;
    return nullptr;
}

// The stage shows a score this far below the point it is given, and the
// pop-up's text reaches this far below that.
const float kPopUpDrop = 100.0f;
const float kPopUpDepth = 35.0f;

// Where the first of `bags` stacked laundry pop-ups starts so that the
// lowest stays on the laundry's own floor (the venues' offsets would show a
// top-floor laundry's scores over the floor below), and the highest stands
// no higher than `highest` (a stack rising from a top-floor laundry would
// leave the screen, its pop-ups pushed down onto one another).
ZI50::TVec2 popUpsOnLaundryFloor(ZI50::TVec2 p, ZI50::TVec2 step, int bags, const ZI50::TRect& laundry,
                                 float highest)
{
    if (laundry.bottom <= laundry.top || bags < 1)
        return p;
    const float lowest = p.y + (float)(bags - 1) * std::max(0.0f, step.y);
    const float limit = (float)laundry.bottom - (float)kScaled(kPopUpDrop + kPopUpDepth);
    if (lowest > limit)
        p.y -= lowest - limit;
    const float top = p.y + (float)(bags - 1) * std::min(0.0f, step.y);
    if (top < highest)
        p.y += highest - top;
    return p;
}
// What holds up a group waiting at a block: a vase's water (the bubble's
// jar) or a guard.
KRefusal blockRefusal(const std::shared_ptr<KCustomerGroup>& group)
{
    const std::shared_ptr<KStageServices> stage = group->getStage();
    const std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    const ZI50::TVec2 at = group->getBlockLocation();
    if (map && map->getObstacleType((int)at.x, (int)at.y) == OBSTACLE_JAR_WATER)
        return KRefusal::kPuddleBlocks;
    return KRefusal::kWayBlocked;
}
} // namespace

void KOlvi::onRoomDestiny(const std::shared_ptr<KRoom>& room)
{
    if (!room)
        return;
    mServedRoom = room;
    std::shared_ptr<KCustomerGroup> group = room->getCurrentCustomer();
    const int state = room->getRoomState();
    if (room->needCleanWaterJacuzzi() && isCarryingItem(ITEM_MOP, -1)) {
        cleanWater(room);
    } else if (state == KRoom::kStateToClean || state == KRoom::kStateToCleanOccupied) {
        if (!hasFreeLocCarrying()) {
            playAnimShakeHead(fullRefusal());
        } else {
            mHandsState.doTransition(kHandsCleaning);
            if (state == KRoom::kStateToCleanOccupied && group &&
                group->getGroupState().getState() == kGroupWaitingRequest) {
                group->getCleanRoom();
                setCarry(ITEM_LAUNDRY, 1, true);
            } else {
                endCleaningRoom(room);
            }
        }
    } else if (state == KRoom::kStateLaundry) {
        onLaundryRoom(room);
    } else if (isCarryingItem(ITEM_FRUIT, -1) && state == KRoom::kStateFree && !room->hasFruitBasket()) {
        // A basket goes only into a free room that has none.
        removeCarryingItem(ITEM_FRUIT, -1);
        room->setFruitBasket();
    } else if (group) {
        giveLuggage(group);
    } else if (std::shared_ptr<KCustomerGroup> coming = groupOnItsWay(getStage().get(), room)) {
        awaitGroup(coming);
    } else if (room->needCleanWaterJacuzzi()) {
        // Its floor is wet and she has no mop: the tap says what she needs.
        ZI50::cvWriteDbg("The heroine has no mop for the water at room %d", room->getNumber());
        refuseRunningAction(KRefusal::kNoMop);
    } else {
        // A free room, clean, with nothing she brings for it: the tap says so.
        ZI50::cvWriteDbg("The heroine finds nothing to do at room %d (state %d)", room->getNumber(), state);
        refuseRunningAction(KRefusal::kNothingToDo);
    }
    // A drink for guests who can take none now (out, sleepwalking) is the
    // tap's refusal, unless she did something else here.
    if (group && isCarryingItem(ITEM_BEVERAGE, -1) && !checkGiveCup(group) && !mActionDone)
        refuseRunningAction(KRefusal::kAskNothing);
}

void KOlvi::awaitGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    if (!isCarryingItem(ITEM_LUGGAGE, group->getRoomNum()) && !isCarryingItem(ITEM_BEVERAGE, -1)) {
        // Nothing to wait with: this tap shows refused, the others stay.
        refuseRunningAction(KRefusal::kNothingToDo);
        return;
    }
    ZI50::cvWriteDbg("The heroine waits at room %d for its guests", group->getRoomNum());
    mAwaitedGroup = group;
    mAwaiting = true;
    mAwaitedSince = getElapsedTime();
    mNoAdvance = true;
}

void KOlvi::checkAwaitedGroup()
{
    if (!mAwaiting)
        return;
    std::shared_ptr<KCustomerGroup> group = mAwaitedGroup.lock();
    const int state = group ? group->getGroupState().getState() : -1;
    // A group held up by a puddle or a fallen vase comes only once the way
    // is cleared, often by her own next action: she stops waiting at once.
    const bool blocked = group && group->isWaitingUnBlock();
    if (state == kGroupWalkingToRoom && !blocked && getElapsedTime() - mAwaitedSince < kAwaitGroupMs)
        return;
    mAwaiting = false;
    mAwaitedGroup.reset();
    mNoAdvance = false;
    if (state == kGroupWaitingLuggage) {
        // As if she arrived now; the arrival may hold the queue again.
        const bool outer = mArriving;
        mArriving = true;
        onCustomerDestiny(group);
        mArriving = outer;
    } else if (blocked) {
        ZI50::cvWriteDbg("The heroine stops waiting for the guests of room %d: their way is blocked",
                         group->getRoomNum());
        refuseRunningAction(blockRefusal(group));
    } else {
        ZI50::cvWriteDbg("The heroine stops waiting for the guests of a room: they did not come");
        refuseRunningAction(group ? KRefusal::kNotComing : KRefusal::kGuestsGone);
    }
    if (!mNoAdvance)
        advanceQueue();
}

bool KOlvi::endCleaningRoom(const std::shared_ptr<KRoom>& room)
{
    mHandsState.setState(mHandsState.getLastState());
    const int state = room->getRoomState();
    // Through the room, so its door closes and the bag on it goes too.
    room->setCleaned();
    return setCarry(ITEM_LAUNDRY, state == KRoom::kStateToCleanOccupied ? 1 : 0, true);
}

void KOlvi::onLaundryRoom(const std::shared_ptr<KRoom>& room)
{
    std::shared_ptr<KStageServices> stage = getStage();
    const int venue = getVenue();
    ZI50::TVec2 p = room->getLocation();
    ZI50::TVec2 step(0, -(float)kScaled(40));
    if (venue == 2 || venue == 3 || venue == 5) {
        step = ZI50::TVec2(0, (float)kScaled(40));
        p += ZI50::TVec2(0, (float)kScaled(100));
    } else if (venue == 4) {
        step = ZI50::TVec2(0, (float)kScaled(40));
        p += ZI50::TVec2(-(float)kScaled(50), (float)kScaled(100));
    }
    int bags = 0;
    for (const auto& item : mCarryingItems)
        bags += item->kind == ITEM_LAUNDRY ? 1 : 0;
    p = popUpsOnLaundryFloor(p, step, bags, room->getRoomAreaBox(), stage ? stage->highestScorePoint() : -1.0e9f);
    // Every bag she carries, each scored, the pop-ups stacked.
    int delivered = 0;
    const size_t slots = mFreeLocCarrying.size();
    for (size_t i = 0; i < slots; ++i) {
        if (!removeCarryingItem(ITEM_LAUNDRY, -1))
            continue;
        if (stage)
            stage->scoreAction(SCORE_CLEAN_ROOM, p, 0, 0, CUSTOMER_NONE, ZI50::TColor(1, 1, 1, 1), nullptr);
        p += step;
        ++delivered;
    }
    if (delivered > 0) {
        if (auto laundry = std::dynamic_pointer_cast<KLaundry>(room)) {
            laundry->highlight(false);
            laundry->turnRenderPumpingBubbles();
            laundry->animLaundry();
        }
        if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound("audio/sfx/sfx_laundry"))
            if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
                sound->Play(false, 0.0f);
    }
    KCharacter::setWalkIdle();
    if (stage)
        stage->checkLevelIsDone();
    if (delivered == 0)
        playAnimShakeHead(KRefusal::kNoLaundry);
}

void KOlvi::cleanWater(const std::shared_ptr<KRoom>& room)
{
    const ZI50::TVec2 stand = room->getOlviStandLocOnClean();
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    walkToColumnIfValid((int)stand.x, (int)stand.y,
                        [weak, room] {
                            if (std::shared_ptr<KOlvi> self = weak.lock())
                                self->startCleanWater(room);
                        },
                        false);
    // The queue waits until the mopping ends.
    mNoAdvance = true;
}

void KOlvi::startCleanWater(const std::shared_ptr<KRoom>& room)
{
    std::shared_ptr<KCustomerGroup> group = room->getCurrentCustomer();
    if (mPendingRequest && group && group->getGroupState().getState() == kGroupDrinking) {
        std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
        KGameLogic::getInstance()->notify(
            [weak, room] {
                if (std::shared_ptr<KOlvi> self = weak.lock())
                    self->startCleanWater(room);
            },
            kMopRetryDelay, weak, 1, ZI50::str());
        return;
    }
    room->cleanLoadedJacuzzi();
    if (group)
        group->endFireAlarm();
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getMopPost())
        stage->getMopPost()->highlight(false);
    // The last water mopped: the mop goes back before the strip ends.
    returnMopWhenDone();
    playAnimMopping(getMopLevel());
    mMopSound = KFactory::createSound("audio/sfx/sfx_mopup");
    if (std::shared_ptr<ZI50::TSound> sound = mMopSound ? mMopSound->getSound() : nullptr)
        sound->Play(true, 0.0f);
    if (mMopSound)
        KGameAudio::getInstance()->addLiveFxSound(mMopSound, true);
    if (mPendingRequest && group) {
        group->takeRequest(mPendingRequest);
        mPendingRequest.reset();
    }
}
