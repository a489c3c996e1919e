// KCustomerGroup: the player's hand on a group. A press on a group in the
// lobby starts a drag: the key icon follows the finger and the door of a
// free room that fits opens under it. Letting go over such a room gives it
// to the group (colour and floor matches are scored) and the guests walk
// there; a room that refuses the group shows its sign and the group stays. A tap
// on a group that has a room, on its bubble or on its luggage sends the
// heroine. Also the walks of the party, their ends, and entering and leaving
// the room.
// Depends on customergroup.h, kindtable.h, customer.h, customersqueue.h, grouplayout.h,
// board/map.h, rooms/room.h, characters/olvi.h, level/stageservices.h,
// toskel cursor, logic and media.
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/rooms/room_drag.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"

namespace {
// Turns a drag on a waiting group into a room assignment, then runs the group's walk there and its
// steps in and out of the door. clickOnCustomer raises mIsDragging, onMouseMove keeps
// mRoomUnderDrag as the room whose door is held open, and onMouseUp decides the drop and ends the
// drag either way. An accepted drop passes through acceptDrop, goToRoom and walkToRoom, which
// starts the guests walking. Their arrivals come back one by one through onDestinyWalk, and the
// last one leads to arriveAtRoom. mState decides which taps and arrivals count, so the order of
// its transitions matters throughout.
const int kPlacingCursorHand = 1;
const int kPlacingCursorDragging = 3;
const int kNoKind = 17;

// A double room takes a group of any size and every other type at most two guests, so three guests
// fit only a ROOM_DOUBLE.
bool fits(const KRoom& room, int guests)
{
    return room.getType() == ROOM_DOUBLE || guests <= 2;
}
} // namespace

std::shared_ptr<KRoom> KCustomerGroup::roomUnderFinger(int x, int y) const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return nullptr;
    // The key icon is drawn 50 units above the finger: the finger itself is
    // tried a fifth of the way there first.
    const int lift = -kScaled(50);
    // With kScaled(50) equal to 50 and the finger at y 200, the first try is at 190 and the second
    // at 150, where the key is drawn. The first hit wins, so a room close to the finger is
    // preferred to the one under the icon.
    std::shared_ptr<KRoom> room = map->hitTestRooms(x, (int)(y + 0.2f * lift));
    return room ? room : map->hitTestRooms(x, y + lift);
}

// --- the mouse ---

bool KCustomerGroup::onMouseDown(int x, int y)
{
    const int state = mState.getState();
    if (state == kStateComing || state == kStateLeaving)
        return false;
    // One visible icon is enough to make the luggage tappable. The touch area belongs to
    // mLuggageEntity and not to the icon, so the loop tests it once and then breaks.
    for (const auto& icon : mLuggageSprites) {
        if (!icon->IsVisible())
            continue;
        if (mClickOnLuggage && mLuggageEntity && mLuggageEntity->hitTestTouchArea(x, y)) {
            std::shared_ptr<KStageServices> stage = mStage.lock();
            if (stage && stage->getOlvi()) {
                // The callbacks run when the heroine arrives, by which time she or the group may
                // be gone. Weak pointers keep the stored actions from holding either alive.
                std::weak_ptr<KOlvi> heroine = stage->getOlvi();
                std::weak_ptr<KCustomerGroup> self = mSelf;
                std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
                // The queue's length is taken before the walk is requested. Only if it has grown
                // is the last action this tap's own; otherwise the condition set below would land
                // on some other action.
                const int queued = queue ? queue->getActionCount() : 0;
                stage->getOlvi()->setWalkByClick(
                    0, grouplayout::luggagePickupColumn(getVenue()),
                    [heroine, self] {
                        std::shared_ptr<KOlvi> h = heroine.lock();
                        std::shared_ptr<KCustomerGroup> g = self.lock();
                        if (h && g)
                            h->takeLuggage(g);
                    },
                    mLuggageSprites.front()->getLocation(), false);
                // The tap's mark goes with the luggage if its group leaves
                // with it before the heroine comes.
                if (queue && queue->getActionCount() > queued)
                    queue->setLastActionWanted([self] {
                        std::shared_ptr<KCustomerGroup> g = self.lock();
                        return g && g->getLuggagePosition() != -1;
                    });
            }
            return true;
        }
        break;
    }
    // These are the states in which a group with a room answers taps. Luggage is tested before
    // this point, so it wins where the two areas overlap.
    if ((state == kStateWaitingLuggage || state == kStateInRoom || state == kStateWaitingRequest ||
         state == kStateWaitingCheckOut) &&
        mRoom && mClickOnCustomer) {
        // Its dog barking in the doorway takes a tap on its picture (not
        // where a guest or the bubble stands over it).
        if (mDog && mDog->checkHit(x, y))
            return true;
        const bool inRoom = mRoom->hitTestTouchArea(x, y);
        const bool onBubble = mBubble && mBubble->IsVisible() && mBubble->hitTestTouchArea(x, y);
        if (inRoom || onBubble || hitsWakeUpClock(x, y)) {
            // Water before the door is tapped as water (the room sends her).
            if (inRoom && !onBubble && mRoom->isOnWater(x, y))
                return mRoom->onMouseDown(x, y);
            // While mSleepWalker still points to a guest, a tap on the room itself is used up
            // without sending the heroine; a tap on the bubble or clock outside the room still
            // goes on to clickOnCustomer.
            if (isSleepWalking() && inRoom && !mSleepWalker.expired())
                return true;
            return clickOnCustomer(x, y);
        }
    }
    return false;
}

