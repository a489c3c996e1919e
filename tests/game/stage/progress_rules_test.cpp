// The rules of each saved value: venues of level numbers, scores before a
// level and the shop's money, star-bucks, VIP-room items, comics, the Lua
// functions, the level-file cache, the asset-list start and the records of
// the statistics.
#include "progress_world.h"
#include "settings.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <gtest/gtest.h>

using stagetest::ProgressWorld;

namespace {

// Fetched afresh on each call, because every ProgressWorld creates and deletes its own TSettings;
// a pointer kept from one world would dangle in the next.
ZI50::TPrefsDB* Prefs()
{
    return TSettings::GetInstance()->GetPrefs();
}

TEST(ProgressRules, VenuesScoresBeforeALevelAndTheShopMoney)
{
    ProgressWorld world;
    world.AddPlayer("Di");
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    // A venue spans ten levels, so 10 and 11 fall on either side of a border. Numbers below 1
    // count as venue 1 and numbers past the last venue stay at 5.
    struct { int level, venue; } venues[] = {{-3, 1}, {0, 1}, {10, 1}, {11, 2}, {30, 3}, {31, 4}, {41, 5}, {99, 5}};
    for (auto v : venues)
        EXPECT_EQ(KGameGlobal::getVenue(v.level), v.venue) << v.level;

    for (int level = 11; level <= 20; ++level)
        Prefs()->SetInt(ZI50::str::getFormatted("key_level_score-%d", level), level * 10);
    Prefs()->SetInt("key_level_score-10", 5000);  // venue 1 never counts for venue 2
    // The sum starts at the first level of the level's own venue and leaves out the level itself:
    // 11 has nothing before it, 15 adds levels 11 to 14 (500), and 21 starts venue 3 from 0.
    EXPECT_EQ(global->getScoreBeforeLevel(11), 0);
    EXPECT_EQ(global->getScoreBeforeLevel(15), 110 + 120 + 130 + 140);
    EXPECT_EQ(global->getScoreBeforeLevel(21), 0);

    // Shop money: the venue's ten best scores (1550) less the bought upgrades:
    // room stars by the stars applied, elevators by their purchases, others once.
    std::shared_ptr<KUpgradesManager> upgrades = KUpgradesManager::GetInstance();
    // The first row is a header. BEVERAGES and DECO are never bought below, so their prices must
    // not be charged; CART_V3 is bought but belongs to venue 3, so it must not touch venue 2's
    // money.
    upgrades->initFromRows({{"header"},
                            {"UPGRADE_ROOM_STARTS_V2", "2", "10"},
                            {"UPGRADE_ELEVATOR_V2", "2", "100"},
                            {"UPGRADE_BEVERAGES_V2", "2", "30"},
                            {"CART_V2", "2", "50"},
                            {"DECO_V2", "2", "70"},
                            {"CART_V3", "3", "1"}});
    upgrades->setUpgradePurchasedLocLvl("UPGRADE_ELEVATOR_V2", 12, 1);
    upgrades->setUpgradePurchasedLocLvl("UPGRADE_ELEVATOR_V2", 13, 2);
    upgrades->setUpgradePurchased("CART_V2", 12, -1);
    upgrades->setUpgradePurchased("CART_V3", 22, -1);
    global->setRoomStarsQty(3);
    // Works out as 1550 - 30 - 200 - 50 = 1270. The elevator count comes from the manager itself,
    // so the next line pins it to 2; otherwise a wrong count would shift both sides alike.
    int expected = 1550 - 3 * 10 - upgrades->getCountPurchaseLvlBefore("UPGRADE_ELEVATOR_V2", 13) * 100 - 50;
    EXPECT_EQ(upgrades->getCountPurchaseLvlBefore("UPGRADE_ELEVATOR_V2", 13), 2);
    // Levels 13 and 19 give the same money: all ten scores of the venue count, not just those of
    // the levels before the one asked for.
    EXPECT_EQ(global->getCashBeforeLevel(13), expected);
    EXPECT_EQ(global->getCashBeforeLevel(19), expected);
    // Puts the applied room stars back to 0, so their 3 * 10 returns and 1270 becomes 1300, while
    // the scores and the other purchases still count.
    global->resetData();
    EXPECT_EQ(global->getCashBeforeLevel(19), expected + 30);
}

TEST(ProgressRules, StarBucksRoomItemsAndComics)
{
    ProgressWorld world;
    world.AddPlayer("Ed");
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    // A new amount is kept only when it beats the stored one. The last case leaves 3 on level 12,
    // which the venue total below relies on.
    struct { int stored, bucks, kept; } bucks[] = {{4, 4, 4}, {5, 4, 5}, {0, 3, 3}, {3, 0, 3}};
    for (auto b : bucks) {
        Prefs()->SetInt("star_bucks-12", b.stored);
        global->setStartBucks(b.bucks, 12);
        EXPECT_EQ(global->getStartBucks(12), b.kept) << b.stored << " " << b.bucks;
    }
    global->setStartBucks(2, 11);
    global->setStartBucks(7, 20);
    global->setStartBucks(100, 21);  // venue 3
    // Levels 11, 12 and 20 add up to 12; the 100 of level 21 lies past the venue's border.
    EXPECT_EQ(global->getTotalStartBucks(2), 3 + 2 + 7);
    EXPECT_EQ(global->getTotalStartBucks(1), 0);

    for (int item = 0; item < 9; ++item)
        global->setSpecialRoomItemBought(item);
    // Ten items are now bought in all, yet venue 1 still lacks item 9. Unlocking needs all ten of
    // the venue's own items (0 to 9), not just any ten.
    global->setSpecialRoomItemBought(10);  // venue 2's first item
    EXPECT_FALSE(global->isUnlockedEndlessHard(1));
    global->setSpecialRoomItemBought(9);
    EXPECT_TRUE(global->isUnlockedEndlessHard(1));
    EXPECT_FALSE(global->isUnlockedEndlessHard(2));
    EXPECT_TRUE(global->getSpecialRoomItemBought(10));
    EXPECT_FALSE(global->getSpecialRoomItemBought(11));

    // A comic counts as watched when its number is not above the saved count, so 0 is watched even
    // for a new player.
    EXPECT_TRUE(global->isComicWatched(0));
    EXPECT_FALSE(global->isComicWatched(1));
    global->setComicsWatched(3);
    global->setComicsWatched(1);  // a lower count is written too
    EXPECT_FALSE(global->isComicWatched(2));
    EXPECT_EQ(Prefs()->GetStr("COMICSWATCHED").std_str(), "1");
    // The count is saved as text; text that is no number reads as 0.
    Prefs()->SetStr("COMICSWATCHED", "x");
    EXPECT_EQ(global->getComicsWached(), 0);
}

TEST(ProgressRules, LuaFunctionsActOnTheLiveInstanceOnly)
{
    ProgressWorld world;
    world.AddPlayer("Flo");
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    global->setLastLevelPlayed(17);
    for (int item = 10; item < 20; ++item)
        global->setSpecialRoomItemBought(item);
    // The endless difficulty is set to 2.9 and then to a string. Reaching "odd = 1" shows that the
    // wrong argument type did not stop the script.
    world.Lua("last = getLastLevelPlayed() setEndlessDificult(2.9) hard2 = isUnlockedEndlessHard(2) "
              "hard1 = isUnlockedEndlessHard(1) setComicsWatched(4) seen4 = isComicWatched(4) "
              "seen5 = isComicWatched(5) setEndlessDificult('x') odd = 1");
    EXPECT_EQ(world.Num("last"), 17);
    EXPECT_TRUE(world.Bool("hard2"));
    EXPECT_FALSE(world.Bool("hard1"));
    EXPECT_TRUE(world.Bool("seen4"));
    EXPECT_FALSE(world.Bool("seen5"));
    EXPECT_EQ(world.Num("odd"), 1);
    EXPECT_EQ(global->getEndlessDificult(), 0);  // a non-number reads 0
    world.Lua("setEndlessDificult(2.9)");
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(global->getEndlessDificult(), 2);

    // This local pointer has to go first, since a shared_ptr still held here would keep the object
    // alive after DeleteInstance().
    global.reset();
    KGameGlobal::DeleteInstance();
    world.Lua("gone = getLastLevelPlayed() setComicsWatched(9)");
    EXPECT_EQ(world.Num("gone"), 0);
    // A new instance reads the 4 saved by the earlier script; the 9 sent while no instance existed
    // was dropped.
    EXPECT_EQ(KGameGlobal::GetInstance()->getComicsWached(), 4);
}

TEST(ProgressRules, LevelCacheIsKeyedByTheFile)
{
    ProgressWorld world;
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    auto rows = std::make_shared<KDataParser::RowList>();
    rows->push_back({"Goal", "300"});
    EXPECT_FALSE(global->getParsedLevel(0));
    global->setParsedLevel(7, rows);
    EXPECT_EQ(global->getParsedLevel(7), rows);
    // Without a path the level's story file is meant, so both calls find the same entry. The
    // endless shift file of the same number, checked below, is a miss.
    EXPECT_EQ(global->getParsedLevel(7, "levels/level7.csv"), rows);
    EXPECT_FALSE(global->getParsedLevel(8));
    EXPECT_FALSE(global->getParsedLevel(7, "levels/levelendlessshift7.csv"));

    // The shop reads a venue's shift file under the venue's number: the
    // story level of that number is not served from it.
    global->setParsedLevel(2, rows, "levels/levelendlessshift2.csv");
    EXPECT_FALSE(global->getParsedLevel(2));
    EXPECT_EQ(global->getParsedLevel(2, "levels/levelendlessshift2.csv"), rows);
    global->resetLoadedLevelData();
    EXPECT_FALSE(global->getParsedLevel(2, "levels/levelendlessshift2.csv"));
    EXPECT_FALSE(global->getParsedLevel(0));

    // Only the first start returns true. Each loadMainAsset() call does one step and returns false
    // at the end of the list; the started flag stays set after that, so the list is not begun
    // again.
    EXPECT_TRUE(global->startloadMainAssets());
    while (global->loadMainAsset()) {
    }
    EXPECT_FALSE(global->startloadMainAssets());
    EXPECT_TRUE(global->isLoadMainAssetsStarted());
}

TEST(ProgressRules, StatisticsRecordsAndTheirKeys)
{
    ProgressWorld world;
    world.AddPlayer("Gus");
    std::shared_ptr<KStats> stats = KStats::GetInstance();
    for (int level = 1; level <= 50; ++level)
        EXPECT_EQ(stats->getStats(level)->customersServed, 0) << level;

    // From here level 0 stands for level 12, whose place in the table is 12 - 1 = 11.
    stats->setActualLevel(12);
    EXPECT_EQ(stats->getStats(0), stats->getStats(12));
    EXPECT_EQ(stats->getLevelPos(0), 11);
    EXPECT_EQ(stats->getStats(51), stats->getStats(50));
    stats->addCutomersServed(0);
    stats->addCutomersLostScore(-30, 12);
    stats->addFastService(15, 0);
    EXPECT_EQ(stats->getStats(12)->customersServed, 1);
    EXPECT_EQ(stats->getStats(12)->customersLostScore, -30);
    EXPECT_EQ(stats->getStats(12)->fastService, 15);

    // Level 51 shares level 50's record but has keys of its own.
    stats->addCutomersHappy(51);
    stats->persistStats(51);
    EXPECT_EQ(Prefs()->GetInt("Stats_CustomersHappy-51"), 1);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs()->GetInt("Stats_CustomersHappy-50", -1), -1);

