// KCustomerGroup: what the heroine asks of a group when she serves it
// (requests, clean-ups, wake-up calls, drinks, check-out), the request queue,
// and the hooks the corridor blocks and the sleepwalker use. The requests'
// icons and timers, the blocks and the sleep requests build on these least
// forms with their own code. Group states used: 3 waiting for luggage,
// 4 idle in the room, 5 waiting for a request, 8 drinking, 13 waiting for
// check-out, 14 leaving.
// Depends on customergroup.h, rooms/room.h, toskel/logic/gamelogic.h.
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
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
const int kDrinkTime = 800;
const int kFireAlarm = 1;
const int kNoDisaster = 2;
} // namespace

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

void KCustomerGroup::takeRequest(const std::shared_ptr<requestItem>& item)
{
    if (!mActualRequest)
        return;
    mActualRequest->items.remove(item);
    if (!mActualRequest->items.empty())
        return;
    doneActualRequest();
    setPatience(mPatience <= 6 ? mPatience + 3 : kMaxPatience);
    enterRoom();
    sendRequest();
}

void KCustomerGroup::getCleanRoom()
{
    mActualRequest.reset();
    mBubbleHighlighted = false;
    if (std::shared_ptr<KRoom> room = getRoom())
        room->getRoomStateMachine().setState(KRoom::kStateOccupied);
    enterRoom();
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

void KCustomerGroup::highlightBuble(bool on)
{
    mBubbleHighlighted = on;
    if (mBubbleSelect)
        mBubbleSelect->SetVisible(on);
}

void KCustomerGroup::doneActualRequest()
{
    mActualRequest.reset();
    highlightBuble(false);
}

void KCustomerGroup::sendRequest()
{
    // The requests' own code shows the next request of mRequests after its
    // delay (tag "nextRequest") with its icons; until then the group rests
    // in its room with its requests still queued.
}

void KCustomerGroup::setArriveFirstToBlock(bool first, int floor, int column)
{
    mArriveFirstToBlock = first;
    mBlockLocation = ZI50::TVec2((float)floor, (float)column);
}

bool KCustomerGroup::hasCustomerPassBlock(int floor, int column) const
{
    for (const auto& guest : mCustomers)
        if (guest->getDirection() != KCharacter::kDirIdle && !guest->hasOnPathBlock(floor, column))
            return true;
    return false;
}
