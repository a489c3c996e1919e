// The laundry: its machine and highlight by wall (mirrored in place on a
// falling wall), its place and touch-area table by venue and game mode, one
// highlight pulse however often it is asked for, the machine's run and the
// bubbles on the stage's effect layer.
#include "rooms_fixture.h"
#include "cv/script.h"
#include "settings.h"

using namespace roomtest;

TEST_F(RoomTest, LaundryMachineByWall)
{
    for (angles_t angle : {ANGLE_HORIZONTAL, ANGLE_RISING, ANGLE_FALLING}) {
        std::shared_ptr<KLaundry> laundry = addLaundry(angle);
        auto machine = laundry->getLaundryMachine();
        ASSERT_TRUE(machine);
        EXPECT_EQ(machine->GetParent(), laundry->getSprite().get());
        EXPECT_EQ(laundry->getRoomState(), KRoom::kStateLaundry);
        const bool mirrored = angle == ANGLE_FALLING;
        EXPECT_EQ((machine->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0, mirrored);
        EXPECT_EQ((laundry->getLaundryHighlight()->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0,
                  mirrored);
        // Mirrored in place: the picture keeps its corner on the laundry's point.
        EXPECT_EQ((machine->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipInPlace) != 0, mirrored);
        EXPECT_EQ(machine->mDrawSpec.mCenter, units(0, -2));
        // The machine stands for the room's location; no door, plate or doormat.
        EXPECT_EQ(laundry->getLocation(), machine->getLocation());
        EXPECT_FALSE(laundry->getPlate() || laundry->getDoormat());
        EXPECT_FALSE(laundry->getLaundryHighlight()->IsVisible());
    }
}

TEST_F(RoomTest, LaundryPlaceAndTouchAreaByVenue)
{
    world.Lua("laundry_v3 = { x1 = 3 } laundry_v5 = { x1 = 5 } laundry_v5_endless = { x1 = 55 }");
    makeBoard(5);
    std::shared_ptr<KLaundry> flat = addLaundry(ANGLE_HORIZONTAL);
    std::shared_ptr<KLaundry> oblique = addLaundry(ANGLE_FALLING);
    EXPECT_EQ(flat->getSprite()->getLocation(), flat->getPosition());
    EXPECT_EQ(oblique->getSprite()->getLocation(), oblique->getPosition() + units(30, 0));
    EXPECT_EQ(flat->getTouchArea().left, 5);

    // Endless mode names the venue-5 table apart; no other venue.
    TSettings::CreateSettings();
    TSettings::GetInstance()->SetCurrentGameMode(1);
    EXPECT_EQ(addLaundry(ANGLE_HORIZONTAL)->getTouchArea().left, 55);
    makeBoard(3);
    EXPECT_EQ(addLaundry(ANGLE_HORIZONTAL)->getTouchArea().left, 3);
    TSettings::DeleteSettings();
}

TEST_F(RoomTest, LaundryHighlightPulsesOnce)
{
    makeBoard(5);
    std::shared_ptr<KLaundry> laundry = addLaundry(ANGLE_RISING);
    auto highlight = laundry->getLaundryHighlight();
    highlight->mDrawSpec.mAlpha = 0.75f;
    laundry->highlight(true);
    laundry->highlight(true);
    EXPECT_TRUE(laundry->isHighlighted());
    EXPECT_TRUE(highlight->IsVisible());
    EXPECT_EQ(highlight->GetParent(), laundry->getSprite().get());
    // Venue 5, oblique wall: (22, 43) from the laundry, 7 units lower: over
    // the machine, which stays on its spot when mirrored.
    EXPECT_EQ(highlight->getLocation(), laundry->getSprite()->getLocation() + units(22, 43) + units(0, 7));
    // One pulse: 0.035 a tick every 60 ms (three ticks in 16 steps); two
    // pulses would have risen twice as fast.
    steps(16);
    EXPECT_NEAR(highlight->mDrawSpec.mAlpha, 0.75f + 3 * 0.035f, 0.01f);
    steps(300);
    EXPECT_GE(highlight->mDrawSpec.mAlpha, 0.5f);
    EXPECT_LE(highlight->mDrawSpec.mAlpha, 1.0f);

    laundry->highlight(false);
    EXPECT_FALSE(highlight->IsVisible());
    EXPECT_EQ(highlight->GetParent(), nullptr);
    const float alpha = highlight->mDrawSpec.mAlpha;
    steps(20);
    EXPECT_EQ(highlight->mDrawSpec.mAlpha, alpha) << "the pulse stopped";
}

TEST_F(RoomTest, LaundryRunsAndBubbles)
{
    files.Add("hotel/fx/pumping_bubbles.lua", "gActiveTime = 0; function Update(dt) end");
    std::shared_ptr<KLaundry> laundry = addLaundry(ANGLE_HORIZONTAL);
    laundry->animLaundry();
    steps(3);
    EXPECT_TRUE(laundry->getLaundryMachine()->IsPlaying(-1));
    EXPECT_EQ(laundry->getLaundryMachine()->GetCurrentFrame(), 1);

    laundry->turnRenderPumpingBubbles();
    auto layer = stage->mEffectsLayer->getSprite();
    ASSERT_EQ(layer->mChildren.size(), 1u);
    auto bubbles = std::dynamic_pointer_cast<TFxSprite>(layer->mChildren.front());
    ASSERT_TRUE(bubbles);
    EXPECT_EQ(bubbles->mDrawSpec.mMatrix.GetTranslation(), laundry->getPosition() + units(20, 50));
    EXPECT_EQ(bubbles->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 0.5);
}
