// KCustomerGroup: the requests a group makes from its room. Each request of
// the level's list is shown after its delay (a group that is busy tries again
// every 2000 ms): the guests step out with a bubble of one to three item
// icons, the heroine brings the items one by one, and the completed request
// sends the group back in with three half-hearts more and starts the next.
// After the last one the group asks to check out.
// Depends on customergroup.h, customer.h, kindtable.h (icons, bubbles),
// rooms/room.h, characters/olvi.h, level/stageservices.h, toskel/factory.h,
// toskel/logic/gamelogic.h.
#include "cv/dbg.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <vector>

using grouplayout::anchorCorner;

namespace {
const int kRetryMs = 2000;
const int kNoRequest = 21;  // the "next kind" when no request follows
const int kEnterAfterPhotoMs = 1000;
const int kEnterAfterUnblockMs = 500;
const char* const kNextRequest = "nextRequest";
const char* const kRetryNextRequest = "retryNextRequest";
const char* const kRequestSleep = "requestSleep";

// Kinds whose request brings the guests out of their room with a bubble.
bool showsBubble(item_t kind)
{
    const KRequestKindRow* row = requestKindRow(kind);
    return row && row->bubble;
}
} // namespace

// --- queueing ---

void KCustomerGroup::notifyRequest(const std::shared_ptr<request>& r, int delay)
{
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    KGameLogic::getInstance()->notify(
        [weak, r] {
            if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                self->makeRequest(r);
        },
        delay, weak, 1, kNextRequest);
}

void KCustomerGroup::sendRequest()
{
    if (mRequests.empty())
        return;
    if (mHoldRequests) {
        notifySelf(&KCustomerGroup::sendRequest, kRetryMs, kRetryNextRequest);
        return;
    }
    if (std::shared_ptr<KCustomerGroup> self = mSelf.lock())
        KGameLogic::getInstance()->removeMessages(self, kNextRequest);
    notifyRequest(mRequests.front(), std::max(0, mRequests.front()->delay));
}

void KCustomerGroup::forceNextRequest()
{
    if (!mRequests.empty())
        makeRequest(mRequests.front());
    if (std::shared_ptr<KCustomerGroup> self = mSelf.lock()) {
        KGameLogic::getInstance()->removeMessages(self, kRetryNextRequest);
        KGameLogic::getInstance()->removeMessages(self, kNextRequest);
    }
}

// --- showing ---

void KCustomerGroup::makeRequest(const std::shared_ptr<request> r)
{
    // A group on its way out (lost or checked out) asks for nothing more: a
    // request still due, or tried again while a ghost held it, shows no
    // bubble over a door it has left.
    if (mState.getState() == kStateLeaving)
        return;
    // A group back from the lounge may have had nothing to ask.
    if (!r || r->items.empty() || !r->items.front()) {
        ZI50::cvWriteDbg("Warning: guest group of kind %d asked to show an empty request: it rests in its room",
                         (int)mType);
        if (mState.getState() != kStateLeaving && mState.getState() != kStateWaitingCheckOut && mRoom) {
            mState.setState(kStateInRoom);
            enterRoom();
        }
        // A listed request with nothing in it (an unknown word in the level
        // file) is over at once: the group goes on to its next request or its
        // check-out instead of resting in its room for good.
        if (r && !mRequests.empty() && mRequests.front() == r)
            doneActualRequest();
        return;
    }
    const int state = mState.getState();
    if (state == kStateWaitingRequest || state == kStateDrinking || mSelectedByGhost || mGoingToLounge ||
        isDisturbed()) {
        notifyRequest(r, kRetryMs);
        return;
    }
    mActualRequest = r;
    const std::vector<std::shared_ptr<requestItem>> items(r->items.begin(), r->items.end());
    const item_t first = items.front()->kind;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const KRequestKindRow* row = requestKindRow(first);
    const KRequestShow shown = row ? row->shown : kShowIcons;
    if (items.size() == 2 && shown == kShowOuting) {
        // The walk to the area; an area the board lacks ends the request.
        goToRecreationArea();
    } else if (shown == kShowSleepwalk) {
        mState.setState(kStateWaitingRequest);
        walkSleep();
    } else if (shown == kShowHaunting) {
        // The ghost flies to the nearest group of its floor and haunts it.
        mState.setState(kStateWaitingRequest);
        ghostDisturb();
    } else {
        for (size_t i = 0; i < items.size(); ++i)
            makeRequestItem(items[i], (int)i);
        if (showsBubble(first)) {
            outRoom();
            setBubbles((int)mActualRequest->items.size());
        }
        if (stage && stage->getOlvi())
            stage->getOlvi()->checkItemHighLight(first, true);
        setLocationBubble();
    }
    // Whatever is asked, the closet's posts and the mop post light for the
    // requests open now, and the wait is timed from now.
    if (stage)
        stage->updateHighlightPostItems();
    mTimeRequest = getElapsedTime();
}

