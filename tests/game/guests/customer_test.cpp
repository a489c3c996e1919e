// One guest: the strips it plays and when it keeps its own, how a group's
// guests line up in the lobby, where they wait for an elevator and before a
// blocked corridor, leaving the cabin only on the group's way, and the
// pointer over a guest.
#include "guests_fixture.h"
#include "toskel/cursor/gamecursor.h"

using namespace guesttest;

namespace {
// GoogleTest builds a new fixture for each TEST_F, so groups, blocks and queue places made in one
// test never reach the next.
class CustomerTest : public GuestTest
{
protected:
    // Returns a std::string so that EXPECT_EQ against a literal compares the text, not two
    // pointers.
    std::string strip(const std::shared_ptr<KCustomer>& c) { return c->getCurrentStrip().c_str(); }
};
} // namespace

// RollOver is put on first as a marker: neither the idle nor the loose-heart call would choose it,
// so finding it afterwards shows that both were ignored.
TEST_F(CustomerTest, ADrinkingGroupOrABlockingGuardKeepsItsStrip)
{
    auto g = arrived(CUSTOMER_CELEBRITY, 2);
    auto guard = g->getCustomers().front();
    guard->playAnimRollOver();
    g->getGroupState().setState(KCustomerGroup::kStateDrinking);
    guard->playAnimIdle();
    guard->playAnimLooseHeart();
    EXPECT_EQ(strip(guard), "RollOver") << "drinking";
    // The group leaves the drinking state before the block starts, so from here only the block can
    // be what holds the strip.
    g->getGroupState().setState(KCustomerGroup::kStateLobby);
    guard->playAnimBlock(true);
    guard->playAnimIdle();
    guard->playAnimLooseHeart();
    EXPECT_EQ(strip(guard), "block");
    EXPECT_TRUE(guard->isFlipped());
    guard->playAnimUnblock();
    EXPECT_FALSE(guard->isFlipped());
    // The same call was ignored while blocking; that it works now shows the unblock released the
    // strip.
    guard->playAnimIdle();
    EXPECT_EQ(strip(guard), "StandHappy");
}

TEST_F(CustomerTest, WalkingUpIsMirroredUnlessGoingRightUp)
{
    auto g = arrived(CUSTOMER_TOURIST, 1);
    auto guest = g->getCustomers().front();
    guest->setWalkRightUp();
    EXPECT_EQ(strip(guest), "WalkUp");
    EXPECT_FALSE(guest->isFlipped()) << "right-up: as drawn";
    guest->setWalkLeftUp();
    EXPECT_TRUE(guest->isFlipped());
    // Sleepwalking is switched on before the direction is set, because the setWalkRight call that
    // follows picks the Sleep variant of the strip.
    guest->walkSleep();
    guest->setWalkRight();
    EXPECT_EQ(strip(guest), "WalkSideSleep");
    EXPECT_FLOAT_EQ(guest->mSpeed, KCustomer::kSleepWalkSpeed);
    guest->setWalkIdle();
    guest->changeMood();
    EXPECT_EQ(strip(guest), "StandHappy");
}

TEST_F(CustomerTest, GuestsLineUpFromTheLastCreated)
{
    struct Case
    {
        customersGroup_t type;
        int gap;
    } cases[] = {{CUSTOMER_FITFAN, 20}, {CUSTOMER_CELEBRITY, 30}};
    for (const Case& c : cases) {
        // The long spawn delay keeps the group from arriving, and no step runs here, so the
        // sprites are loaded and the group is placed by hand.
        auto g = makeGroup(c.type, 3, 0, 10, 100000);
        g->loadSprites();
        g->setLocation(ZI50::TVec2(100, 200));
        std::vector<float> xs;
        for (const auto& guest : g->getCustomers())
            xs.push_back(guest->getLocationSprite().x);
        // Neighbours stand the type's own gap plus 10 units apart: 20 + 10 for the fitness fan, 30
        // + 10 for the celebrity. With three guests the first created is two such steps right of
        // the last.
        const float step = (float)(kScaled(c.gap) + kScaled(10));
        const float third = 100 + 4 * kScaled(20);
        EXPECT_FLOAT_EQ(xs[2], third) << "the last created stands leftmost";
        EXPECT_FLOAT_EQ(xs[1], third + step);
        EXPECT_FLOAT_EQ(xs[0], third + 2 * step);
    }
}

