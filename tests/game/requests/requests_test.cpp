// Requests of a group in its room: shown after their delay (retried while
// the group drinks), the bubble's shape and icons as items are delivered one
// by one (nothing counted twice), the completion (patience, the room's
// occupants after a meal, the next request or the check-out), the payment
// and the leaving, clean-ups, drinks, and requests that cannot be served.
#include "../guests/guests_fixture.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/posts/buffettable.h"
#include <gtest/gtest.h>

using namespace guesttest;

namespace {

// Drives groups through their requests without a level file or player input. A test places a group
// straight in a room, queues requests with addRequest, then starts them with sendRequest, which
// keeps the delay, or forceNextRequest, which shows the first at once. The shown request is
// getActualRequest and puts the group in kStateWaitingRequest until takeRequest has had its items
// or getCleanRoom ends it. The group then goes on to the next queued request, or to the check-out
// when none is left. Results are read from the group, its room, the stage's group list and the
// fixture's scoring record.
class RequestsTest : public GuestTest
{
protected:
    void SetUp() override
    {
        GuestTest::SetUp();
        for (const char* name : {"hotel/misc/bubble", "hotel/misc/doublebubble", "hotel/misc/triplebubble",
                                 "hotel/misc/bubbleselect", "hotel/misc/double_bubbleselect",
                                 "hotel/misc/triple_bubbleselect"})
            AddTexture(name, 56, 56);
    }
    // An arrived group idle in a new room of floor 1, patience p.
    std::shared_ptr<KCustomerGroup> inRoom(int column, int patience = 6,
                                           customersGroup_t type = CUSTOMER_YOUNGLADIES)
    {
        std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, 1, column);
        auto g = arrived(type, 1);
        g->setRoom(r);
        r->setCurrentCustomer(g);
        g->getGroupState().setState(KCustomerGroup::kStateInRoom);
        g->setPatience(patience);
        // Sets the check-out time that tests rely on: after the last request, 912 ms is too early
        // and 1120 ms is late enough.
        g->mCheckOutDelay = 1000;
        stage->mCustomerGroups.push_back(g);
        return g;
    }
    // Builds a new requestItem from each kind and value, so tests must fetch the items to hand
    // over from the request itself; an equal item made elsewhere is not accepted as the one asked
    // for.
    static std::shared_ptr<request> ask(std::initializer_list<requestItem> items, int delay = 0)
    {
        auto r = std::make_shared<request>();
        for (const requestItem& i : items)
            r->items.push_back(std::make_shared<requestItem>(i.kind, i.value));
        r->delay = delay;
        return r;
    }
    std::shared_ptr<ZI50::TTexture> texture(const char* name) { return ZI50::TTexture::Get(name); }
    // Steps of 16 ms covering ms milliseconds.
    void wait(int ms) { steps((ms + 15) / 16); }
};

} // namespace

TEST_F(RequestsTest, ARequestShowsAfterItsDelayAndWaitsWhileTheGroupDrinks)
{
    auto g = inRoom(30);
    g->addRequest(ask({{ITEM_TOWEL, 0}}, 4000));
    g->sendRequest();
    // Waits round up to 16 ms steps: 3900 becomes 3904 ms, just under the 4000 ms delay, and the
    // next 200 brings it to 4112.
    wait(3900);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    wait(200);
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingRequest);
    EXPECT_TRUE(g->getBubble()->IsVisible()) << "the guests stepped out with the bubble";
    ASSERT_TRUE(g->getActualRequest());
    EXPECT_TRUE(g->getActualRequest()->items.front()->icon) << "the towel icon";

    // A second group is drinking when its request is due: 2000 ms later again.
    auto h = inRoom(50);
    h->addRequest(ask({{ITEM_PILLOW, 0}}, 0));
    h->getGroupState().setState(KCustomerGroup::kStateDrinking);
    h->sendRequest();
    wait(500);
    EXPECT_FALSE(h->getActualRequest());
    // Ending the drink by hand does not show the request at once; it stays with the retry at 2000
    // ms. The looks fall at 512, 1712 and 2112 ms after sendRequest.
    h->getGroupState().setState(KCustomerGroup::kStateInRoom);
    wait(1200);
    EXPECT_FALSE(h->getActualRequest()) << "not before the retry";
    wait(400);
    EXPECT_TRUE(h->getActualRequest());
}