// The clock counts as this group's only while its entity's parent is this very group, so a clock
// attached elsewhere takes no taps here.
bool KCustomerGroup::showsWakeUpClock() const
{
    return mWakeUpClock && mWakeUpEntity && mWakeUpEntity->getEntityParent().get() == this &&
           mWakeUpClock->IsShownOnScreen();
}

bool KCustomerGroup::hitsWakeUpClock(int x, int y) const
{
    if (!showsWakeUpClock())
        return false;
    const ZI50::TRect box = mWakeUpClock->GetScreenRect(0);
    // The right and bottom edges are excluded: a box from 10 to 30 accepts x from 10 to 29.
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// Returns true when the tap is used up, even if there is no heroine to send. The special requests
// are tested before the general case, because they send her to one particular guest and not to the
// group.
bool KCustomerGroup::clickOnCustomer(int x, int y)
{
    const int state = mState.getState();
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KOlvi> olvi = stage ? stage->getOlvi() : nullptr;
    // With no request, or one without a first item, the kind falls back to ITEM_LUGGAGE so that
    // requestShown has a kind to look up.
    const item_t first = mActualRequest && !mActualRequest->items.empty() && mActualRequest->items.front()
                             ? mActualRequest->items.front()->kind
                             : ITEM_LUGGAGE;
    // A tap away from the room means the walking guest, so she goes to the front customer. A tap
    // on the room falls through to the general case below.
    if (state == kStateWaitingRequest && mActualRequest && requestShown(first) == kShowSleepwalk &&
        !(mRoom && mRoom->hitTestTouchArea(x, y))) {
        if (olvi && !mCustomers.empty())
            olvi->addActionGoToWalkingCustomer(mCustomers.front());
        return true;
    }
    // A haunting is answered at the disturbed guest. Once no guest is affected, the tap is left
    // unused and the heroine is not sent to the group either.
    if (state == kStateWaitingRequest && mActualRequest && requestShown(first) == kShowHaunting) {
        if (mGhostDisturbingGuest && mGhostDisturbingGuest->isAffectedByGhost()) {
            if (olvi)
                olvi->goToCustomer(mGhostDisturbingGuest);
            return true;
        }
        return false;
    }
    if (state != kStateLobby && state != kStateLeaving) {
        // A barking dog takes the tap in place of the heroine, so the dog has to be quieted before
        // she can be sent to the group this way.
        if (guestKindHas(mType, &KGuestKindRow::dog) && mDog && mDog->isBarking())
            mDog->hit();
        else if (olvi)
            olvi->goToCustomer(mSelf.lock());
        return true;
    }
    if (state == kStateLobby) {
        ZI50::cvWriteDbg("Guests: a group of %d is taken up from the lobby at (%d, %d)", (int)mCustomers.size(), x, y);
        mIsDragging = true;
        playAnimRollOver();
        KGameCursor::ChangeCursor(kPlacingCursorDragging);
        if (mKeyIcon) {
            // The key leaves the group's sprite for the top layer so that it draws over the board
            // during the drag. endDrag hands it back and sets the centring flag that is cleared
            // here.
            if (stage)
                stage->addToToppestLayer(mKeyIcon);
            mKeyIcon->mDrawSpec.mFlags = 0;
            mKeyIcon->setLocation(ZI50::TVec2((float)x, (float)y));
            mKeyIcon->SetVisible(true);
        }
        return true;
    }
    return false;
}

bool KCustomerGroup::onMouseMove(int x, int y)
{
    const int state = mState.getState();
    if (state == kStateComing || state == kStateLeaving)
        return false;
    if (!mIsDragging) {
        if (mLuggageEntity && mLuggageEntity->hitTestTouchArea(x, y)) {
            // This group is not being dragged, so a dragging cursor belongs to another drag and
            // must not be replaced by the hand.
            if (KGameCursor::IsCursor(kPlacingCursorDragging))
                return false;
            KGameCursor::ChangeCursor(kPlacingCursorHand);
            return true;
        }
        if (mBubble && mBubble->IsVisible() && mBubble->hitTestTouchArea(x, y) && mClickOnCustomer) {
            KGameCursor::ChangeCursor(kPlacingCursorHand);
            return true;
        }
        return false;
    }
    if (mKeyIcon)
        mKeyIcon->setLocation(ZI50::TVec2((float)x, (float)(y - kScaled(50))));
    std::shared_ptr<KRoom> room = roomUnderFinger(x, y);
    if (!room) {
        if (mRoomUnderDrag) {
            mRoomUnderDrag->closeDoor(true);
            mRoomUnderDrag.reset();
        }
    } else if (fits(*room, (int)mCustomers.size()) && room->getRoomState() == KRoom::kStateFree) {
        // The move handler runs again and again over the same room; the comparison keeps its door
        // from being reopened each time. On a change of room the new door opens and the previous
        // one closes, leaving one preview at a time.
        if (room != mRoomUnderDrag) {
            room->openDoor(true);
            if (mRoomUnderDrag)
                mRoomUnderDrag->closeDoor(true);
            mRoomUnderDrag = room;
        }
    }
    return true;
}

bool KCustomerGroup::onMouseUp(int x, int y)
{
    const int state = mState.getState();
    if (state == kStateComing || state == kStateLeaving || !mIsDragging)
        return false;
    // The previewed door is shut whatever the outcome. The room is then looked up afresh from the
    // release point, since the last preview may not be the room under the finger now.
    if (mRoomUnderDrag) {
        mRoomUnderDrag->closeDoor(false);
        mRoomUnderDrag.reset();
    }
    std::shared_ptr<KRoom> room = roomUnderFinger(x, y);
    const int guests = (int)mCustomers.size();
    // This branch catches a taken room whose door is shut and a free single room for more than two
    // guests. The sign is put up by showRefusal, which is called inside the arguments of the log
    // line, so dropping that line would drop the sign too.
    if ((room && room->getRoomState() != KRoom::kStateFree && !room->isOpen()) ||
        (room && room->getRoomState() == KRoom::kStateFree && room->getType() == ROOM_SINGLE && guests > 2)) {
        // Occupied, or too small: the room's sign and a line by it say which.
        ZI50::cvWriteDbg("Guests: room %d turns away a group of %d: %s", room->getNumber(), guests,
                         roomdrag::showRefusal(*room, guests, false));
        playIdle();
    } else if (room && (mForcedRoomNum == -1 || mForcedRoomNum == room->getNumber()) && fits(*room, guests) &&
               room->getRoomState() == KRoom::kStateFree && !room->needCleanWaterJacuzzi() && room->isVacated()) {
        acceptDrop(room);
    } else {
        // This branch takes the remaining cases: no room under the finger, a group bound to
        // another room, a jacuzzi that needs clean water, or a room not yet vacated. The group
        // stays in the lobby and goes back to its idle pose.
        if (mState.getState() == kStateLobby)
            playIdle();
        // The refusal shows on the room, whatever kept the group out.
        if (room) {
            // A mForcedRoomNum of -1 leaves the choice free. With 12 set and a drop on room 14,
            // kept is true, which tells showRefusal that the group is bound elsewhere.
            const bool kept = mForcedRoomNum != -1 && mForcedRoomNum != room->getNumber();
            ZI50::cvWriteDbg("Guests: room %d turns away a group of %d: %s", room->getNumber(), guests,
                             roomdrag::showRefusal(*room, guests, kept));
        }
    }
    endDrag();
    return true;
}

// Undoes what the start of the drag did to the key icon. It runs after accepted and refused drops
// alike, so the icon is ready for another try.
void KCustomerGroup::endDrag()
{
    mIsDragging = false;
    if (!mKeyIcon)
        return;
    const int n = (int)mCustomers.size();
    // The key rests to the right of the guests, further out for larger groups: at a scale of 1,
    // three guests give x = 25 + 3 * 20 = 85.
    mKeyIcon->setLocation(ZI50::TVec2((float)(kScaled(25) + n * kScaled(20)), (float)kScaled(5)));
    mKeyIcon->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    mKeyIcon->SetVisible(false);
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->removeFromToppestLayer(mKeyIcon);
    if (getSprite())
        getSprite()->AddChild(mKeyIcon, false);
}

void KCustomerGroup::acceptDrop(const std::shared_ptr<KRoom>& room)
{
    ZI50::cvWriteDbg("Guests: a group of %d is placed in room %d", (int)mCustomers.size(), room->getNumber());
    std::shared_ptr<KStageServices> stage = mStage.lock();
    // In the lobby the bubble carried the group's preferences. They are taken off and the single
    // shape restored, so that the bubble is ready for the requests made from the room.
    if (mBubble) {
        if (mPrefStarsSprite)
            mBubble->RemoveChild(mPrefStarsSprite);
        if (mPrefFloorSprite)
            mBubble->RemoveChild(mPrefFloorSprite);
        if (mBubbleSingle)
            mBubble->SetTexture(mBubbleSingle->GetTexture());
        mBubble->SetVisible(false);
    }
    goToRoom(room);
    showLuggageIcon(true);
    mPatienceEnabled = true;
    if (mKeyIcon)
        mKeyIcon->SetVisible(false);
    room->setDoorSignSprite(true);
    // The match is judged before the room is repainted in the group's colour, and the result is
    // handed to scorePlacement; comparing the colours again after the repaint could reward a
    // mismatch.
    const bool colourMatch = room->getColor() == mColor;
    if (colourMatch) {
        // The count goes up before scorePlacement reads it, so this match is included in its own
        // score.
        room->incrementMatchingColorCount();
        room->setAnimMultFrame();
        room->playAnimColorMatch(mColor);
        room->showMult(true);
    } else {
        room->playChangeColorGlob(mColor);
        room->paintRoom(mColor);
    }
    // The fruit post stays lit while some free room lacks a basket.
    if (stage && stage->getFruitPost() && stage->getMap())
        stage->getFruitPost()->highlight(stage->getMap()->areRoomsNotFruit());
    scorePlacement(room, colourMatch);
    noteTutorialDrop();
}

// The two matches are scored independently, so one drop can earn both, either or neither.
void KCustomerGroup::scorePlacement(const std::shared_ptr<KRoom>& room, bool colourMatch)
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage)
        return;
    // A preferred floor of zero or less means no preference and never scores.
    const bool floorMatch = room->getFloor() == mPrefFloor && mPrefFloor > 0;
    const ZI50::TVec2 at = room->getSprite() ? room->getSprite()->getLocation() : room->getLocation();
    const ZI50::TColor tint = KStageServices::getColor(mColor);
    // The colour match is number 0 (moved 50 units left), the floor number 1.
    if (colourMatch)
        stage->scoreAction(MATCH_COLOR_ACTION, at + ZI50::TVec2((float)-kScaled(50), 0.0f),
                           room->getMatchingColorCount(), 0, (customersGroup_t)kNoKind, tint, nullptr);
    if (floorMatch)
        stage->scoreAction(MATCHING_FLOOR, at + ZI50::TVec2((float)kScaled(20), (float)kScaled(5)), 1, 0,
                           (customersGroup_t)kNoKind, tint, nullptr);
}

