// KCustomerGroup: what the heroine asks of a group when she serves it (is it
// waiting, outside its door, sleepwalking; wake-up calls), and the hooks the
// corridor blocks and the sleepwalker use. Requests, clean-ups, drinks and
// the check-out have their own files. Group states used: 3 waiting for luggage,
// 4 idle in the room, 5 waiting for a request, 8 drinking, 13 waiting for
// check-out, 14 leaving.
// Depends on customergroup.h, rooms/room.h, toskel/logic/gamelogic.h.
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

namespace {
const int kStateLuggage = 3;
const int kHeroineStateWaitingRequest = 5;
const int kStateCheckOut = 13;
const int kFireAlarm = 1;
} // namespace

static bool groupVisible(const KCustomerGroup& group)
{
    std::shared_ptr<KGameSprite> sprite = group.getSprite();
    return !sprite || sprite->IsVisible();
}

bool KCustomerGroup::isWaitingRequest() const
{
    return groupVisible(*this) && mState.getState() == kHeroineStateWaitingRequest;
}

bool KCustomerGroup::isOutSideDoor() const
{
    const int state = mState.getState();
    return groupVisible(*this) &&
           (state == kStateLuggage || state == kHeroineStateWaitingRequest || state == kStateCheckOut);
}

bool KCustomerGroup::isGhostDisturbingThisGuest(const std::shared_ptr<KCustomerGroup>& group) const
{
    return group && mGhostDisturbingGuest == group;
}

void KCustomerGroup::endFireAlarm()
{
    // The heroine mops the sprinklers' water: the icon goes, and a group
    // brought out of its rest goes back in.
    endDisaster(kFireAlarm);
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
