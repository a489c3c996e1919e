// Colours: the match count and the doormat multiplier, the blob's single
// flash on a repaint, the tints of the stage's five colours and of the
// guests' other five, the colour-match effect running with its base, the
// star level and the check-out stars' flights.
#include "rooms_fixture.h"
#include "tarrowin/effects/spriteeffects.h"

using namespace roomtest;

TEST_F(RoomTest, MatchesCountToFiveAndARepaintStartsAgain)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL, 1, 2);
    auto mult = room->getMultiplier();
    room->showMult(true);
    EXPECT_FALSE(mult->IsVisible()) << "nothing to show at count 0";

    // As a group of the room's colour is accepted, seven times.
    for (int i = 1; i <= 7; ++i) {
        room->incrementMatchingColorCount();
        room->setAnimMultFrame();
        room->playAnimColorMatch(2);
        room->showMult(true);
        EXPECT_EQ(room->getMatchingColorCount(), std::min(i, 5));
        EXPECT_EQ(mult->GetCurrentFrame(), std::min(i, 4)) << "match " << i;
        EXPECT_TRUE(mult->IsVisible());
    }
    // A check-out keeps the multiplier.
    room->showMult(true);
    EXPECT_TRUE(mult->IsVisible());

    // A group of another colour: the blob flashes once in its colour.
    room->playChangeColorGlob(7);
    room->paintRoom(7);
    EXPECT_EQ(room->getMatchingColorCount(), 0);
    EXPECT_FALSE(mult->IsVisible());
    EXPECT_EQ(room->getColor(), 7);
    auto glob = room->getGlob();
    EXPECT_TRUE(glob->IsVisible());
    EXPECT_EQ(glob->mDrawSpec.mColor, KRoom::getRoomTint(7));
    EXPECT_EQ(glob->getLocation(), room->getLocation() + room->getGlobOffset());
    float peak = 0.0f;
    for (int i = 0; i < 80; ++i) {
        steps(1);
        peak = std::max(peak, glob->mDrawSpec.mAlpha);
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_FLOAT_EQ(glob->mDrawSpec.mAlpha, 0.0f) << "up once and back down, then it stops";
    // The next match shows frame 1.
    room->incrementMatchingColorCount();
    room->setAnimMultFrame();
    EXPECT_EQ(mult->GetCurrentFrame(), 1);
}

TEST_F(RoomTest, TintsOfTheStageAndOfThePalette)
{
    struct Case
    {
        color_t colour;
        ZI50::TColor tint;
    } cases[] = {
        {0, {0, 0, 1, 1}}, {3, {1, 1, 0, 1}}, {4, {1, 1, 1, 1}},
        // The stage's table stops at 4: the guests' palette goes on.
        {5, {142 / 255.0f, 180 / 255.0f, 95 / 255.0f, 1}}, {9, {166 / 255.0f, 126 / 255.0f, 209 / 255.0f, 1}},
        {10, {1, 1, 1, 1}}, {-1, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRoom::getRoomTint(c.colour), c.tint) << c.colour;
        EXPECT_GT(KRoom::getRoomTint(c.colour).a, 0.0f) << "never drawn transparent";
    }
    // Painting tints the doors, plate and doormat; the bases keep theirs.
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_FALLING, 1, 8);
    const ZI50::TColor orange = KRoom::getRoomTint(8);
    EXPECT_EQ(room->getDoorFree()->mDrawSpec.mColor, orange);
    EXPECT_EQ(room->getDoorOccupied()->mDrawSpec.mColor, orange);
    EXPECT_EQ(room->getPlate()->mDrawSpec.mColor, orange);
    EXPECT_EQ(room->getDoormat()->mDrawSpec.mColor, orange);
    EXPECT_EQ(room->getDoorBaseFree()->mDrawSpec.mColor, ZI50::TColor(1, 1, 1, 1));
}

