// The posts that work on timers and the bin: the newspaper rack holds one
// paper and refills 25 s after it was taken; the beverage dispenser makes
// the heroine wait 750 ms for a cup and is ready again 25 s less 5 s per
// upgrade later; a fire-alarm switch turned off and on again keeps its new
// alarm for the full 20 s (the old timer is gone); the bin sends the
// heroine five columns left of it, throws only what she cannot deliver and
// never doubles its dish piles when it is rebuilt; the radio winds up and
// cools down by its level, and stops winding when her next action starts.
#include "posts_fixture.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"

namespace {

using poststest::PostsTest;

class TimedPostsTest : public PostsTest
{
protected:
    // Steps of 16 ms until ms have passed.
    void wait(int ms) { steps((ms + 15) / 16); }
};

} // namespace

TEST_F(TimedPostsTest, NewspaperRackGivesOnePaperThenRefillsAfterTwentyFiveSeconds)
{
    auto picture = AddTexture("hotel/items/newsp_post_full", 40, 40);
    // The hotel's script places it, whatever the level row says.
    const ZI50::TVec2 spot = map->calculatePosition(3, 15);
    lua(ZI50::str::getFormattedUnsafe("news1 = { x = %.9g, y = %.9g }", spot.x, spot.y - 40).c_str());
    auto rack = make<KNewspaperPost>(ZI50::TVec2(0, 0));
    EXPECT_EQ(rack->getMainSprite()->getLocation(), ZI50::TVec2(spot.x, spot.y - 40));
    EXPECT_EQ(rack->locGoOlvi(), ZI50::TVec2(3, 15)) << "under the rack";
    EXPECT_TRUE(standsUnder(rack, rack->locGoOlvi()));

    rack->getOnDestiy()();
    EXPECT_TRUE(carries(ITEM_NEWSPAPER, 0));
    EXPECT_TRUE(rack->isEmpty());
    // A second arrival at the empty rack gives nothing and starts no timer.
    rack->getOnDestiy()();
    EXPECT_EQ(olvi->countCarryingItems(), 1);

    wait(KNewspaperPost::kRefillMs - 200);
    EXPECT_TRUE(rack->isEmpty());
    wait(400);
    EXPECT_FALSE(rack->isEmpty()) << "back whether or not the paper was delivered";
}

TEST_F(TimedPostsTest, NewspaperRackStaysFullWhenTheHandsAreFull)
{
    auto rack = make<KNewspaperPost>(ZI50::TVec2(0, 0));
    ASSERT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    ASSERT_TRUE(olvi->setCarry(ITEM_PILLOW, 0, true));
    rack->getOnDestiy()();
    EXPECT_FALSE(rack->isEmpty());
    EXPECT_FALSE(carries(ITEM_NEWSPAPER));
}

TEST_F(TimedPostsTest, DispenserRefillsFasterWithEachUpgrade)
{
    struct Case {
        int level, readyAfterMs;
    };
    for (const Case& c : {Case{0, 25000}, Case{1, 20000}, Case{2, 15000}}) {
        olvi->removeCarryingItem(ITEM_BEVERAGE, -1);
        auto machine = make<KBeverageDispenser>(ZI50::TVec2(1, 30));
        machine->mUpgradeLevel = c.level;
        ASSERT_TRUE(machine->activeInput());
        machine->getOnDestiy()();
        EXPECT_FALSE(machine->activeInput()) << "level " << c.level << ": refilling takes no taps";
        // The cup is in her hand after her 750 ms wait.
        EXPECT_TRUE(olvi->isNoAdvance());
        wait(800);
        EXPECT_TRUE(carries(ITEM_BEVERAGE, 0)) << "level " << c.level;
        wait(c.readyAfterMs - 800 - 200);
        EXPECT_EQ(machine->getState(), KBeverageDispenser::kRefilling) << "level " << c.level;
        wait(400);
        EXPECT_EQ(machine->getState(), KBeverageDispenser::kReady) << "level " << c.level;
        stage->removeEntity(machine);
    }
}

TEST_F(TimedPostsTest, DispenserKeepsItsCupForFullHands)
{
    auto machine = make<KBeverageDispenser>(ZI50::TVec2(1, 30));
    ASSERT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    ASSERT_TRUE(olvi->setCarry(ITEM_PILLOW, 0, true));
    machine->getOnDestiy()();
    EXPECT_EQ(machine->getState(), KBeverageDispenser::kReady);
    wait(1000);
    EXPECT_FALSE(carries(ITEM_BEVERAGE));
}

TEST_F(TimedPostsTest, AFireAlarmTurnedOnAgainLastsItsOwnTwentySeconds)
{
    auto alarm = std::make_shared<KSwitchPost>(ZI50::TVec2(1, 50), stage, ITEM_SWITCH_FIREALARM);
    stage->addEntity(alarm);
    alarm->init();

    alarm->turnOn(1);
    EXPECT_TRUE(alarm->isOn());
    EXPECT_TRUE(alarm->getAlarmAnim()->IsVisible());
    wait(5000);
    alarm->turnOff(true);
    EXPECT_FALSE(alarm->isOn());
    EXPECT_FALSE(alarm->getAlarmAnim()->IsVisible());
    alarm->turnOn(1);

    // The first alarm's 20 s are over: the second one goes on.
    wait(KSwitchPost::kDisasterMs - 5000 + 500);
    EXPECT_TRUE(alarm->isOn()) << "an old timer ended a new alarm";
    // Unattended, the new one ends 20 s after it started.
    wait(5000);
    EXPECT_FALSE(alarm->isOn());
}

