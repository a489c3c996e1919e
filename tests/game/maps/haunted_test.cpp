// The haunted hotel's scene: the rhombus motion by quadrant, the records and
// layers of a built scene, that clouds and bats keep circling on their
// orbits, one scene after a rebuild and the 16 ms step timing.
#include "cv/animatedsprite.h"
#include "maps_world.h"
#include "tarrowin/maps/haunted.h"
#include "toskel/screenscale.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>

using ZI50::TPoint;
using ZI50::TVec2;

namespace {

// Checks where the haunted scene puts its sprites and how they move round their centres.
// setUpHauntedEffects builds the picture and one record for each moving sprite, romboidMove shifts
// a single record, animateHaunted advances the whole scene by a step, and tick decides from the
// time passed whether a step is due. A sprite's position is kept in its draw matrix and not in the
// record, so the tests read it from there. The record holds what stays fixed along the way:
// centre, step, direction and orbit size.
TVec2 At(const haunted_sprites& r)
{
    return r.mSprite->mDrawSpec.mMatrix.GetTranslation();
}

// Fills in just the sprite and the centre, because romboidMove is given the step and the direction
// as arguments.
haunted_sprites Record(TVec2 at, TVec2 centre)
{
    haunted_sprites r;
    r.mSprite = ZI50::TSprite::Create(1);
    r.mSprite->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
    r.mCentre = centre;
    return r;
}

// The signs of the whole-pixel offset to the centre choose the direction. From (90, 100) dx is 10
// and dy is 0, so the sprite goes left and down to (89.5, 100.25). From (100, 99.1) dy truncates
// to 0, both offsets are zero and nothing moves.
TEST(RomboidMove, EachQuadrantMovesByItsRow)
{
    const TVec2 step(0.5f, 0.25f);
    // Each quadrant owns one of the half-axes beside it, so a point exactly on an axis matches one
    // row and only the centre matches none. With y growing downwards, the plain direction leads
    // from left to bottom, right and top, and reverse runs it backwards.
    struct Case { const char* what; TVec2 at; bool reverse; TVec2 expected; } cases[] = {
        // centre (100, 100) throughout; dx = trunc(100 - x), dy = trunc(100 - y)
        {"dx > 0, dy >= 0: left and down", {90, 100}, false, {89.5f, 100.25f}},
        {"dx >= 0, dy < 0: right and down", {100, 110}, false, {100.5f, 110.25f}},
        {"dx < 0, dy <= 0: right and up", {110, 100}, false, {110.5f, 99.75f}},
        {"dx <= 0, dy > 0: left and up", {100, 90}, false, {99.5f, 89.75f}},
        {"on the centre: still", {100, 100}, false, {100, 100}},
        {"less than a pixel off is on the line: still", {100, 99.1f}, false, {100, 99.1f}},
        {"a whole pixel above: left and up", {100, 99}, false, {99.5f, 98.75f}},
        {"reverse negates both axes", {90, 100}, true, {90.5f, 99.75f}},
    };
    for (const Case& c : cases) {
        haunted_sprites r = Record(c.at, TVec2(100, 100));
        KHauntedScene::romboidMove(r, step, c.reverse);
        EXPECT_FLOAT_EQ(At(r).x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(At(r).y, c.expected.y) << c.what;
    }
}

// The first cloud point places the picture, so three clouds and four bats give seven sprites but
// six moving records. The world is a member of the fixture and so outlives the scenes built in the
// test bodies.
struct SceneTest : ::testing::Test {
    mapstest::MapWorld world;
    std::vector<TPoint> clouds{{500, 300}, {496, 290}, {586, 326}};
    std::vector<TPoint> bats{{522, 314}, {626, 302}, {560, 352}, {650, 370}};
};

TEST_F(SceneTest, BuildsPictureCloudsAndBatsWithTheirPaths)
{
    KHauntedScene scene;
    scene.setUpHauntedEffects(clouds, bats, false);
    const float s = kGameScreenScale;
    ASSERT_EQ(scene.getRootSprite()->mChildren.size(), 7u);
    ASSERT_EQ(scene.getHauntedSprites().size(), 6u);
    EXPECT_TRUE(scene.isActive());

    // Offsets and steps follow the index in each list: centres lie 13 below a cloud and 26 below a
    // bat, odd indices run in reverse, and bat steps grow by 0.05 and 0.04, so the third bat has
    // 0.15 and 0.12. The steps are multiplied by the screen scale, the positions are not.
    struct Expect { TVec2 at; TVec2 centre; TVec2 step; bool reverse; int layer; } expected[] = {
        {{496, 290}, {496, 290 + 13}, {0.01f * s, 0.02f * s}, true, 1},
        {{586, 326}, {586, 326 + 13}, {0.02f * s, 0.04f * s}, false, 1},
        {{522, 314}, {522, 314 + 26}, {0.05f * s, 0.04f * s}, false, 2},
        {{626, 302}, {626, 302 + 26}, {0.10f * s, 0.08f * s}, true, 2},
        {{560, 352}, {560, 352 + 26}, {0.15f * s, 0.12f * s}, false, 2},
        {{650, 370}, {650, 370 + 26}, {0.20f * s, 0.16f * s}, true, 2},
    };
    int i = 0;
    for (const haunted_sprites& r : scene.getHauntedSprites()) {
        // The index moves on here, so the failure messages below count the records from 1.
        const Expect& e = expected[i++];
        EXPECT_EQ(At(r).x, e.at.x) << i;
        EXPECT_EQ(At(r).y, e.at.y) << i;
        EXPECT_FLOAT_EQ(r.mCentre.y, e.centre.y) << i;
        EXPECT_FLOAT_EQ(r.mStep.x, e.step.x) << i;
        EXPECT_FLOAT_EQ(r.mStep.y, e.step.y) << i;
        EXPECT_EQ(r.mReverse, e.reverse) << i;
        EXPECT_EQ(r.mSprite->GetLayer(), e.layer) << i;
        EXPECT_EQ(r.mSprite->GetParent(), scene.getRootSprite().get()) << i;
    }
    // The picture's top-left corner lies on the first cloud placeholder's.
    const std::shared_ptr<ZI50::TSprite>& picture = scene.getRootSprite()->mChildren.front();
    EXPECT_EQ(world.PictureOf(picture->GetTexture()), "hotel/venues/venuelocked5");
    EXPECT_EQ(picture->mDrawSpec.mMatrix.GetTranslation().x, 500);
    EXPECT_EQ(picture->mDrawSpec.mMatrix.GetTranslation().y, 300);
    EXPECT_TRUE(picture->mDrawSpec.mFlags & ZI50::TDrawSpec::kUseCenter);
    EXPECT_EQ(picture->mDrawSpec.mCenter.x, 0);
}

TEST_F(SceneTest, CloudsAndBatsKeepCirclingOnTheirOrbits)
{
    // Six minutes of steps: every sprite goes round its centre, on both sides
    // of it, neither strays past the rhombus it started on nor spirals in
    // towards its centre, and still moves in the run's last minute (circling
    // one way the corners were once cut until the sprite sat still).
    KHauntedScene scene;
    scene.setUpHauntedEffects(clouds, bats, true);
    std::vector<std::array<bool, 4>> sides(6, {false, false, false, false});
    std::vector<std::array<bool, 4>> lastMinute(6, {false, false, false, false});
    std::vector<float> farthest(6, 0.0f), nearest(6, 0.0f);
    // At 16 ms a step, 22000 steps are 352 seconds and the last minute is 3750 steps, starting at
    // step 18250.
    const int kSteps = 22000, kMinute = 60000 / KHauntedScene::kStepMs;
    for (int step = 0; step < kSteps; ++step) {
        scene.animateHaunted();
        int i = 0;
        for (const haunted_sprites& r : scene.getHauntedSprites()) {
            const TVec2 p = At(r);
            // Numbers the quarters round the centre: 0 is left above, 1 right above, 2 left below
            // and 3 right below.
            const int side = (p.x < r.mCentre.x ? 0 : 1) + (p.y < r.mCentre.y ? 0 : 2);
            sides[i][side] = true;
            if (step >= kSteps - kMinute)
                lastMinute[i][side] = true;
            // Measures the rhombus the sprite is on as a height, which stays constant along its
            // edges. For a bat with steps 0.05 and 0.04 the ratio is 0.8, so 10 pixels to the side
            // count as 8, the same as 8 pixels straight up.
            const float size = std::abs(p.x - r.mCentre.x) * (r.mStep.y / r.mStep.x) + std::abs(p.y - r.mCentre.y);
            farthest[i] = std::max(farthest[i], size - r.mOrbit);
            nearest[i] = std::min(nearest[i], size - r.mOrbit);
            ++i;
        }
    }
    for (int i = 0; i < 6; ++i) {
        for (bool seen : sides[i])
            EXPECT_TRUE(seen) << "sprite " << i;
        for (bool seen : lastMinute[i])
            EXPECT_TRUE(seen) << "sprite " << i << " stopped circling";
        // Both extremes start at 0 and are kept relative to the record's orbit. The small
        // tolerance leaves room for float rounding over thousands of steps.
        EXPECT_LE(farthest[i], 0.01f) << "sprite " << i;
        EXPECT_GE(nearest[i], -0.01f) << "sprite " << i << " spirals in";
    }
}

// The last argument decides what happens to sprites already under the root: false adds the seven
// beside the one there, making 8, and true replaces them all, so the count is 7 however often it
// is repeated.
TEST_F(SceneTest, ARebuildLeavesOneSceneAndAnAddedOneSitsBeside)
{
    KHauntedScene scene;
    scene.getRootSprite()->AddChild(ZI50::TSprite::Create(1));  // another picture of the map
    scene.setUpHauntedEffects(clouds, bats, false);
    EXPECT_EQ(scene.getRootSprite()->mChildren.size(), 8u);
    for (int i = 0; i < 3; ++i)
        scene.setUpHauntedEffects(clouds, bats, true);
    EXPECT_EQ(scene.getRootSprite()->mChildren.size(), 7u);
    EXPECT_EQ(scene.getHauntedSprites().size(), 6u);
}

TEST_F(SceneTest, StepsComeAtMostEvery16Milliseconds)
{
    KHauntedScene idle;
    EXPECT_FALSE(idle.tick(100)) << "no scene, no step";
    // The time is stored even without a scene.
    EXPECT_EQ(idle.getLastAnimTime(), 100);

    KHauntedScene scene;
    scene.setUpHauntedEffects(clouds, bats, true);
    scene.setLastAnimTime(1000);
    // A step is due once 16 ms have passed since the previous tick, not since the previous step.
    // At 1035 the last step is 19 ms back, but the tick at 1020 only 15, so nothing moves; 1051 is
    // exactly 16 later and steps.
    struct Tick { int now; bool steps; } ticks[] = {
        {1016, true}, {1020, false}, {1035, false}, {1051, true}, {1067, true}, {1082, false}};
    int steps = 0;
    for (const Tick& t : ticks) {
        // Watches the last bat, which has the longest step of all the records, so a single step
        // shows clearly in x.
        const TVec2 before = At(scene.getHauntedSprites().back());
        EXPECT_EQ(scene.tick(t.now), t.steps) << t.now;
        EXPECT_EQ(scene.getLastAnimTime(), t.now) << "every tick keeps its time";
        const TVec2 after = At(scene.getHauntedSprites().back());
        EXPECT_EQ(before.x != after.x, t.steps) << t.now;
        steps += t.steps;
    }
    EXPECT_EQ(steps, 3);
}

} // namespace
