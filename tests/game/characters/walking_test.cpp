// A walking character on the small board in 16 ms steps: the directions it
// takes over flat, rising and falling wall runs, its speed along each, the
// arrival window, feet and first-floor offsets, turning offsets, mirroring,
// stopping between columns, and walks that start where they end.
#include "characters_fixture.h"
#include <cmath>

using chartest::CharacterTest;
using chartest::Walker;

namespace {
// The direction states a walk goes through, without repeats.
struct Trace
{
    // Drops a direction equal to the last one noted, so a run met again later appears again:
    // right, up, right, down keeps both rights.
    std::vector<int> directions;
    float fastest = 0;   // longest move in one step, pixels
    float slowest = 1e9; // shortest move in one walking step
};
} // namespace

class WalkingTest : public CharacterTest
{
protected:
    // Samples the direction before each step, so the one walkTo sets at once is noted and the idle
    // state after the arrival is not. 3000 steps without an arrival end the loop silently: callers
    // check arrivals themselves.
    Trace walk(const std::shared_ptr<Walker>& w, float floor, float column)
    {
        Trace trace;
        const int before = w->arrivals;
        w->walkTo(ZI50::TVec2(floor, column), false, ZI50::TVec2(-1, -1), true);
        ZI50::TVec2 last = w->getLocationSprite();
        for (int i = 0; i < 3000 && w->arrivals == before; ++i) {
            const int d = w->getDirection();
            if (trace.directions.empty() || trace.directions.back() != d)
                trace.directions.push_back(d);
            steps(1);
            const ZI50::TVec2 p = w->getLocationSprite();
            const float moved = (p - last).Length();
            // Skips the arriving step: the character is idle by then, and its snap onto the column
            // would distort the measured extremes.
            if (w->getDirection() != KCharacter::kDirIdle && moved > 0) {
                trace.fastest = std::max(trace.fastest, moved);
                trace.slowest = std::min(trace.slowest, moved);
            }
            last = p;
        }
        return trace;
    }
};

TEST_F(WalkingTest, FollowsEveryWallRunAtItsSpeedAndArrivesOnTheColumn)
{
    const float speed = 0.3f * kGameScreenScale;
    auto w = addWalker(1, 5, speed);
    Trace right = walk(w, 1, 75);
    EXPECT_EQ(right.directions, (std::vector<int>{KCharacter::kDirRight, KCharacter::kDirRightUp,
                                                  KCharacter::kDirRight, KCharacter::kDirRightDown}));
    EXPECT_EQ(w->arrivals, 1);
    EXPECT_EQ(w->getDirection(), KCharacter::kDirIdle);
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(1, 75));
    EXPECT_EQ(w->getLocationSprite(), w->getMapLocation(ZI50::TVec2(1, 75))) << "snapped onto the column";
    // Every step covers speed x 16 ms, on slopes as on the flat.
    EXPECT_NEAR(right.fastest, speed * 16, 0.01f);
    // The same bound on the longest and the shortest move leaves no room for variation: 0.384
    // px/ms x 16 ms = 6.144 pixels.
    EXPECT_NEAR(right.slowest, speed * 16, 0.01f);

    // The way back meets the same wall runs in reverse, and the last run, which fell to the right,
    // now rises to the left.
    Trace left = walk(w, 1, 5);
    EXPECT_EQ(left.directions, (std::vector<int>{KCharacter::kDirLeftUp, KCharacter::kDirLeft,
                                                 KCharacter::kDirLeftDown, KCharacter::kDirLeft}));
    EXPECT_EQ(w->arrivals, 2);
    EXPECT_EQ(w->getLocationSprite(), w->getMapLocation(ZI50::TVec2(1, 5)));
}

TEST_F(WalkingTest, TakesAsLongAsTheDistanceAtItsSpeed)
{
    // 50 flat columns of 12.8 pixels at 0.384 px/ms: 1667 ms, less the
    // last 9 pixels of the arrival window, give or take the step that ends it.
    map->addTopologyRange(80, 200, ANGLE_HORIZONTAL);
    auto w = addWalker(2, 90);
    w->walkTo(ZI50::TVec2(2, 140), false, ZI50::TVec2(-1, -1), true);
    const int start = now();
    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }));
    // (50 x 12.8 - 9) / 0.384 = 1643 ms; the tolerance of 32 ms is two steps.
    const float expected = (50 * KMap::TOPOLOGY_SIZE_COLUMN - 9) / (0.3f * kGameScreenScale);
    EXPECT_NEAR((float)(now() - start), expected, 32.0f);
}

