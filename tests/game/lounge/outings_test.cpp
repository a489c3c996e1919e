// Outings: a group whose patience runs out while it waits is rescued to the
// free lounge with its newspaper, reads there for 10 s, gains patience and
// comes back to wait as before; a recreation request walks the group to its
// area, keeps it there for the seconds asked and brings it back.
#include "lounge_fixture.h"
#include "tarrowin/guests/customer.h"

using namespace loungetest;

namespace {
// Sends groups out of their rooms and follows them by state until they are back. There are two
// ways out: updatePatience sends a waiting group to the lounge when its patience would run out,
// and goToRecreationArea sends a group to the area its request names. What the room looks like on
// return matters as much as the group, since it decides whether the guests go inside or stay out
// and ask for something. The map must have the lounge and its newspaper, or the recreation area,
// before the outing starts. The two helpers tell a guest walking about from one drawn reading.
bool bodyVisible(const std::shared_ptr<KCustomer>& guest)
{
    return guest->getAnim()->IsVisible();
}
// The reader (the lounge animation under its base) sits in the lounge's layer.
bool onSeat(const std::shared_ptr<KCustomer>& guest)
{
    // Both links count: the animation needs a base and the base needs a parent of its own. A base
    // taken out of its layer means the guest has left the seat, even though the animation still
    // hangs under it.
    ZI50::TSprite* base = guest->getLoungeAnim()->GetParent();
    return base && base->GetParent();
}
} // namespace

// Each row plays a whole trip and expects the group back in the state it left. Patience starts at
// 1 and rises in the lounge by one at rest level 0, giving 2, and by two at level 1, giving 3.
TEST_F(LoungeTest, AGroupOutOfPatienceReadsInTheLoungeAndWaitsAgainAsBefore)
{
    struct Case
    {
        int waiting;    // the state the group left in
        int restLevel;  // the rest-area upgrade
        int members;
        int patienceInLounge;
    } cases[] = {
        {KCustomerGroup::kStateWaitingLuggage, 0, 3, 2},
        {KCustomerGroup::kStateWaitingCheckOut, 1, 2, 3},
        {KCustomerGroup::kStateWaitingRequest, 0, 1, 2},
    };
    addLounge(1, 70);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        map->setRestLevel(c.restLevel);
        // Renewed for each row because the group uses the newspaper up. Without a fresh one the
        // next group would be lost instead of rescued.
        ASSERT_TRUE(map->setLoungeNews(true));
        std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 0, 30 + 5 * n++);
        auto g = inRoom(r, c.waiting, CUSTOMER_HUNGRYMAN, c.members);
        g->mActualRequest = makeRequest({{ITEM_TOWEL, 0}});
        // A group asking to check out has given its room up.
        const bool paying = c.waiting == KCustomerGroup::kStateWaitingCheckOut;
        if (paying)
            r->setCurrentCustomer(nullptr);
        g->setPatience(1);
        // An update this long would use up the last of the patience. The rescue happens inside the
        // same call, which holds patience at 1 and takes the lounge before any step has run.
        g->updatePatience(60000);
        EXPECT_TRUE(g->isGoingToLounge());
        EXPECT_EQ(g->getPatience(), 1) << "rescued with half a heart";
        EXPECT_FALSE(map->isAvalibleLounge()) << "taken";

        ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateInLounge; }, 6000));
        EXPECT_EQ(g->getPatience(), c.patienceInLounge);
        EXPECT_FALSE(map->getRecreationArea(RECREATION_LOUNGE)->hasNewspaper) << "read by the group";
        int i = 0;
        for (const auto& guest : g->getCustomers()) {
            EXPECT_FALSE(bodyVisible(guest)) << "reading, or waiting out of sight";
            // The first two guests in the list get a seat. In the row with three members the third
            // is hidden like the others but has no reader in the lounge's layer.
            EXPECT_EQ(onSeat(guest), i++ < 2) << "two seats";
        }

        ASSERT_TRUE(runUntil([&] { return state(g) == c.waiting; }, 6000));
        EXPECT_GE(now(), 10000);
        EXPECT_FALSE(g->isGoingToLounge());
        EXPECT_TRUE(map->getRecreationArea(RECREATION_LOUNGE)->available);
        // The paying group's room was emptied before the trip, so null here means that coming back
        // did not claim it again. The other groups kept their room the whole time.
        EXPECT_EQ(r->getCurrentCustomer(), paying ? nullptr : g) << "a paying group stays out of its room";
        EXPECT_TRUE(g->getBubble()->IsVisible()) << "it asks again";
        for (const auto& guest : g->getCustomers()) {
            EXPECT_TRUE(bodyVisible(guest));
            EXPECT_FALSE(onSeat(guest));
        }
        g->customerDone();
        steps(1);
    }
}

