// KOlvi: arrivals at guests and dogs. She hands over what a group asks for
// and what she carries (luggage, dishes of the very kind asked for, towels,
// pillows, beverages, dog food), answers wake-up calls, takes the bag of a
// room to clean, starts mopping, takes a photo, checks guests out and sends
// a haunting ghost back. Arrival callbacks hold their group weakly: a group
// gone before she arrives leaves nothing to do, and the queue goes on.
// Depends on olvi.h, level/stageservices.h, guests/customergroup.h,
// guests/customer.h, characters/dog.h, rooms/room.h, board/map.h, posts.
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

namespace {
enum
{
    kGhostWalking = 2,
    kWaitingLuggage = 3,
    kIdleInRoom = 4,
    kWaitingRequest = 5,
    kDrinking = 8,
    kWaitingCheckOut = 13,
    kLeaving = 14,
};
// The photo keeps the queue waiting this long.
const int kPhotoTime = 1000;

float unit(float n)
{
    return (float)kScaled(n);
}

void playOnce(const char* name)
{
    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound(name))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
}

int stateOf(const std::shared_ptr<KCustomerGroup>& group)
{
    return group->getGroupState().getState();
}

// A haunted group is free again: its ghost icon goes (whichever of the two
// groups she reached) and, idle, it goes back in.
void freeHaunted(const std::shared_ptr<KCustomerGroup>& haunted)
{
    haunted->setAffectedByGhost(false);
    haunted->setSelectedByGhost(false);
    haunted->removeRequestGhost();
    if (stateOf(haunted) == kIdleInRoom)
        haunted->enterRoom();
}

// The ghost goes back to its room and the group it haunted is free again.
void endHaunting(const std::shared_ptr<KCustomerGroup>& ghost, const std::shared_ptr<KCustomerGroup>& haunted)
{
    ghost->goToRoom(ghost->getRoom());
    if (haunted)
        freeHaunted(haunted);
    ghost->getGroupState().setState(kGhostWalking);
    ghost->dirtyGhost();
}
} // namespace

void KOlvi::goToCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    std::shared_ptr<KMap> map = getMap();
    if (!group || !map)
        return;
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    std::weak_ptr<KCustomerGroup> weakGroup = group;
    std::shared_ptr<KRoom> room = group->getRoom();
    std::weak_ptr<KRoom> weakRoom = room;
    auto arrive = [weak, weakGroup, weakRoom] {
        std::shared_ptr<KOlvi> self = weak.lock();
        if (!self)
            return;
        std::shared_ptr<KRoom> room = weakRoom.lock();
        if (std::shared_ptr<KCustomerGroup> group = weakGroup.lock()) {
            self->onCustomerDestiny(group);
        } else if (room && (room->getRoomState() != KRoom::kStateFree || room->getCurrentCustomer())) {
            // The guests have gone (checked out by a tap before this one):
            // the tap on their door is the room's now, cleaned when they
            // left it to clean.
            ZI50::cvWriteDbg("The guests of room %d have gone: the tap on their door serves the room",
                             room->getNumber());
            self->onRoomDestiny(room);
        } else {
            // Lost, their room left free.
            self->refuseRunningAction(KRefusal::kGuestsGone);
        }
    };
    const ZI50::TVec2 stand = room ? standAt(room) : group->getLocationGrid();
    setWalkByClick((int)stand.x, (int)stand.y, arrive, groupMarkPoint(*map, *group), false);
}

ZI50::TVec2 KOlvi::groupMarkPoint(KMap& map, const KCustomerGroup& group)
{
    // The check mark stands inside the group's own door, on its right half
    // below the number: beside the door it lay on the frame of a neighbour
    // standing close, and read as a tap on that room.
    std::shared_ptr<KRoom> room = group.getRoom();
    const ZI50::TRect door = room ? room->getRoomAreaBox() : ZI50::TRect();
    if (door.right - door.left > unit(32) && door.bottom - door.top > unit(32))
        return ZI50::TVec2((float)door.right - unit(32), (float)(door.top + door.bottom) / 2 - unit(16));
    // No door drawn: beside the group's door, by wall and room type.
    const ZI50::TVec2 at = group.getLocationGrid();
    ZI50::TVec2 icon = map.calculatePosition((int)at.x, (int)at.y);
    const bool twin = room && room->getType() == ROOM_DOUBLE;
    switch (room ? room->getAngle() : ANGLE_HORIZONTAL) {
    case ANGLE_RISING: icon += twin ? ZI50::TVec2(unit(65), -unit(10)) : ZI50::TVec2(unit(40), -unit(10)); break;
    case ANGLE_FALLING: icon += twin ? ZI50::TVec2(unit(63), unit(20)) : ZI50::TVec2(unit(23), unit(14)); break;
    default: icon += twin ? ZI50::TVec2(unit(89), 0) : ZI50::TVec2(unit(40), 0); break;
    }
    return icon;
}