std::shared_ptr<KGameSprite> KCustomerGroup::requestIcon(const std::shared_ptr<requestItem>& item, bool again)
{
    const KRequestKindRow* row = requestKindRow(item->kind);
    // What the buffet serves shows its dish's icon.
    if (row && row->servedAt == kServedAtBuffet) {
        if (!item->icon) {
            item->icon = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
            if (item->value >= 0 && item->value <= 3)
                item->icon->SetTexture(ZI50::TTexture::Get(
                    ZI50::str::getFormatted("hotel/dishes/dish%d_request_icon", item->value + 1)));
            else
                ZI50::cvWriteDbg("Warning: food request for dish %d, which has no icon (0 to 3)", item->value);
        }
    } else if (row && row->icon) {
        // Made anew at each showing; laying out again keeps the one shown.
        if (!again || !item->icon) {
            if (item->icon)
                removeRequestItem(item);
            item->icon = KFactory::createSprite(row->icon);
        }
    } else {
        return nullptr;
    }
    return item->icon;
}

void KCustomerGroup::layOutRequestItem(const std::shared_ptr<requestItem>& item, int index, bool again)
{
    std::shared_ptr<KGameSprite> icon = requestIcon(item, again);
    if (!icon)
        return;
    anchorCorner(icon);
    // Dishes stand side by side in the bubble; any other icon has its own place.
    const bool dish = requestServedAt(item->kind) == kServedAtBuffet;
    addBubbleSprite(icon, dish ? index : 0);
    const KRequestKindRow* row = requestKindRow(item->kind);
    const ZI50::TVec2 offset = row ? scaled(row->iconX, row->iconY) : ZI50::TVec2();
    icon->setLocation(icon->getLocation() + offset);
}

void KCustomerGroup::makeRequestItem(const std::shared_ptr<requestItem> item, int index)
{
    if (!item)
        return;
    mNumBubbles += 1;
    layOutRequestItem(item, index, false);
    // Each of these kinds starts something of its own when shown.
    switch (item->kind) {
    case ITEM_SLEEP:
        mSleepRequested = true;
        {
            std::weak_ptr<KCustomerGroup> weak = mSelf;
            KGameLogic::getInstance()->notify(
                [weak, item] {
                    if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                        self->takeRequest(item);
                },
                std::max(0, item->value), weak, 1, kRequestSleep);
        }
        if (mRoom)
            mRoom->setStateCustomer(KRoom::kCustomerSleeping);
        break;
    case ITEM_MOP:
        if (mRoom)
            mRoom->showLoadedJacuzziTimes();
        break;
    case ITEM_WAKEUP:
        startWakeUpWait(item);
        break;
    case ITEM_PHOTO:
        mLastItemIcon = item->icon;
        break;
    case ITEM_DISHOUT:
        showDirtOut();
        break;
    default:
        break;
    }
    mState.setState(kStateWaitingRequest);
    startItemHooks(item);
}

// --- the bubble ---

void KCustomerGroup::addBubbleSprite(const std::shared_ptr<KGameSprite>& icon, int index)
{
    if (!icon || !mBubbleContent)
        return;
    if (icon->GetParent() != mBubbleContent.get())
        mBubbleContent->AddChild(icon, false);
    const ZI50::TVec2 at = mBubbleContent->getLocation();
    icon->setLocation(ZI50::TVec2(at.x + (float)kScaled(5), at.y + (float)(kScaled(25) * index)));
}

void KCustomerGroup::removeRequestItem(const std::shared_ptr<requestItem>& item)
{
    if (!mBubbleContent)
        return;
    if (!item)
        mBubbleContent->RemoveChildren();
    else if (item->icon)
        mBubbleContent->RemoveChild(item->icon);
}

