// The upgrade shop between levels: a won level's money buys a cart and a
// room star through the shop's input path, the next level's stage shows
// them, and a loss takes them back; purchases the cash cannot pay, empty or
// unknown ids, full rooms and missing selections buy nothing.
#include "shop_world.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <string>

using upgradestest::ShopWorld;

namespace {

KGameUpgrades::ButtonPtr shopButton(KGameUpgrades& shop, upgrade_t kind)
{
    for (const KGameUpgrades::ButtonPtr& b : shop.getButtons())
        if (b->mType == kind)
            return b;
    return nullptr;
}

// A screen point inside the room's touch area (searched around its place).
bool pointInRoom(KStage& stage, const std::shared_ptr<KRoom>& room, int* x, int* y)
{
    const ZI50::TVec2 p = room->getLocation();
    for (int dy = -40; dy <= 160; dy += 4)
        for (int dx = -40; dx <= 160; dx += 4)
            if (stage.mMap->hitTestRooms((int)p.x + dx, (int)p.y + dy) == room) {
                *x = (int)p.x + dx;
                *y = (int)p.y + dy;
                return true;
            }
    return false;
}

// The picture the board's floor layer draws (null without one).
std::shared_ptr<ZI50::TTexture> floorPicture(KStage& stage)
{
    return stage.mMap && stage.mMap->mFloorSprite ? stage.mMap->mFloorSprite->GetTexture() : nullptr;
}

std::shared_ptr<KRoom> roomNumber(KStage& stage, int number)
{
    return stage.mMap ? stage.mMap->getRoom(number) : nullptr;
}

} // namespace

TEST(UpgradeShop, WonMoneyBuysACartAndAStarThatTheNextLevelShowsAndALossTakesBack)
{
    ShopWorld world;
    world.WinLevel(1, 1500);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    ASSERT_EQ(1500, shop->getCash());
    ASSERT_EQ(1, shop->getTutorialStep()) << "level 2 teaches the room stars";
    shop->onSkipButton();

    // The cart: its button is pressed, then the dialog's purchase runs.
    KGameUpgrades::ButtonPtr cart = shopButton(*shop, kUpgradeCart);
    ASSERT_TRUE(cart && cart->mIcon);
    ASSERT_FALSE(cart->mSold);
    const ZI50::TVec2 at = cart->mIcon->getLocation();
    world.Tap((int)at.x, (int)at.y);
    EXPECT_EQ(cart, shop->getSelectedButton());
    ASSERT_TRUE(shop->purchaseUpgrade("OLVI_CART1_V1"));
    EXPECT_EQ(1000, shop->getCash());
    EXPECT_EQ(500, shop->getCashSpent());
    EXPECT_TRUE(cart->mSold);
    EXPECT_FALSE(shop->isConfirmation());

    // The star: the buy-stars button opens the room choice, a tap picks room 101.
    ASSERT_TRUE(shop->isBuyStarsEnabled());
    const ZI50::TVec2 button = shop->getBuyStarsButton()->getLocation();
    world.Tap((int)button.x + 20, (int)button.y + 20);
    ASSERT_TRUE(shop->isChoosingRoom());
    std::shared_ptr<KRoom> room = roomNumber(*shop, 101);
    ASSERT_TRUE(room);
    int x = 0, y = 0;
    ASSERT_TRUE(pointInRoom(*shop, room, &x, &y));
    world.Tap(x, y);
    EXPECT_EQ(room, shop->getSelectedRoom());
    EXPECT_TRUE(shop->isConfirmation()) << "the release asks for a confirmation";
    ASSERT_TRUE(shop->purchaseUpgradeStartRoom(shop->getSelectedRoom()));
    EXPECT_EQ(1, room->getLevel());
    EXPECT_EQ(700, shop->getCash());
    EXPECT_FALSE(shop->isChoosingRoom());

    // The next level has the cart and the star.
    std::shared_ptr<KStage> level = world.Level(2);
    ASSERT_TRUE(level->mOlvi);
    EXPECT_TRUE(level->mOlvi->hasCart());
    EXPECT_EQ(3, level->mOlvi->getCartSlots());
    ASSERT_TRUE(roomNumber(*level, 101));
    EXPECT_EQ(1, roomNumber(*level, 101)->getLevel());
    EXPECT_EQ(1, KGameGlobal::GetInstance()->getRoomStarsQty());
    EXPECT_EQ(700, KGameGlobal::GetInstance()->getCashBeforeLevel(2));

    // Lost: the purchases go back, the retry has neither, the money returns.
    KUpgradesManager::GetInstance()->applyRollback();
    EXPECT_TRUE(KUpgradesManager::GetInstance()->getTmpUpgrades().empty());
    std::shared_ptr<KStage> retry = world.Level(2);
    ASSERT_TRUE(retry->mOlvi);
    EXPECT_FALSE(retry->mOlvi->hasCart());
    EXPECT_EQ(0, roomNumber(*retry, 101)->getLevel());
    EXPECT_EQ(1500, KGameGlobal::GetInstance()->getCashBeforeLevel(2));
    // A second rollback (a retry, then quitting) takes nothing more.
    KUpgradesManager::GetInstance()->applyRollback();
    EXPECT_EQ(1500, KGameGlobal::GetInstance()->getCashBeforeLevel(2));
}