TEST_F(WalkingTest, ArrivalWindowIsNinePixels)
{
    struct Case
    {
        float dx;
        bool arrives;
    } cases[] = {{9, true}, {-9, true}, {10, false}, {-10, false}, {0, true}};
    for (const Case& c : cases) {
        auto w = addWalker(0, 5);
        // The sprite is set dx pixels short of column 8 while the grid location already says 8, so
        // what is measured is the pixel distance. At 9 the walk ends inside walkTo; at 10 it has
        // to start.
        w->setLocationSprite(w->getMapLocation(ZI50::TVec2(0, 8)) - ZI50::TVec2(c.dx, 0));
        w->setLocationGrid(ZI50::TVec2(0, 8));
        w->walkTo(ZI50::TVec2(0, 8), false, ZI50::TVec2(-1, -1), true);
        EXPECT_EQ(w->arrivals == 1, c.arrives) << "dx " << c.dx;
        EXPECT_EQ(w->getDirection() == KCharacter::kDirIdle, c.arrives) << "dx " << c.dx;
        stage->removeEntity(w);
    }
}

TEST_F(WalkingTest, AWalkToWhereItStandsEndsInsideTheCall)
{
    auto w = addWalker(2, 30);
    w->walkTo(ZI50::TVec2(2, 30), false, ZI50::TVec2(-1, -1), true);
    EXPECT_EQ(w->arrivals, 1);
    // From a given start: the route is planned from there, not from here.
    w->walkTo(ZI50::TVec2(2, 30), false, ZI50::TVec2(0, 12), true);
    // Still 1, though it stands on the target: from (0, 12) the way to floor 2 needs a ride, so a
    // route remains.
    EXPECT_EQ(w->arrivals, 1);
    EXPECT_FALSE(w->getRoute().empty()) << "planned from floor 0";
}

TEST_F(WalkingTest, FeetSitByWallAngleAndFloorZeroByVenue)
{
    auto w = addWalker(1, 5);
    w->mFootOffsets[0] = ZI50::TVec2(0, 100);
    w->mFootOffsets[1] = ZI50::TVec2(0, 107);
    w->mFootOffsets[2] = ZI50::TVec2(0, 112);
    EXPECT_EQ(w->getMapLocation(ZI50::TVec2(1, 5)), map->calculatePosition(1, 5) + ZI50::TVec2(0, 100));
    EXPECT_EQ(w->getMapLocation(ZI50::TVec2(1, 25)), map->calculatePosition(1, 25) + ZI50::TVec2(0, 107));
    EXPECT_EQ(w->getMapLocation(ZI50::TVec2(1, 65)), map->calculatePosition(1, 65) + ZI50::TVec2(0, 112));

    // Units scale by 1.28 and round to whole pixels: 20 gives 25.6, so 26, and 30 gives 38.4, so
    // 38.
    const float extra[] = {0, 26, 64, 26, 38};  // 0, 20, 50, 20, 30 units
    for (int venue = 1; venue <= 5; ++venue) {
        stage->mVenue = venue;
        EXPECT_EQ(w->getMapLocation(ZI50::TVec2(0, 5)).y, map->calculatePosition(0, 5).y + 100 + extra[venue - 1])
            << "venue " << venue;
        EXPECT_EQ(w->getMapLocation(ZI50::TVec2(1, 5)).y, map->calculatePosition(1, 5).y + 100);
    }
    // Without a board every point is the origin.
    stage->mMap.reset();
    EXPECT_EQ(w->getMapLocation(ZI50::TVec2(1, 5)), ZI50::TVec2(0, 0));
}

