// Board positions: the screen point of a location over flat, rising and
// falling wall runs, gaps, shared end columns, the clamps at both ends; the
// angle lookup and clipping of the topology; first and last columns and
// asset paths by venue.
#include "board_fixture.h"

using boardtest::BoardTest;

namespace {
const float kColumn = 10.0f * 1.28f;  // 12.8
const float kStep = 3.0f * 1.28f;     // 3.84
const float kFloor = 154.0f;          // round(120 x 1.28)

struct WallRun { int from, to; angles_t angle; };
struct PositionCase
{
    const char* what;
    std::vector<WallRun> runs;
    int floor, column;
    float x, y;
    float tolerance = 0.01f;  // sums of 12.8 drift a little over long walks
};
} // namespace

TEST_F(BoardTest, PositionsWalkTheWallRuns)
{
    const PositionCase cases[] = {
        {"top floor, first column", {{0, 79, ANGLE_HORIZONTAL}}, 3, 0, 0, 0},
        {"one column per 10 units", {{0, 79, ANGLE_HORIZONTAL}}, 3, 5, 5 * kColumn, 0},
        {"floors 154 apart, lobby lowest", {{0, 79, ANGLE_HORIZONTAL}}, 0, 5, 5 * kColumn, 3 * kFloor},
        {"clamped 10 past the last run", {{0, 79, ANGLE_HORIZONTAL}}, 3, 100, 89 * kColumn, 0},
        {"runs on past the last run", {{0, 79, ANGLE_HORIZONTAL}}, 2, 85, 85 * kColumn, kFloor},
        {"negative columns go left", {{0, 79, ANGLE_HORIZONTAL}}, 3, -3, -3 * kColumn, 0},
        {"rising run starts below the floor line", {{0, 10, ANGLE_RISING}}, 3, 0, 0, 10 * kStep},
        {"rising run ends on it", {{0, 10, ANGLE_RISING}}, 3, 10, 10 * kColumn, 0},
        {"falling run goes down", {{0, 10, ANGLE_FALLING}}, 1, 5, 5 * kColumn, 2 * kFloor + 5 * kStep},
        {"falling then flat keeps the drop",
         {{0, 9, ANGLE_FALLING}, {10, 79, ANGLE_HORIZONTAL}}, 3, 15, 15 * kColumn, 10 * kStep},
        {"gap between runs", {{0, 10, ANGLE_HORIZONTAL}, {20, 30, ANGLE_HORIZONTAL}}, 3, 15, 0, 0},
        {"before a first run that starts late", {{5, 79, ANGLE_HORIZONTAL}}, 3, 2, 0, 0},
        {"second run follows on without the gap",
         {{0, 10, ANGLE_HORIZONTAL}, {20, 30, ANGLE_HORIZONTAL}}, 3, 20, 11 * kColumn, 0},
        {"shared end column counted in both runs (at it)",
         {{0, 10, ANGLE_HORIZONTAL}, {10, 20, ANGLE_HORIZONTAL}}, 3, 10, 10 * kColumn, 0},
        {"shared end column counted in both runs (after it)",
         {{0, 10, ANGLE_HORIZONTAL}, {10, 20, ANGLE_HORIZONTAL}}, 3, 11, 12 * kColumn, 0},
        {"unknown angle is a zero-width step", {{0, 10, (angles_t)3}}, 3, 5, 0, 0},
        {"negative column inside a run that starts further left", {{-5, 79, ANGLE_HORIZONTAL}}, 3, -3,
         2 * kColumn, 0},
        {"wild negative column stays bounded", {{0, 79, ANGLE_HORIZONTAL}}, 3, -2000000000, -1000 * kColumn, 0, 1.0f},
        {"empty topology", {}, 2, 5, 0, 0},
    };
    for (const PositionCase& c : cases) {
        makeBoard(1);
        for (const WallRun& r : c.runs)
            map->addTopologyRange(r.from, r.to, r.angle);
        const ZI50::TVec2 p = map->calculatePosition(c.floor, c.column);
        EXPECT_NEAR(p.x, c.x, c.tolerance) << c.what;
        EXPECT_NEAR(p.y, c.y, c.tolerance) << c.what;
    }
}

