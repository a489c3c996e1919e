// Blocked positions: the newest entry answers, changes apply to every entry
// at a location, the between-tests are strict, the nearest block is found
// from either side, guards are told from vase water, and the stage can
// refuse a block.
#include "board_fixture.h"

using boardtest::BoardTest;

// Each test places obstacles on the fixture's fresh board by floor and column, then asks the board
// about single locations or stretches between two columns. One location can hold several entries,
// and most of the checks turn on whether an answer comes from one entry or from all of them. The
// stage has a say as well: its isOlviBloqued answer decides whether a new block may stay.
TEST_F(BoardTest, TwoEntriesAtOneLocation)
{
    EXPECT_TRUE(map->setBlockedPosition(1, 10, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {}));
    EXPECT_TRUE(map->setBlockedPosition(1, 10, OBSTACLE_GUARD, ZI50::TVec2(0, 0), {}));
    // The water was placed first and the guard second, so the guard is the answer.
    EXPECT_EQ(map->getObstacleType(1, 10), OBSTACLE_GUARD);
    EXPECT_EQ(map->getObstacleType(1, 11), OBSTACLE_NONE);

    map->addCharacterBlocked(1, 10);
    map->addCharacterBlocked(1, 10);
    map->addCharacterBlocked(1, 11);  // nothing there: nothing counted
    // Two calls give 2 and not 4, although two entries stand here: the count is not summed over
    // the entries.
    EXPECT_EQ(map->getCountCharacterBlocked(1, 10), 2);
    EXPECT_EQ(map->getCountCharacterBlocked(1, 11), 0);
    // One call removes both entries, which is why the whole list is empty afterwards.
    map->removeBlockedPosition(1, 10);
    EXPECT_FALSE(map->isBlockedPosition(1, 10));
    EXPECT_TRUE(map->getBlockedPositions().empty());
    map->removeBlockedPosition(1, 10);  // nothing left: nothing happens
}

TEST_F(BoardTest, StretchesAreStrictAndPerFloor)
{
    map->setBlockedPosition(2, 10, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    struct Case { int floor, a, b; bool blocked; int nearest; };
    // The only block is at column 10 of floor 2. From 5 to 20 it lies inside the stretch; from 10
    // to 20 it is an end and does not count. A nearest column of -1 means that none was found.
    const Case cases[] = {
        {2, 5, 20, true, 10}, {2, 20, 5, true, 10}, {2, 10, 20, false, -1}, {2, 5, 10, false, -1},
        {2, 11, 20, false, -1}, {1, 5, 20, false, -1}, {3, 5, 20, false, -1}, {2, 10, 10, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map->isBlockedStrech(c.floor, c.a, c.b), c.blocked) << c.floor << ":" << c.a << "-" << c.b;
        EXPECT_EQ(map->getColumnBlockedStrech(c.floor, c.a, c.b), c.nearest) << c.floor << ":" << c.a << "-" << c.b;
    }
    // Column 12 is added before 8, yet 8 is nearest coming from 5 and 12 coming from 20, so the
    // direction of the stretch decides and not the order of adding.
    map->removeBlockedPosition(2, 10);
    map->setBlockedPosition(2, 12, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    map->setBlockedPosition(2, 8, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    EXPECT_EQ(map->getColumnBlockedStrech(2, 5, 20), 8);
    EXPECT_EQ(map->getColumnBlockedStrech(2, 20, 5), 12);
}

TEST_F(BoardTest, GuardsAreFoundPastVaseWater)
{
    map->setBlockedPosition(0, 15, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    // The water at 15 does lie between 10 and 20, but only a guard counts for this question.
    EXPECT_FALSE(map->isColumnBlockedByGuard(0, 10, 20));
    EXPECT_FALSE(map->getBlockingGuard());

    // Seen from column 10 the guard at 18 stands behind the water at 15, so the search must not
    // stop at the first obstacle.
    EXPECT_TRUE(map->setBlockedPosition(0, 18, OBSTACLE_GUARD, ZI50::TVec2(0, 0), {}));
    EXPECT_TRUE(map->isColumnBlockedByGuard(0, 10, 20));
    EXPECT_FALSE(map->isColumnBlockedByGuard(0, 18, 30));  // strict
    EXPECT_FALSE(map->isColumnBlockedByGuard(1, 10, 20));  // other floor
}

TEST_F(BoardTest, WaitingGroupsAreListedAtTheBlock)
{
    map->setBlockedPosition(1, 10, OBSTACLE_GUARD, ZI50::TVec2(0, 0), {});
    map->setBlockedPosition(1, 10, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    EXPECT_TRUE(map->getCustomersGroupBlocked(1, 10).empty());
    // Only the number of groups matters here, so null stands for each. The same value added twice
    // counts twice.
    map->addCustomerGroupBlock(1, 10, nullptr);
    map->addCustomerGroupBlock(1, 10, nullptr);
    // Both entries hold the two groups, yet the answer is 2 and not 4: the lists are not joined.
    EXPECT_EQ(map->getCustomersGroupBlocked(1, 10).size(), 2u);
    for (const hotel_location_t& entry : map->getBlockedPositions())
        EXPECT_EQ(entry.groupsBlocked.size(), 2u);  // on every entry there
    EXPECT_TRUE(map->getCustomersGroupBlocked(1, 11).empty());
}

TEST_F(BoardTest, StageCanRefuseABlockThatShutsTheHeroineIn)
{
    map->setBlockedPosition(1, 10, OBSTACLE_GUARD, ZI50::TVec2(0, 0), {});
    // The refusal is switched on only after the guard is in place, so it meets a location that
    // already has an entry.
    stage->refuseBlocks = true;
    EXPECT_FALSE(map->setBlockedPosition(1, 10, OBSTACLE_JAR_WATER, ZI50::TVec2(5, 5), {}));
    // Every entry at that location is taken back, the older one too.
    EXPECT_FALSE(map->isBlockedPosition(1, 10));
    stage->refuseBlocks = false;
    // The same call succeeds once the stage agrees, so a refusal leaves nothing behind that bars
    // the location.
    EXPECT_TRUE(map->setBlockedPosition(1, 10, OBSTACLE_JAR_WATER, ZI50::TVec2(5, 5), {}));
}
