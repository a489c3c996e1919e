// Upgrade ids read as kinds and sub-levels, the shop's queries over the rows
// it still offers, the bought upgrades applied to a level's stage, the
// shop's tutorial steps and the quoting of texts spliced into Lua.
#include "shop_world.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/gameglobal.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

using upgradestest::ShopWorld;

// The digit before the _V suffix gives the level in rows such as OLVI_CART3_V2 (3, not 2), but
// other ids get a level of their own: UPGRADE_ORGAN_V5 reads as 2 and UPGRADE_WAKEPHONE_V2 as -1.
// Spelling counts: UPDRADE_WALL2_V1 is a wall, while UPGRADE_WALL2_V1 ends up with the same
// fast-walk result as SOMETHING_ELSE.
TEST(UpgradeCodes, IdsDecodeByTheFirstTextTheyContain)
{
    struct Case {
        const char* id;
        bool sold;  // false: the shop does not sell it (empty result)
        // Not compared when sold is false, since the loop moves on before reading them.
        int kind, level;
    } cases[] = {
        {"OLVI_CART3_V2", true, kUpgradeCart, 3},
        {"UPGRADE_LOBBY_COUNTER_V1", true, kUpgradeLobbyCounter, 1},
        {"UPGRADE_LOBBY_WALL_V3", true, kUpgradeLobbyWall, 1},
        {"UPGRADE_LOBBY_V1", true, kUpgradeLobbyFloor, 1},
        {"UPGRADE_FLOOR1_V1", true, kUpgradeFloor, 1},
        {"UPDRADE_WALL2_V1", true, kUpgradeWall, 2},
        {"UPGRADE_WALL2_V1", true, kUpgradeFastWalk, 1},
        {"UPGRADE_WAKEPHONE_V2", true, kUpgradeWakePhone, -1},
        {"UPGRADE_BEVERAGES_V1", true, kUpgradeBeverage, 0},
        {"UPGRADE_ORGAN_V5", true, kUpgradeOrgan, 2},
        {"RADIO2_V3", true, kUpgradeRadio, 2},
        {"SOMETHING_ELSE", true, kUpgradeFastWalk, 1},
        {"DECORATION_LAMPS_V1", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::shared_ptr<sUpgrade> u = KGameUpgrades::transformUpgradeCode(c.id);
        // An assertion, not an expectation: a mismatch ends the test here, so the fields below are
        // read only from a result that exists.
        ASSERT_EQ(c.sold, (bool)u);
        if (!u)
            continue;
        EXPECT_EQ(c.kind, u->mType);
        EXPECT_EQ(c.level, u->mLevel);
    }
}

TEST(UpgradeCodes, TheShopOffersTheNextSubLevelAndFallsBackForStarsAndIceMachines)
{
    ShopWorld world;
    world.WinLevel(1, 3000);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    EXPECT_EQ(1, shop->nextSubTypeUpgrade(kUpgradeCart));
    EXPECT_EQ(500, shop->getUpgradeInfo(kUpgradeCart).mPrice);
    // The lamps row decodes to nothing: no query counts it as a kind.
    EXPECT_EQ(1, shop->nextSubTypeUpgrade(kUpgradeFastWalk));
    ASSERT_TRUE(shop->purchaseUpgrade("OLVI_FAST_WALK_V1"));
    // Purchase and removal are separate calls, and both come before the next query, which looks at
    // the rows still on offer.
    shop->removeBoughtUpgrade("OLVI_FAST_WALK_V1");
    EXPECT_EQ(0, shop->nextSubTypeUpgrade(kUpgradeFastWalk));

    ASSERT_TRUE(shop->purchaseUpgrade("OLVI_CART1_V1"));
    shop->removeBoughtUpgrade("OLVI_CART1_V1");
    EXPECT_EQ(2, shop->nextSubTypeUpgrade(kUpgradeCart));
    EXPECT_EQ(1200, shop->getUpgradeInfo(kUpgradeCart).mPrice);
    auto cart2 = std::make_shared<sUpgrade>();
    cart2->mType = kUpgradeCart;
    // Level 1 is the cart just bought; the answer is true with the 1200 cart of sub-level 2 still
    // on offer.
    cart2->mLevel = 1;
    EXPECT_TRUE(shop->hasNextUpgrade(cart2));

    // Nothing left of a kind: sub-level 0, a default row that costs nothing
    // and has no id (so no purchase can take it).
    EXPECT_EQ(0, shop->nextSubTypeUpgrade(kUpgradeBuffet));
    EXPECT_EQ("", shop->getUpgradeInfo(kUpgradeBuffet).mId.std_str());
    EXPECT_FALSE(shop->purchaseUpgrade(shop->getUpgradeInfo(kUpgradeBuffet).mId));

    auto star = std::make_shared<sUpgrade>();
    star->mType = kUpgradeRoomStars;
    star->mLevel = 0;
    EXPECT_EQ("UPGRADE_ROOM_STARTS_V1", shop->getUpgradeKey(star).std_str());
    auto ice = std::make_shared<sUpgrade>();
    ice->mType = kUpgradeBeverage;
    // Level 2 is asked for, yet the key returned is the V1 id, which decodes to level 0 in the
    // test above.
    ice->mLevel = 2;
    EXPECT_EQ("UPGRADE_BEVERAGES_V1", shop->getUpgradeKey(ice).std_str());

    // The mop's second level supersedes the first once bought.
    EXPECT_TRUE(shop->showUpgrade("UPGRADE_MOP1_V1"));
    // Recorded straight in the shared manager, without buying through the shop, and the same shop
    // object must notice it at its next query.
    KUpgradesManager::GetInstance()->setUpgradePurchased("UPGRADE_MOP2_V1", 2, -1);
    EXPECT_FALSE(shop->showUpgrade("UPGRADE_MOP1_V1"));
    EXPECT_TRUE(shop->showUpgrade("UPGRADE_ROOM_STARTS_V1")) << "stars are sold again and again";
}

TEST(UpgradeCodes, BoughtUpgradesReachTheLevelsStage)
{
    ShopWorld world;
    std::shared_ptr<KStage> stage = world.Level(2);
    ASSERT_TRUE(stage->mOlvi && stage->mMap);
    struct Case {
        const char* id;
        int slots;
    } carts[] = {{"OLVI_CART2_V3", 4}, {"OLVI_CART4_V1", 6}, {"OLVI_CART1_V1", 3}};
    // The carts go onto one stage in turn, so the last step takes the slots from 6 down to 3:
    // applying a cart sets the count and does not keep the largest. The slots are the sub-level
    // plus 2.
    for (const Case& c : carts) {
        stage->applyUpgrade(c.id);
        EXPECT_EQ(c.slots, stage->mOlvi->getCartSlots()) << c.id;
    }
    // Read just before the two upgrades, because they multiply the current speed: 1.2 * 1.2 =
    // 1.44, where adding 20% of the base twice would give 1.4.
    const float speed = stage->mOlvi->mSpeed;
    stage->applyUpgrade("OLVI_FAST_WALK_V1");
    stage->applyUpgrade("OLVI_FAST_WALK_V1");
    EXPECT_NEAR(speed * 1.44f, stage->mOlvi->mSpeed, 1e-5f);

    stage->applyUpgrade("UPDRADE_WALL2_V1");
    EXPECT_EQ(2, stage->mMap->getWallLevel());
    stage->applyUpgrade("UPGRADE_WALL3_V1");
    EXPECT_EQ(2, stage->mMap->getWallLevel()) << "UPGRADE_WALL matches nothing";
    stage->applyUpgrade("UPGRADE_FLOOR3_V1");
    EXPECT_EQ(3, stage->mMap->getFloorLevel());

    // Elevator speeds by the purchases recorded at each place.
    const float s = kGameScreenScale;
    // Indexed by the number of purchases. The speed rises up to three; a fourth is outside the
    // known range and gives the starting speed again.
    const float expected[] = {0.25f * s, 0.5f * s, 0.8f * s, 1.0f * s, 0.25f * s};
    for (int n = 0; n <= 4; ++n)
        EXPECT_FLOAT_EQ(expected[n], KStage::elevatorSpeedForPurchases(n)) << n << " purchases";
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    manager->setUpgradePurchasedLocLvl("UPGRADE_ELEVATOR_V1", 2, 1);
    // The repeated record is deliberate: purchases of one id at one place add up. The last
    // elevator reaches level 3 (1 plus two purchases) while the first stays at 1.
    manager->setUpgradePurchasedLocLvl("UPGRADE_ELEVATOR_V1", 2, 1);
    stage->applyElevatorsUpgrade();
    EXPECT_EQ(1, stage->mMap->getElevators().front()->getLevel());
    EXPECT_EQ(3, stage->mMap->getElevators().back()->getLevel());
}

TEST(UpgradeShopTutorial, StepsGateTapsAndSkippingDuringTheRoomChoiceUndims)
{
    ShopWorld world;
    world.WinLevel(1, 1500);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    ASSERT_EQ(1, shop->getTutorialStep());
    shop->dondeDialogInit();
    EXPECT_EQ(1, shop->getTutorialSubStep());
    // Steps 1 and 2 take no taps: the buy-stars button stays as it is.
    const ZI50::TVec2 button = shop->getBuyStarsButton()->getLocation();
    // The offset moves the tap from the button's location to a point inside it. The same point is
    // tapped again at sub-step 3, so only the tutorial's state explains the different outcome.
    world.Tap((int)button.x + 20, (int)button.y + 20);
    EXPECT_FALSE(shop->isChoosingRoom());
    shop->nextButtonTutorial();
    shop->nextButtonTutorial();
    EXPECT_EQ(3, shop->getTutorialSubStep());
    world.Tap((int)button.x + 20, (int)button.y + 20);
    EXPECT_TRUE(shop->isChoosingRoom());
    EXPECT_EQ(4, shop->getTutorialSubStep()) << "starting the purchase moves the tutorial on";
    ASSERT_TRUE(shop->mOlvi);
    // Opacity here is the strength of the dimming, not of the sprite: 0.8 is dimmed, and 0 after
    // the skip is the normal look.
    EXPECT_FLOAT_EQ(0.8f, shop->mOlvi->getSprite()->getOpaque()) << "the scene is dimmed";

    // Skipped with the room choice still open, so this one call has to cancel the choice, end the
    // tutorial and lift the dimming.
    shop->onSkipButton();
    EXPECT_FALSE(shop->isChoosingRoom());
    EXPECT_EQ(0, shop->getTutorialStep());
    EXPECT_FLOAT_EQ(0.0f, shop->mOlvi->getSprite()->getOpaque());
    // The cart she has not bought keeps its own dimming through the mask.
    ASSERT_TRUE(shop->mOlvi->getCartAnim() && shop->mOlvi->getCartMask());
    EXPECT_FLOAT_EQ(0.8f, shop->mOlvi->getCartAnim()->getOpaque());
    EXPECT_FLOAT_EQ(0.8f, shop->mOlvi->getCartMask()->getOpaque());
    for (const KGameUpgrades::ButtonPtr& b : shop->getButtons())
        EXPECT_TRUE(b->mIcon && b->mIcon->IsVisible());
    shop->nextButtonTutorial();  // no tutorial: nothing happens
    EXPECT_EQ(0, shop->getTutorialStep());
}

TEST(UpgradeShopLua, SplicedTextsStayOneLuaString)
{
    ShopWorld world;
    // The second and third texts would close the string early if their quotes went in unescaped,
    // and the rest would be run as code; a raw line break is not allowed inside a quoted Lua
    // string.
    const char* texts[] = {"OLVI_CART1_V1", "a\"b", "back\\slash\"); os = nil; --", "line\nbreak", ""};
    for (const char* text : texts) {
        // Cleared first so that a chunk that fails to run cannot pass on the value left by the
        // previous text.
        world.flow.Lua("gQuoted = nil");
        // No quotes are added here: kLuaQuoted returns the complete literal, quotes included.
        world.flow.Lua(std::string("gQuoted = ") + kLuaQuoted(text).std_str());
        EXPECT_EQ(text, world.flow.Str("gQuoted"));
    }
}

TEST(UpgradeCatalogue, ARowPricedBelowZeroIsLeftOut)
{
    // Bought, it would pay the player: the row is dropped with a debug line.
    KUpgradesManager manager;
    // A local manager keeps these rows out of the shared one. The first row is the header and
    // yields no upgrade.
    manager.initFromRows({{"id", "venue", "price"},
                          {"OLVI_CART1_V1", "1", "-500", "0", "0", "0", "0", "n", "d", "", "ALL", "1"},
                          {"OLVI_CART2_V1", "1", "900", "0", "0", "0", "0", "n", "d", "", "ALL", ""}});
    // Must hold before front() is called on the list below.
    ASSERT_EQ(1u, manager.getUpgradesList(1).size());
    EXPECT_EQ("OLVI_CART2_V1", manager.getUpgradesList(1).front().mId.std_str());
    // Looking up the dropped id gives a default row with an empty id, not an error.
    EXPECT_EQ("", manager.getUpgrade("OLVI_CART1_V1", 1).mId.std_str());
}

TEST(UpgradeShopMetrics, TheExitReportsTheHighestCartBought)
{
    ShopWorld world;
    world.WinLevel(1, 3000);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    EXPECT_EQ(0, shop->boughtCartLevel());
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    // The higher cart is recorded first, so an answer taken from the latest purchase would be 1,
    // not 2. The shop already exists, so it has to read the records when asked.
    manager->setUpgradePurchased("OLVI_CART2_V1", 2, -1);
    manager->setUpgradePurchased("OLVI_CART1_V1", 2, -1);
    EXPECT_EQ(2, shop->boughtCartLevel());
}
