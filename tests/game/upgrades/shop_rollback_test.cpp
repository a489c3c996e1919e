// What the shop sold before a level is taken back when that level is lost or
// abandoned, never once it is won: a later loss, or quitting the game
// between the win and the next shop, keeps the won level's purchases.
#include "shop_world.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/stage/gameglobal.h"
#include <gtest/gtest.h>

using upgradestest::ShopWorld;

TEST(UpgradeRollback, AWonLevelKeepsWhatWasBoughtForIt)
{
    ShopWorld world;
    world.WinLevel(1, 1500);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    shop->onSkipButton();
    ASSERT_TRUE(shop->purchaseUpgrade("OLVI_CART1_V1"));
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();

    std::shared_ptr<KStage> level = world.Level(2);
    ASSERT_TRUE(level->mOlvi && level->mOlvi->hasCart());
    level->mScore = level->mGoal;
    level->dialogNextLevel();
    EXPECT_TRUE(manager->getTmpUpgrades().empty()) << "nothing left to take back";

    // The exit's rollback, or a loss before the next shop opens.
    manager->applyRollback();
    EXPECT_TRUE(manager->isUpgradePurchased("OLVI_CART1_V1", ""));
    EXPECT_TRUE(world.Level(2)->mOlvi->hasCart());
}
