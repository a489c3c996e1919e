// The VIP suite opened from the win dialog: the venues' catalogue and what
// the room shows for bought, unbought and previewed decorations; buying
// with the star-bucks, the fireworks and the rebuilt buttons; hover, press
// and release on the item buttons; the tutorial after level 2; the VIP
// guest's mood and the completion messages; the medal of the whole hotel.
#include "addons/fxsprite/fxfactory.h"
#include "cv/cvhiscores.h"
#include "cv/gamestate.h"
#include "settings.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include "vip_world.h"
#include <gtest/gtest.h>

using viptest::VipWorld;

namespace {

const int kPrices[10] = {1, 4, 8, 10, 10, 10, 25, 25, 25, 40};

bool onDecor(VipWorld& w, const std::shared_ptr<ZI50::TSprite>& s)
{
    for (const auto& child : w.room->getDecorLayer()->mChildren)
        if (child == s)
            return true;
    return false;
}

// Press and release on item i's button.
void tap(VipWorld& w, int i)
{
    ZI50::TPoint p = VipWorld::Button(i);
    w.room->onMouseDown(p.x, p.y);
    w.room->onMouseUp(p.x, p.y);
}

bool locked(const itemData& item)
{
    // A locked button carries the forbidden sign and the price label.
    return item.mButton && item.mPriceLabel && item.mPriceLabel->GetParent() == item.mButton.get();
}

} // namespace

TEST(VipCatalogue, EveryVenueSellsTenItemsAtTheSamePricesWithTheirFireworks)
{
    const struct {
        int level;
        int spotsOfItem8;
    } cases[] = {{2, 2}, {15, 2}, {23, 3}, {31, 2}, {44, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        VipWorld w;
        w.Open(c.level);
        ASSERT_TRUE(w.room);
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(kPrices[i], w.room->getItem(i)->mPrice) << i;
            sum += w.room->getItem(i)->mPrice;
        }
        EXPECT_EQ(158, sum);
        const auto& spots = w.room->getItem(8)->mFireworkSpots;
        ASSERT_EQ((size_t)c.spotsOfItem8, spots.size());
        // Screen points: design (550, 300) becomes (704, 384), in every venue.
        EXPECT_TRUE(spots[0].x == 704 || spots[0].x == 384);
        EXPECT_EQ(3u, w.room->getItem(3)->mFireworkSpots.size());
        EXPECT_EQ(ZI50::TVec2(448, 243), w.room->getItem(0)->mFireworkSpots[0]);
    }
}

TEST(VipCatalogue, VenueThreeItemEightBurstsThreeTimesTwiceAtOneSpot)
{
    VipWorld w;
    w.Give(3, 40);
    w.Open(25);
    const auto& spots = w.room->getItem(8)->mFireworkSpots;
    ASSERT_EQ(3u, spots.size());
    EXPECT_EQ(spots[0], spots[2]);
    w.room->onMouseDown(VipWorld::Button(8).x, VipWorld::Button(8).y);
    w.room->onMouseUp(VipWorld::Button(8).x, VipWorld::Button(8).y);
    w.room->buyItem();
    EXPECT_TRUE(w.room->getFxLayer()->mChildren.empty()) << "the bursts wait for the next step";
    w.Run(100);
    EXPECT_EQ(3u, w.room->getFxLayer()->mChildren.size());
}

TEST(VipRoomLooks, ReplacingItemsShowTheirOldLookAddingItemsNothingUntilBought)
{
    VipWorld w;
    w.Own(1, 1);  // venue 1's rug is bought
    w.Open(3);
    const itemData& flowers = *w.room->getItem(0);  // adds something
    const itemData& rug = *w.room->getItem(1);      // replaces the old rug
    const itemData& walls = *w.room->getItem(3);    // replaces the walls
    ASSERT_EQ(2u, flowers.mBaseSprites.size());
    ASSERT_EQ(1u, walls.mBoughtSprites.size());
    EXPECT_FALSE(onDecor(w, flowers.mBaseSprites.front()));
    EXPECT_TRUE(onDecor(w, rug.mBoughtSprites.front()));
    EXPECT_FALSE(onDecor(w, rug.mBaseSprites.front()));
    EXPECT_TRUE(onDecor(w, walls.mBaseSprites.front()));
    EXPECT_EQ(1, walls.mBaseSprites.front()->GetLayer());

    // Previews: an adding item at half alpha, a replacing one in its new look.
    w.room->highlightItem(0, true);
    EXPECT_TRUE(onDecor(w, flowers.mBaseSprites.front()));
    EXPECT_FLOAT_EQ(0.5f, flowers.mBaseSprites.front()->mDrawSpec.mAlpha);
    w.room->highlightItem(3, true);
    EXPECT_FALSE(onDecor(w, flowers.mBaseSprites.front())) << "the earlier preview ends";
    EXPECT_TRUE(onDecor(w, walls.mBoughtSprites.front()));
    EXPECT_FALSE(onDecor(w, walls.mBaseSprites.front()));
    w.room->highlightItem(3, false);
    EXPECT_TRUE(onDecor(w, walls.mBaseSprites.front()));
    EXPECT_EQ(-1, w.room->getHoverItem());
}