TEST_F(RequestsTest, TwoDishesShrinkToOneBubbleAndTheDishLeftMovesUpCountedOnce)
{
    auto g = inRoom(30);
    g->addRequest(ask({{ITEM_FOOD, 0}, {ITEM_FOOD, 2}}));
    g->forceNextRequest();
    ASSERT_EQ(state(g), KCustomerGroup::kStateWaitingRequest);
    EXPECT_EQ(g->getBubble()->GetTexture(), texture("hotel/misc/doublebubble"));
    EXPECT_EQ(g->getNumBubbles(), 2);
    // A copy of the list, so the first dish can still be reached after takeRequest has dropped it
    // from the request.
    const auto items = g->getActualRequest()->items;
    const ZI50::TVec2 first = items.front()->icon->getLocation();
    const ZI50::TVec2 second = items.back()->icon->getLocation();
    EXPECT_FLOAT_EQ(second.y - first.y, (float)kScaled(25)) << "one under the other";

    g->takeRequest(items.front());
    EXPECT_EQ(g->getBubble()->GetTexture(), texture("hotel/misc/bubble"));
    EXPECT_FLOAT_EQ(items.back()->icon->getLocation().y, first.y) << "laid out again at index 0";
    EXPECT_EQ(g->getBubbleContent()->mChildren.size(), 1u);
    EXPECT_EQ(g->getNumBubbles(), 1) << "laying out again counts nothing";
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingRequest);

    // The same dish handed over twice counts once.
    g->takeRequest(items.front());
    EXPECT_EQ(g->getNumBubbles(), 1);
    EXPECT_EQ(g->getActualRequest()->items.size(), 1u);
}

TEST_F(RequestsTest, ACompletedRequestGivesPatienceSetsTheRoomAfterAMealAndSendsTheNext)
{
    // Each row gains 3 patience. The occupants start at 1 and change to 2 only when a meal is done
    // and the next request is not food, so the second row stays at 1 although a dish was
    // delivered.
    struct Case {
        int patience;
        item_t item;
        bool anotherMeal;  // the next request is food too
        int patienceAfter;
        int occupants;     // the room's occupants' state after
    } cases[] = {
        {6, ITEM_FOOD, false, 9, 2},
        {7, ITEM_FOOD, true, 10, 1},
        {2, ITEM_TOWEL, false, 5, 1},
    };
    int column = 20;
    for (const Case& c : cases) {
        auto g = inRoom(column, c.patience);
        column += 12;
        g->getRoom()->setStateCustomer((KRoom::state_customer_t)1);
        g->addRequest(ask({{c.item, 0}}));
        // The 3000 ms delay keeps the second meal queued, so the checks below find no shown
        // request but one still waiting.
        if (c.anotherMeal)
            g->addRequest(ask({{ITEM_FOOD, 1}}, 3000));
        g->forceNextRequest();
        g->takeRequest(g->getActualRequest()->items.front());
        EXPECT_EQ(g->getPatience(), c.patienceAfter) << c.patience;
        EXPECT_EQ((int)g->getRoom()->getStateCustomer(), c.occupants) << c.item << " " << c.anotherMeal;
        EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
        EXPECT_FALSE(g->getActualRequest());
        EXPECT_EQ(g->hasOnQueueRequest(), c.anotherMeal) << "the done request leaves the list";
    }
}

