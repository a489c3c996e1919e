// The troublemaker's disasters: she walks to the switch and turns it on; the
// staff member turns it off; the stage darkens and scores the floor and the
// guests react. Also the switch chosen for a floor and the skipped disaster
// that has no switch.
#include "specials_fixture.h"

namespace specialtest {
namespace {

// Loads the staff member for each test and drives disasters either through the troublemaker's
// schedule or by turning a switch on directly. A scheduled disaster finds its switch, she turns it
// on, and the stage then marks the floor and its guests. Grid positions hold the floor in x and
// the column in y. Waits are counted in steps of about 16 ms, so kDisasterMs / 16 + 2 steps end
// just past a switch's first part.
class DisastersTest : public SpecialsTest
{
protected:
    void SetUp() override
    {
        SpecialsTest::SetUp();
        stage->loadTorvek();
        staff = stage->mTorvek;
    }
    std::shared_ptr<KSwitchPost> powerSwitch(int floor, int column)
    {
        // Loading appends to the stage's list, so back() is the switch just made; a test that
        // loads several must keep each returned pointer.
        stage->loadSwitchBlackOut(ZI50::TVec2((float)floor, (float)column));
        return stage->mBlackOutSwitches.back();
    }
    std::shared_ptr<KTorvek> staff;
};

TEST_F(DisastersTest, ABlackoutSwitchedOffByTheStaffMemberInTimeScores)
{
    auto post = powerSwitch(1, 50);
    auto guests = resting(CUSTOMER_YOUNGLADIES, 1, 30);
    // After the kind come the delay in seconds, the floor, and the grid points where she enters
    // and leaves. With a delay of 1 s, the 30 steps below cover only about 480 ms, so the switch
    // must still be off.
    stage->addDrimsaDisaster(DRIMSA_BLACKOUT, 1, 1, ZI50::TVec2(1, 0), ZI50::TVec2(1, 0), false);
    ASSERT_TRUE(stage->mDrimsa);
    steps(30);
    EXPECT_FALSE(post->isOn()) << "nothing before the disaster's time";
    ASSERT_TRUE(runUntil([&] { return post->isOn(); }, 3000)) << "she reaches the switch and turns it on";
    EXPECT_EQ(post->getDisasterFloor(), 1);
    ASSERT_TRUE(stage->mBlackOutLayer->getSprite());
    EXPECT_EQ(stage->mBlackOutLayer->getSprite()->GetTexture(),
              ZI50::TTexture::Get("hotel/map/generic/blackout/black1"))
        << "floor 1 of the first hotel has its own shade";
    EXPECT_FALSE(guests->isDisturbed()) << "the guests react only in the second part";

    ASSERT_TRUE(staff->isAvailable());
    post->onClick();
    EXPECT_FALSE(staff->isAvailable());
    post->onClick();  // a second tap while he walks changes nothing
    // 1200 steps of 16 ms are 19.2 s, which keeps the walk inside the first part, where switching
    // off still scores.
    ASSERT_TRUE(runUntil([&] { return !post->isOn(); }, 1200)) << "he reaches the switch within 20 s";
    EXPECT_TRUE(scored(BLACKOUT_FIXED_ACTION));
    EXPECT_FALSE(stage->isActiveDisaster(DRIMSA_BLACKOUT, 1));
    ASSERT_TRUE(runUntil([&] { return staff->isAvailable(); }, 3000)) << "he comes back";
    EXPECT_EQ(staff->getLocationSprite(), staff->getBaseLocation());
    ASSERT_TRUE(runUntil([&] { return !stage->mDrimsa->getCurrentDisaster(); }, 3000)) << "she leaves";
}

TEST_F(DisastersTest, ABlackoutLeftPastItsFirstPartDisturbsTheFloorUntilSwitchedOff)
{
    auto post = powerSwitch(1, 50);
    auto here = resting(CUSTOMER_YOUNGLADIES, 1, 30);
    auto above = resting(CUSTOMER_YOUNGLADIES, 2, 30);
    // Turning the switch on directly leaves the troublemaker out, so the time counted below starts
    // exactly here.
    post->turnOn(1);
    steps(KSwitchPost::kDisasterMs / 16 + 2);
    EXPECT_TRUE(stage->isActiveDisaster(DRIMSA_BLACKOUT, 1));
    EXPECT_FALSE(stage->isActiveDisaster(DRIMSA_BLACKOUT, 2));
    EXPECT_TRUE(here->isDisturbed());
    EXPECT_TRUE(here->getBubble()->IsVisible()) << "out at the door with the cause";
    EXPECT_FALSE(above->isDisturbed());
    // The staff member's walk is skipped too. Switching off must release the guests at once, with
    // no step run before the checks.
    post->turnOff(true);
    EXPECT_FALSE(scored(BLACKOUT_FIXED_ACTION)) << "too late for points";
    EXPECT_FALSE(here->isDisturbed());
    EXPECT_EQ(here->getGroupState().getState(), KCustomerGroup::kStateInRoom);
}

TEST_F(DisastersTest, AFireAlarmLeftAloneFloodsTheFloorAndUpsetsItsGuests)
{
    stage->loadSwitchFireAlarm(ZI50::TVec2(2, 50));
    auto post = stage->mFireAlarmSwitches.back();
    auto guests = resting(CUSTOMER_YOUNGLADIES, 2, 30);
    post->turnOn(2);
    EXPECT_FALSE(stage->isActiveDisaster(DRIMSA_FIREALARM, 2)) << "a fire alarm has no second part";
    // The same wait that takes a blackout into its second part ends a fire alarm: the switch goes
    // off, no points are given, and the harm to rooms and guests is done at that moment.
    steps(KSwitchPost::kDisasterMs / 16 + 2);
    EXPECT_FALSE(post->isOn()) << "it runs out by itself";
    EXPECT_FALSE(scored(FIREALARM_FIXED_ACTION));
    EXPECT_TRUE(guests->getRoom()->needCleanWaterJacuzzi());
    EXPECT_EQ(guests->mDisaster, DRIMSA_FIREALARM);
    // The guests' upset outlasts the switch, which is already off, and is ended separately by this
    // call.
    guests->endFireAlarm();
    EXPECT_FALSE(guests->isDisturbed());
}

TEST_F(DisastersTest, TheSwitchNearestTheFloorIsChosenTheLaterOnATie)
{
    auto low = powerSwitch(1, 50);
    // Loaded second on purpose: floor 2 is one floor from both switches, and the tie goes to the
    // later one. Floor 0 is one floor from the low switch and three from the high one.
    auto high = powerSwitch(3, 50);
    struct Case { int floor; std::shared_ptr<KSwitchPost> expected; };
    for (const Case& c : {Case{0, low}, Case{1, low}, Case{2, high}, Case{3, high}})
        EXPECT_EQ(stage->getSwitchDisaster(DRIMSA_BLACKOUT, c.floor), c.expected) << "floor " << c.floor;
    EXPECT_FALSE(stage->getSwitchDisaster(DRIMSA_FIREALARM, 1)) << "no fire-alarm switch on this level";
}

TEST_F(DisastersTest, ADisasterWithoutASwitchIsSkippedAndTheNextStillComes)
{
    auto post = powerSwitch(1, 50);
    // Due at 0 s, ahead of the blackout at 1 s, so it would block the queue if a disaster with no
    // switch were kept as the current one.
    stage->addDrimsaDisaster(DRIMSA_FIREALARM, 0, 1, ZI50::TVec2(1, 0), ZI50::TVec2(1, 0), false);
    stage->addDrimsaDisaster(DRIMSA_BLACKOUT, 1, 1, ZI50::TVec2(1, 0), ZI50::TVec2(1, 0), false);
    steps(5);
    EXPECT_FALSE(stage->mDrimsa->getCurrentDisaster()) << "the fire alarm has nothing to switch on";
    EXPECT_TRUE(runUntil([&] { return post->isOn(); }, 3000)) << "the blackout is not held up";
}

TEST_F(DisastersTest, TheStartColumnIsKeptOnTheBoard)
{
    // The switch is needed even though it is not checked: without one the disaster would be
    // skipped and there would be no current disaster to read.
    auto post = powerSwitch(1, 50);
    stage->addDrimsaDisaster(DRIMSA_BLACKOUT, 0, 1, ZI50::TVec2(1, -5), ZI50::TVec2(1, 90), false);
    steps(2);
    ASSERT_TRUE(stage->mDrimsa->getCurrentDisaster());
    EXPECT_EQ(stage->mDrimsa->getCurrentDisaster()->start.y, 0.0f);
    EXPECT_EQ(stage->mDrimsa->getCurrentDisaster()->exit.y, 90.0f) << "the exit is not clamped";
}

} // namespace
} // namespace specialtest