TEST(VipRoomLooks, VenueFourShowsTheUpgradedCarpetAndWallOfBoughtItemsOnly)
{
    VipWorld w;
    const std::string d = "hotel/winitems/venue4/items1_";
    w.Map(d + "0.xml", {"1_carpet_1", "1_carpet_upgrade"});
    w.Map(d + "1.xml", {"2_wall_1"});
    w.Map(d + "2.xml", {"3_flowervase", "4_tikihead", "5_mirrortable", "6_waterfall", "7_torch", "8_hammock",
                        "10_pillow"});
    w.Map(d + "3.xml", {"2_wall_Upgrade"});
    w.Map(d + "4.xml", {"9_bed"});
    w.Own(31, 1);
    w.Own(33, 1);
    w.Open(38);
    std::vector<int> rows;
    for (const auto& s : w.room->getDecorLayer()->mChildren)
        rows.push_back(s->mDrawSpec.mSourceRect.top);
    // The upgraded carpet (row 1 of map 0) and wall (row 0 of map 3); nothing else.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(viptest::FrameRow(1), rows[0]);
    EXPECT_EQ(viptest::FrameRow(0), rows[1]);
    EXPECT_EQ(w.room->getItem(1)->mBoughtSprites.front(), w.room->getDecorLayer()->mChildren.front());
    // The old carpet sits 2 design pixels higher than its map says.
    EXPECT_FLOAT_EQ(-3.0f, w.room->getItem(1)->mBaseSprites.front()->mDrawSpec.mMatrix.GetTranslation().y);
}

TEST(VipBuying, APurchaseIsChargedStoredShownWithFireworksAndRebuildsTheButtons)
{
  {
    VipWorld w;
    w.Give(1, 30);
    w.Open(3);
    EXPECT_EQ(30, w.room->getStarBucks());
    EXPECT_EQ("30", w.Text("startBuksText"));
    EXPECT_TRUE(locked(*w.room->getItem(9)));
    EXPECT_FALSE(locked(*w.room->getItem(6)));

    tap(w, 6);
    EXPECT_TRUE(w.room->isInfoShown());
    EXPECT_TRUE(w.Visible("yesBuy"));
    EXPECT_FALSE(w.Visible("ok"));
    EXPECT_FALSE(w.Visible("continue"));
    w.menus.Lua("buyItems()");

    EXPECT_EQ(5, w.room->getStarBucks());
    EXPECT_EQ("5", w.Text("startBuksText"));
    EXPECT_TRUE(KGameGlobal::GetInstance()->getSpecialRoomItemBought(6));
    EXPECT_FALSE(w.room->isInfoShown());
    EXPECT_TRUE(w.Visible("continue"));
    EXPECT_EQ(-1, w.room->getHoverItem());
    EXPECT_EQ(25, w.room->getStarBucksSpent());
    // Shown bought at once; the item's one burst comes at the next step.
    EXPECT_TRUE(onDecor(w, w.room->getItem(6)->mBaseSprites.front()));
    EXPECT_FLOAT_EQ(1.0f, w.room->getItem(6)->mBaseSprites.front()->mDrawSpec.mAlpha);
    w.Run(100);
    EXPECT_EQ(1u, w.room->getFxLayer()->mChildren.size());
    // Every button follows the new budget: 5 buys items 0 and 1 only.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i != 6 && kPrices[i] > 5, locked(*w.room->getItem(i))) << i;
    EXPECT_FALSE(w.room->getItem(6)->mPriceLabel->IsVisible());
    EXPECT_FALSE(w.room->getItem(6)->mGlow.expired()) << "a bought item's button glows";
  }
    // Reopening the suite on another level of the hotel shows it bought.
    VipWorld again;
    again.Own(6, 1);
    again.Give(1, 30);
    again.Open(8);
    EXPECT_TRUE(again.room->isBoughtItem(6));
    EXPECT_EQ(5, again.room->getStarBucks());
}