// --- walking to the room ---

void KCustomerGroup::goToRoom(const std::shared_ptr<KRoom>& room)
{
    if (!room)
        return;
    // The target is (floor, column), in that order. A delay step of 0 sends all guests at once,
    // and a limit of -1 sets no cap on how many go.
    walkToRoom(ZI50::TVec2((float)room->getFloor(), (float)room->getColumn()), 0, -1);
    mRoom = room;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KCustomerGroup> self = mSelf.lock();
    if (stage && self) {
        // The group leaves the lobby queue as soon as it sets out. The room is likewise told of
        // the occupation now, while setCurrentCustomer waits for the arrival.
        if (std::shared_ptr<KCustomersQueue> queue = stage->getCustomerQueue())
            queue->removeCustomerGroup(self);
        stage->putCustomerAtTop(self);
    }
    room->getRoomStateMachine().doTransition(KRoom::kEventOccupy);
}

// Sends the guests to a (floor, column) cell, spacing them out along the column axis. A limit of
// zero or more caps how many walk, and a positive delayStep staggers their starts.
void KCustomerGroup::walkToRoom(ZI50::TVec2 d, int delayStep, int limit)
{
    // The guests stop three columns past the given one: a room at floor 2, column 4 gives the
    // target (2, 7).
    d.y += 3;
    // Only a group coming from the lobby is first set on the venue's starting cell; later walks
    // begin where the guests stand.
    if (mState.getState() == kStateLobby) {
        if (mHeartsSprite)
            mHeartsSprite->SetVisible(false);
        setLocationGridSprite(grouplayout::locStartingGrid(getVenue()), true);
    }
    // The transition comes after the lobby test above, which needs the old state, and it is made
    // even for a group without guests.
    mState.doTransition(1);
    if (mCustomers.empty()) {
        mLocationGrid = d;
        return;
    }
    const ZI50::TVec2 g = mCustomers.front()->getLocationGrid();
    ZI50::TVec2 o(0, 0);
    // The first guest in the order gets the target itself and each later one a larger column
    // offset. The list is reversed when the front guest does not arrive from the right, so the
    // side of approach decides who stands nearest the target cell.
    const bool fromRight = mCustomers.front()->arriveFromRight(d, false);
    std::list<std::shared_ptr<KCustomer>> order(mCustomers.begin(), mCustomers.end());
    if (!fromRight)
        order.reverse();
    int i = 0;
    for (const auto& guest : order) {
        if (limit >= 0 && i + 1 > limit)
            break;
        const ZI50::TVec2 target = d + o;
        if (delayStep < 1) {
            guest->walkTo(target, false, g, false);
        } else {
            // Guest i starts after i * delayStep ms: with a step of 500, three guests start at 0,
            // 500 and 1000. The guest is held weakly because it may be gone before its turn.
            std::weak_ptr<KCustomer> weakGuest = guest;
            KGameLogic::getInstance()->notify(
                [weakGuest, target, g] {
                    if (std::shared_ptr<KCustomer> guest = weakGuest.lock())
                        guest->walkTo(target, false, g, false);
                },
                i * delayStep, mSelf, 1, ZI50::str());
        }
        const bool closePair = guestKindHas(mType, &KGuestKindRow::pair) && fromRight;
        o.y += closePair ? kScaled(3) : grouplayout::betweenCustomersOnRoom();
        ++i;
    }
    // The group's own cell becomes the destination at once, while its guests are still on their
    // way.
    mLocationGrid = d;
}

