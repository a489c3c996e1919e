// The upgrade catalogue and the purchase records: reading "upgrades.csv",
// bonuses by zone, location lists, recommendations and rollback.
#include "flow_world.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <gtest/gtest.h>

using flowtest::FlowWorld;

namespace {

// Feeds small catalogue texts to the shared upgrades manager and checks the lists, bonuses,
// recommendations and rollback that come out, through its C++ methods and a few Lua calls. The
// manager is a singleton, so it is deleted around each test and fetched anew. Purchase records
// outlast it, so each test raises sRun first and Id() turns that number into a prefix: in run 2,
// "A" becomes "T2A". A test that needs a catalogue loads it, then records purchases and reads them
// back.
struct UpgradesTest : ::testing::Test {
    FlowWorld world;
    std::shared_ptr<KUpgradesManager> manager;
    static int sRun;

    void SetUp() override
    {
        KUpgradesManager::DeleteInstance();
        manager = KUpgradesManager::GetInstance();
    }
    void TearDown() override
    {
        manager.reset();
        KUpgradesManager::DeleteInstance();
        KGameGlobal::DeleteInstance();
    }
    // Ids get a per-test prefix: the records live in one preferences file.
    std::string Id(const std::string& base) { return "T" + std::to_string(sRun) + base; }
    void Catalogue(const std::string& csv) { manager->initFromFile(world.Write("upgrades.csv", csv).c_str()); }
};
int UpgradesTest::sRun = 0;

TEST_F(UpgradesTest, CatalogueRowsByVenue)
{
    ++sRun;
    world.Lua("gUpgradeListSize = 0");
    Catalogue("id,venue,price,patience,tip,c5,c6,name,desc,superiors,zone,rank\n");
    EXPECT_EQ(world.Num("gUpgradeListSize"), 3);
    for (int v = 1; v <= 5; ++v)
        EXPECT_TRUE(manager->getUpgradesList(v).empty());
    // An unknown id gives back an entry with an empty id, and a venue without rows an empty
    // recommendation.
    EXPECT_EQ(manager->getUpgrade("X", 1).mId.std_str(), "");
    EXPECT_EQ(manager->getRecomendedUpgrade(3).std_str(), "");

    Catalogue("id,venue,price,patience,tip,c5,c6,name,desc,superiors,zone,rank\n"
              "* a comment row\n"
              "CART_V2,2,100,5,3,7,8,n1,d1,\"SUPER_V2,MEGA_V2\",FLOORS\n"
              "WALL_V2,2,x,0,0,0,0,n2,d2,,LOBY,\n"
              "DECO_V2,2,10,1,1,0,0,n3,d3,,loby,4\n"
              "FAR_V7,7,10,1,1,0,0,n4,d4,,ALL,1\n"
              "CART_V2,2,999,0,0,0,0,n5,d5,,ALL,2\n");
    // Both CART_V2 rows stay in the list; the starred line is skipped and FAR_V7 belongs to venue
    // 7, which leaves four.
    EXPECT_EQ(manager->getUpgradesList(2).size(), 4u);
    EXPECT_TRUE(manager->getUpgradesList(0).empty());
    EXPECT_TRUE(manager->getUpgradesList(6).empty());
    upgrade_info_t wall = manager->getUpgrade("WALL_V2", 2);
    EXPECT_EQ(wall.mPrice, 0);
    EXPECT_EQ(wall.mRecommendRank, 0);
    EXPECT_EQ(wall.mZone, kZoneLobby);
    EXPECT_EQ(manager->getUpgrade("DECO_V2", 2).mZone, kZoneNone);  // words are case-sensitive
    upgrade_info_t cart = manager->getUpgrade("CART_V2", 2);      // the last of two rows
    EXPECT_EQ(cart.mPrice, 999);
    // The front is the first CART_V2 row, not the one getUpgrade returned; its quoted field keeps
    // the comma and is then split into two superiors.
    EXPECT_EQ(manager->getUpgradesList(2).front().mSuperiors, (std::list<ZI50::str>{"SUPER_V2", "MEGA_V2"}));
    EXPECT_EQ(manager->getUpgradesList(2).front().mColumn6, 8);
}

TEST_F(UpgradesTest, ZonesAndBonusesOfBoughtUpgrades)
{
    ++sRun;
    Catalogue("header\n" +
              Id("A") + ",3,10,2,1,0,0,n,d,,LOBYFLOOR1\n" +
              Id("B") + ",3,10,3,5,0,0,n,d,,FLOORS\n" +
              Id("C") + ",3,10,100,100,0,0,n,d,,ALL\n");
    // C stays unbought: its zone is ALL, so its 100s would show in the sums if being in the
    // catalogue were enough.
    manager->setUpgradePurchased(Id("A"), 21, -1);
    manager->setUpgradePurchased(Id("B"), 21, -1);
    // Floor 0 gets A alone, 2 and 1; floor 1 gets both, 2 + 3 = 5 and 1 + 5 = 6; floors 2 and 3
    // get B alone, 3 and 5.
    struct Case { int floor, patience, tip; } cases[] = {{0, 2, 1}, {1, 5, 6}, {2, 3, 5}, {3, 3, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(manager->getPatienceMultiplicator(99, 3, c.floor), c.patience) << c.floor;
        EXPECT_EQ(manager->getTipMultiplicator(1, 3, c.floor), c.tip) << c.floor;
    }
    EXPECT_EQ(manager->getListUpgradesPurchased(3).size(), 2u);
    EXPECT_EQ(KUpgradesManager::getVenue(0), 1);
    EXPECT_EQ(KUpgradesManager::getVenue(41), 5);
    EXPECT_EQ(KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_ELEVATOR", 23).std_str(), "UPGRADE_ELEVATOR_V3");
}

TEST_F(UpgradesTest, LocationListsAndRecommendations)
{
    ++sRun;
    // Room stars are per venue; this test's player has its own venue-2 list.
    std::string stars = "UPGRADE_ROOM_STARTS_V2";
    // This id carries no test prefix, so pairs saved by an earlier run would lengthen the list
    // checked below.
    manager->savePurchaseSetting(stars, "", KUpgradesManager::kLocationKind);
    manager->setUpgradeRoomStartPurchased(7, 12);
    manager->setUpgradeRoomStartPurchased(7, 12);
    // Each purchase adds its own pair, even an equal one, and the count of equal pairs is what the
    // next two calls return as 2.
    EXPECT_EQ(manager->getUpgradeStr(stars, KUpgradesManager::kLocationKind).std_str(), "12,7,12,7");
    EXPECT_EQ(manager->getLevelStartRoom(7, 12), 2);
    EXPECT_EQ(manager->getLvlUpgrade(stars, 1, 7), 2);
    EXPECT_TRUE(manager->isUpgradePurchased(stars, KUpgradesManager::kLocationKind));
    EXPECT_FALSE(manager->isUpgradePurchased(stars, ""));

    std::string lift = Id("LIFT");
    manager->savePurchaseSetting(lift, "51,7,52,7", KUpgradesManager::kLocationKind);
    EXPECT_EQ(manager->getLvlUpgrade(lift, 0, 7), 1);
    EXPECT_EQ(manager->getCountPurchaseLvlBefore(lift, 0), 0);
    manager->savePurchaseSetting(lift, "3,12,5,4,3,12", KUpgradesManager::kLocationKind);
    // Takes out the first matching pair and leaves the equal one at the end.
    manager->removeLvlUpgrade(lift, 3, 12);
    EXPECT_EQ(manager->getUpgradeStr(lift, KUpgradesManager::kLocationKind).std_str(), "5,4,3,12");

    Catalogue("header\n" + Id("R1") + ",1,1,0,0,0,0,n,d,,ALL,2\n" + Id("R2") + ",1,1,0,0,0,0,n,d,,ALL,2\n" +
              Id("R3") + ",1,1,0,0,0,0,n,d,,ALL,51\n");
    // R1 and R2 share rank 2, so the earlier row is recommended; once R1 is bought the choice
    // moves on to R2.
    EXPECT_EQ(manager->getRecomendedUpgrade(5).std_str(), Id("R1"));
    manager->setUpgradePurchased(Id("R1"), 5, -1);
    EXPECT_EQ(manager->getRecomendedUpgrade(5).std_str(), Id("R2"));
    EXPECT_FALSE(manager->isUpgradePurchased(Id("R1"), KUpgradesManager::kLocationKind));
}

TEST_F(UpgradesTest, RollbackUndoesEachPurchaseOnce)
{
    ++sRun;
    std::string plain = Id("PLAIN"), lift = Id("LIFT");
    manager->setUpgradePurchasedLocLvl(lift, 3, 12);  // paid for on an earlier visit
    // Marks where the rollback starts: the pair recorded before this call must survive, the two
    // purchases after it must not.
    manager->resetTmpUpgradesList();
    manager->setUpgradePurchased(plain, 8, -1);
    manager->setUpgradePurchased(lift, 3, 12);         // the same pair bought again
    EXPECT_TRUE(manager->isUpgradePurchased(plain, ""));
    EXPECT_EQ(manager->getUpgradeStr(lift, KUpgradesManager::kLocationKind).std_str(), "3,12,3,12");

    world.Lua("RollbackUpgrades()");
    EXPECT_FALSE(manager->isUpgradePurchased(plain, ""));
    EXPECT_EQ(manager->getLevelUpgradePurchased(plain), 8);  // the level key stays
    EXPECT_EQ(manager->getUpgradeStr(lift, KUpgradesManager::kLocationKind).std_str(), "3,12");
    // The rollback empties the list it works from, which is why repeating it takes nothing more
    // away.
    EXPECT_TRUE(manager->getTmpUpgrades().empty());

    // A second rollback (a retry, then quitting) leaves the earlier pair.
    manager->applyRollback();
    EXPECT_EQ(manager->getUpgradeStr(lift, KUpgradesManager::kLocationKind).std_str(), "3,12");

    // The binding follows the manager: after it is gone, the call does nothing.
    manager.reset();
    KUpgradesManager::DeleteInstance();
    luatest::DbgLines lines;
    world.Lua("RollbackUpgrades()");
    EXPECT_TRUE(lines.Has("RollbackUpgrades called after its object was destroyed"));
}

} // namespace
