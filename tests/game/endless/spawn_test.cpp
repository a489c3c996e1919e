// Spawning in an endless shift: with a seeded generator the groups come
// with the kinds, colours, sizes and times of the table for each
// difficulty; delays and sizes by difficulty; the bag of kinds; the shift
// advancing with the score; held-back spawns while too many groups wait
// outside the lobby.
#include "endless_world.h"
#include "cv/file.h"
#include "gamerun.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/stage/loadlevel.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace endlesstest;

namespace {

typedef std::vector<std::vector<int>> Rows;

Rows spawnRows(const LoggingEndless& stage)
{
    Rows rows;
    for (const auto& s : stage.spawns)
        rows.push_back({s.kind, s.colour, s.members, s.time});
    return rows;
}

std::vector<int> bag(const KStageEndless& stage)
{
    return std::vector<int>(stage.getCustomerBag().begin(), stage.getCustomerBag().end());
}

std::shared_ptr<KCustomerGroup> group(KStageEndless& stage, customersGroup_t kind, int members)
{
    return std::make_shared<KCustomerGroup>(kind, 20, 0, 0, stage.getSelf(), members);
}

TEST(EndlessSpawns, SeededShiftSpawnsTheTableOfEachDifficulty)
{
    // {kind, colour, members, root time of the spawn}. The first group comes
    // after 1000 ms; a delay d runs at the first 16 ms step after d. Easy
    // spreads the delays over (4000 + 8000) / 2 to 8000 + 6000 ms and draws a
    // big group twice; medium and hard may use a coming shift's interval and
    // sizes (hard: the third coming one, 10 to 12 s).
    struct Case {
        int difficulty;
        int lives;
        Rows spawns;
    } cases[] = {
        {0, 5, {{11, 1, 2, 1008}, {8, 1, 1, 12800}, {11, 1, 2, 20960}, {11, 1, 1, 27488}, {8, 0, 4, 37120}}},
        {1, 4, {{11, 1, 3, 1008}, {8, 0, 2, 5168}, {11, 0, 4, 10384}, {8, 0, 3, 16208}, {11, 0, 3, 22416}}},
        {2, 3, {{11, 1, 3, 1008}, {8, 0, 2, 12096}, {11, 0, 4, 23712}, {8, 0, 3, 29536}, {11, 0, 3, 35744}}},
    };
    for (const Case& c : cases) {
        EndlessWorld world;
        auto stage = world.Stage(c.difficulty);
        EXPECT_EQ(stage->getLives(), c.lives);
        world.Run(38000);
        EXPECT_EQ(spawnRows(*stage), c.spawns) << "difficulty " << c.difficulty;
        // Five kinds in the first shift's bag: all drawn, none left.
        EXPECT_TRUE(stage->getCustomerBag().empty()) << c.difficulty;
        // Each group carries its kind's patience and its own copy of the requests.
        const auto& groups = stage->mCustomerGroups;
        ASSERT_EQ(groups.size(), 5u);
        EXPECT_NE(groups.front()->getRequests().front(), (*std::next(groups.begin(), 2))->getRequests().front());
    }
}

TEST(EndlessSpawns, DelaysAndSizesFollowTheDifficulty)
{
    // Draws made directly on the first shift (4-8 s, 1-4 guests), with the
    // coming shifts 5000 (2-6 s, 2-3), 8000, 12000 (10-12 s, 3) and 20000.
    struct Case {
        int difficulty;
        int minDelay, maxDelay;
        bool seesThirdShift;  // a delay of 10 s or more, a size from "3,3"
    } cases[] = {{0, 6000, 14000, false}, {1, 2000, 8000, false}, {2, 2000, 12000, true}};
    for (const Case& c : cases) {
        EndlessWorld world;
        auto stage = world.Stage(c.difficulty);
        int lo = 1 << 30, hi = 0, longDelays = 0;
        for (int i = 0; i < 400; ++i) {
            const int d = stage->getNextTimeSpawn();
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            longDelays += d >= 10000 && d <= 12000;
        }
        EXPECT_GE(lo, c.minDelay) << c.difficulty;
        EXPECT_LE(hi, c.maxDelay) << c.difficulty;
        EXPECT_LT(lo, c.minDelay + 500) << c.difficulty;
        EXPECT_GT(hi, c.maxDelay - 500) << c.difficulty;
        if (c.seesThirdShift) {
            EXPECT_GT(longDelays, 50);
        }

        // Five big groups in the hotel: new groups have two guests at most.
        for (int i = 0; i < 5; ++i)
            stage->mCustomerGroups.push_back(group(*stage, CUSTOMER_TOURIST, 3));
        EXPECT_EQ(stage->getCountBigGroupCustomers(), 5);
        for (int i = 0; i < 100; ++i)
            EXPECT_LE(stage->getRandomCountCustomer(), 2) << c.difficulty;
        stage->mCustomerGroups.clear();
    }

    // Easy draws a big group a second time: small groups win clearly more
    // often than the half of a single draw from 1-4.
    EndlessWorld world;
    auto easy = world.Stage(0);
    int small = 0;
    for (int i = 0; i < 1000; ++i)
        small += easy->getRandomCountCustomer() <= 2;
    EXPECT_GT(small, 680);
    EXPECT_LT(small, 820);
}

TEST(EndlessSpawns, ColoursFollowTheVenue)
{
    struct Case {
        int venue;
        int most;
    } cases[] = {{1, 1}, {2, 2}, {4, 3}};
    for (const Case& c : cases) {
        EndlessWorld world(c.venue);
        auto stage = world.Stage(0);
        std::vector<int> seen(5, 0);
        for (int i = 0; i < 300; ++i)
            ++seen.at(stage->getRandomCustomerColor());
        for (int colour = 0; colour < 5; ++colour)
            EXPECT_EQ(seen[colour] > 0, colour <= c.most) << "venue " << c.venue << " colour " << colour;
    }
}

TEST(EndlessShifts, TheBagHoldsTheKindsOfTheShiftsInPlay)
{
    // After the second shift starts (HUNGRYMAN 2), with shifts 8000
    // (YOUNGLADIES 0), 12000 (FITFAN 6), 20000 (CLOWN 8) still to come.
    struct Case {
        int difficulty;
        std::vector<int> second, third;
    } cases[] = {
        {0, {2}, {0}},
        {1, {2, 0}, {0, 6}},
        {2, {2, 8}, {0}},  // the third coming shift only while more than two are left
    };
    for (const Case& c : cases) {
        EndlessWorld world;
        auto stage = world.Stage(c.difficulty);
        stage->goNextLevel();
        EXPECT_EQ(bag(*stage), c.second) << c.difficulty;
        stage->goNextLevel();
        EXPECT_EQ(bag(*stage), c.third) << c.difficulty;
    }

    // A drawn kind leaves the bag until a group of that kind leaves the hotel.
    EndlessWorld world;
    auto stage = world.Stage(0);
    stage->goNextLevel();
    EXPECT_EQ(stage->getRandomCustomerType(), CUSTOMER_HUNGRYMAN);
    EXPECT_EQ(stage->getRandomCustomerType(), CUSTOMER_NONE);
    auto leaving = group(*stage, CUSTOMER_HUNGRYMAN, 2);
    leaving->setPatience(6);
    stage->mCustomerGroups.push_back(leaving);
    stage->removeCustomerGroup(leaving);
    EXPECT_EQ(bag(*stage), std::vector<int>{2});
    EXPECT_EQ(stage->getLostGroups(), 0);
}

TEST(EndlessShifts, TheScoreAdvancesOneShiftAtATime)
{
    EndlessWorld world;
    auto stage = world.Stage(1);
    EXPECT_EQ(stage->getShiftNumber(), 1);
    struct Step {
        int points;
        int score, goal, shift;
    } steps[] = {
        {2999, 2999, 3000, 1},
        {3501, 6500, 5000, 2},   // past two goals: one shift per new score
        {1, 6501, 8000, 3},
        {5499, 12000, 12000, 4},
        {0, 12000, 20000, 5},    // a score of 0 points still checks the goal
        {8000, 20000, 30000, 6}, // after the last shift the goal grows by 10000,
        {10000, 30000, 40000, 7},// and the HUD's shift number goes on
    };
    for (const Step& s : steps) {
        stage->setScore(ZI50::TVec2(100, 300), s.points, 0, ZI50::str(), ZI50::TColor(1, 1, 1, 1));
        EXPECT_EQ(stage->mScore, s.score);
        EXPECT_EQ(stage->mGoal, s.goal) << "score " << s.score;
        EXPECT_EQ(stage->getCurrentShift()->goal, s.goal);
        EXPECT_EQ(stage->getShiftNumber(), s.shift) << "score " << s.score;
    }
}

TEST(EndlessSpawns, TooManyWaitingGroupsHoldTheNextSpawnBack)
{
    EndlessWorld world;
    auto stage = world.Stage(1);
    world.Run(1100);
    ASSERT_EQ(stage->spawns.size(), 1u);
    std::shared_ptr<KCustomersQueue> queue = stage->getCustomerQueue();
    ASSERT_TRUE(queue);
    std::vector<std::shared_ptr<KCustomerGroup>> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(group(*stage, CUSTOMER_CLOWN, 1));
        queue->addToRetry(waiting.back());
    }
    stage->sendMessageSpawnNextCustomer(0);
    EXPECT_TRUE(stage->isSpawnPending());
    world.Run(2000);
    EXPECT_TRUE(stage->isSpawnPending());

