// What the shop sold before a level is taken back when that level is lost or
// abandoned, never once it is won: a later loss, or quitting the game
// between the win and the next shop, keeps the won level's purchases. What
// was taken back is kept to be told, and a damaged record of it is read as
// far as it can be.
#include "shop_world.h"
#include "cv/prefsdb.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/stage/gameglobal.h"
#include <gtest/gtest.h>
#include <vector>
#include <string>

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

// The record of refunds not told yet survives damage: its readable entries
// are told, the others passed over with a debug line.
TEST(UpgradeRollback, ADamagedRefundRecordKeepsItsReadableEntries)
{
    ShopWorld world;
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    ASSERT_TRUE(prefs);
    prefs->SetStr(KUpgradesManager::kRefundedKey, "OLVI_CART1_V1:4,:3,junk,X:0,,UPGRADE_ROOM_STARTS_V1:4",
                  kCurrentPlayer(), true);
    std::vector<std::string> refunds;
    for (const KUpgradesManager::Refund& r : KUpgradesManager::GetInstance()->getRefunds())
        refunds.push_back(r.id.std_str() + ":" + std::to_string(r.level));
    EXPECT_EQ(refunds, (std::vector<std::string>{"OLVI_CART1_V1:4", "UPGRADE_ROOM_STARTS_V1:4"}));
    EXPECT_FALSE(KUpgradesManager::GetInstance()->takeRefundNotice().empty());
    EXPECT_TRUE(KUpgradesManager::GetInstance()->getRefunds().empty()) << "told once";
}
