// Guest groups arriving: the guests each kind brings, the lobby's places and
// retry order, held arrivals, the closed sign, the starting values, and the
// Lua functions a group publishes outliving it.
#include "guests_fixture.h"
#include "tarrowin/guests/grouplayout.h"
#include <lua.hpp>

using namespace guesttest;

namespace {
// Walks guest groups from creation into the lobby by running the game in 16 ms steps and watching
// their state. A group starts as coming and tries to arrive when its delay is over. If the lobby
// is full or arrivals are held, it waits on the lobby's retry list, and the longest waiting group
// gets the next place. A place opens for arrivals once the line has closed up, not at the moment a
// group is removed. The stage, lobby and hud come from the fixture, and the tests switch the
// stage's flags directly.
class ArrivalTest : public GuestTest
{
};

std::vector<std::string> words(const std::shared_ptr<KCustomerGroup>& g)
{
    // Keeps the guests' order, so comparing the result also checks who stands where, such as a
    // celebrity between two guards.
    std::vector<std::string> out;
    for (const auto& guest : g->getCustomers())
        out.push_back(guest->getWord().c_str());
    return out;
}
} // namespace

TEST_F(ArrivalTest, EachKindBringsItsGuests)
{
    // The member number is not always the guest count: newlyweds asked for as 3 are still a pair.
    // A third member gives the celebrity a second guard, and kinds without guests of their own,
    // here CUSTOMER_NONE and 4, bring "cellphone" guests.
    struct Case
    {
        customersGroup_t type;
        int members;
        std::vector<std::string> guests;
        bool dog;
    } cases[] = {
        {CUSTOMER_YOUNGLADIES, 2, {"younglady", "younglady"}, false},
        {CUSTOMER_NEWLYWEDS, 3, {"lovebird_man", "lovebird_woman"}, false},
        {CUSTOMER_CELEBRITY, 2, {"guard", "celebrity"}, false},
        {CUSTOMER_CELEBRITY, 3, {"guard", "celebrity", "guard"}, false},
        {CUSTOMER_NONE, 1, {"cellphone"}, false},
        {(customersGroup_t)4, 2, {"cellphone", "cellphone"}, false},
        {CUSTOMER_DOGLOVER, 1, {"doglover"}, true},
        {CUSTOMER_FASHIONLOVER, 1, {"fashionlover"}, false},
    };
    for (const Case& c : cases) {
        auto g = makeGroup(c.type, c.members);
        g->loadSprites();
        EXPECT_EQ(words(g), c.guests) << "kind " << c.type << " of " << c.members;
        EXPECT_EQ(g->getDog() != nullptr, c.dog) << "kind " << c.type;
        // Luggage follows the kind, not the number of members: three pieces for the fashion lover,
        // one for the others.
        EXPECT_EQ(g->mNumLuggage, c.type == CUSTOMER_FASHIONLOVER ? 3 : 1) << "kind " << c.type;
        EXPECT_EQ((int)g->getLuggageSprites().size(), g->mNumLuggage);
    }
}

TEST_F(ArrivalTest, AGroupArrivesAfterItsDelayWithFullPatience)
{
    auto g = makeGroup(CUSTOMER_BUSINESSWOMAN, 2, 0, 20, 1000);
    EXPECT_FLOAT_EQ(g->getPatienceSpeedBase(), 0.0001f) << "20 s a heart: two half-hearts in 20000 ms";
    steps(50);
    EXPECT_EQ(state(g), KCustomerGroup::kStateComing) << "800 ms: still on its way";
    EXPECT_EQ(g->getPatience(), 0);
    // 70 steps in all make 1120 ms, past the 1000 ms delay.
    steps(20);
    ASSERT_EQ(state(g), KCustomerGroup::kStateLobby);
    EXPECT_EQ(g->getPatience(), 10);
    EXPECT_EQ(g->mCheckOutDelay, 1000);
    EXPECT_TRUE(g->areSpritesLoaded());
    // The repeated call must also leave the lobby with a single entry for the group.
    EXPECT_FALSE(g->initCustomers()) << "a group that arrived does not arrive again";
    EXPECT_EQ(lobby->getGroups().size(), 1u);
}

TEST_F(ArrivalTest, TheLobbyPlacesGroupsFromTheFrontAndClosesUp)
{
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (int i = 0; i < 3; ++i)
        groups.push_back(arrived(CUSTOMER_YOUNGLADIES, 1));
    // Place i stands at base + (3 - i) x step, 15 units right of it.
    for (int i = 0; i < 3; ++i) {
        const ZI50::TVec2 place = lobby->getLocationAt(i) + ZI50::TVec2((float)kScaled(15), 0);
        EXPECT_EQ(groups[i]->getSprite()->getLocation().x, place.x) << i;
        EXPECT_EQ(groups[i]->getSprite()->getLocation().y, place.y) << i;
    }
    // Pins both ends of the line: place 3 is the base itself and place 0, the front, lies three
    // steps from it.
    EXPECT_EQ(lobby->getLocationAt(0).x, grouplayout::lobbyQueueBase(1).x - 3 * grouplayout::lobbyPlaceStep());
    EXPECT_EQ(lobby->getLocationAt(3).x, grouplayout::lobbyQueueBase(1).x);
    lobby->removeCustomerGroup(groups[0]);
    const float shift = (float)kScaled(15);
    // The others stand a moment, then walk up one place.
    steps(KCustomersQueue::kHoldMs / 16 - 2);
    // The run stops two steps short of the hold time, so the second group must still be at place
    // 1.
    EXPECT_EQ(groups[1]->getSprite()->getLocation().x, lobby->getLocationAt(1).x + shift) << "held";
    ASSERT_TRUE(runUntil([&] { return lobby->isSettled(); }, 100));
    EXPECT_EQ(groups[1]->getSprite()->getLocation().x, lobby->getLocationAt(0).x + shift) << "second moves to the front";
    EXPECT_EQ(groups[2]->getSprite()->getLocation().x, lobby->getLocationAt(1).x + shift);
}