    // Three waiting: the next logic step schedules the spawn without delay.
    queue->removeFromRetry(waiting.front());
    world.Run(16);
    EXPECT_FALSE(stage->isSpawnPending());
    const size_t before = stage->spawns.size();
    world.Run(32);
    EXPECT_GT(stage->spawns.size(), before);
}

TEST(EndlessBundle, TheFirstHotelsShiftsGiveEveryKindItsGuestData)
{
    EndlessWorld world(1, nullptr);
    const std::string levels = gamerun::kBundle + "/assets";
    ZI50::TFile::ScanFolderForResources(ZI50::str(levels.c_str()), ZI50::str("."));
    auto stage = world.Stage(2);
    ASSERT_TRUE(stage->getCurrentShift());
    EXPECT_EQ(stage->getShifts().size() + 1, 5u);
    std::shared_ptr<KLoadLevel> loader = stage->getLoadLevel();
    int previous = 0;
    std::vector<std::shared_ptr<tLevelEndless>> shifts{stage->getCurrentShift()};
    shifts.insert(shifts.end(), stage->getShifts().begin(), stage->getShifts().end());
    for (const auto& shift : shifts) {
        EXPECT_GT(shift->goal, previous);
        previous = shift->goal;
        EXPECT_LE(shift->spawnTime.x, shift->spawnTime.y);
        EXPECT_GE(shift->groupSize.x, 1);
        for (customersGroup_t kind : shift->customerTypes) {
            std::shared_ptr<customerDataLoad> data = loader->getCustomerData(kind);
            ASSERT_TRUE(data) << "kind " << kind;
            EXPECT_GT(data->count, 0);
            EXPECT_FALSE(data->requests.empty());
        }
    }
}

} // namespace
