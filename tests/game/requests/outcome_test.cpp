// The level's end: when the check finds it over (no group left or to come,
// no dirty room, not blocked by a tutorial), won at the goal and lost under
// it, 1500 ms later and once; a group leaving is counted by its mood and
// starts the check a second later.
#include "../characters/characters_fixture.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stats.h"
#include <gtest/gtest.h>

using namespace chartest;

namespace {

// Replaces the stage's two closing dialogs with counters, so that the outcome of its own end check
// can be read as wins and losses. A test puts a fresh stage on the fixture's board with a score
// and a goal, then calls checkLevelIsDone itself or removes groups and lets the stage start the
// check. Delays are tested from both sides, with one look shortly before the end is due and one
// shortly after.
class OutcomeStage : public KStage
{
public:
    void dialogNextLevel() override { ++wins; }
    void dialogRetryLevel() override { ++losses; }
    int wins = 0, losses = 0;
};

class OutcomeTest : public CharacterTest
{
protected:
    // The map is the fixture's and is shared by the stages made here, so a room's state outlives a
    // stage and has to be set again for each case.
    std::shared_ptr<OutcomeStage> makeStage(int score, int goal)
    {
        auto s = std::make_shared<OutcomeStage>();
        s->mWeakThis = s;
        s->mMap = map;
        s->mScore = score;
        s->mGoal = goal;
        root->addEntity(s);
        return s;
    }
    void wait(int ms) { steps((ms + 15) / 16); }
};

} // namespace

TEST_F(OutcomeTest, TheLevelEndsOnlyWhenNothingIsLeftAndIsWonAtTheGoal)
{
    std::shared_ptr<KRoom> room = map->addRoom(ROOM_SINGLE, 0, 1, 30, false, {});
    // A score equal to the goal wins, even 0 of 0, and one point short loses. The last three rows
    // hold 500 against 100, so only the flag set in each can keep the level from ending.
    struct Case {
        int score, goal;
        bool dirtyRoom, groupLeft, blocked;
        int wins, losses;
    } cases[] = {
        {100, 100, false, false, false, 1, 0},
        {999, 1000, false, false, false, 0, 1},
        {0, 0, false, false, false, 1, 0},
        {500, 100, true, false, false, 0, 0},
        {500, 100, false, true, false, 0, 0},
        {500, 100, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<OutcomeStage> s = makeStage(c.score, c.goal);
        room->getRoomStateMachine().setState(c.dirtyRoom ? KRoom::kStateToClean : KRoom::kStateFree);
        if (c.groupLeft)
            s->mCustomerGroups.push_back(std::make_shared<KCustomerGroup>(CUSTOMER_TOURIST, 10, 0, 0, s, 1));
        s->mEndBlocked = c.blocked;
        s->checkLevelIsDone();
        wait(1400);
        EXPECT_EQ(s->wins + s->losses, 0) << "not before 1500 ms";
        wait(200);
        EXPECT_EQ(s->wins, c.wins) << c.score << "/" << c.goal << " dirty " << c.dirtyRoom;
        EXPECT_EQ(s->losses, c.losses) << c.score << "/" << c.goal;
        s->checkLevelIsDone();
        wait(1600);
        EXPECT_EQ(s->wins, c.wins) << "decided once";
        root->removeEntity(s);
    }
    room->getRoomStateMachine().setState(KRoom::kStateFree);
}

TEST_F(OutcomeTest, AGroupLeavingIsCountedByItsMoodAndEndsTheLevelLater)
{
    std::shared_ptr<OutcomeStage> s = makeStage(300, 200);
    auto happy = std::make_shared<KCustomerGroup>(CUSTOMER_TOURIST, 10, 0, 0, s, 1);
    auto angry = std::make_shared<KCustomerGroup>(CUSTOMER_TOURIST, 10, 0, 0, s, 1);
    for (const auto& g : {happy, angry}) {
        s->addEntity(g);
        s->mCustomerGroups.push_back(g);
    }
    happy->mPatience = 8;
    angry->mPatience = 1;
    std::shared_ptr<sStats> stats = KStats::GetInstance()->getStats(0);
    // A copy, because stats points at the record that removeCustomerGroup changes; comparing with
    // it leaves out whatever was counted earlier.
    const sStats before = *stats;

    s->removeCustomerGroup(happy);
    EXPECT_EQ(stats->customersHappy, before.customersHappy + 1);
    EXPECT_EQ(s->mCustomerGroups.size(), 1u);
    // Longer than the 1000 + 1500 ms an end would take, so a win triggered by the first leaving
    // would show by now.
    wait(3000);
    EXPECT_EQ(s->wins, 0) << "another group is still in the hotel";

    s->removeCustomerGroup(angry);
    EXPECT_EQ(stats->customersAngry, before.customersAngry + 1);
    wait(2400);
    EXPECT_EQ(s->wins, 0) << "checked 1000 ms after, decided 1500 ms later";
    wait(200);
    EXPECT_EQ(s->wins, 1);
    root->removeEntity(s);
}
