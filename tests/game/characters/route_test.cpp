// Walks over several floors and blocked corridors in 16 ms steps: waiting
// for and riding the elevator (body in the cabin, character hidden, out at
// the elevator's column), stopping before a blocked stretch and retrying
// every 500 ms, guards, characters that ignore blocks or never retry, and
// walks that cannot go on (no route, the elevator gone).
#include "characters_fixture.h"
#include "tarrowin/guests/customergroup.h"

using chartest::CharacterTest;
using chartest::Walker;

class RouteTest : public CharacterTest
{
protected:
    bool bodyInCabin(const std::shared_ptr<Walker>& w) const
    {
        return w->getAnim()->GetParent() == elevator->getCabin().get();
    }
    bool visible(const std::shared_ptr<Walker>& w) const { return w->getSprite()->IsVisible(); }
    std::shared_ptr<KCustomerGroup> makeGroup()
    {
        auto group = std::make_shared<KCustomerGroup>(CUSTOMER_YOUNGLADIES, 10, 0, 0, stage, 1);
        stage->addEntity(group);
        group->init();
        return group;
    }
};

TEST_F(RouteTest, WaitsForRidesAndLeavesTheElevator)
{
    auto w = addWalker(0, 30);
    w->walkTo(ZI50::TVec2(2, 50), false, ZI50::TVec2(-1, -1), true);
    // The leg under way is not counted: the route holds what is left after it. It is empty again
    // after the ride, while the last leg to column 50 is still being walked.
    ASSERT_EQ(w->getRoute().size(), 1u);
    EXPECT_EQ(w->getLegDestination(), ZI50::TVec2(0, 10)) << "first leg: the elevator's column";

    ASSERT_TRUE(runUntil([&] { return w->getDirection() == KCharacter::kDirElevator; }));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 10));
    EXPECT_TRUE(elevator->hasRequest());
    EXPECT_EQ(elevator->getRequests().front().toFloor, 2);

    ASSERT_TRUE(runUntil([&] { return bodyInCabin(w) && !visible(w); }));
    const ZI50::TVec2 standing = w->getLocationSprite();
    // 30 steps are 480 ms of riding: the cabin carries the body, while the character's own sprite
    // location must stay put.
    steps(30);
    EXPECT_EQ(w->getLocationSprite(), standing) << "does not walk while riding";

    ASSERT_TRUE(runUntil([&] { return visible(w); }));
    EXPECT_FALSE(bodyInCabin(w));
    EXPECT_EQ(w->getAnim()->GetParent(), w->mBodyContainer.get()) << "the body is back in its container";
    EXPECT_EQ(w->getAnim()->getLocation(), w->getLocationSprite());
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(2, 10)) << "out at the elevator's column";
    EXPECT_TRUE(w->getRoute().empty());

    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(2, 50));
    steps(100);
    EXPECT_EQ(w->arrivals, 1);
}

TEST_F(RouteTest, PriorityRidersGoFirst)
{
    // Both start on the elevator's column 10, so the first leg ends inside walkTo and the ride is
    // asked for without a step. The slow one asks first; finding floor 1 at the front therefore
    // shows that priority overtook the earlier request.
    auto slow = addWalker(3, 10);
    auto first = addWalker(1, 10);
    first->mElevatorPriority = true;
    slow->walkTo(ZI50::TVec2(0, 10), false, ZI50::TVec2(-1, -1), true);
    first->walkTo(ZI50::TVec2(2, 10), false, ZI50::TVec2(-1, -1), true);
    EXPECT_EQ(elevator->getRequests().front().fromFloor, 1) << "the priority ride is served first";
    ASSERT_TRUE(runUntil([&] { return first->arrivals == 1; }));
    EXPECT_EQ(slow->arrivals, 0);
    ASSERT_TRUE(runUntil([&] { return slow->arrivals == 1; }));
}