// Called once for each guest that reaches its target. With three guests the first two calls only
// raise the count; the third resets it for the next walk and acts for the whole group.
void KCustomerGroup::onDestinyWalk(const std::shared_ptr<KCustomer>& guest)
{
    mCountArrived += 1;
    // The state is read before the sleepwalker and ghost handlers run, so the choice at the end
    // rests on the walk that was under way when the guest arrived.
    const int state = mState.getState();
    if (arriveSleepWalker(guest))
        return;
    if (mCountArrived != (int)mCustomers.size())
        return;
    mCountArrived = 0;
    if (onGhostArrived())
        return;
    if (state == kStateWalkingToRoom)
        arriveAtRoom();
    else
        arriveOuting(state);
}

void KCustomerGroup::arriveAtRoom()
{
    if (mHeartsSprite)
        mHeartsSprite->SetVisible(true);
    // The state moves on before the room is checked, so a group without a room still leaves the
    // walking state.
    mState.doTransition(2);
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!mRoom)
        return;
    // The door opens for the arrival, and the room now learns who its guests are and stops
    // counting as vacated, which onMouseUp requires of a room before it accepts a group.
    mRoom->openDoor(false);
    setHeartsLocation();
    mRoom->setCurrentCustomer(mSelf.lock());
    mRoom->setVacated(false);
    // How fast patience runs depends on the floor, so it can be set only once the room is known.
    if (stage)
        mPatienceSpeed = patienceSpeedOnFloor(*stage, mRoom->getFloor());
    requestLuggage();
    moveNeighbourBubbles();
    mPatienceTimer = 1.0f;
    // The basket is removed as it is used, so it rewards one arrival only: a score and one extra
    // point of patience.
    if (mRoom->hasFruitBasket()) {
        mRoom->removeFruitBasket();
        if (stage) {
            const ZI50::TVec2 at = mRoom->getSprite() ? mRoom->getSprite()->getLocation() : mRoom->getLocation();
            stage->scoreAction(CUSTOMER_FRUIT_BASKET_ACTION, at, 0, 0, (customersGroup_t)kNoKind,
                               ZI50::TColor(1, 1, 1, 1), nullptr);
        }
        setPatience(mPatience + 1);
        turnFxRender(true);
    }
}

