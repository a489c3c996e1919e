// Vases: knocked over by the skater or a clown, their water blocks four
// columns of the floor until the heroine mops it up; the skater's runs and
// the lady who heralds them.
#include "specials_fixture.h"

namespace specialtest {
namespace {

// Drives vases, the skater and the lady on the fixture's level by stepping time, then checks what
// shows: broken state, blocked columns, visible sprites and entities that go away. The vases are
// made through the stage, so the fixture's stepping finds and draws them and their fall and repair
// advance. The blocked columns are read from the map rather than from the vase, which checks the
// effect guests and heroine would meet.
class VaseTest : public SpecialsTest
{
protected:
    // Relies on the stage appending new vases: the last one in its list is taken as the one just
    // loaded.
    std::shared_ptr<KObstacleJar> vase(int floor, int column)
    {
        stage->loadObstacleJar(ZI50::TVec2((float)floor, (float)column));
        return stage->getObstacleJarList().back();
    }
    std::vector<int> blockedColumns(int floor) const
    {
        std::vector<int> columns;
        for (int c = 0; c < 80; ++c)
            if (map->getObstacleType(floor, c) == OBSTACLE_JAR_WATER)
                columns.push_back(c);
        return columns;
    }
};

TEST_F(VaseTest, AFallenVaseBlocksItsScaledColumnsUntilRepaired)
{
    auto jar = vase(2, 20);
    stage->mMopPost = std::make_shared<KMopPost>(ZI50::TVec2(0, 5));
    EXPECT_TRUE(blockedColumns(2).empty());
    ASSERT_TRUE(jar->drop());
    EXPECT_TRUE(jar->isBroken());
    // The offsets from column 20 are 8, 9, 10 and 12, with a gap at 31: a factor of 1.28 turns 6,
    // 7, 8 and 9 into 7.68, 8.96, 10.24 and 11.52 before rounding.
    EXPECT_EQ(blockedColumns(2), (std::vector<int>{28, 29, 30, 32})) << "6 to 9 units, scaled and rounded";
    EXPECT_FALSE(jar->getWaterSprite()->IsVisible()) << "the puddle waits for the fall";
    ASSERT_TRUE(runUntil([&] { return jar->getWaterSprite()->IsVisible(); }, 200));
    EXPECT_GT(jar->getJarSprite()->GetCurrentFrame(), 9);
    EXPECT_TRUE(jar->drop()) << "a second fall changes nothing";
    EXPECT_EQ(blockedColumns(2).size(), 4u);

    jar->fix(2);
    EXPECT_FALSE(jar->isBroken());
    EXPECT_TRUE(blockedColumns(2).empty());
    steps(10);
    EXPECT_NE(jar->getJarSprite()->GetCurrentFrame(), 0) << "the repair plays";
    // The result of drop() does not tell whether the vase fell: it is true here too, so isBroken()
    // has to be asked as well.
    EXPECT_TRUE(jar->drop());
    EXPECT_FALSE(jar->isBroken()) << "not knocked over again while the repair plays";
}

TEST_F(VaseTest, TheSkaterKnocksTheVaseOverAndTheHeroineMopsItUp)
{
    stage->loadMisteriousLady();
    auto jar = vase(0, 30);
    stage->loadSkateKid(ZI50::TVec2(0, 10), ZI50::TVec2(0, 60), 1);
    std::shared_ptr<KSkateKid> kid;
    // The skater is looked up among the stage's children by type, as the loading call is not used
    // to hand him over.
    for (const auto& child : stage->getChildren())
        if (auto k = std::dynamic_pointer_cast<KSkateKid>(child))
            kid = k;
    ASSERT_TRUE(kid);
    steps(10);
    EXPECT_FALSE(kid->getSprite()->IsVisible()) << "hidden until his delay has passed";
    ASSERT_TRUE(runUntil([&] { return jar->isBroken(); }, 2000));
    EXPECT_TRUE(stage->getMisteriousLady()->getPeekLeft()->IsVisible()) << "heralded at the left edge";
    EXPECT_FALSE(kid->isStuck());
    std::weak_ptr<KSkateKid> weakKid = kid;
    // The test's own reference must go first, or the weak pointer could not expire however the run
    // ends.
    kid.reset();
    ASSERT_TRUE(runUntil([&] { return weakKid.expired(); }, 3000)) << "he leaves at the end of his run";

    // The heroine, with the mop, answers a tap on the broken vase.
    olvi->setCarry(ITEM_MOP, 0, true);
    const ZI50::TVec2 at = jar->getSprite()->getLocation();
    EXPECT_TRUE(jar->onMouseDown((int)at.x, (int)at.y));
    ASSERT_TRUE(runUntil([&] { return !jar->isBroken(); }, 3000));
    EXPECT_TRUE(blockedColumns(0).empty());
}

TEST_F(VaseTest, MoppingAFallenVaseGivesTheMopBackOnceNothingNeedsIt)
{
    // Two fallen vases: the mop stays in her hands after the first and goes
    // back to its post after the second.
    auto mop = std::make_shared<KMopPost>(ZI50::TVec2(0, 5));
    stage->mMopPost = mop;
    // Twenty columns apart, the puddles (38 to 42 and 58 to 62) do not overlap, and both vases
    // fall before any mopping so that one spill is left after the first repair.
    auto first = vase(0, 30), second = vase(0, 50);
    ASSERT_TRUE(first->drop());
    ASSERT_TRUE(second->drop());
    // Given only once, so the second round works only if the mop was kept after the first.
    olvi->setCarry(ITEM_MOP, 0, true);
    for (const auto& jar : {first, second}) {
        const ZI50::TVec2 at = jar->getSprite()->getLocation();
        ASSERT_TRUE(jar->onMouseDown((int)at.x, (int)at.y));
        ASSERT_TRUE(runUntil([&] { return !jar->isBroken(); }, 3000));
        ASSERT_TRUE(olvi->isCarryingItem(ITEM_MOP, -1)) << "mended at once, the mop kept until the mopping ends";
        steps(200);  // 3.2 s: past the 2880 ms of the mopping
    }
    EXPECT_FALSE(olvi->isCarryingItem(ITEM_MOP, -1)) << "no spill left: the mop is back at its post";
    EXPECT_TRUE(blockedColumns(0).empty());
}

TEST_F(VaseTest, ATapOnAStandingVaseIsNotTaken)
{
    // Other tests tap this same point on a broken vase and it is taken, so the refusal comes from
    // the vase standing.
    auto jar = vase(1, 20);
    const ZI50::TVec2 at = jar->getSprite()->getLocation();
    EXPECT_FALSE(jar->onMouseDown((int)at.x, (int)at.y));
    EXPECT_FALSE(jar->onMouseMove((int)at.x, (int)at.y));
}

TEST_F(VaseTest, ACrossingThatPassesNoVaseEndsWithTheSkaterGone)
{
    auto kid = std::make_shared<KSkateKid>(ZI50::TVec2(1, 5), ZI50::TVec2(1, 40), stage);
    stage->addEntity(kid);
    kid->init();
    EXPECT_EQ(kid->getState(), 1);
    std::weak_ptr<KSkateKid> weak = kid;
    kid.reset();
    EXPECT_TRUE(runUntil([&] { return weak.expired(); }, 3000));
}

TEST_F(VaseTest, TheLadyPeeksForFiveSecondsAndHidesSevenHundredLater)
{
    struct Case { int venue; bool mirrored; };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        stage->mVenue = c.venue;
        // The previous lady is dropped so that the flip is checked on one made for this venue.
        stage->mMisteriousLady.reset();
        stage->loadMisteriousLady();
        auto lady = stage->getMisteriousLady();
        EXPECT_EQ(lady->getPeekLeft()->isFlipped(), c.mirrored) << "venue " << c.venue;
        EXPECT_FALSE(lady->getPeekLeft()->IsVisible());
        lady->playLeft();
        EXPECT_TRUE(lady->getPeekLeft()->IsVisible());
        EXPECT_FALSE(lady->getPeekRight()->IsVisible()) << "the figures are apart";
        // 313 steps of 16 ms make 5008 ms, just past the peek; the 46 below add 736 ms, ending at
        // 5744, just past 5700.
        steps(5000 / 16 + 1);
        EXPECT_TRUE(lady->getPeekLeft()->IsVisible()) << "withdrawing";
        steps(700 / 16 + 3);
        EXPECT_FALSE(lady->getPeekLeft()->IsVisible());
    }
}

} // namespace
} // namespace specialtest