TEST_F(WalkingTest, TurningMovesTheSpriteByTheOffsetsAndKeepsARunningAnimation)
{
    auto w = addWalker(1, 50);
    w->mSpriteOffsets[KCharacter::kDirRight] = ZI50::TVec2(3, -2);
    w->mSpriteOffsets[KCharacter::kDirLeft] = ZI50::TVec2(-5, 1);
    const ZI50::TVec2 start = w->getLocationSprite();
    w->setWalkRight();
    EXPECT_EQ(w->getLocationSprite(), start + ZI50::TVec2(3, -2));
    w->setWalkRight();
    EXPECT_EQ(w->log, (std::vector<std::string>{"side>"})) << "the same direction restarts nothing";
    w->setWalkLeft();
    // The old offset is taken off before the new one goes on: the sprite moves by (-8, 3) from its
    // place for right. If offsets added up, it would drift with each turn.
    EXPECT_EQ(w->getLocationSprite(), start + ZI50::TVec2(-5, 1));
    w->setWalkIdle();
    EXPECT_EQ(w->getLocationSprite(), start);
    w->setWalkIdle();
    EXPECT_EQ(w->log, (std::vector<std::string>{"side>", "side<", "idle", "idle"}))
        << "idle restarts the idle animation";
    w->mIdleLocked = true;
    w->setWalkLeft();
    w->setWalkIdle();
    EXPECT_EQ(w->getDirection(), KCharacter::kDirLeft) << "idle is locked";
}

TEST_F(WalkingTest, MirroringFollowsTheDirection)
{
    auto w = addWalker(1, 50);
    auto flipped = [&] { return (w->getAnim()->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0; };
    const struct
    {
        void (KCharacter::*turn)();
        // Not simply true for left: the walks right-up and left-down are mirrored, right-down and
        // left-up are not.
        bool mirrored;
    } cases[] = {{&KCharacter::setWalkLeft, true},       {&KCharacter::setWalkRight, false},
                 {&KCharacter::setWalkRightUp, true},    {&KCharacter::setWalkRightDown, false},
                 {&KCharacter::setWalkLeftDown, true},   {&KCharacter::setWalkLeftUp, false}};
    for (const auto& c : cases) {
        (w.get()->*c.turn)();
        EXPECT_EQ(flipped(), c.mirrored);
        EXPECT_EQ(w->isFlipped(), c.mirrored);
    }
    // Sets the state rather than toggling it: the last case, left-up, ended unmirrored, and two
    // calls with true leave it mirrored.
    w->flipAnim(true);
    w->flipAnim(true);
    EXPECT_TRUE(flipped()) << "mirrored once";
    w->flipAnim(false);
    EXPECT_FALSE(flipped());
}

TEST_F(WalkingTest, StopWalkSnapsTheColumnUnderTheSprite)
{
    auto w = addWalker(1, 5);
    w->walkTo(ZI50::TVec2(1, 15), false, ZI50::TVec2(-1, -1), true);
    // 9 steps cover 55.3 pixels, about 4.3 of the 10 columns, so it stops between two columns.
    steps(9);
    const ZI50::TVec2 at = w->getLocationSprite();
    w->stopWalk();
    EXPECT_EQ(w->getDirection(), KCharacter::kDirIdle);
    EXPECT_EQ(w->getLocationSprite(), at) << "the sprite does not move";
    // The cast cuts off the fraction: x = 120 gives 9.375, so column 9.
    const float column = (float)(int)(at.x / KMap::TOPOLOGY_SIZE_COLUMN);
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(1, column));
    // The destination moves to that column as well, so nothing of the old walk is left to resume,
    // and a stop does not count as an arrival.
    EXPECT_EQ(w->getDestination(), ZI50::TVec2(1, column));
    steps(10);
    EXPECT_EQ(w->getLocationSprite(), at);
    EXPECT_EQ(w->arrivals, 0);
}

TEST_F(WalkingTest, AFastCharacterDoesNotWalkPastItsTarget)
{
    // 40 pixels a step: wider than the arrival window.
    auto w = addWalker(1, 5, 2.5f);
    // 12 columns are 153.6 pixels, no multiple of 40: whole steps stand at 120 and then 160. The
    // arrival has to put it on the column's exact point.
    w->walkTo(ZI50::TVec2(1, 17), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }, 200));
    EXPECT_EQ(w->getLocationSprite(), w->getMapLocation(ZI50::TVec2(1, 17)));
}

TEST_F(WalkingTest, ALegOutsideEveryWallRunStillEnds)
{
    // Columns past the last run (79): the board still places them.
    auto w = addWalker(1, 82);
    // Without a run under these columns there is no wall angle to steer by, and the 4 columns must
    // still be walked to the end.
    w->walkTo(ZI50::TVec2(1, 86), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }, 200));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(1, 86));
}