TEST_F(ArrivalTest, AFullLobbyServesWaitingGroupsInTheOrderTheyCame)
{
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (int i = 0; i < 5; ++i)
        groups.push_back(makeGroup(CUSTOMER_TOURIST, 1, 0, 10, 0));
    steps(2);
    EXPECT_EQ(lobby->getGroups().size(), 4u);
    // The lobby has four places, so the fifth group, with no delay either, goes on the retry list
    // and stays in the coming state.
    ASSERT_EQ(lobby->getRetryList().size(), 1u);
    std::shared_ptr<KCustomerGroup> fifth = lobby->getRetryList().front();
    EXPECT_EQ(state(fifth), KCustomerGroup::kStateComing);
    EXPECT_FALSE(lobby->addCustomerGroup(fifth)) << "a full lobby takes nobody";
    EXPECT_EQ(lobby->getGroups().size(), 4u);

    // A sixth group comes first after a place frees: the fifth takes it.
    auto sixth = makeGroup(CUSTOMER_TOURIST, 1, 0, 10, 0);
    steps(2);
    EXPECT_EQ(lobby->getRetryList().size(), 2u);
    lobby->removeCustomerGroup(lobby->getGroups().front());
    // The freed place is taken once the line has walked up (here at once).
    EXPECT_FALSE(lobby->canTakeArrival()) << "the line still holds every place";
    // Puts the line in place without the walk, which frees the last place for an arrival.
    lobby->setCustomersPos();
    // The sixth group asks, but the place goes to the fifth, which is ahead of it on the list; the
    // sixth stays listed.
    EXPECT_FALSE(sixth->initCustomers());
    EXPECT_EQ(state(fifth), KCustomerGroup::kStateLobby) << "the group that waited longest arrives";
    EXPECT_EQ(state(sixth), KCustomerGroup::kStateComing);
    EXPECT_EQ(lobby->getRetryList().size(), 1u);
    EXPECT_EQ(lobby->getRetryList().front(), sixth);
    EXPECT_FALSE(hud->isClosed()) << "the sixth group is still to come";

    lobby->removeCustomerGroup(lobby->getGroups().front());
    ASSERT_TRUE(runUntil([&] { return lobby->isSettled(); }, 200)) << "the line walks up";
    // 1120 ms, enough to include one more try of the waiting group.
    steps(70);
    EXPECT_EQ(state(sixth), KCustomerGroup::kStateLobby) << "arrives at its next try, within 1000 ms";
    EXPECT_TRUE(lobby->getRetryList().empty());
    EXPECT_TRUE(hud->isClosed()) << "the level's last group arrived: the hotel closes";
}

TEST_F(ArrivalTest, HeldArrivalsWaitAndComeWithinASecondOnceAllowed)
{
    stage->mSpawnEnabled = false;
    auto g = makeGroup(CUSTOMER_CLOWN, 1);
    // 3200 ms pass with an empty lobby, so it is the stage's flag and not a lack of room that
    // keeps the group waiting.
    steps(200);
    EXPECT_EQ(state(g), KCustomerGroup::kStateComing);
    EXPECT_TRUE(lobby->isOnRetry(g));
    stage->mSpawnEnabled = true;
    steps(70);
    EXPECT_EQ(state(g), KCustomerGroup::kStateLobby);
    // Arriving must also take the group off the list, or it would stand in the way of later ones.
    EXPECT_FALSE(lobby->isOnRetry(g));
}

TEST_F(ArrivalTest, TheTutorialFunctionsReachTheLastGroupAndDoNothingOnceItIsGone)
{
    auto first = makeGroup(CUSTOMER_TOURIST, 1);
    auto second = makeGroup(CUSTOMER_TOURIST, 1);
    lua_State* L = script()->GetState();
    ASSERT_NE(L, nullptr);
    // Set to false first, so that the true below can come from the Lua call alone.
    stage->mTowelTutorialClosed = false;
    EXPECT_EQ(luaL_dostring(L, "CloseTutorialTowel()"), 0);
    EXPECT_TRUE(stage->mTowelTutorialClosed);

    // The groups leave the hotel: the scripts' functions outlive them.
    stage->mCustomerContainer->removeAllEntity();
    // The container, the stage's list and both local pointers each refer to the groups; all must
    // let go before the groups can be destroyed.
    stage->mCustomerGroups.clear();
    first.reset();
    second.reset();
    steps(1);
    stage->mKibbleTutorialClosed = false;
    // The three functions are still defined in the script state, so the calls run and return 0,
    // Lua's code for no error.
    EXPECT_EQ(luaL_dostring(L, "CloseTutorialKibble() ShowArrowToKibble() ShowArrowToTowel()"), 0)
        << "a call after the group is gone is no error";
    EXPECT_FALSE(stage->mKibbleTutorialClosed) << "and changes nothing";
}