void KOlvi::onCustomerDestiny(const std::shared_ptr<KCustomerGroup>& group)
{
    mServedRoom = group ? group->getRoom() : nullptr;
    std::shared_ptr<KStageServices> stage = getStage();
    bool waterCheck = false;
    if (group->isAffectedByGhost()) {
        // The ghost goes home: that is done, whatever else she brings.
        mActionDone = true;
        bool found = false;
        if (stage) {
            for (const auto& other : stage->getActiveCustomers()) {
                if (other->isGhostDisturbingThisGuest(group)) {
                    endHaunting(other, group);
                    found = true;
                }
            }
        }
        // Its ghost gone already, the haunting is over all the same.
        if (!found)
            freeHaunted(group);
        // The ghost sent home, she serves the group as she came to: what she
        // brings for it is handed over, not carried away again.
        waterCheck = serveAtDoor(group, true);
    } else if (std::shared_ptr<KCustomerGroup> haunted = group->getGhostDisturbingGuest()) {
        endHaunting(group, haunted);
        mActionDone = true;
    } else {
        const int state = stateOf(group);
        const bool asking = state == kWaitingLuggage || state == kWaitingRequest || state == kWaitingCheckOut ||
                            state == kLeaving;
        waterCheck = serveAtDoor(group, false);
        const bool wet = waterCheck && group->getRoom() && group->getRoom()->needCleanWaterJacuzzi();
        if (!asking && !wet && !checkGiveCup(group)) {
            // Guests who ask nothing now (resting, drinking, out on their
            // way): what she came for is not done, and the tap says so.
            ZI50::cvWriteDbg("The heroine reached the guests of room %d, who ask nothing now (state %d); the tap "
                             "is shown refused",
                             group->getRoomNum(), state);
            refuseRunningAction(guestsRefusal(group, KRefusal::kAskNothing));
        }
    }
    if (waterCheck && group->getRoom() && group->getRoom()->needCleanWaterJacuzzi())
        onRoomDestiny(group->getRoom());
    checkGiveCup(group);
    if (mHasCart)
        changeCartDirection(group->getLocationGrid().y > mLocationGrid.y);
}

bool KOlvi::serveAtDoor(const std::shared_ptr<KCustomerGroup>& group, bool quiet)
{
    switch (stateOf(group)) {
    case kWaitingLuggage:
        if (quiet && !isCarryingItem(ITEM_LUGGAGE, group->getRoomNum()))
            return true;
        return !giveLuggage(group);
    case kWaitingRequest:
        if (!giveRequest(group, quiet) && !checkGiveCup(group) && !quiet)
            playAnimShakeHead(guestsRefusal(group, askedRefusal(group)));
        return true;
    case kWaitingCheckOut:
        group->animateCheckOut();
        mActionDone = true;
        return false;
    case kLeaving:
        // Checked out by an earlier tap: this one cleans the room they left.
        if (group->getRoom() && group->getRoom()->getRoomState() == KRoom::kStateToClean) {
            onRoomDestiny(group->getRoom());
            return false;
        }
        // Lost, on their way out.
        if (!quiet)
            refuseRunningAction(KRefusal::kGuestsGone);
        return true;
    default:
        return true;
    }
}

namespace {

// The line naming what guests wait for, for the kinds she fetches from a
// post; kNotAsked for the others.
KRefusal fetchRefusal(const requestItem& item)
{
    switch (item.kind) {
    case ITEM_FOOD: return item.value == FOOD_DOG ? KRefusal::kNoDogFood : KRefusal::kNoDish;
    case ITEM_TOWEL: return KRefusal::kNoTowels;
    case ITEM_PILLOW: return KRefusal::kNoPillows;
    case ITEM_BEVERAGE: return KRefusal::kNoDrink;
    case ITEM_NEWSPAPER: return KRefusal::kNoNewspaper;
    case ITEM_MOP: return KRefusal::kNoMop;
    case ITEM_LUGGAGE: return KRefusal::kNoLuggage;
    default: return KRefusal::kNotAsked;
    }
}

} // namespace

