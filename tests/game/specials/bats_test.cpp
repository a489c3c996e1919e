// The haunted hotel's bats swing in a rhombus and drift left; the
// tutorial's first arrow keeps the first colour it was given.
#include "specials_fixture.h"

namespace specialtest {
namespace {

using BatsTest = SpecialsTest;

// One swing is 13 + 26 + 13 = 52 calls: 0.2 units up and 0.5 left per call, then 0.2 straight
// down, then up and left again. Height returns to the start while x ends 6.5 + 6.5 = 13 units
// further left. Distances are multiplied by the screen scale.
TEST_F(BatsTest, ABatRisesLeftThenFallsStraightAndDriftsThirteenUnitsASwing)
{
    auto sprite = KFactory::createAnim("hotel/misc/alarm.xml");
    const ZI50::TVec2 centre(500, 300);
    sprite->setLocation(centre);
    haunted_animated_sprites bat;
    bat.sprite = sprite;
    bat.center = centre;
    stage->mHauntedBats = {bat};
    const float s = kGameScreenScale;
    for (int i = 0; i < 13; ++i)
        stage->animateHauntedBats();
    EXPECT_NEAR(sprite->getLocation().y, centre.y - 2.6f * s, 1e-3);
    EXPECT_NEAR(sprite->getLocation().x, centre.x - 6.5f * s, 1e-3);
    for (int i = 0; i < 26; ++i)
        stage->animateHauntedBats();
    EXPECT_NEAR(sprite->getLocation().y, centre.y + 2.6f * s, 1e-3) << "straight down";
    EXPECT_NEAR(sprite->getLocation().x, centre.x - 6.5f * s, 1e-3);
    for (int i = 0; i < 13; ++i)
        stage->animateHauntedBats();
    EXPECT_NEAR(sprite->getLocation().y, centre.y, 1e-3) << "one whole swing in 52 steps";
    EXPECT_NEAR(sprite->getLocation().x, centre.x - 13.0f * s, 1e-3);
}

TEST_F(BatsTest, TheFirstArrowKeepsTheFirstColour)
{
    // Starting from -1, the call with 2 leaves 8 stored, and the later call with 0 must not
    // replace it.
    stage->mFirstArrowColor = -1;
    stage->setTutorialFirstArrowColor(2);
    stage->setTutorialFirstArrowColor(0);
    EXPECT_EQ(stage->mFirstArrowColor, 8);
}

} // namespace
} // namespace specialtest