    // A fresh record replaces the old one (a holder of the old keeps it).
    std::shared_ptr<sStats> old = stats->getStats(12);
    stats->resetStats(0);
    EXPECT_NE(stats->getStats(12), old);
    EXPECT_EQ(old->customersServed, 1);

    // Levels outside the table get a record that goes nowhere.
    struct { int actual, level; } outside[] = {{12, 52}, {12, -1}, {99, 0}, {0, 0}};
    for (auto o : outside) {
        // Level 0 resolves to the actual level, so 99 and 0 as actual levels lead outside the
        // table too. getStats() must still return a record, as its result is used unchecked, and
        // that record reads 0 even after the add.
        stats->setActualLevel(o.actual);
        EXPECT_EQ(stats->getLevelPos(o.level), -1);
        stats->addCutomersServed(o.level);
        EXPECT_EQ(stats->getStats(o.level)->customersServed, 0);
        stats->persistStats(o.level);
        stats->resetStats(o.level);
        stats->loadStats(o.level);
    }
    EXPECT_EQ(Prefs()->GetInt("Stats_CustomersServed-99", -1), -1);
    EXPECT_EQ(Prefs()->GetInt("Stats_CustomersServed-52", -1), -1);
}

TEST(ProgressRules, WithoutAPlayerTheInstallWideValuesAreUsed)
{
    ProgressWorld world;
    // -1 means that no player is selected, the state in which the saves below go to the kGlobals
    // section.
    ASSERT_EQ(TSettings::GetInstance()->GetCurrentUser(), -1);
    KGameGlobal::GetInstance()->setScoreLevel(50, 3, false);
    KStats::GetInstance()->setActualLevel(3);
    KStats::GetInstance()->addCutomersSad(0);
    KStats::GetInstance()->persistStats(0);
    EXPECT_EQ(Prefs()->GetInt("key_level_score-3", 0, ZI50::TPrefsDB::kGlobals), 50);
    EXPECT_EQ(Prefs()->GetInt("Stats_CustomersSad-3", 0, ZI50::TPrefsDB::kGlobals), 1);
    // The new player starts at 0 and does not take over the install-wide 50.
    world.AddPlayer("Hal");
    EXPECT_EQ(KGameGlobal::GetInstance()->getScoreLevel(3), 0);
}

} // namespace