KRefusal KOlvi::askedRefusal(const std::shared_ptr<KCustomerGroup>& group) const
{
    const std::shared_ptr<request> shown = group ? group->getActualRequest() : nullptr;
    if (!mCarryingItems.empty() || !shown)
        return KRefusal::kNotAsked;
    for (const auto& item : shown->items)
        if (item)
            return fetchRefusal(*item);
    return KRefusal::kNotAsked;
}

bool KOlvi::giveRequest(const std::shared_ptr<KCustomerGroup>& group, bool quiet)
{
    group->highlightBuble(false);
    std::shared_ptr<request> shown = group->getActualRequest();
    if (!shown)
        return false;
    // A copy: the group drops items from its request as they come.
    const std::list<std::shared_ptr<requestItem>> items = shown->items;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KRoom> room = group->getRoom();
    const ZI50::TVec2 p = room ? room->getLocation() : getLocationSprite();
    const ZI50::TColor white(1, 1, 1, 1);

    int count = 0;
    actionScores_t action = GIVE_TOWELS;
    int handed = -1;  // what the pop-up names: the kind of every item counted, -1 when mixed
    bool delivered = false, mopping = false;
    for (const auto& item : items) {
        if (!item)
            continue;
        const item_t kind = item->kind;
        const KRequestKindRow* row = requestKindRow(kind);
        const KHandedAs how = row ? row->handedAs : kHandedCarried;
        if (quiet && ((how == kHandedCleaning && !hasFreeLocCarrying()) ||
                      (how == kHandedWakeUp && !group->isWakeUpRinging())))
            continue;
        if (how == kHandedCleaning) {
            if (setCarry(ITEM_LAUNDRY, 1, true)) {
                group->getCleanRoom();
                delivered = true;
            }
        } else if (how == kHandedWakeUp) {
            // A call still in its waiting phase cannot be answered yet: the tap
            // shows refused at its mark, its line saying why (the one
            // refusal on the door: a plaque of the door's own besides stood
            // under the guests' hearts).
            if (!group->isWakeUpRinging()) {
                refuseRunningAction(KRefusal::kCallNotDue);
            } else {
                // Through the phone's list when it has the call, so that it
                // goes off the list too.
                if (!(stage && stage->getWakeUpPhone() && stage->getWakeUpPhone()->wakeUpCustomer(group)))
                    group->getWakeUpCall();
                mActionDone = true;
            }
            delivered = true;
        } else if (how == kHandedMopping && isCarryingItem(kind, -1)) {
            mPendingRequest = item;
            if (stage)
                stage->scoreAction(CLEAN_WATER, p, group->getPatience(), 1, group->getType(), white, group);
            if (room)
                cleanWater(room);
            delivered = true;
            mopping = true;
        } else if (how == kHandedPhoto) {
            group->takeRequest(item);
            if (stage)
                stage->scoreAction(TAKE_PHOTO_ACTION, p, group->getPatience(), 0, group->getType(), white, group);
            playAnimTakePicture(room);
            delivered = true;
        } else if (removeCarryingItem(kind, item->value)) {
            group->takeRequest(item);
            delivered = true;
            if (row && row->handedScore >= 0) {
                handed = count == 0 || handed == kind ? kind : -1;
                ++count;
                action = (actionScores_t)row->handedScore;
            }
        }
        if (!mopping)
            KCharacter::setWalkIdle();
    }
    if (count > 0 && stage)
        stage->scoreAction(action, p, group->getPatience(), count, group->getType(), white, group, handed);
    return delivered;
}

