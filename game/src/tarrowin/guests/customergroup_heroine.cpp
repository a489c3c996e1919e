// KCustomerGroup: what the heroine asks of a group when she serves it, in
// least form: state changes, the room, the request shown and the patience,
// without the group's sprites, scores or sounds, which come with the guests'
// own code. Group states used: 3 waiting for luggage, 4 idle in the room,
// 5 waiting for a request, 8 drinking, 13 waiting for check-out, 14 leaving.
// Depends on customergroup.h, rooms/room.h, toskel/logic/gamelogic.h.
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

namespace {
const int kStateLuggage = 3;
const int kStateIdleInRoom = 4;
const int kStateWaitingRequest = 5;
const int kStateDrinking = 8;
const int kStateCheckOut = 13;
const int kStateLeaving = 14;
const int kMaxPatience = 10;
const int kDrinkTime = 800;
const int kFireAlarm = 1;
const int kNoDisaster = 2;
} // namespace

void KCustomerGroup::setPatience(int patience)
{
    mPatience = std::min(patience, kMaxPatience);
}

void KCustomerGroup::happyCustomer()
{
    setPatience(mPatience + 2);
}

static bool groupVisible(const KCustomerGroup& group)
{
    std::shared_ptr<KGameSprite> sprite = group.getSprite();
    return !sprite || sprite->IsVisible();
}

bool KCustomerGroup::isWaitingRequest() const
{
    return groupVisible(*this) && mState.getState() == kStateWaitingRequest;
}

bool KCustomerGroup::isOutSideDoor() const
{
    const int state = mState.getState();
    return groupVisible(*this) &&
           (state == kStateLuggage || state == kStateWaitingRequest || state == kStateCheckOut);
}

bool KCustomerGroup::isSleepWalking() const
{
    if (!mActualRequest)
        return false;
    for (const auto& item : mActualRequest->items)
        if (item && item->kind == ITEM_SLEEPWALK)
            return true;
    return false;
}

void KCustomerGroup::takeRequest(const std::shared_ptr<requestItem>& item)
{
    if (!mActualRequest)
        return;
    mActualRequest->items.remove(item);
    if (!mActualRequest->items.empty())
        return;
    mActualRequest.reset();
    mBubbleHighlighted = false;
    setPatience(mPatience + 3);
    enterRoom();
}

void KCustomerGroup::takeLuggage()
{
    if (mNumLuggage > 0)
        --mNumLuggage;
    if (mNumLuggage > 0)
        return;
    setPatience(mPatience + 3);
    enterRoom();
}

void KCustomerGroup::getCleanRoom()
{
    mActualRequest.reset();
    mBubbleHighlighted = false;
    if (std::shared_ptr<KRoom> room = getRoom())
        room->getRoomStateMachine().setState(KRoom::kStateOccupied);
    enterRoom();
}

bool KCustomerGroup::getWakeUpCall()
{
    if (!mWakeUpRinging)
        return false;
    mWakeUpRinging = false;
    mActualRequest.reset();
    return true;
}

void KCustomerGroup::takeBeverage()
{
    const int before = mState.getState();
    mState.setState(kStateDrinking);
    std::weak_ptr<KCustomerGroup> weak = std::static_pointer_cast<KCustomerGroup>(shared_from_this());
    KGameLogic::getInstance()->notify(
        [weak, before] {
            if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                if (self->mState.getState() == kStateDrinking)
                    self->mState.setState(before);
        },
        kDrinkTime, weak, 1, ZI50::str());
}

void KCustomerGroup::animateCheckOut()
{
    mState.setState(kStateLeaving);
    if (std::shared_ptr<KRoom> room = getRoom())
        room->getRoomStateMachine().setState(KRoom::kStateToClean);
}

void KCustomerGroup::goToRoom(const std::shared_ptr<KRoom>& room)
{
    setRoom(room);
}

void KCustomerGroup::enterRoom()
{
    mState.setState(kStateIdleInRoom);
}

bool KCustomerGroup::isGhostDisturbingThisGuest(const std::shared_ptr<KCustomerGroup>& group) const
{
    return group && mGhostDisturbingGuest == group;
}

void KCustomerGroup::endFireAlarm()
{
    if (mDisaster == kFireAlarm)
        mDisaster = kNoDisaster;
}

void KCustomerGroup::playAnimBlock(bool)
{
    mBlockAnimPlaying = true;
}

void KCustomerGroup::playAnimUnblock()
{
    mBlockAnimPlaying = false;
}