// Points are remembered once read: a run added after a read changes what the
// same location gives (and each floor keeps its own point).
TEST_F(BoardTest, APointReadBeforeTheRunsChangeFollowsThem)
{
    map->addTopologyRange(0, 9, ANGLE_FALLING);
    EXPECT_NEAR(map->calculatePosition(3, 15).y, 15 * kStep, 0.01f);  // falls on past its end
    EXPECT_NEAR(map->calculatePosition(2, 15).y, kFloor + 15 * kStep, 0.01f);
    map->addTopologyRange(10, 79, ANGLE_HORIZONTAL);
    EXPECT_NEAR(map->calculatePosition(3, 15).y, 10 * kStep, 0.01f);  // flat after the tenth column
    EXPECT_NEAR(map->calculatePosition(2, 15).y, kFloor + 10 * kStep, 0.01f);
    EXPECT_NEAR(map->calculatePosition(3, 15).x, 15 * kColumn, 0.01f);
}

TEST_F(BoardTest, AngleLookupAndClippedRunsFollowTheListOrder)
{
    map->addTopologyRange(0, 20, ANGLE_RISING);
    map->addTopologyRange(21, 50, ANGLE_HORIZONTAL);
    map->addTopologyRange(40, 79, ANGLE_FALLING);  // overlaps: the first run wins

    EXPECT_EQ(map->getAngleForColumn(0), ANGLE_RISING);
    EXPECT_EQ(map->getAngleForColumn(45), ANGLE_HORIZONTAL);
    EXPECT_EQ(map->getAngleForColumn(60), ANGLE_FALLING);
    EXPECT_EQ(map->getAngleForColumn(95), ANGLE_HORIZONTAL);

    const std::list<map_ranges_t> expected{{15, 20, ANGLE_RISING}, {21, 45, ANGLE_HORIZONTAL},
                                           {40, 45, ANGLE_FALLING}};
    EXPECT_EQ(map->getSubTopology(15, 45), expected);
    EXPECT_EQ(map->getSubTopology(45, 15), expected);
    EXPECT_EQ(map->getSubTopology(30, 30), (std::list<map_ranges_t>{{30, 30, ANGLE_HORIZONTAL}}));
    EXPECT_TRUE(map->getSubTopology(90, 100).empty());
}

TEST_F(BoardTest, ColumnOfAScreenCoordinateTruncatesTowardZero)
{
    EXPECT_EQ(map->getLocXGrid(0, 0), 0);
    EXPECT_EQ(map->getLocXGrid(3, 25), 1);    // 25 / 12.8
    EXPECT_EQ(map->getLocXGrid(1, 128), 10);
    EXPECT_EQ(map->getLocXGrid(2, -20), -1);  // not -2
}

TEST_F(BoardTest, FirstAndLastColumnsDependOnVenueAndFloor)
{
    struct Case { int venue; int first[4]; int last[4]; };
    const Case cases[] = {
        {1, {0, 21, 0, 0}, {80, 80, 80, 80}},
        {2, {0, 28, 28, 0}, {80, 80, 80, 80}},
        {3, {0, 0, 0, 0}, {80, 50, 50, 80}},
        {4, {0, 28, 28, 0}, {80, 80, 80, 80}},
        {5, {0, 0, 0, 0}, {80, 39, 51, 80}},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        for (int floor = 0; floor < 4; ++floor) {
            EXPECT_EQ(map->getFirstColumn(floor), c.first[floor]) << "venue " << c.venue << " floor " << floor;
            EXPECT_EQ(map->getLastColumn(floor), c.last[floor]) << "venue " << c.venue << " floor " << floor;
        }
    }
}