TEST_F(CustomerTest, APartyWaitsSideBySideForTheElevatorAndBoardsTogether)
{
    auto g = makeGroup(CUSTOMER_HUNGRYMAN, 3, 0, 10, 100000);
    g->loadSprites();
    const int off = KCustomer::OFFSET_WAITING_ELEVATOR;
    std::vector<int> right, left;
    // The offset depends on the way a guest faces, so each direction is set just before its offset
    // is read. The two rows mirror each other around the shaft at column 10.
    for (const auto& guest : g->getCustomers()) {
        guest->setWalkRight();
        right.push_back(elevator->getColumn() + guest->getOffsetWaitElevator());
        guest->setWalkLeft();
        left.push_back(elevator->getColumn() + guest->getOffsetWaitElevator());
    }
    EXPECT_EQ(right, (std::vector<int>{10 + 2 * off, 10 + off, 10})) << "the last created at the shaft";
    EXPECT_EQ(left, (std::vector<int>{10 - 2 * off, 10 - off, 10}));

    // Nobody boards before the whole party is there.
    g->getGroupState().setState(KCustomerGroup::kStateWalkingToRoom);
    // Only two of the three guests call the elevator, so the party is still incomplete and not
    // even those two may turn to the cabin.
    auto it = g->getCustomers().begin();
    (*it)->takeElevator();
    (*++it)->takeElevator();
    for (const auto& guest : g->getCustomers())
        EXPECT_NE(guest->getDirection(), KCharacter::kDirElevator);
}

TEST_F(CustomerTest, AGuestLeavesTheCabinOnlyWhileItsGroupIsOnItsWay)
{
    struct Case
    {
        int state;
        bool out;
    } cases[] = {{KCustomerGroup::kStateWalkingToRoom, true}, {KCustomerGroup::kStateToLounge, true},
                 {KCustomerGroup::kStateInRoom, false}, {KCustomerGroup::kStateLeaving, false}};
    for (const Case& c : cases) {
        auto g = makeGroup(CUSTOMER_TOURIST, 1, 0, 10, 100000);
        g->loadSprites();
        auto guest = g->getCustomers().front();
        // A route to floor 2 must exist before the ride, or there would be nothing to resume on
        // leaving; the assertion below guards this.
        guest->walkTo(ZI50::TVec2(2, 30), false, ZI50::TVec2(0, 12), false);
        ASSERT_FALSE(guest->getRoute().empty());
        g->getGroupState().setState(c.state);
        // Enters the cabin at once, without the wait for the party, so the group's state alone
        // decides what the arrival does.
        guest->takeElevatorNow();
        guest->arriveElevator(2);
        EXPECT_EQ(guest->getDirection() != KCharacter::kDirElevator, c.out) << "group state " << c.state;
    }
}

TEST_F(CustomerTest, GuestsQueueOneColumnApartBeforeABlock)
{
    map->setBlockedPosition(1, 40, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), std::weak_ptr<KCustomerGroup>());
    auto g = makeGroup(CUSTOMER_TOURIST, 1, 0, 10, 100000);
    g->loadSprites();
    std::vector<int> places;
    // One guest asks five times in place of five guests, since each call takes the next place.
    // Before the block at column 40 these are 38, 37 and 36, then 35 for the fourth and every
    // later one.
    for (int i = 0; i < 5; ++i) {
        auto guest = g->getCustomers().front();
        guest->setLocationGrid(ZI50::TVec2(1, 20));
        places.push_back(guest->setGoingToBlockLocation(60));
    }
    EXPECT_EQ(places, (std::vector<int>{38, 37, 36, 35, 35})) << "the fifth shares the fourth place";
    auto far = g->getCustomers().front();
    far->setLocationGrid(ZI50::TVec2(1, 44));
    // The earlier calls count on this side too, so the guest gets the last place, five columns
    // from the block: 40 + 5 = 45, as 40 - 5 = 35 on the left.
    EXPECT_EQ(far->setGoingToBlockLocation(5), 41 + 4) << "from the right, behind the others";
}

TEST_F(CustomerTest, ThePointerOverALobbyGuestOffersTheDrag)
{
    auto lobbyGroup = arrived(CUSTOMER_CLOWN, 1);
    auto guest = lobbyGroup->getCustomers().front();
    // Five pixels above the feet lies inside the touch area the fixture gives guests, 10 to either
    // side and 30 up.
    const ZI50::TVec2 at = guest->getLocationSprite() + ZI50::TVec2(0, -5);
    EXPECT_TRUE(guest->onMouseMove((int)at.x, (int)at.y));
    EXPECT_TRUE(guest->isMouseOver());
    EXPECT_EQ(strip(guest), "RollOver");
    EXPECT_EQ(stage->mHoveredCustomer.lock(), guest);
    lobbyGroup->getGroupState().setState(KCustomerGroup::kStateWaitingRequest);
    EXPECT_TRUE(guest->onMouseMove((int)at.x, (int)at.y));
    EXPECT_FALSE(guest->isMouseOver()) << "outside the lobby the hand only";
    lobbyGroup->getGroupState().setState(KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(guest->onMouseMove((int)at.x, (int)at.y)) << "a resting group takes no pointer";
    EXPECT_FALSE(guest->onMouseMove((int)at.x + 200, (int)at.y)) << "outside the guest";
}