TEST_F(RouteTest, StopsBeforeABlockAndRetriesUntilItClears)
{
    auto w = addWalker(0, 5);
    map->setBlockedPosition(0, 20, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    w->walkTo(ZI50::TVec2(0, 40), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return w->isWaitingUnBlock(); }));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 19)) << "the free column before the block";
    // The blocked column reported is the walk's target, 40, and not the obstacle's column, 20.
    EXPECT_EQ(w->getBlockedColumn(), 40);
    // 100 steps are 1600 ms, room for three retries against a block that still stands; none may
    // move it.
    steps(100);
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 19));
    EXPECT_EQ(w->getDirection(), KCharacter::kDirIdle);

    map->removeBlockedPosition(0, 20);
    // 32 x 16 = 512 ms, just over one retry period, so a retry falls within it wherever the period
    // stood when the block went.
    steps(32);  // the next retry, at most 500 ms later
    EXPECT_FALSE(w->isWaitingUnBlock());
    EXPECT_NE(w->getDirection(), KCharacter::kDirIdle);
    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 40));
}

TEST_F(RouteTest, ABlockNextToItStopsItWhereItStands)
{
    // The block at 29 touches column 30, so there is no free column to walk to and the waiting
    // state is set before walkTo returns.
    auto w = addWalker(0, 30);
    map->setBlockedPosition(0, 29, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    w->walkTo(ZI50::TVec2(0, 3), false, ZI50::TVec2(-1, -1), true);
    EXPECT_TRUE(w->isWaitingUnBlock()) << "the leg ends at once";
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 30));
    // The retries are the character's own messages: guest groups cancel them.
    KGameLogic::getInstance()->removeMessages(w, KCharacter::MESSAGE_LABEL_WALKTOCOLUMN);
    map->removeBlockedPosition(0, 29);
    // 60 steps are 960 ms, longer than a retry period, and the block is already gone: a retry left
    // in the queue would have set it walking.
    steps(60);
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 30)) << "no retry after the cancel";
}

TEST_F(RouteTest, WhoStopsAtBlocks)
{
    struct Case
    {
        bool ignoreBlocks, noRetry;
        bool arrives;
        // Expected value of isWaitingUnBlock(). A character with mNoBlockRetry also stops at 19
        // but does not count as waiting, so this column is not a plain negation of arrives.
        bool retries;
    } cases[] = {{false, false, false, true}, {true, false, true, false}, {false, true, false, false}};
    map->setBlockedPosition(1, 20, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    for (const Case& c : cases) {
        auto w = addWalker(1, 5);
        w->mIgnoreBlocks = c.ignoreBlocks;
        w->mNoBlockRetry = c.noRetry;
        w->walkTo(ZI50::TVec2(1, 30), false, ZI50::TVec2(-1, -1), true);
        // The result is not asserted, because two of the three cases never arrive and use up all
        // 400 steps.
        runUntil([&] { return w->arrivals == 1; }, 400);
        EXPECT_EQ(w->arrivals == 1, c.arrives) << c.ignoreBlocks << c.noRetry;
        EXPECT_EQ(w->isWaitingUnBlock(), c.retries) << c.ignoreBlocks << c.noRetry;
        if (!c.arrives) {
            EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(1, 19));
        }
        stage->removeEntity(w);
    }
}

TEST_F(RouteTest, AGuardBlocksOnceAndDelaysTheNextBoarding)
{
    auto group = makeGroup();
    map->setBlockedPosition(0, 15, OBSTACLE_GUARD, ZI50::TVec2(0, 0), group);
    // From the left towards the elevator at 10 and then floor 2.
    auto w = addWalker(0, 20);
    w->walkTo(ZI50::TVec2(2, 30), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return w->isWaitingUnBlock(); }));
    // It walks from column 20 down to 10, so the free column on its side of the guard at 15 is 16.
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(0, 16));
    EXPECT_TRUE(w->isBlockedByGuard());
    EXPECT_TRUE(group->mBlockAnimPlaying);

    map->removeBlockedPosition(0, 15);
    ASSERT_TRUE(runUntil([&] { return w->getLocationGrid() == ZI50::TVec2(0, 10); }));
    EXPECT_FALSE(group->mBlockAnimPlaying) << "the guard lets it pass";
    const int reached = now();
    ASSERT_TRUE(runUntil([&] { return w->getDirection() == KCharacter::kDirElevator; }));
    // A guard's hold costs 1000 ms between reaching the elevator's column and boarding; the upper
    // bound adds two steps of 16 ms.
    EXPECT_GE(now() - reached, 1000);
    EXPECT_LE(now() - reached, 1032);
    ASSERT_TRUE(runUntil([&] { return w->arrivals == 1; }));

    // Held by a guard once only: a later guard block is an ordinary block.
    auto other = makeGroup();
    // The same walker has to be used again, because its earlier hold is what makes this guard an
    // ordinary block. It still stops here, but the second group's animation does not start.
    map->setBlockedPosition(2, 40, OBSTACLE_GUARD, ZI50::TVec2(0, 0), other);
    w->walkTo(ZI50::TVec2(2, 50), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return w->isWaitingUnBlock(); }));
    EXPECT_FALSE(w->isBlockedByGuard());
    EXPECT_FALSE(other->mBlockAnimPlaying);
}