// The level's intro after the shop shows the hotel as it will be played: a
// floor bought there is the intro's floor, as it is the level's (it showed
// the old one).
TEST(UpgradeShop, ALookBoughtInTheShopShowsInTheNextLevelsIntro)
{
    ShopWorld world;
    world.WinLevel(1, 1500);
    const std::shared_ptr<ZI50::TTexture> before = floorPicture(*world.Intro(2));
    ASSERT_TRUE(before);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    shop->onSkipButton();
    KGameUpgrades::ButtonPtr floor = shopButton(*shop, kUpgradeFloor);
    ASSERT_TRUE(floor && floor->mIcon);
    const ZI50::TVec2 at = floor->mIcon->getLocation();
    world.Tap((int)at.x, (int)at.y);
    EXPECT_EQ(floor, shop->getSelectedButton());
    ASSERT_TRUE(shop->purchaseUpgrade("UPGRADE_FLOOR1_V1"));

    const std::shared_ptr<KStage> intro = world.Intro(2);
    ASSERT_TRUE(intro->mMap);
    EXPECT_EQ(1, intro->mMap->getFloorLevel());
    const std::shared_ptr<ZI50::TTexture> shown = floorPicture(*intro);
    const std::shared_ptr<ZI50::TTexture> played = floorPicture(*world.Level(2));
    EXPECT_NE(before, shown) << "the intro's floor changed with the purchase";
    EXPECT_EQ(played, shown) << "the intro's floor is the level's";
    KUpgradesManager::GetInstance()->applyRollback();
}