TEST(VipBuying, RefusedCancelledEarlyAndRepeatedPurchasesChangeNothing)
{
    VipWorld w;
    luatest::DbgLines dbg;
    w.Give(1, 12);
    w.Open(5);
    // Before any press: nothing is bought (no item -1).
    w.menus.Lua("buyItems()");
    EXPECT_EQ(1, dbg.Count("no item pressed"));
    EXPECT_EQ(12, w.room->getStarBucks());

    // Too dear: the pop-up offers "ok" only; closing it changes nothing.
    tap(w, 7);
    EXPECT_TRUE(w.Visible("ok"));
    EXPECT_FALSE(w.Visible("yesBuy"));
    w.menus.Lua("cancelBuyItems()");
    w.menus.Lua("buyItems()");
    EXPECT_EQ(12, w.room->getStarBucks());
    EXPECT_FALSE(KGameGlobal::GetInstance()->getSpecialRoomItemBought(7));

    // A budget of exactly the price buys; a second "buyItems" charges nothing.
    tap(w, 4);
    EXPECT_TRUE(w.Visible("yesBuy"));
    w.menus.Lua("buyItems()");
    w.menus.Lua("buyItems()");
    EXPECT_EQ(2, w.room->getStarBucks());
    EXPECT_EQ(1, dbg.Count("already bought"));
    EXPECT_EQ(1, w.room->getCountItemPurchase());
}

TEST(VipButtons, HoverPreviewsPressOpensThePopUpOfThePressedItemAndStrayPressesCount)
{
    ZI50::TGameState::CreateInstance();
    VipWorld w;
    w.Give(1, 100);
    w.Open(4);
    ZI50::TPoint two = VipWorld::Button(2), five = VipWorld::Button(5);
    EXPECT_TRUE(w.room->onMouseMove(two.x, two.y));
    EXPECT_EQ(2, w.room->getHoverItem());
    EXPECT_TRUE(w.room->onMouseMove(five.x, five.y));
    EXPECT_EQ(5, w.room->getHoverItem());
    EXPECT_FALSE(onDecor(w, w.room->getItem(2)->mBaseSprites.front())) << "item 2's preview ended";
    EXPECT_TRUE(onDecor(w, w.room->getItem(5)->mBaseSprites.front()));
    EXPECT_FALSE(w.room->onMouseMove(5, 5));
    EXPECT_EQ(-1, w.room->getHoverItem());
    EXPECT_FALSE(onDecor(w, w.room->getItem(5)->mBaseSprites.front()));

    // A press outside every button is a useless click; its release does nothing.
    EXPECT_FALSE(w.room->onMouseDown(5, 5));
    EXPECT_FALSE(w.room->onMouseUp(5, 5));
    EXPECT_EQ("1", ZI50::TGameState::GetInstance()->GetState("UselessClicks").std_str());
    EXPECT_FALSE(w.room->isInfoShown());

    // Press item 3, slide to item 6, release: the pop-up is item 3's.
    ZI50::TPoint three = VipWorld::Button(3), six = VipWorld::Button(6);
    EXPECT_TRUE(w.room->onMouseDown(three.x, three.y));
    w.room->onMouseMove(six.x, six.y);
    EXPECT_TRUE(w.room->onMouseUp(six.x, six.y));
    EXPECT_EQ(3, w.room->getPressedItem());
    EXPECT_TRUE(w.room->isInfoShown());
    EXPECT_EQ(kdialog::lookUp("vip_item_3").std_str(), w.Text("itemName")) << "the pop-up names its item";
    // While the pop-up is open the buttons take nothing.
    EXPECT_FALSE(w.room->onMouseDown(two.x, two.y));
    w.menus.Lua("buyItems()");
    EXPECT_TRUE(w.room->isBoughtItem(3));
    // A bought item is no longer hovered.
    EXPECT_FALSE(w.room->onMouseMove(three.x, three.y));
    ZI50::TGameState::Delete();
}