TEST_F(RequestsTest, AfterTheLastRequestTheGroupPaysAndLeavesTheLevel)
{
    auto g = inRoom(30, 8);
    g->getRoom()->setLevel(2);
    g->addRequest(ask({{ITEM_PILLOW, 0}}));
    g->forceNextRequest();
    g->takeRequest(g->getActualRequest()->items.front());
    wait(900);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    wait(200);
    ASSERT_EQ(state(g), KCustomerGroup::kStateWaitingCheckOut) << "asked 1000 ms after the last request";
    EXPECT_TRUE(g->getBubble()->IsVisible());
    EXPECT_EQ(g->getBubbleContent()->mChildren.size(), 1u) << "the pay icon";
    EXPECT_FALSE(g->getRoom()->getCurrentCustomer()) << "the room forgets its group";

    // Drops whatever the pillow's delivery scored, so that the single entry expected below is the
    // payment.
    scoring->scored.clear();
    g->animateCheckOut();
    EXPECT_EQ(state(g), KCustomerGroup::kStateLeaving);
    ASSERT_EQ(scoring->scored.size(), 1u);
    EXPECT_EQ(scoring->scored[0].action, CHECKOUT_ACTION);
    EXPECT_EQ(scoring->scored[0].value, g->getPatience()) << "the tip follows the patience";
    EXPECT_EQ(scoring->scored[0].count, 1) << "the room's floor";
    // The group still knows its room after the room has forgotten the group, which is how the room
    // can be reached here.
    EXPECT_EQ(g->getRoom()->getRoomState(), KRoom::kStateToClean);
    EXPECT_EQ(stage->mStarBucks, 2) << "the room's stars";
    g->animateCheckOut();
    EXPECT_EQ(scoring->scored.size(), 1u) << "paid once";

    // Taken before the waits, so that only checks made after the payment count: the group is gone
    // by 1104 ms and the check has come by 2112.
    const int checks = scoring->levelChecks;
    wait(1100);
    EXPECT_TRUE(stage->mCustomerGroups.empty()) << "gone a second after paying";
    EXPECT_FALSE(g->getBubble()->IsVisible());
    wait(1000);
    EXPECT_EQ(scoring->levelChecks, checks + 1) << "the level's end is checked a second later";
}

TEST_F(RequestsTest, CheckOutWaitsForTheDrinkAndNotForAHeldList)
{
    auto g = inRoom(30);
    g->addRequest(ask({{ITEM_TOWEL, 0}}));
    g->forceNextRequest();
    g->takeRequest(g->getActualRequest()->items.front());
    // Counted from the delivery, the drink starts at 512 ms and covers the check-out due at 1000,
    // which is put off to about 2000. The drink ends near 1312, so the group is idle at 1376 and
    // asks to pay by 2128.
    wait(500);
    g->takeBeverage();
    EXPECT_EQ(state(g), KCustomerGroup::kStateDrinking);
    wait(850);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom) << "back in after 800 ms, no pay icon yet";
    wait(750);
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingCheckOut) << "on the next 1000 ms retry";

    auto held = inRoom(50);
    // With this flag set the group is still in its room after 3 s, three times its check-out
    // delay.
    held->mHoldRequests = true;
    held->addRequest(ask({{ITEM_TOWEL, 0}}));
    held->forceNextRequest();
    held->takeRequest(held->getActualRequest()->items.front());
    wait(3000);
    EXPECT_EQ(state(held), KCustomerGroup::kStateInRoom);
}

TEST_F(RequestsTest, DirtyDishesAreShownAndTakenAwayWithoutPatience)
{
    auto g = inRoom(30, 4);
    g->addRequest(ask({{ITEM_DISHOUT, 0}}));
    g->addRequest(ask({{ITEM_TOWEL, 0}}, 2000));
    g->forceNextRequest();
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingRequest);
    EXPECT_EQ(g->getRoom()->getRoomState(), KRoom::kStateToCleanOccupied);
    ASSERT_EQ(g->getBubbleContent()->mChildren.size(), 1u);
    // The dirty dish sits in the bubble where a dish asked for sits.
    auto hungry = inRoom(50, 4);
    hungry->addRequest(ask({{ITEM_FOOD, 0}}));
    hungry->forceNextRequest();
    // Offsets from each group's own bubble, since the two rooms stand in different columns and
    // their icons' absolute places differ.
    const ZI50::TVec2 dirty =
        g->getActualRequest()->items.front()->icon->getLocation() - g->getBubble()->getLocation();
    const ZI50::TVec2 dish =
        hungry->getActualRequest()->items.front()->icon->getLocation() - hungry->getBubble()->getLocation();
    EXPECT_FLOAT_EQ(dirty.x, dish.x);
    EXPECT_FLOAT_EQ(dirty.y, dish.y);

    // The clean-up ends this request in place of takeRequest: the room goes back to occupied and
    // the bubble is emptied, but patience stays at 4 where a delivered item would add 3. The
    // towel's 2000 ms delay then starts.
    g->getCleanRoom();
    EXPECT_EQ(g->getRoom()->getRoomState(), KRoom::kStateOccupied);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    EXPECT_EQ(g->getPatience(), 4);
    EXPECT_TRUE(g->getBubbleContent()->mChildren.empty());
    wait(2100);
    ASSERT_TRUE(g->getActualRequest()) << "the towel request came after its delay";
    EXPECT_EQ(g->getActualRequest()->items.front()->kind, ITEM_TOWEL);
}

