// Placing a group: a drag from the lobby onto a room that takes it scores
// the colour and floor matches and sends the guests there, riding the
// elevator, to wait for their luggage; rooms that refuse leave the group in
// the lobby. Then the heroine fetches the luggage and the group goes in.
#include "guests_fixture.h"
#include "tarrowin/guests/grouplayout.h"

using namespace guesttest;

namespace {
class PlacingTest : public GuestTest
{
protected:
    bool rode(const std::shared_ptr<KCustomerGroup>& g)
    {
        for (const auto& guest : g->getCustomers())
            if (guest->getDirection() == KCharacter::kDirElevator)
                return true;
        return false;
    }
    std::vector<actionScores_t> scoredActions() const
    {
        std::vector<actionScores_t> out;
        for (const auto& s : scoring->scored)
            out.push_back(s.action);
        return out;
    }
};
} // namespace

TEST_F(PlacingTest, ADropOnAMatchingRoomScoresAndTheGuestsRideUpToIt)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 2, 30);
    auto g = makeGroup(CUSTOMER_YOUNGLADIES, 2, 0);
    g->mPrefFloor = 2;
    steps(2);
    ASSERT_EQ(state(g), KCustomerGroup::kStateLobby);

    drag(g, fingerOn(r));
    ASSERT_EQ(state(g), KCustomerGroup::kStateWalkingToRoom);
    EXPECT_EQ(r->getRoomState(), KRoom::kStateOccupied);
    EXPECT_EQ(g->getRoom(), r);
    EXPECT_TRUE(lobby->getGroups().empty()) << "the group left the lobby";
    EXPECT_FALSE(g->isDragging());
    EXPECT_FALSE(g->getKeyIcon()->IsVisible());
    ASSERT_EQ(scoredActions(), (std::vector<actionScores_t>{MATCH_COLOR_ACTION, MATCHING_FLOOR}));
    EXPECT_EQ(scoring->scored[0].value, 1) << "the room's first colour match";
    EXPECT_EQ(r->getMatchingColorCount(), 1);
    // The luggage waits at the counter on the first place.
    EXPECT_EQ(g->getLuggagePosition(), 0);
    EXPECT_TRUE(g->getLuggageSprites().front()->IsVisible());

    bool rodeElevator = false;
    ASSERT_TRUE(runUntil(
        [&] {
            rodeElevator = rodeElevator || rode(g);
            return state(g) == KCustomerGroup::kStateWaitingLuggage;
        },
        4000));
    EXPECT_TRUE(rodeElevator) << "floor 2 is reached by the elevator";
    for (const auto& guest : g->getCustomers())
        EXPECT_EQ((int)guest->getLocationGrid().x, 2);
    EXPECT_EQ(r->getCurrentCustomer(), g);
    EXPECT_FALSE(r->isVacated()) << "the room is no longer open for placement";
    EXPECT_TRUE(g->getBubble()->IsVisible()) << "the luggage is asked for";
    EXPECT_TRUE(g->getHeartsSprite()->IsVisible());
}

TEST_F(PlacingTest, RoomsThatDoNotTakeTheGroupLeaveItInTheLobby)
{
    struct Case
    {
        const char* what;
        room_type_t type;
        int members;
        bool occupied;
        int forced;
        bool sign;
    } cases[] = {
        {"three on a single room", ROOM_SINGLE, 3, false, -1, true},
        {"an occupied room", ROOM_DOUBLE, 2, true, -1, true},
        {"another room than the forced one", ROOM_DOUBLE, 2, false, 102, false},
    };
    int column = 22;
    for (const Case& c : cases) {
        std::shared_ptr<KRoom> r = room(c.type, 1, 1, column);
        column += 16;
        if (c.occupied)
            r->getRoomStateMachine().setState(KRoom::kStateOccupied);
        auto g = arrived(CUSTOMER_TOURIST, c.members, 1);
        g->mForcedRoomNum = c.forced < 0 ? -1 : r->getNumber() + 1;
        drag(g, fingerOn(r));
        EXPECT_EQ(state(g), KCustomerGroup::kStateLobby) << c.what;
        EXPECT_FALSE(g->getRoom()) << c.what;
        EXPECT_EQ(r->getRoomState(), c.occupied ? KRoom::kStateOccupied : KRoom::kStateFree) << c.what;
        if (r->getForbiddenSign()) {
            EXPECT_EQ(r->getForbiddenSign()->IsVisible(), c.sign) << c.what;
        }
        EXPECT_FALSE(g->isDragging()) << c.what;
        EXPECT_FALSE(g->getKeyIcon()->IsVisible()) << c.what;
        EXPECT_EQ(g->getCustomers().front()->getCurrentStrip(), "StandHappy") << c.what << ": idle again";
        // Out of the hotel, so that the next group is the one pressed.
        lobby->removeCustomerGroup(g);
        stage->mCustomerContainer->removeEntity(g);
    }
    EXPECT_TRUE(scoring->scored.empty());
}

