// KOlvi: who wants what she carries. Guests waiting with a request whose
// first item she holds are her requesters: their bubbles light up, and a
// carried towel or pillow shows its outline while such a guest stands at
// the door. Throwable kinds picked up while nobody wants them are noted
// once, and light up as soon as somebody asks; what no group that has not
// left wants, or will ask for, is told to the bin. Also the cart's turn at
// the ends of a floor.
// Depends on olvi.h, level/stageservices.h, guests/customergroup.h, board/map.h.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdlib>

namespace {
const int kRequestFireAlarm = 1;

// The carried kinds that only a request asks for (towels, pillows, the
// buffet's dishes), as their rows say; of what the buffet serves, only the
// four dishes a request can name (not dog food).
bool onlyRequested(const itemCarrying& item)
{
    const KRequestKindRow* row = requestKindRow(item.kind);
    if (!row || !row->onlyRequested)
        return false;
    return row->servedAt != kServedAtBuffet || (item.subKind >= FOOD_DISH1 && item.subKind <= FOOD_DISH4);
}

// Whether what is carried is what the request's item asks for: of its kind
// and, for what the buffet serves, its dish.
bool sameAsAsked(const requestItem& wanted, const itemCarrying& item)
{
    if (wanted.kind != item.kind)
        return false;
    const KRequestKindRow* row = requestKindRow(item.kind);
    return !row || row->servedAt != kServedAtBuffet || wanted.value == item.subKind;
}

// A group that may still ask for something: not lost or checked out. A
// group still on its way counts: what it will ask for is worth keeping, and
// a glowing bin would tell the player to throw it away.
bool stillAsking(const KCustomerGroup& group)
{
    return group.getGroupState().getState() < KCustomerGroup::kStateLeaving;
}

// Whether a group that has not left wants the item now or in a request
// still to come.
bool askedFor(const std::list<std::shared_ptr<KCustomerGroup>>& groups, const itemCarrying& item)
{
    for (const auto& group : groups) {
        if (!group || !stillAsking(*group))
            continue;
        for (const auto& r : group->getRequests()) {
            if (!r)
                continue;
            for (const auto& wanted : r->items)
                if (wanted && sameAsAsked(*wanted, item))
                    return true;
        }
    }
    return false;
}

// The kind of the first item of the group's first request still to come;
// -1 when it has none.
int firstRequestedKind(const KCustomerGroup& group)
{
    if (!group.hasOnQueueRequest())
        return -1;
    std::shared_ptr<request> first = group.getFirstRequest();
    if (!first || first->items.empty() || !first->items.front())
        return -1;
    return first->items.front()->kind;
}
} // namespace

bool KOlvi::isRequestedNow(item_t kind)
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return false;
    bool requested = false;
    for (const auto& group : stage->getActiveCustomers()) {
        if (!group || !group->hasOnQueueRequest())
            continue;
        const bool wanted = firstRequestedKind(*group) == kind && group->isWaitingRequest();
        // What mops water is wanted by every group still expecting service
        // while a fire alarm floods it.
        const KRequestKindRow* row = requestKindRow(kind);
        const bool mop = row && row->handedAs == kHandedMopping && group->mDisaster == kRequestFireAlarm;
        if (!wanted && !mop)
            continue;
        requested = true;
        // Each group once: the list is only shrunk by removeRequester.
        bool listed = false;
        for (const auto& entry : mRequesters)
            listed = listed || entry.lock() == group;
        if (!listed)
            mRequesters.push_back(group);
    }
    return requested;
}

void KOlvi::highligthRequestedItems(bool on, item_t kind)
{
    const KRequestKindRow* row = requestKindRow(kind);
    if (!row || !row->outlinedAtDoor)
        return;
    for (const auto& item : mCarryingItems) {
        if (item->kind != kind)
            continue;
        if (!on) {
            if (item->highlight)
                item->highlight->SetVisible(false);
            if (item->highlightObl)
                item->highlightObl->SetVisible(false);
            continue;
        }
        // The outline of the picture that is shown: the oblique one on a
        // slope in the cart.
        const bool oblique = mHasCart && mCartDir >= CART_RIGHT_UP && mCartDir <= CART_LEFT_DOWN;
        if (oblique && item->highlightObl)
            item->highlightObl->SetVisible(true);
        else if (!oblique && item->highlight)
            item->highlight->SetVisible(true);
    }
}

void KOlvi::highligthRequesters(bool on, item_t kind)
{
    for (const auto& entry : mRequesters) {
        std::shared_ptr<KCustomerGroup> group = entry.lock();
        if (!group)
            continue;
        const int state = group->getGroupState().getState();
        if (firstRequestedKind(*group) != kind || state <= 3 || state > 12)
            continue;
        group->highlightBuble(on);
        if (group->isOutSideDoor())
            highligthRequestedItems(on, kind);
    }
}

void KOlvi::checkItemHighLight(item_t kind, bool mustCarry)
{
    if (!isItemToThrow(kind))
        return;
    if (!isRequestedNow(kind)) {
        highligthRequestedItems(false, kind);
        if (!isAlrInListNotRequested(kind))
            mNotRequestedList.push_back(kind);
    } else if (!mustCarry || isCarryingItem(kind, -1)) {
        highligthRequesters(true, kind);
        checkNotActuallyRequestedList(kind);
    }
}

bool KOlvi::isAlrInListNotRequested(item_t kind) const
{
    return std::find(mNotRequestedList.begin(), mNotRequestedList.end(), kind) != mNotRequestedList.end();
}

void KOlvi::checkNotActuallyRequestedList(item_t kind)
{
    auto it = std::find(mNotRequestedList.begin(), mNotRequestedList.end(), kind);
    if (it != mNotRequestedList.end())
        mNotRequestedList.erase(it);
}

void KOlvi::removeRequester(const std::shared_ptr<KCustomerGroup>& group)
{
    mRequesters.remove_if([&](const std::weak_ptr<KCustomerGroup>& entry) {
        std::shared_ptr<KCustomerGroup> live = entry.lock();
        return !live || live == group;
    });
}

void KOlvi::checkOutSCar()
{
    std::shared_ptr<KMap> map = getMap();
    if (!mHasCart || !map)
        return;
    const int floor = (int)mLocationGrid.x;
    const int column = (int)mLocationGrid.y;
    // A distance in units, counted as columns.
    const int nearEnd = kScaled(12);
    if (std::abs(column - map->getLastColumn(floor)) < nearEnd)
        changeCartDirection(true);
    if (std::abs(column - map->getFirstColumn(floor)) < nearEnd)
        changeCartDirection(false);
    // Turned or not, it stands where it hides least.
    placeStandingCart();
}

bool KOlvi::carriesUnwantedItem() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return false;
    for (const auto& item : mCarryingItems)
        if (item && onlyRequested(*item) && !askedFor(stage->getCustomerGroups(), *item))
            return true;
    return false;
}