TEST_F(LoungeTest, OfTwoGroupsOutOfPatienceAtOnceTheFirstTakesTheLounge)
{
    addLounge(1, 70);
    map->setLoungeNews(true);
    auto first = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateWaitingLuggage);
    auto second = inRoom(room(ROOM_DOUBLE, 0, 0, 40), KCustomerGroup::kStateWaitingLuggage);
    auto lobbyGroup = arrived(CUSTOMER_TOURIST);
    // No step runs between the groups, so the first has already taken the lounge when the second
    // runs out of patience in the same moment.
    for (const auto& g : {first, second, lobbyGroup}) {
        g->setPatience(1);
        g->updatePatience(60000);
    }
    EXPECT_TRUE(first->isGoingToLounge());
    EXPECT_EQ(state(second), KCustomerGroup::kStateLeaving) << "lost";
    EXPECT_EQ(state(lobbyGroup), KCustomerGroup::kStateLeaving) << "the lounge is no rescue from the lobby";
}

// The lounge exists but setLoungeNews is never called. The same drain that rescues a group
// elsewhere then ends in kStateLeaving.
TEST_F(LoungeTest, WithoutANewspaperTheGroupIsLost)
{
    addLounge(1, 70);
    auto g = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateWaitingLuggage);
    EXPECT_FALSE(g->checkGoLounge());
    g->setPatience(1);
    g->updatePatience(60000);
    EXPECT_EQ(state(g), KCustomerGroup::kStateLeaving);
}

// What happens to the room during the outing decides the return: cleaned meanwhile, the group goes
// back inside with its request done; left uncleaned, it waits outside and asks for the laundry.
TEST_F(LoungeTest, ARecreationRequestTakesTheGroupToItsAreaForTheSecondsAsked)
{
    struct Case
    {
        recreationAreas_t area;
        float bubbleX;    // from the left guest, design pixels
        bool cleanedMeanwhile;
        int back;         // state on return
    } cases[] = {
        {RECREATION_SPA, 20, true, KCustomerGroup::kStateInRoom},
        {RECREATION_POOL, 20, false, KCustomerGroup::kStateWaitingRequest},
        {RECREATION_GYM, -33, true, KCustomerGroup::kStateInRoom},
    };
    map->addRecreationArea("spa", 2, 70);
    map->addRecreationArea("pool", 3, 5);
    map->addRecreationArea("gym", 1, 50);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 0, 30 + 5 * n++);
        auto g = inRoom(r, KCustomerGroup::kStateInRoom);
        g->show(false);
        // Two items of the same kind carry different things: the first holds the area and the
        // second the seconds to stay, so the 2 here becomes the 2000 ms checked below.
        g->mActualRequest = makeRequest({{ITEM_RECREATION, c.area}, {ITEM_RECREATION, 2}});
        g->goToRecreationArea();
        ASSERT_EQ(state(g), KCustomerGroup::kStateToArea);
        EXPECT_EQ(r->getRoomState(), KRoom::kStateToCleanOccupied) << "the laundry bag waits";
        std::shared_ptr<KGameSprite> bubble = g->getCustomers().back()->getBubbleSprite();
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->getLocation().x, g->getLeftCustomerLocationOnPixel().x + (float)kScaled(c.bubbleX));
        const hotel_location_t area = map->getRecreationAreaLoc(c.area);
        // The group's grid location is that of the area as soon as it sets off, with the floor in
        // x and the column in y, although its state is still kStateToArea.
        EXPECT_EQ(g->getLocationGrid(), ZI50::TVec2((float)area.floor, (float)area.column));

        ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateInArea; }, 6000));
        EXPECT_FALSE(bodyVisible(g->getCustomers().front()));
        EXPECT_EQ(bubble->GetParent(), nullptr);
        // Taken on arrival so that the walk does not count towards the two seconds.
        const int arrivedAt = now();
        // Stands in for the heroine's clean-up by setting the room's state directly.
        if (c.cleanedMeanwhile)
            r->getRoomStateMachine().setState(KRoom::kStateOccupied);
        ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateFromArea; }, 400));
        EXPECT_GE(now() - arrivedAt, 2000);

        ASSERT_TRUE(runUntil([&] { return state(g) == c.back; }, 6000));
        EXPECT_EQ(r->getCurrentCustomer(), g);
        if (c.back == KCustomerGroup::kStateInRoom) {
            EXPECT_FALSE(g->getActualRequest()) << "done";
            EXPECT_FALSE(bodyVisible(g->getCustomers().front())) << "inside";
        } else {
            ASSERT_TRUE(g->getActualRequest());
            EXPECT_EQ(g->getActualRequest()->items.front()->kind, ITEM_LAUNDRY) << "waits for the clean-up";
            EXPECT_TRUE(bodyVisible(g->getCustomers().front()));
        }
    }
}

// No gym was added to the map, so the request ends within the call itself: the group never leaves
// kStateInRoom, and the room is not marked for cleaning as it is when an outing starts.
TEST_F(LoungeTest, ARequestForAnAreaTheHotelLacksEndsAtOnce)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 0, 30);
    auto g = inRoom(r, KCustomerGroup::kStateInRoom);
    g->mActualRequest = makeRequest({{ITEM_RECREATION, RECREATION_GYM}, {ITEM_RECREATION, 5}});
    g->goToRecreationArea();
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(g->getActualRequest());
    EXPECT_EQ(r->getRoomState(), KRoom::kStateOccupied) << "no laundry for an outing that did not happen";
}