TEST(VipTutorial, AfterLevelTwoOnlyThePurchasePageTakesTapsAndSkipEndsIt)
{
    VipWorld w;
    w.Give(1, 10);
    w.Open(2);
    EXPECT_EQ(0, w.room->getTutorialStep());
    EXPECT_TRUE(w.Visible("skip"));
    EXPECT_FALSE(w.Visible("continue"));
    EXPECT_TRUE(w.Visible("nextTutorial"));
    EXPECT_EQ(1u, w.room->getTutorialLayer()->mChildren.size());
    ZI50::TPoint p = VipWorld::Button(0);
    for (int page = 0; page < 4; ++page) {
        EXPECT_FALSE(w.room->onMouseDown(p.x, p.y)) << page;
        w.menus.Lua("nextPartTutorial()");
    }
    EXPECT_EQ(4, w.room->getTutorialStep());
    w.menus.Lua("nextPartTutorial()");
    EXPECT_EQ(4, w.room->getTutorialStep()) << "no \"Well done!\" before anything is bought";
    tap(w, 0);
    w.menus.Lua("buyItems()");
    EXPECT_EQ(5, w.room->getTutorialStep()) << "a purchase turns to the last page";
    // The purchase's pop-up gone, the lesson's Skip still stands alone.
    EXPECT_FALSE(w.Visible("continue")) << "Next Level under Skip while the lesson runs";
    EXPECT_TRUE(w.Visible("skip"));
    w.menus.Lua("nextPartTutorial()");
    EXPECT_EQ(-1, w.room->getTutorialStep());
    EXPECT_TRUE(w.room->getTutorialLayer()->mChildren.empty());
    EXPECT_TRUE(w.Visible("continue"));
    EXPECT_FALSE(w.Visible("skip"));
    // The page's button shows with each page but the purchase page, then goes.
    EXPECT_EQ("next(true) next(true) next(true) next(true) next(false) next(true) next(false)", w.Calls());
}

TEST(VipTutorial, WithoutStarBucksThePurchasePageSaysHowToEarnThemAndNextEndsTheLesson)
{
    VipWorld w;  // no star-bucks at all
    w.Open(2);
    for (int page = 0; page < 4; ++page)
        w.menus.Lua("nextPartTutorial()");
    EXPECT_EQ(4, w.room->getTutorialStep());
    EXPECT_TRUE(w.Visible("nextTutorial"));
    w.menus.Lua("nextPartTutorial()");
    EXPECT_EQ(-1, w.room->getTutorialStep()) << "no \"Well done!\" page";
    EXPECT_TRUE(w.Visible("continue"));
}

TEST(VipTutorial, SkipEndsItAtOnceAndContinueDoesNotBringItBack)
{
    VipWorld w;
    w.Open(2);
    w.menus.Lua("doneTutorial()");
    EXPECT_EQ(-1, w.room->getTutorialStep());
    EXPECT_TRUE(w.Visible("continue"));
    EXPECT_FALSE(w.Visible("skip"));
    EXPECT_TRUE(w.room->getTutorialLayer()->mChildren.empty());
    w.Calls();
    w.menus.Lua("doneShowRoom()");
    w.Run(64);
    EXPECT_EQ(-1, w.room->getTutorialStep());
    EXPECT_FALSE(w.Visible("skip"));
    EXPECT_TRUE(w.room->getTutorialLayer()->mChildren.empty());
    EXPECT_EQ("", w.Calls());
}