TEST_F(PlacingTest, ADropBetweenRoomsPutsTheKeyBackUnderTheGroup)
{
    auto g = arrived(CUSTOMER_HUNGRYMAN, 1);
    drag(g, ZI50::TVec2(500, 700));
    EXPECT_EQ(state(g), KCustomerGroup::kStateLobby);
    EXPECT_EQ(g->getKeyIcon()->GetParent(), g->getSprite().get());
    EXPECT_FALSE(g->getKeyIcon()->IsVisible());
}

TEST_F(PlacingTest, AnotherColourRepaintsTheRoomWithoutAColourScore)
{
    std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, 1, 30);
    auto g = arrived(CUSTOMER_BUSINESSWOMAN, 1, 1);
    g->mPrefFloor = -1;
    drag(g, fingerOn(r));
    ASSERT_EQ(state(g), KCustomerGroup::kStateWalkingToRoom);
    EXPECT_EQ(r->getColor(), 1) << "the room takes the red group's colour";
    EXPECT_TRUE(scoring->scored.empty()) << "no colour match, no floor wish";
}

TEST_F(PlacingTest, DraggingOverRoomsOpensTheDoorOfAFreeRoomThatFits)
{
    std::shared_ptr<KRoom> free = room(ROOM_DOUBLE, 0, 1, 22);
    std::shared_ptr<KRoom> full = room(ROOM_DOUBLE, 0, 1, 45);
    full->getRoomStateMachine().setState(KRoom::kStateOccupied);
    auto g = arrived(CUSTOMER_FITFAN, 2);
    const ZI50::TVec2 from = g->getCustomers().front()->getLocationSprite() + ZI50::TVec2(0, -5);
    ASSERT_TRUE(stage->mouseDown((int)from.x, (int)from.y));
    EXPECT_TRUE(g->isDragging());
    const ZI50::TVec2 a = fingerOn(free), b = fingerOn(full);
    stage->mouseMove((int)a.x, (int)a.y);
    EXPECT_EQ(g->getRoomUnderDrag(), free);
    stage->mouseMove((int)b.x, (int)b.y);
    EXPECT_EQ(g->getRoomUnderDrag(), free) << "an occupied room does not take the door's place";
    stage->mouseMove(500, 700);
    EXPECT_FALSE(g->getRoomUnderDrag()) << "leaving every room closes the door";
    stage->mouseUp(500, 700);
}

TEST_F(PlacingTest, TheHeroineBringsTheLuggageAndTheGroupGoesIn)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 3, 1, 30);
    auto g = arrived(CUSTOMER_CELLPHONEMAN, 2, 3);
    drag(g, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    scoring->scored.clear();
    g->setPatience(5);

    // A tap on the luggage at the counter sends her there.
    const ZI50::TVec2 bag = g->getLuggageSprites().front()->getLocation() + ZI50::TVec2(5, 5);
    ASSERT_TRUE(stage->mouseDown((int)bag.x, (int)bag.y));
    ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(ITEM_LUGGAGE, g->getRoomNum()); }, 4000));
    EXPECT_FALSE(g->getLuggageSprites().front()->IsVisible());
    EXPECT_EQ(g->getLuggagePosition(), -1) << "the place is free again";
    EXPECT_EQ((int)olvi->getLocationGrid().y, grouplayout::luggagePickupColumn(1));

    // A tap on the group at its door: she hands it over.
    olvi->goToCustomer(g);
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateInRoom; }, 6000));
    EXPECT_EQ(g->getPatience(), 8) << "5 + 3";
    EXPECT_FALSE(g->getCustomers().front()->getAnim()->IsVisible()) << "inside the room";
    ASSERT_FALSE(scoring->scored.empty());
    EXPECT_EQ(scoring->scored.front().action, LUGGAGE_ACTION);
    EXPECT_EQ(scoring->scored.front().group, g);
}