TEST_F(RoomTest, ColourMatchEffectRunsWithItsBaseOnTop)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_RISING, 1, 1);
    auto effect = room->getColorMatchEffect();
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->IsVisible());
    room->playAnimColorMatch(1);
    EXPECT_TRUE(effect->IsVisible());
    EXPECT_TRUE(effect->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) << "mirrored on a rising wall";
    auto tinted = effect->getFirstAnimationChild();
    EXPECT_EQ(tinted->mDrawSpec.mColor, KStage::getColor(1));
    // In a holder on the stage's topmost layer, venue 1's offset.
    ASSERT_TRUE(effect->GetParent());
    EXPECT_EQ(effect->GetParent()->GetParent(), stage->mToppestLayer->getSprite().get());
    EXPECT_EQ(room->getEffectEntity()->getSprite()->getLocation(), room->getSprite()->getLocation() + units(-60, 0));

    // Each logic step sets the tinted animation to its base's frame (the
    // base moves on when it is drawn).
    bool followed = true;
    int frames = 0;
    for (int i = 0; i < 60 && effect->IsPlaying(-1); ++i) {
        world.time.Advance(16);
        root->update(16);
        if (effect->IsPlaying(-1)) {
            followed = followed && tinted->GetCurrentFrame() == effect->GetCurrentFrame();
            frames = std::max(frames, effect->GetCurrentFrame());
        }
        drawAll(stage);
    }
    EXPECT_TRUE(followed) << "frame for frame with the base";
    EXPECT_EQ(frames, 3) << "it ran to its last frame";
    steps(2);
    EXPECT_FALSE(effect->IsVisible()) << "gone with its base";
    // A second match moves the effect to a new holder; the old one leaves.
    const ZI50::TSprite* first = effect->GetParent();
    room->playAnimColorMatch(1);
    EXPECT_NE(effect->GetParent(), first);
    EXPECT_EQ(stage->mToppestLayer->getSprite()->mChildren.size(), 1u);
}

TEST_F(RoomTest, StarLevelShowsOneAnimation)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL);
    room->setLevel(2);
    room->setLevel(2);
    ASSERT_EQ(room->getStarHolder()->mChildren.size(), 1u);
    auto stars = std::dynamic_pointer_cast<KGameAnimatedSprite>(room->getStarHolder()->mChildren.front());
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->GetCurrentFrame(), 2);
    EXPECT_EQ(room->getLevel(), 2);
    // Venue 1: two units above the door base, then (-2, -5).
    EXPECT_EQ(stars->getLocation(), room->getLocation() + units(0, -2) + units(-2, -5));
    // The stars draw after the room's other pieces of their layer.
    EXPECT_EQ(room->getSprite()->mChildren.back(), room->getWater());
}

TEST_F(RoomTest, CheckOutStarsFlyToTheCounter)
{
    files.Add("hotel/fx/starblur.lua", "function Update(dt) end");
    files.Add("hotel/fx/startrail.lua", "function Update(dt) end");
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    room->setLevel(3);
    const size_t before = stage->getChildren().size();
    const int start = now();
    room->animateStarMatch();
    std::vector<std::shared_ptr<KGameEntity>> stars;
    for (const auto& child : stage->getChildren())
        stars.push_back(child);
    stars.erase(stars.begin(), stars.begin() + (long)before);
    ASSERT_EQ(stars.size(), 3u);
    for (const auto& star : stars)
        EXPECT_EQ(star->getSprite()->mChildren.size(), 2u) << "a blur and a trail";
    EXPECT_EQ(stars[0]->getSprite()->getLocation(), room->getLocation());

    // Each leaves when its flight ends: 1000, 1500, 2000 ms; the counter's
    // effect comes with the last.
    std::vector<int> gone(3, -1);
    int hudAt = -1;
    for (int i = 0; i < 140; ++i) {
        steps(1);
        for (size_t s = 0; s < 3; ++s)
            if (gone[s] < 0 && !stars[s]->getEntityParent())
                gone[s] = now() - start;
        if (hudAt < 0 && stage->mHud->getStarBucksEffects() == 1)
            hudAt = now() - start;
    }
    for (size_t s = 0; s < 3; ++s) {
        const int flight = 1000 + 500 * (int)s;
        EXPECT_GT(gone[s], flight) << "star " << s;
        EXPECT_LE(gone[s], flight + 32) << "star " << s;
    }
    EXPECT_EQ(hudAt, gone[2]);
    // Where the first had got to when it left: close to the counter.
    const ZI50::TVec2 end = stars[0]->getSprite()->getLocation();
    EXPECT_NEAR(end.x, (float)kScaled(70), 6.0f);
    EXPECT_NEAR(end.y, (float)kScaled(560), 6.0f);
}
