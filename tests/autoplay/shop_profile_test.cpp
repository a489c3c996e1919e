// The profile a player has on reaching a level: the money the goals of the
// levels before it pay, carried from shop to shop and spent by the buying
// policy through the shop's purchases, and the bought upgrades in the
// level's scene.
#include "autoplay_shop.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

const int kLevel = 8;

// The upgrades recorded for the player: plain ones bought, and the number
// of per-place purchases (stars, elevators).
int placesBought(const std::string& id)
{
    const std::string list = KUpgradesManager::GetInstance()
                                 ->getUpgradeStr(ZI50::str(id.c_str()), KUpgradesManager::kLocationKind)
                                 .c_str();
    return list.empty() ? 0 : (int)(std::count(list.begin(), list.end(), ',') + 1) / 2;
}

} // namespace

TEST(AutoplayShop, TheMoneyOfTheGoalsIsCarriedFromShopToShopAndSpentOnUpgradesThePlayerKeeps)
{
    autoplay::LevelWorld world;
    autoplay::ResetProfile();
    const std::shared_ptr<KStage> bare = world.Story(kLevel);
    ASSERT_TRUE(bare && bare->mOlvi);
    const float basePace = bare->mOlvi->mSpeed;
    world.Close();

    const std::vector<autoplay::ShopVisit> visits = autoplay::CampaignProfile(world, kLevel);
    ASSERT_EQ((size_t)kLevel - 1, visits.size()) << "a shop before each level from the second";

    // Each shop opens with what the last one left plus the goal of the level
    // won in between: nothing is lost, nothing is paid twice.
    int left = 0, spentTotal = 0, goals = 0;
    for (const autoplay::ShopVisit& v : visits) {
        SCOPED_TRACE("shop before level " + std::to_string(v.level) + ": " + autoplay::Describe(v));
        const int goal = autoplay::LevelGoal(v.level - 1);
        ASSERT_GT(goal, 0);
        goals += goal;
        EXPECT_EQ(left + goal, v.cashBefore);
        EXPECT_GE(v.cashAfter, 0);
        EXPECT_LE(v.cashAfter, v.cashBefore);
        spentTotal += v.cashBefore - v.cashAfter;
        left = v.cashAfter;
        std::printf("[ shop ] before level %d: %s\n", v.level, autoplay::Describe(v).c_str());
    }
    ASSERT_FALSE(visits.front().bought.empty()) << "the first level's goal buys something";
    EXPECT_EQ("OLVI_CART1_V1", visits.front().bought.front()) << "her cart first";

    // What was bought is the player's: recorded once for each purchase and
    // kept through the wins that followed.
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    std::map<std::string, int> counts;
    for (const autoplay::ShopVisit& v : visits)
        for (const std::string& id : v.bought)
            ++counts[id];
    int paid = 0;
    for (const auto& c : counts) {
        SCOPED_TRACE(c.first);
        const upgrade_info_t row = manager->getUpgrade(ZI50::str(c.first.c_str()), 1);
        paid += row.mPrice * c.second;
        if (placesBought(c.first) > 0)
            EXPECT_EQ(c.second, placesBought(c.first));
        else
            EXPECT_TRUE(manager->isUpgradePurchased(ZI50::str(c.first.c_str()), ZI50::str())) << "withdrawn";
    }
    EXPECT_EQ(spentTotal, paid) << "the shop took each row's price";
    EXPECT_TRUE(counts.count("OLVI_FAST_WALK_V1") && counts.count("UPGRADE_FLOOR1_V1"))
        << "seven won levels buy her fast walk and the carpets too";

    // The level's scene has them: her pace, her cart, stars on rooms and
    // guests who wait longer on the floors.
    const std::shared_ptr<KStage> stage = world.Story(kLevel);
    ASSERT_TRUE(stage && stage->mOlvi);
    EXPECT_FLOAT_EQ(basePace * 1.2f, stage->mOlvi->mSpeed);
    EXPECT_GE(stage->mOlvi->getCartSlots(), 3);
    EXPECT_LT(manager->getPatienceMultiplicator(kLevel, 1, 1), 0);
    // With the level's stars applied, the game's money rule leaves the
    // player what the last shop left.
    EXPECT_EQ(goals - spentTotal, KGameGlobal::GetInstance()->getCashBeforeLevel(kLevel));
    EXPECT_EQ(visits.back().cashAfter, KGameGlobal::GetInstance()->getCashBeforeLevel(kLevel));
}