TEST_F(RequestsTest, ADrinkKeepsAWaitingGroupOutsideAndAnIdleOneGoesBackIn)
{
    auto waiting = inRoom(30);
    waiting->addRequest(ask({{ITEM_TOWEL, 0}}));
    waiting->forceNextRequest();
    waiting->takeBeverage();
    EXPECT_TRUE(waiting->getBubble()->IsVisible());
    // Just past the 800 ms drink. The group returns to what it was doing before: one with a
    // request shown waits for it again, one without goes back to its room.
    wait(820);
    EXPECT_EQ(state(waiting), KCustomerGroup::kStateWaitingRequest);
    EXPECT_TRUE(waiting->getBubble()->IsVisible());

    auto idle = inRoom(50);
    idle->takeBeverage();
    EXPECT_TRUE(idle->getCustomers().front()->getAnim()->IsVisible()) << "out to celebrate";
    wait(820);
    EXPECT_EQ(state(idle), KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(idle->getCustomers().front()->getAnim()->IsVisible()) << "back in";
}

TEST_F(RequestsTest, RequestsThatCannotBeServedLeaveTheGroupSane)
{
    // No buffet, closet or mop post on this board; an empty request (a group
    // back from the lounge with nothing shown); a dish with no picture.
    auto g = inRoom(30);
    g->makeRequest(nullptr);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    g->makeRequest(std::make_shared<request>());
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    // Neither the dish without a picture nor the mop without a post is dropped: both count as
    // bubbles and both must be taken before the request is done.
    g->addRequest(ask({{ITEM_FOOD, 9}, {ITEM_MOP, 0}}));
    g->forceNextRequest();
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingRequest);
    EXPECT_EQ(g->getNumBubbles(), 2);
    g->takeRequest(nullptr);
    // Same kind and value as the dish asked for, yet a different object, so it does not match:
    // items are told apart by identity.
    g->takeRequest(std::make_shared<requestItem>(ITEM_FOOD, 9));
    EXPECT_EQ(g->getNumBubbles(), 2) << "an item not asked for changes nothing";
    // Loops over a copy, because takeRequest removes the item from the request's own list and
    // would break an iterator standing on it.
    for (const auto& item : std::list<std::shared_ptr<requestItem>>(g->getActualRequest()->items))
        g->takeRequest(item);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    EXPECT_EQ(g->getNumBubbles(), 0);
}

TEST_F(RequestsTest, AListedRequestWithNothingInItIsPassedAndTheGroupGoesOn)
{
    // A request word the level file does not know leaves a request without
    // items in the group's list: the group must not rest in its room for good.
    auto g = inRoom(30, 8);
    // An empty request never reaches kStateWaitingRequest, so no delivery could end it; the group
    // has to pass it by itself. The towel's 500 ms delay is still running at 112 ms and over by
    // 720.
    g->addRequest(std::make_shared<request>());
    g->addRequest(ask({{ITEM_TOWEL, 0}}, 500));
    g->sendRequest();
    wait(100);
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    wait(600);
    ASSERT_EQ(state(g), KCustomerGroup::kStateWaitingRequest) << "the next request shows";
    EXPECT_EQ(g->getActualRequest()->items.front()->kind, ITEM_TOWEL);

    // An empty last request: the check-out follows.
    auto h = inRoom(50, 8);
    h->addRequest(std::make_shared<request>());
    h->sendRequest();
    // Passing the empty request leads to the usual 1000 ms check-out delay, over by 1104 ms,
    // though nothing was ever delivered.
    wait(1100);
    EXPECT_EQ(state(h), KCustomerGroup::kStateWaitingCheckOut);
}
