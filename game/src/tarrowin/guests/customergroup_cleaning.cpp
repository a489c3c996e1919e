// KCustomerGroup: what a group asks to have taken away (the dirty dishes
// after a meal, the laundry bag of a room that got dirty while it was out),
// the mop for a spilled jacuzzi, the room occupants' state after a meal, and
// a beverage handed over at any time (the guests celebrate for 800 ms).
// Depends on customergroup.h, kindtable.h, customer.h, rooms/room.h, level/stageservices.h,
// toskel/logic/gamelogic.h, toskel/media/gamesprite.h.
#include "cv/dbg.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const int kDrinkMs = 800;
const int kEventDirtyDish = 11;  // 4 -> 5, 9 -> 5
const int kOccupantsAfterMeal = 2;

} // namespace

void KCustomerGroup::showDirtOut()
{
    if (mRoom)
        mRoom->setToCleanDirtyDish();
    mState.doTransition(kEventDirtyDish);
    requestCleanRoom(ITEM_DISHOUT);
    show(true);
    if (mHeartsSprite)
        mHeartsSprite->SetVisible(true);
    setHeartsLocation();
}

void KCustomerGroup::requestCleanRoom(item_t kind)
{
    // The clean-up takes the place of the request shown (or, with none, of
    // a request of its own at the front, which its completion takes away).
    if (!mActualRequest) {
        mActualRequest = std::make_shared<request>();
        mRequests.push_front(mActualRequest);
    }
    auto item = std::make_shared<requestItem>(kind, 0);
    mActualRequest->items.clear();
    mActualRequest->items.push_back(item);
    if (!mBubble || !mBubbleContent)
        return;
    mBubble->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    mBubble->mDrawSpec.mFlags = ZI50::TDrawSpec::kUseCenter;
    setBubbles(1);
    mBubble->SetVisible(true);

    // The icon sits in the bubble as a request's first icon does, moved by
    // its own offset: the dirty dish where a dish asked for sits, the bags a
    // little in from the bubble's corner. Only these two kinds ask for a
    // clean-up, and the bag's icon follows the room's state, so the choice
    // stays here.
    ZI50::str name;
    ZI50::TVec2 offset;
    if (kind == ITEM_LAUNDRY) {
        const bool occupied = mRoom && mRoom->getRoomState() == KRoom::kStateToCleanOccupied;
        name = occupied ? "hotel/request/laundry2" : "hotel/misc/laundry_bag_cart";
        offset = occupied ? scaled(-2, -3) : scaled(7, 9);
    } else if (kind == ITEM_DISHOUT) {
        name = "hotel/request/dirty_dish";
        offset = ZI50::TVec2(-3.0f, (float)-kScaled(4));
    } else {
        ZI50::cvWriteDbg("Warning: clean-up request of kind %d has no icon", (int)kind);
    }
    auto icon = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    icon->SetTexture(ZI50::TTexture::Get(name));
    icon->SetVisible(true);
    icon->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    icon->mDrawSpec.mFlags = ZI50::TDrawSpec::kUseCenter;
    item->icon = icon;
    setLocationBubble();
    addBubbleSprite(icon, 0);
    icon->setLocation(icon->getLocation() + offset);
    playGroupSound("audio/sfx/sfx_request");
}

void KCustomerGroup::getCleanRoom()
{
    if (mBubble)
        mBubble->SetVisible(false);
    removeRequestItem(nullptr);
    mBubbleHighlighted = false;
    if (mRoom)
        mRoom->getRoomStateMachine().setState(KRoom::kStateOccupied);
    mState.setState(kStateInRoom);
    enterRoom();
    doneActualRequest();
}

void KCustomerGroup::setRoomCustomerState(item_t delivered, item_t next)
{
    // After the last dish of a meal the room shows its occupants at rest.
    if (mRoom && requestServedAt(delivered) == kServedAtBuffet && requestServedAt(next) != kServedAtBuffet)
        mRoom->setStateCustomer((KRoom::state_customer_t)kOccupantsAfterMeal);
}

void KCustomerGroup::makeRequestMop()
{
    auto mop = std::make_shared<request>();
    mop->items.push_back(std::make_shared<requestItem>(ITEM_MOP, 0));
    mop->delay = 0;
    mRequests.push_front(mop);
    makeRequest(mop);
}

void KCustomerGroup::takeBeverage()
{
    const int before = mState.getState();
    if (before == kStateInRoom || isSleeping()) {
        outRoom();
        if (mBubble)
            mBubble->SetVisible(false);
    }
    for (const auto& guest : mCustomers)
        guest->playAnimCelebration();
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    KGameLogic::getInstance()->notify(
        [weak, before] {
            if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                self->endTakingBeverage(before);
        },
        kDrinkMs, weak, 1, "endtakingbeverage");
    mState.setState(kStateDrinking);
}

void KCustomerGroup::endTakingBeverage(int before)
{
    // A sleep that ended during the drink left the group idle: it goes in.
    if (mState.getState() == kStateInRoom && before == kStateWaitingRequest && !mSleepRequested) {
        enterRoom();
        for (const auto& guest : mCustomers)
            guest->playAnimIdle();
        return;
    }
    // A group lost or paying meanwhile stays as it is.
    if (mState.getState() != kStateDrinking)
        return;
    mState.setState(before);
    const bool asleep = before == kStateWaitingRequest && mSleepRequested;
    if (before == kStateInRoom || asleep)
        enterRoom();
    mState.setState(before);
    for (const auto& guest : mCustomers)
        guest->playAnimIdle();
}