TEST_F(RouteTest, AGuardStopsCharactersFromEitherSide)
{
    struct Case
    {
        float from, to;
        bool fromLeft;
    } cases[] = {{5, 30, true}, {30, 5, false}};
    // A fresh group per case.
    for (const Case& c : cases) {
        auto group = makeGroup();
        map->setBlockedPosition(3, 18, OBSTACLE_GUARD, ZI50::TVec2(0, 0), group);
        auto w = addWalker(3, c.from);
        // Both targets, 30 and 5, are above 0, so true is expected in both cases, whichever way
        // the walker goes.
        EXPECT_EQ(w->arriveFromRight(ZI50::TVec2(3, c.to), true), 0 < c.to) << "no ride: compares with 0";
        w->walkTo(ZI50::TVec2(3, c.to), false, ZI50::TVec2(-1, -1), true);
        ASSERT_TRUE(runUntil([&] { return w->isWaitingUnBlock(); }));
        EXPECT_TRUE(group->mBlockAnimPlaying);
        EXPECT_EQ(w->getLocationGrid().y, c.fromLeft ? 17.0f : 19.0f);
        map->removeBlockedPosition(3, 18);
        stage->removeEntity(w);
    }
}

TEST_F(RouteTest, AWalkWithNoWayOnEndsIdleAndSaysSo)
{
    // Floor 2 from a floor the only elevator does not serve.
    elevator->setFloors(std::list<int>{0, 1});
    auto w = addWalker(2, 40);
    w->walkTo(ZI50::TVec2(0, 50), false, ZI50::TVec2(-1, -1), true);
    // With floors 0 and 1 served, nothing leads down from floor 2, so no further leg is planned.
    // The walk still starts along floor 2, and broken counts its end at column 50.
    EXPECT_TRUE(w->getRoute().empty());
    ASSERT_TRUE(runUntil([&] { return w->broken == 1; }, 400));
    EXPECT_EQ(w->getLocationGrid(), ZI50::TVec2(2, 50)) << "walked its own floor to the column";
    EXPECT_EQ(w->getDirection(), KCharacter::kDirIdle);
    EXPECT_EQ(w->arrivals, 0);
    steps(50);
    EXPECT_EQ(w->broken, 1);
}

TEST_F(RouteTest, AnElevatorGoneOnTheWayEndsTheWalk)
{
    auto w = addWalker(0, 30);
    w->walkTo(ZI50::TVec2(2, 50), false, ZI50::TVec2(-1, -1), true);
    // 5 steps cover about 31 of the 256 pixels to the elevator's column, so the board changes in
    // the middle of the first leg.
    steps(5);
    // A new board replaces the old one with its elevator.
    auto board = std::make_shared<KMap>(false);
    stage->removeEntity(map);
    stage->mMap = board;
    stage->addEntity(board);
    board->init();
    board->addTopologyRange(0, 79, ANGLE_HORIZONTAL);
    // The fixture's own pointers would keep the old board and elevator alive after their removal
    // from the stage.
    map.reset();
    elevator.reset();
    ASSERT_TRUE(runUntil([&] { return w->broken == 1; }, 400));
    EXPECT_EQ(w->getDirection(), KCharacter::kDirIdle);
    EXPECT_EQ(w->arrivals, 0);
}
