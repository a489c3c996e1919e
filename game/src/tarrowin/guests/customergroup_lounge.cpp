// KCustomerGroup: the outings that take a group out of its room for a while.
// A recreation request walks it to the spa, the pool or the gym for the
// seconds the request names; the lounge rescues a group whose patience ran
// out: while the lounge is free and has a newspaper the group goes there,
// reads for 10 s, gains patience and returns to what it was waiting for.
// States: 6 to an area, 7 at it (hidden), 9 back from it, 10 to the lounge,
// 11 in it, 12 back from it.
// Main thread only. Depends on customergroup.h, kindtable.h, board/map.h, rooms/room.h.
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

namespace {
const int kStateWaitingLuggage = 3;
const int kStateInRoom = 4;
const int kStateWaitingRequest = 5;
const int kStateWaitingCheckOut = 13;
const int kEventBack = 1;
const int kEventArrive = 2;
const int kEventToArea = 7;
const int kEventAtArea = 8;
const int kEventInLounge = 10;
const int kEventCleanUp = 11;
const int kLoungeStayMs = 10000;
const int kWalkStep = 100;
const int kLoungeReaders = 2;
const char* const kGoToLoungeTag = "goToLounge";

// The group's room number for the debug lines, 0 without a room.
int roomNumber(const std::shared_ptr<KRoom>& room)
{
    return room ? room->getNumber() : 0;
}
} // namespace

std::shared_ptr<KMap> KCustomerGroup::getBoard() const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    return stage ? stage->getMap() : nullptr;
}

// --- the lounge ---

bool KCustomerGroup::checkGoLounge()
{
    std::shared_ptr<KMap> map = getBoard();
    const int state = mState.getState();
    const bool waiting =
        state == kStateWaitingLuggage || state == kStateWaitingRequest || state == kStateWaitingCheckOut;
    if (!map || !map->isAvalibleLounge() || !(waiting || isDisturbed()))
        return false;
    mGoingToLounge = true;
    notifySelf(&KCustomerGroup::walkToLaunge, 0, kGoToLoungeTag);
    map->setLoungeAvalible(false);
    mStateBeforeLounge = state;
    ZI50::cvWriteDbg("Guest group of room %d is out of patience and goes to the lounge", roomNumber(mRoom));
    return true;
}

void KCustomerGroup::walkToLaunge()
{
    if (mBubble)
        mBubble->SetVisible(false);
    showHearts(false);
    std::shared_ptr<KMap> map = getBoard();
    if (!map)
        return;
    const hotel_location_t lounge = map->getRecreationAreaLoc(RECREATION_LOUNGE);
    ZI50::TVec2 d((float)lounge.floor, (float)lounge.column);
    if (mRoom)
        mRoom->closeDoor(false);
    mState.setState(kStateToLounge);
    mCountArrived = 0;
    const ZI50::TVec2 from = mCustomers.empty() ? mLocationGrid : mCustomers.front()->getLocationGrid();
    int i = 0;
    for (const auto& guest : mCustomers) {
        // Two seats: the others wait out of sight.
        guest->show(i < kLoungeReaders);
        guest->walkTo(d, false, from, false);
        d.y += std::round(2 * kGameScreenScale);
        ++i;
    }
    mLocationGrid = d;
}

void KCustomerGroup::arriveInLounge()
{
    mState.doTransition(kEventInLounge);
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("++LoungeUsed", 0);
    std::shared_ptr<KMap> map = getBoard();
    setPatience(mPatience + (map && map->getRestLevel() != 0 ? 2 : 1));
    turnFxRender(true);
    showHearts(true);
    int seat = 0;
    for (const auto& guest : mCustomers) {
        if (seat >= kLoungeReaders)
            break;
        guest->readNewsPaper(seat++);
    }
    if (map)
        map->setLoungeNews(false);
    ZI50::cvWriteDbg("Guest group of room %d reads the newspaper in the lounge (patience %d)", roomNumber(mRoom),
                     mPatience);
    notifySelf(&KCustomerGroup::leaveLaunge, kLoungeStayMs, "");
}