bool KOlvi::giveLuggage(const std::shared_ptr<KCustomerGroup>& group)
{
    const int room = group->getRoomNum();
    int given = 0;
    while (removeCarryingItem(ITEM_LUGGAGE, room)) {
        group->takeLuggage();
        ++given;
    }
    if (given > 0) {
        KCharacter::setWalkIdle();
        group->highlightBuble(false);
        playOnce("audio/sfx/sfx_customer_checkin");
    } else if (!isCarryingItem(ITEM_BEVERAGE, -1)) {
        // Guests who wait for no luggage (out at the gym, say) ask nothing.
        playAnimShakeHead(stateOf(group) == kWaitingLuggage ? KRefusal::kNoLuggage
                                                            : guestsRefusal(group, KRefusal::kAskNothing));
    }
    return given > 0;
}

void KOlvi::takeLuggage(const std::shared_ptr<KCustomerGroup>& group)
{
    if (group->getPatience() <= 0) {
        refuseRunningAction(KRefusal::kGuestsGone);
    } else if (group->mLuggagePosition == -1) {
        // Taken by a tap before this one.
        refuseRunningAction(KRefusal::kHasOne);
    } else if (setCarry(ITEM_LUGGAGE, group->getRoomNum(), true)) {
        group->removeLuggage();
        group->highlightBuble(true);
    }
    mNotyOnDestiny = nullptr;
}

bool KOlvi::checkGiveCup(const std::shared_ptr<KCustomerGroup>& group)
{
    const int state = stateOf(group);
    if (!isCarryingItem(ITEM_BEVERAGE, -1) || group->isSleepWalking() ||
        (state != kWaitingLuggage && state != kIdleInRoom && state != kWaitingRequest))
        return false;
    giveHappyItem(group, ITEM_BEVERAGE);
    return true;
}

void KOlvi::giveHappyItem(const std::shared_ptr<KCustomerGroup>& group, item_t kind)
{
    if (stateOf(group) != kDrinking) {
        // The drink's own: its count on the game-state bus and the guests' cheer.
        if (kind == ITEM_BEVERAGE) {
            if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
                bus->SetState("++IceBucketDelivered", 0);
            group->takeBeverage();
            group->happyCustomer();
        }
        removeCarryingItem(kind, -1);
    }
    if (!mBodySprite->IsPlaying(-1))
        KCharacter::setWalkIdle();
}

// --- the photo ---

ZI50::TVec2 KOlvi::photoOffset(const std::shared_ptr<KRoom>& room) const
{
    const int venue = getVenue();
    // Column and floor are compared with unit counts, as the layout has it.
    if (venue == 4 && (int)mLocationGrid.y < kScaled(27))
        return ZI50::TVec2(0, unit(12));
    if (venue == 5 && (int)mLocationGrid.x == kScaled(3) && room && room->getType() == ROOM_DOUBLE)
        return room->getAngle() == ANGLE_HORIZONTAL ? ZI50::TVec2(unit(100), -unit(5)) : ZI50::TVec2(unit(110), -unit(30));
    return ZI50::TVec2(0, 0);
}

void KOlvi::playAnimTakePicture(const std::shared_ptr<KRoom>& room)
{
    mActionDone = true;
    mNoAdvance = true;
    mIdleLocked = true;
    mBodySprite->setLocation(mBodySprite->getLocation() + photoOffset(room));
    playAnimTakePhoto();
    if (!mHasCart)
        showAllCarryingItems(false);
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    KGameLogic::getInstance()->notify(
        [weak, room] {
            if (std::shared_ptr<KOlvi> self = weak.lock())
                self->doneTakePicture(room);
        },
        kPhotoTime, weak, 1, ZI50::str());
}

void KOlvi::doneTakePicture(const std::shared_ptr<KRoom>& room)
{
    mBodySprite->setLocation(mBodySprite->getLocation() - photoOffset(room));
    playAnimIdle();
    mIdleLocked = false;
    mNoAdvance = false;
    advanceQueue();
    showAllCarryingItems(true);
}

// --- dogs ---

void KOlvi::onCustomerDog(const std::shared_ptr<KCustomerDog>& dog)
{
    if (dog && !dog->isEating() && removeCarryingItem(ITEM_FOOD, FOOD_DOG))
        dog->eat();
    else
        playAnimShakeHead(dog && dog->isEating() ? KRefusal::kDogEating : KRefusal::kNoDogFood);
}

void KOlvi::onDogDestiny(const std::shared_ptr<KDog>& dog)
{
    if (dog && removeCarryingItem(ITEM_FOOD, FOOD_DOG))
        dog->eat();
    else
        playAnimShakeHead(KRefusal::kNoDogFood);
}