TEST(VipGuest, TheGuestsMoodFollowsThePurchasesAndCompletionIsAnnounced)
{
    // On a tenth level the guest's word waits while something can still be
    // bought: the first Continue says it, the suite stays for the second.
    const struct {
        int level;
        int bucks;
        int ownedBefore;   // items of the venue bought before, from item 0
        int buy;           // the item bought now
        int moodBefore;
        const char* openCalls;
        const char* buyCalls;
        const char* continueCalls;  // at the first Continue
    } cases[] = {
        {20, 200, 5, 5, 1, "", "all(2,2)", ""},
        {20, 200, 6, 6, 2, "", "", "all(2,2)"},
        {30, 200, 9, 9, 2, "", "all(3,3) all(3,3)", ""},
        {7, 200, 9, 9, 0, "", "before(1)", ""},
        {10, 200, 10, -1, 3, "all(1,3)", "", ""},
        {10, 200, 0, 0, 1, "", "", "all(1,1)"},
        {20, 0, 3, -1, 1, "all(2,1)", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.ownedBefore);
        VipWorld w;
        const int venue = (c.level - 1) / 10 + 1;
        w.Give(venue, c.bucks);
        w.Own(10 * venue - 10, c.ownedBefore);
        w.Open(c.level);
        ASSERT_TRUE(w.room);
        EXPECT_EQ(c.openCalls, w.Calls());
        if (c.moodBefore > 0) {
            EXPECT_EQ(c.moodBefore, w.room->getStateVipGuest());
        }
        // The first hotel has its guest's picture (tenth levels only).
        if (venue == 1) {
            EXPECT_EQ((size_t)(c.moodBefore > 0 ? 1 : 0), w.room->getVipGuestLayer()->mChildren.size());
        }
        if (c.buy >= 0) {
            tap(w, c.buy);
            w.menus.Lua("buyItems()");
            EXPECT_EQ(c.buyCalls, w.Calls());
        }
        // Continue as the win screen's button does: the word still due now,
        // and the suite stays; a second Continue finds none and goes on.
        w.menus.Lua("PauseAnimations(false)");
        w.menus.Lua("gSpoke = showVipVerdict()");
        EXPECT_EQ(!std::string(c.continueCalls).empty(), w.menus.Bool("gSpoke"));
        EXPECT_EQ(c.continueCalls, w.Calls());
        w.menus.Lua("PauseAnimations(false)");
        w.menus.Lua("gSpoke = showVipVerdict()");
        EXPECT_FALSE(w.menus.Bool("gSpoke"));
        // Then Continue turns the suite away without a word.
        w.menus.Lua("doneShowRoom()");
        w.Run(64);
        EXPECT_FALSE(w.room->isSpinning());
        EXPECT_EQ("", w.Calls());
    }
}

TEST(VipGuest, TheLastOfTheFiftyDecorationsUnlocksHardAndKeepsTheMedalOnce)
{
    VipWorld w;
    w.Own(0, 49);
    w.Give(5, 158);
    w.Open(50);
    w.Calls();
    EXPECT_FALSE(KGameGlobal::GetInstance()->isUnlockedEndlessHard(5));
    ZI50::TCvHiscores* scores = TSettings::GetInstance()->GetHiscores();
    ASSERT_NE(nullptr, scores);
    const int before = scores->GetNumMedalsEarned();
    tap(w, 9);
    w.menus.Lua("buyItems()");
    EXPECT_TRUE(KGameGlobal::GetInstance()->isUnlockedEndlessHard(5));
    ASSERT_EQ(before + 1, scores->GetNumMedalsEarned());
    ZI50::str name;
    scores->GetEarnedMedalInfo(before, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, ZI50::str("vantrel-skeleton_medalvip")) << "not a venue medal's name";
    for (int venue = 0; venue < 2; ++venue)
        EXPECT_NE(TSettings::GetInstance()->GetCVMedalName(venue), name);
    // Seeing the delighted guest again keeps no second medal.
    w.room->showVipGuest();
    EXPECT_EQ(before + 1, scores->GetNumMedalsEarned());
}

TEST(VipRoom, LevelsOutsideTheStoryReachNoItemBeyondTheCatalogue)
{
    for (int level : {0, 51, 9999}) {
        SCOPED_TRACE(level);
        VipWorld w;
        luatest::DbgLines dbg;
        w.Open(3);
        w.room->loadWinItems(level);
        EXPECT_EQ(1, dbg.Count("not a story level"));
        EXPECT_EQ(level > 50 ? 5 : 1, w.room->getVenue());
    }
}

TEST(VipRoom, LuaCallsAfterTheSuiteIsGoneDoNothing)
{
    VipWorld w;
    w.Open(3);
    luatest::DbgLines dbg;
    std::weak_ptr<KWindowItemsWin> gone = w.room;
    w.menus.windows.screen->DestroyAllChildren();
    w.menus.windows.manager.ClearDestroyedWindows();
    KGameLogic::deleteAllInstances();
    w.room.reset();
    w.dialog = nullptr;
    ASSERT_TRUE(gone.expired());
    for (const char* call : {"buyItems()", "cancelBuyItems()", "nextPartTutorial()", "doneTutorial()",
                             "trackingVIPExit()", "removeItems()"})
        w.menus.Lua(call);
    EXPECT_EQ(6, dbg.Count("after its object was destroyed"));
}