void KCustomerGroup::leaveLaunge()
{
    getBackToRoomFromLaunge();
    if (std::shared_ptr<KMap> map = getBoard())
        map->setLoungeAvalible(true);
    showHearts(false);
    int seat = 0;
    for (const auto& guest : mCustomers) {
        if (seat++ >= kLoungeReaders)
            break;
        guest->endReadNewsPaper();
    }
}

void KCustomerGroup::getBackToRoomFromLaunge()
{
    int i = 0;
    for (const auto& guest : mCustomers)
        if (i++ < kLoungeReaders)
            guest->show(true);
    mCountArrived = 0;
    if (mRoom)
        walkToRoom(ZI50::TVec2((float)mRoom->getFloor(), (float)mRoom->getColumn()), kWalkStep, -1);
    // walkToRoom's event 1 leads from the lounge (11) to the walk back (12).
    mState.setState(kStateFromLounge);
}

void KCustomerGroup::arriveBackFromLounge()
{
    outRoom();
    showHearts(true);
    // A group that asked to check out has given its room up already.
    if (mRoom && mStateBeforeLounge != kStateWaitingCheckOut)
        mRoom->setCurrentCustomer(mSelf.lock());
    mGoingToLounge = false;
    mState.doTransition(kEventArrive);
    resumeAfterLounge();
}

void KCustomerGroup::resumeAfterLounge()
{
    ZI50::cvWriteDbg("Guest group of room %d is back from the lounge and waits again (state %d)",
                     roomNumber(mRoom), mStateBeforeLounge);
    // It asks anew for what it waited for, as it first did: the bubble is
    // made again (what the first asking put in it, and counted, goes
    // first), the wait is timed from now, the posts light for it and the
    // luggage is asked for with the request sound.
    switch (mStateBeforeLounge) {
    case kStateWaitingLuggage:
        dropAskingIcons(1);
        requestLuggage();
        break;
    case kStateWaitingCheckOut:
        dropAskingIcons(1);
        requestCheckOut();
        break;
    default: {
        const std::shared_ptr<request> shown = mActualRequest;
        const bool asking = shown && !shown->items.empty() && shown->items.front();
        if (!asking || requestKindHas(shown->items.front()->kind, &KRequestKindRow::nap)) {
            // Disturbed at rest, or in its sleep: back in, where a sleep
            // owed goes on.
            enterRoom();
            break;
        }
        // An outing, a sleepwalk and a ghost's walk put no icon in.
        const item_t first = shown->items.front()->kind;
        const KRequestKindRow* row = requestKindRow(first);
        const bool icons = !row || row->shown == kShowIcons;
        dropAskingIcons(icons ? (int)shown->items.size() : 0);
        releaseDishRequests();
        makeRequest(shown);
        break;
    }
    }
}

void KCustomerGroup::dropAskingIcons(int counted)
{
    mNumBubbles = std::max(0, mNumBubbles - counted);
    if (!mBubbleContent)
        return;
    // The icons of a disturbance still going on stay.
    const ZI50::TSprite::TChildList icons = mBubbleContent->mChildren;
    for (const auto& icon : icons)
        if (icon != mDogBubble && icon != mDisasterBubble && icon != mGhostBubble)
            mBubbleContent->RemoveChild(icon);
}

// --- recreation areas ---

void KCustomerGroup::goToRecreationArea()
{
    std::shared_ptr<KMap> map = getBoard();
    const bool valid = mActualRequest && mActualRequest->items.size() == 2 && mActualRequest->items.front();
    const recreationAreas_t area = valid ? (recreationAreas_t)mActualRequest->items.front()->value : RECREATION_NONE;
    const hotel_location_t at = map ? map->getRecreationAreaLoc(area) : hotel_location_t(-1, -1);
    if (at.floor == -1 || at.column == -1) {
        // No such area in this hotel: the outing is over before it began.
        ZI50::cvWriteDbg("Warning: guest group of kind %d asks for recreation area %d, which the board lacks",
                         (int)mType, (int)area);
        doneActualRequest();
        return;
    }
    if (mRoom) {
        mRoom->openDirtyDoor();
        mRoom->setToCleanCustomerBack();
    }
    show(true);
    ZI50::cvWriteDbg("Guest group of room %d walks to recreation area %d", roomNumber(mRoom), (int)area);
    walkToRecreationArea(ZI50::TVec2((float)at.floor, (float)at.column));
    showRecreationAreaBubble(true, area);
}