TEST(UpgradeShop, PurchasesTheCashOrTheSelectionDoNotAllowBuyNothing)
{
    ShopWorld world;
    world.WinLevel(1, 450);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    shop->onSkipButton();
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    std::shared_ptr<KRoom> room = roomNumber(*shop, 101);
    ASSERT_TRUE(room);

    struct Case {
        const char* what;
        std::function<bool()> buy;
    } cases[] = {
        {"an empty id", [&] { return shop->purchaseUpgrade(""); }},
        {"an id of no catalogue row", [&] { return shop->purchaseUpgrade("OLVI_CART9_V1"); }},
        {"a price above the cash", [&] { return shop->purchaseUpgrade("OLVI_CART2_V1"); }},
        {"an elevator without one chosen", [&] { return shop->purchaseUpgradeElevator(); }},
        {"an ice machine without one chosen", [&] { return shop->purchaseUpgradeBeverage(nullptr); }},
        {"a star without a room", [&] { return shop->purchaseUpgradeStartRoom(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.buy());
        EXPECT_EQ(450, shop->getCash());
        EXPECT_EQ(0, shop->getCashSpent());
    }
    EXPECT_FALSE(manager->isUpgradePurchased("", ""));

    // The cash pays one star, not two; a room at three stars takes none.
    EXPECT_TRUE(shop->purchaseUpgradeStartRoom(room));
    EXPECT_FALSE(shop->purchaseUpgradeStartRoom(room));
    EXPECT_EQ(1, room->getLevel());
    EXPECT_EQ(150, shop->getCash());
    shop->setCash(5000, false);
    EXPECT_TRUE(shop->purchaseUpgradeStartRoom(room));
    EXPECT_TRUE(shop->purchaseUpgradeStartRoom(room));
    EXPECT_FALSE(shop->purchaseUpgradeStartRoom(room)) << "a fourth star";
    EXPECT_EQ(3, room->getLevel());
    EXPECT_EQ(5000 - 600, shop->getCash());
    EXPECT_EQ(3, manager->getLevelStartRoom(101, 2));

    // A plain upgrade is sold once in the story.
    EXPECT_TRUE(shop->purchaseUpgrade("OLVI_FAST_WALK_V1"));
    EXPECT_FALSE(shop->purchaseUpgrade("OLVI_FAST_WALK_V1"));
    EXPECT_EQ(5000 - 600 - 800, shop->getCash());

    // An elevator: bought at its place in the board's list, refused past its top speed.
    std::shared_ptr<KElevator> elevator = shop->mMap->getElevators().back();
    const int before = elevator->getLevel();
    ASSERT_TRUE(world.TapButtonOf(*shop, elevator));
    ASSERT_EQ(elevator, shop->getSelectedElevator());
    EXPECT_TRUE(shop->purchaseUpgradeElevator());
    EXPECT_EQ(before + 1, elevator->getLevel());
    EXPECT_EQ(1, manager->getLvlUpgrade("UPGRADE_ELEVATOR_V1", 2, 1));
}

TEST(UpgradeShop, WithdrawsWhatWasBoughtForALevelNotWonWhenItOpensAgain)
{
    ShopWorld world;
    world.WinLevel(1, 2000);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    shop->onSkipButton();
    ASSERT_TRUE(shop->purchaseUpgrade("OLVI_CART1_V1"));
    ASSERT_TRUE(shop->purchaseUpgradeStartRoom(roomNumber(*shop, 102)));
    // Level 2 was never won: the next visit gives the money back.
    KGameLogic::deleteInstance("upgrades");
    std::shared_ptr<KGameUpgrades> again = world.Shop(2);
    EXPECT_FALSE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_CART1_V1", ""));
    EXPECT_EQ(0, KUpgradesManager::GetInstance()->getLevelStartRoom(102, 2));
    EXPECT_EQ(2000, again->getCash());
    EXPECT_TRUE(KUpgradesManager::GetInstance()->getTmpUpgrades().empty());
    // Kept for the player to be told, once: both, bought for level 2.
    std::vector<std::string> refunds;
    for (const KUpgradesManager::Refund& r : KUpgradesManager::GetInstance()->getRefunds())
        refunds.push_back(r.id.std_str() + ":" + std::to_string(r.level));
    EXPECT_EQ(refunds, (std::vector<std::string>{"OLVI_CART1_V1:2", "UPGRADE_ROOM_STARTS_V1:2"}));
    EXPECT_FALSE(KUpgradesManager::GetInstance()->takeRefundNotice().empty());
    EXPECT_TRUE(KUpgradesManager::GetInstance()->takeRefundNotice().empty());
    // A third visit withdraws nothing more and has nothing to tell.
    KGameLogic::deleteInstance("upgrades");
    world.Shop(2);
    EXPECT_TRUE(KUpgradesManager::GetInstance()->getRefunds().empty());
}