// --- in and out of the room ---

void KCustomerGroup::enterRoom()
{
    const bool guarded = guestKindHas(mType, &KGuestKindRow::guard);
    if (guarded)
        notBlockCorridor();
    // The state changes and the door closes before the guests, bubble and hearts are hidden, and
    // only then is a disturbance checked for.
    mState.doTransition(1);
    if (mRoom)
        mRoom->closeDoor(false);
    show(false);
    if (mBubble)
        mBubble->SetVisible(false);
    if (mHeartsSprite)
        mHeartsSprite->SetVisible(false);
    // The old disturbance is cleared and looked for afresh. If one is found, the method ends
    // before any sleep resumes, and mSleepRequested stays set for a later return.
    mDisturbed = false;
    if (guarded)
        playIdle();
    if (checkDisturbed())
        return;
    // A sleep cut short by a disturbance or a drink goes on inside.
    if (mSleepRequested)
        makeRequestSleep();
}

// The state must be set before this call, since it picks the door: a group waiting to check out
// gets the dirty door, any other the plain open one. The pending end of a sleep is cancelled here
// but mSleepRequested is left alone, which is how enterRoom knows to start the sleep again.
void KCustomerGroup::outRoom()
{
    if (mRoom) {
        if (mState.getState() == kStateWaitingCheckOut)
            mRoom->openDirtyDoor();
        else
            mRoom->openDoor(false);
    }
    if (mBubble)
        mBubble->SetVisible(true);
    if (mHeartsSprite)
        mHeartsSprite->SetVisible(true);
    // Shown first: the hearts of guests out of their room stand over the
    // door, not on it.
    show(true);
    setHeartsLocation();
    // A sleeper brought out sleeps no more until it goes back in.
    removeEndSleepMessage();
    moveNeighbourBubbles();
}