void KCustomerGroup::walkToRecreationArea(ZI50::TVec2 location)
{
    if (mState.getState() == kStateInRoom) {
        showHearts(false);
        mState.doTransition(kEventToArea);
    }
    mCountArrived = 0;
    for (const auto& guest : mCustomers)
        guest->walkTo(location, false, guest->getLocationGrid(), false);
    mLocationGrid = location;
}

void KCustomerGroup::showRecreationAreaBubble(bool visible, recreationAreas_t area)
{
    if (mCustomers.empty())
        return;
    const std::shared_ptr<KCustomer>& last = mCustomers.back();
    if (!visible) {
        last->removeBubbleSprite();
        return;
    }
    std::shared_ptr<KGameSprite> bubble = KFactory::createSprite("hotel/misc/bubble");
    last->setBubbleSprite(bubble);
    const bool gym = area == RECREATION_GYM;
    bubble->setLocation(getLeftCustomerLocationOnPixel() + (gym ? scaled(-33, -25) : scaled(20, -25)));
    std::shared_ptr<KGameSprite> icon =
        KFactory::createSprite(gym ? "hotel/request/exercise" : "hotel/request/swimingpool");
    bubble->AddChild(icon);
    icon->setLocation(icon->getLocation() + scaled(0, -26));
    mRecreationArea = area;
}

void KCustomerGroup::arriveAtArea()
{
    show(false);
    mState.doTransition(kEventAtArea);
    const int seconds =
        mActualRequest && mActualRequest->items.size() == 2 ? mActualRequest->items.back()->value : 0;
    notifySelf(&KCustomerGroup::getbackToRoom, std::max(0, seconds) * 1000, "");
    showRecreationAreaBubble(false, mRecreationArea);
    ZI50::cvWriteDbg("Guest group of room %d stays %d s at recreation area %d", roomNumber(mRoom), seconds,
                     (int)mRecreationArea);
}

void KCustomerGroup::getbackToRoom()
{
    show(true);
    mCountArrived = 0;
    if (mRoom)
        walkToRoom(ZI50::TVec2((float)mRoom->getFloor(), (float)mRoom->getColumn()), kWalkStep, -1);
    else
        mState.doTransition(kEventBack);
}

void KCustomerGroup::arriveBackFromArea()
{
    ZI50::cvWriteDbg("Guest group of room %d is back from its recreation area", roomNumber(mRoom));
    if (mRoom)
        mRoom->setCurrentCustomer(mSelf.lock());
    if (mRoom && mRoom->getRoomState() == KRoom::kStateToCleanOccupied) {
        // The room was made dirty by the outing: the group waits outside
        // until the heroine has cleaned it.
        mState.doTransition(kEventCleanUp);
        askRoomCleaned();
        setHeartsLocation();
        showHearts(true);
        return;
    }
    mState.doTransition(kEventArrive);
    enterRoom();
    doneActualRequest();
}

void KCustomerGroup::askRoomCleaned()
{
    // The outing's request becomes the clean-up, with the laundry bag in
    // the bubble: a bare bubble would ask for nothing the player can see.
    requestCleanRoom(ITEM_LAUNDRY);
    outRoom();
}

// --- arrivals ---

bool KCustomerGroup::arriveOuting(int state)
{
    switch (state) {
    case kStateToArea: arriveAtArea(); return true;
    case kStateFromArea: arriveBackFromArea(); return true;
    case kStateToLounge: arriveInLounge(); return true;
    case kStateFromLounge: arriveBackFromLounge(); return true;
    default: return false;
    }
}