namespace {
// Where a sprite of a frame map shows its frame on the screen (the frame's
// size, its registration point at the sprite's place); the test does not
// load the pictures themselves.
ZI50::TRect placedFrame(const ZI50::TSprite& s)
{
    const ZI50::TDrawSpec& d = s.mDrawSpec;
    ZI50::TVec2 at;
    for (const ZI50::TSprite* p = &s; p; p = p->GetParent())
        at = at + p->mDrawSpec.mMatrix.GetTranslation();
    const float w = (float)(d.mSourceRect.right - d.mSourceRect.left);
    const float h = (float)(d.mSourceRect.bottom - d.mSourceRect.top);
    return ZI50::TRect((int)(at.x - d.mCenter.x), (int)(at.y - d.mCenter.y), (int)(at.x - d.mCenter.x + w),
                       (int)(at.y - d.mCenter.y + h));
}
} // namespace

// The first hotel's VIP guest on the tenth level stands on the floor beside
// the armchair: his picture ends where the chair begins, so a bought chair
// shows whole, and the rose petals bought with the flowers lie clear of him.
TEST(VipGuest, TheFirstHotelsGuestStandsBesideTheArmchair)
{
    VipWorld w;
    w.Own(0, 10);
    w.Open(10);
    ASSERT_TRUE(w.room);
    const auto& guests = w.room->getVipGuestLayer()->mChildren;
    ASSERT_EQ(1u, guests.size());
    const ZI50::TRect guest = placedFrame(*guests.front());
    const auto show = [](const char* what, const ZI50::TRect& r) {
        return std::string(what) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    };
    const auto& armchair = w.room->getItem(7)->mShownSprites;
    ASSERT_EQ(1u, armchair.size());
    const ZI50::TRect chair = placedFrame(*armchair.front());
    ASSERT_GT(chair.right, chair.left) << "the armchair has no picture";
    SCOPED_TRACE(show("guest", guest) + "; " + show("armchair", chair));
    EXPECT_LE(guest.right, chair.left) << "he stands before the chair";
    EXPECT_GE(guest.bottom, chair.bottom) << "he does not stand on the floor beside it";
    // The flowers' item shows the flowers and the petals.
    const auto& flowers = w.room->getItem(0)->mShownSprites;
    ASSERT_EQ(2u, flowers.size());
    for (const auto& piece : flowers) {
        const ZI50::TRect r = placedFrame(*piece);
        const bool apart = r.right <= guest.left || guest.right <= r.left || r.bottom <= guest.top ||
                           guest.bottom <= r.top;
        EXPECT_TRUE(apart) << show("he covers", r);
    }
}

// The lesson's page that says the star-bucks are "shown up here" points at
// the star-bucks counter at the top of the suite: the arrow's tip (half an
// arrow from its middle, the way it points) stands on the counter or just
// under it, and the arrow points up at it.
TEST(VipTutorial, TheStarBucksPagePointsAtTheCounter)
{
    VipWorld w;
    w.Give(1, 10);
    w.Open(2);
    w.menus.Lua("nextPartTutorial()");
    w.menus.Lua("nextPartTutorial()");
    ASSERT_EQ(2, w.room->getTutorialStep());
    ASSERT_EQ(1u, w.room->getTutorialLayer()->mChildren.size());
    std::shared_ptr<ZI50::TSprite> page = w.room->getTutorialLayer()->mChildren.front();
    std::shared_ptr<KGameAnimatedSprite> arrow;
    for (const auto& child : page->mChildren)
        if (auto a = std::dynamic_pointer_cast<KGameAnimatedSprite>(child))
            arrow = a;
    ASSERT_TRUE(arrow);
    // Frames 0, 4 and 8 point up (red, blue, green); 12 points down and left.
    const int frame = arrow->GetCurrentFrame();
    EXPECT_TRUE(frame == 0 || frame == 4 || frame == 8) << "frame " << frame << " does not point up";
    const ZI50::TVec2 tip = arrow->getLocation() - ZI50::TVec2(0, (float)kScaled(25.0f));
    const ZI50::TRect counter = w.menus.Child("startBuksText")->GetWindowRect();
    EXPECT_GE(tip.x, counter.left);
    EXPECT_LE(tip.x, counter.right);
    EXPECT_GE(tip.y, counter.top);
    EXPECT_LE(tip.y, counter.bottom + kScaled(30)) << "tip at " << tip.x << "," << tip.y;
}