TEST_F(TimedPostsTest, ABlackoutTurnedOffInTimeNeverReachesItsSecondPart)
{
    auto power = std::make_shared<KSwitchPost>(ZI50::TVec2(1, 50), stage, ITEM_SWITCH_BLACKOUT);
    stage->addEntity(power);
    power->init();

    power->turnOn(1);
    wait(10000);
    power->turnOff(true);
    power->turnOn(1);
    wait(KSwitchPost::kDisasterMs - 10000 + 500);
    EXPECT_FALSE(power->isFirstPartOver()) << "the first blackout's timer counted for the second";
    wait(10000);
    EXPECT_TRUE(power->isFirstPartOver());
    EXPECT_TRUE(power->isOn()) << "a blackout waits for the staff member";
}

TEST_F(TimedPostsTest, BinSendsTheHeroineUnderItsPicture)
{
    auto straight = AddTexture("hotel/misc/trash", 40, 40), oblique = AddTexture("hotel/misc/trashobl", 40, 40);
    struct Case {
        int venue;
        ZI50::TVec2 at;
    };
    const Case cases[] = {{1, {0, 43}}, {2, {1, 20}}, {3, {0, 46}}};
    for (const Case& c : cases) {
        stage->mVenue = c.venue;
        auto bin = make<KTrash>(c.at);
        EXPECT_TRUE(standsUnder(bin, bin->locGoOlvi())) << "venue " << c.venue;
        stage->removeEntity(bin);
    }
}

TEST_F(TimedPostsTest, BinThrowsWhatCannotBeDeliveredButKeepsTheLaundry)
{
    auto bin = make<KTrash>(ZI50::TVec2(0, 43));
    ASSERT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    ASSERT_TRUE(olvi->setCarry(ITEM_LAUNDRY, 0, true));
    bin->getOnDestiy()();
    EXPECT_FALSE(carries(ITEM_TOWEL));
    EXPECT_TRUE(carries(ITEM_LAUNDRY)) << "laundry bags are never thrown away";
    ASSERT_FALSE(scoring->scored.empty());
    EXPECT_EQ(scoring->scored.back().action, TRASH_DISHES);
    EXPECT_EQ(scoring->scored.back().value, 1);
}

TEST_F(TimedPostsTest, RebuildingTheBinKeepsOnePictureAndTwoHiddenPiles)
{
    auto bin = make<KTrash>(ZI50::TVec2(0, 43));
    const size_t children = bin->getMainSprite()->mChildren.size();
    bin->mFill = 2;
    bin->updateVisualState();
    EXPECT_TRUE(bin->mDishPiles[0]->IsVisible());

    bin->disposeMainTexture();
    bin->loadMainTexture();
    EXPECT_EQ(bin->getMainSprite()->mChildren.size(), children) << "a rebuilt bin doubled its sprites";
    ASSERT_EQ(bin->mDishPiles.size(), 2u);
    EXPECT_FALSE(bin->mDishPiles[0]->IsVisible());
    EXPECT_FALSE(bin->mDishPiles[1]->IsVisible());
    EXPECT_EQ(bin->mFill, 0);
}

TEST_F(TimedPostsTest, RadioWindsUpAndCoolsDownByItsUpgradeLevel)
{
    stage->mVenue = 2;
    struct Case {
        int level, windUpMs, cooldownMs;
    };
    for (const Case& c : {Case{1, 5000, 35000}, Case{2, 3000, 25000}, Case{3, 1000, 20000}}) {
        auto radio = make<KRadio>(ZI50::TVec2(0, 0));
        radio->setLevel(c.level);
        ASSERT_EQ(radio->getState(), KRadio::kReady);
        radio->startTurnOn();
        // Done only once the time wound exceeds the wind-up time (16 ms steps).
        const int stepsToPlay = c.windUpMs / 16 + 1;
        steps(stepsToPlay - 1);
        EXPECT_EQ(radio->getState(), KRadio::kWindingUp) << "level " << c.level;
        steps(1);
        EXPECT_EQ(radio->getState(), KRadio::kCoolingDown) << "level " << c.level << ": the music plays";
        wait(c.cooldownMs - 300);
        EXPECT_EQ(radio->getState(), KRadio::kCoolingDown) << "level " << c.level;
        wait(600);
        EXPECT_EQ(radio->getState(), KRadio::kReady) << "level " << c.level;
        stage->removeEntity(radio);
    }
}

TEST_F(TimedPostsTest, TheHeroinesNextActionStopsTheWindUp)
{
    stage->mVenue = 2;
    auto radio = make<KRadio>(ZI50::TVec2(0, 0));
    radio->setLevel(1);
    radio->startTurnOn();
    steps(20);
    auto rack = make<KNewspaperPost>(ZI50::TVec2(0, 0));
    rack->onClick();
    steps(2);
    EXPECT_EQ(radio->getState(), KRadio::kReady) << "left half wound";
    steps(400);
    EXPECT_EQ(radio->getState(), KRadio::kReady) << "no music without her";
}

TEST_F(TimedPostsTest, RackAndPhoneSendTheHeroineUnderTheirPictures)
{
    std::vector<std::shared_ptr<mediatest::FakeTexture>> held;
    for (const char* name : {"hotel/items/newsp_post_full", "hotel/items/newsp_post_fullobl", "hotel/items/phone"})
        held.push_back(AddTexture(name, 40, 40));
    for (int venue = 1; venue <= 5; ++venue) {
        stage->mVenue = venue;
        auto rack = make<KNewspaperPost>(ZI50::TVec2(1, 1));
        auto phone = make<KWakeUpPhone>(ZI50::TVec2(1, 1));
        EXPECT_TRUE(standsUnder(rack, rack->locGoOlvi())) << "venue " << venue;
        EXPECT_TRUE(standsUnder(phone, phone->locGoOlvi())) << "venue " << venue;
        stage->removeEntity(rack);
        stage->removeEntity(phone);
    }
}