void KCustomerGroup::setBubbles(int n)
{
    if (!mBubble || !mBubbleSelect || n < 1 || n > 3)
        return;
    const std::shared_ptr<KGameSprite>& shape = n == 1 ? mBubbleSingle : n == 2 ? mBubbleDouble : mBubbleTriple;
    const std::shared_ptr<KGameSprite>& select =
        n == 1 ? mBubbleSelectSingle : n == 2 ? mBubbleSelectDouble : mBubbleSelectTriple;
    if (shape)
        mBubble->SetTexture(shape->GetTexture());
    if (select)
        mBubbleSelect->SetTexture(select->GetTexture());
}

// --- delivering ---

void KCustomerGroup::takeRequest(const std::shared_ptr<requestItem> item)
{
    if (!mActualRequest || !item)
        return;
    std::list<std::shared_ptr<requestItem>>& items = mActualRequest->items;
    // An item already delivered (or never asked) counts nothing twice.
    if (std::find(items.begin(), items.end(), item) == items.end()) {
        ZI50::cvWriteDbg("Warning: guest group of kind %d handed an item of kind %d it does not wait for",
                         (int)mType, (int)item->kind);
        return;
    }
    const KRequestKindRow* row = requestKindRow(item->kind);
    if (row && row->nap)
        mSleepRequested = false;
    removeRequestItem(item);
    mNumBubbles -= 1;
    items.remove(item);
    // A mop handed over leaves the room dry (the heroine mops before she
    // hands it), so going back in does not ask for it again.
    if (row && row->handedAs == kHandedMopping && mRoom)
        mRoom->cleanLoadedJacuzzi();
    // The buffet stops counting a dish handed over.
    if (row && row->servedAt == kServedAtBuffet)
        if (std::shared_ptr<KStageServices> stage = mStage.lock())
            if (stage->getBuffetTable())
                stage->getBuffetTable()->countDishRequest(-1, item->value);
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->updateHighlightPostItems();

    // The icons left move up into a smaller bubble; nothing is counted again.
    const int left = (int)items.size();
    if (left == 1 || left == 2) {
        setBubbles(left);
        int i = 0;
        for (const auto& rest : items)
            if (rest)
                layOutRequestItem(rest, i++, true);
    } else if (left == 3) {
        setBubbles(3);
    }
    if (left > 0)
        return;

    const item_t delivered = item->kind;
    doneActualRequest();
    const int next = mRequests.empty() || !mRequests.front() || mRequests.front()->items.empty() ||
                             !mRequests.front()->items.front()
                         ? kNoRequest
                         : (int)mRequests.front()->items.front()->kind;
    mState.setState(kStateInRoom);
    setRoomCustomerState(delivered, (item_t)next);
    // A nap ends in the room, where the group already is.
    if (row && row->nap)
        return;
    // A towel over a ghost is the ghost's own: it turns pink, then poses like a photo's guests.
    const bool towelledGhost = delivered == ITEM_TOWEL && guestKindHas(mType, &KGuestKindRow::haunts);
    if ((row && row->handedAs == kHandedPhoto) || towelledGhost) {
        if (towelledGhost)
            pinkGhost();
        notifySelf(&KCustomerGroup::enterRoomIfIdle, kEnterAfterPhotoMs, "");
        if (mBubble)
            mBubble->SetVisible(false);
    } else if (guestKindHas(mType, &KGuestKindRow::guard)) {
        if (mBubble)
            mBubble->SetVisible(false);
        playAnimUnblock();
        for (const auto& guest : mCustomers)
            guest->playAnimUnblock();
        notifySelf(&KCustomerGroup::enterRoomIfIdle, kEnterAfterUnblockMs, "");
    } else {
        enterRoom();
    }
    setPatience(mPatience <= 6 ? mPatience + 3 : kMaxPatience);
    UpdateHearts();
}

void KCustomerGroup::enterRoomIfIdle()
{
    // The check-out (asked 1000 ms after the last request, as long as this
    // wait) or the next request may have brought the guests out meanwhile.
    if (mState.getState() == kStateInRoom)
        enterRoom();
}

void KCustomerGroup::doneActualRequest()
{
    mActualRequest.reset();
    highlightBuble(false);
    if (!mRequests.empty()) {
        mRequests.pop_front();
        sendRequest();
    }
    if (mRequests.empty() && !mHoldRequests && !mSleepRequested)
        notifySelf(&KCustomerGroup::requestCheckOut, std::max(0, mCheckOutDelay), "");
}