TEST_F(BoardTest, AssetPathsTakeTheVenueAndTheUpgradedDoors)
{
    makeBoard(3);
    EXPECT_STREQ(map->getPathAssetMap("floor.xml").c_str(), "hotel/map/venue3/floor.xml");
    EXPECT_STREQ(map->getPathAssetMap("doors/anim_door_hor.xml").c_str(), "hotel/map/venue3/doors/anim_door_hor.xml");
    map->setWallLevel(1);
    EXPECT_STREQ(map->getPathAssetMap("doors/anim_door_hor.xml").c_str(),
                 "hotel/map/venue3/upgrade_doors/anim_door_hor.xml");
    EXPECT_STREQ(map->getPathAssetMap("elevator/doors/x").c_str(), "hotel/map/venue3/elevator/doors/x");
    map->setWallLevel(2);
    EXPECT_STREQ(map->getPathAssetMap("doors/anim_door_hor.xml").c_str(), "hotel/map/venue3/doors/anim_door_hor.xml");

    // Without a stage the board's own venue holds.
    KMap alone(false);
    EXPECT_STREQ(alone.getPathAssetMap("wall.xml").c_str(), "hotel/map/venue1/wall.xml");
}

// The baked decor of a turning corridor is bent strip by strip: every
// column's point must lie on its strip's slanted line, so doors, posts and
// feet stand on the bent floor wherever the runs turn.
TEST_F(BoardTest, BentDecorFollowsEveryColumnOfTheRuns)
{
    const std::vector<std::vector<WallRun>> topologies = {
        {{0, 65, ANGLE_HORIZONTAL}, {66, 79, ANGLE_RISING}},
        {{0, 40, ANGLE_HORIZONTAL}, {41, 50, ANGLE_RISING}, {51, 79, ANGLE_HORIZONTAL}},
        {{0, 12, ANGLE_RISING}, {13, 79, ANGLE_HORIZONTAL}},
        {{0, 30, ANGLE_HORIZONTAL}, {31, 45, ANGLE_FALLING}, {46, 79, ANGLE_RISING}},
    };
    for (const std::vector<WallRun>& runs : topologies) {
        makeBoard(2);
        for (const WallRun& r : runs)
            map->addTopologyRange(r.from, r.to, r.angle);
        ASSERT_TRUE(map->hasWallBends());
        const std::vector<KMap::TWallBend> bends = map->getWallBends();
        ASSERT_EQ(bends.size(), runs.size());
        for (int column = 0; column <= 85; ++column) {
            const ZI50::TVec2 p = map->calculatePosition(1, column);
            size_t strip = 0;
            while (strip + 1 < bends.size() && bends[strip + 1].x <= p.x + 0.01f)
                ++strip;
            const float onStrip = bends[strip].y + bends[strip].slope * (p.x - bends[strip].x);
            EXPECT_NEAR(p.y - 2 * kFloor, onStrip, 0.05f) << "column " << column << " of run set " << runs.size();
        }
    }
    makeBoard(2);
    map->addTopologyRange(0, 79, ANGLE_HORIZONTAL);
    map->addTopologyRange(80, 80, ANGLE_HORIZONTAL);
    EXPECT_FALSE(map->hasWallBends());
}

// The platform's texture refresh (the rebuild registry) reaches every board
// that draws baked: a turned board that keeps its layers (the shop's, the
// intro's) as well as a static one; a straight live board needs none, and a
// board gone leaves the registry.
TEST_F(BoardTest, BoardsThatDrawBakedAreRebuiltWhenTexturesAreLost)
{
    struct Case
    {
        bool staticMode;
        angles_t turn;
        bool rebuilt;
    } cases[] = {
        {false, ANGLE_RISING, true},
        {false, ANGLE_HORIZONTAL, false},
        {true, ANGLE_HORIZONTAL, true},
        {true, ANGLE_RISING, true},
    };
    for (const Case& c : cases) {
        stage->removeEntity(map);
        map = std::make_shared<KMap>(c.staticMode);
        stage->addEntity(map);
        map->init();
        map->addTopologyRange(0, 65, ANGLE_HORIZONTAL);
        map->addTopologyRange(66, 79, c.turn);
        map->reorderSpritesLayers();
        KMap* board = map.get();
        EXPECT_EQ(KResourceBuildingListener::getInstance()->hasListener(board), c.rebuilt)
            << "static " << c.staticMode << ", angle " << c.turn;
        stage->removeEntity(map);
        map.reset();
        EXPECT_FALSE(KResourceBuildingListener::getInstance()->hasListener(board)) << "gone";
    }
    makeBoard(1);
}
