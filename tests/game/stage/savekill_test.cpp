// A process killed after each commit of creating or deleting a player,
// winning a level and buying in the shop (the real save code, run in a child process) leaves
// saved progress a player can go on with: no score counted twice, no won
// level with the next one locked, no half-made player or half-bought upgrade.
// A start on a damaged save killed after each step of its salvage and each
// commit after it still tells the player what was lost at the next start.
// Its worlds run no sound thread: the child is forked from a lone thread.
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "fork_alone.h"
#include "prefs_pages.h"
#include "progress_world.h"
#include "settings.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using stagetest::ProgressWorld;

namespace {

int gCommitsLeft = 0;

void KillAfterCommits(const char* step)
{
    if (strcmp(step, "commit") == 0 && --gCommitsLeft == 0)
        kill(getpid(), SIGKILL);
}

enum class Child { kKilled, kEnded, kNone };

// Runs the save in a child killed after its n-th commit; kEnded when the
// save made fewer commits and ended on its own.
Child KilledAfter(int n, const std::function<void()>& save)
{
    pid_t pid = forktest::ForkAlone();
    if (pid < 0)
        return Child::kNone;
    if (pid == 0) {
        gCommitsLeft = n;
        ZI50::TPrefsDB::SetStepHook(KillAfterCommits);
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return WIFSIGNALED(status) ? Child::kKilled : Child::kEnded;
}

// Runs the save from the same saved start again and again, killed after its
// first, second... commit, until it ends on its own; check sees the saved
// data after each run, restarted as the next run of the game would be.
// prepare sets up what lives in memory only (after each restart).
void KillAfterEachCommit(ProgressWorld& world, const std::function<void()>& prepare,
                         const std::function<void()>& save, const std::function<void(const std::string&)>& check)
{
    const std::string path = world.root + "/prefsdb.dat";
    TSettings::GetInstance()->ClosePrefs();  // one file, no log
    const std::string start = filestest::ReadFile(path);
    ASSERT_FALSE(start.empty());
    for (int n = 1; n < 20; ++n) {
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        filestest::WriteFile(path, start);
        world.Restart();
        prepare();
        const Child child = KilledAfter(n, save);
        ASSERT_NE(child, Child::kNone);
        const bool killed = child == Child::kKilled;
        world.Restart();
        prepare();
        check(killed ? "killed after commit " + std::to_string(n) : std::string("not killed"));
        if (!killed)
            return;
    }
    ADD_FAILURE() << "the save never ended";
}

int Pref(const char* key)
{
    return TSettings::GetInstance()->GetPrefs()->GetInt(key, 0);
}

TEST(SaveKill, CreatingAPlayer)
{
    ProgressWorld world(ProgressWorld::kNoSound);
    world.AddPlayer("Ann");
    KillAfterEachCommit(
        world, [] {}, [] { TSettings::GetInstance()->CreateNewUser("Bo"); },
        [](const std::string& when) {
            TSettings* settings = TSettings::GetInstance();
            ASSERT_EQ(settings->GetNumUsers(), 2) << when;
            EXPECT_EQ(settings->GetCurrentUser(), 1) << when;
            EXPECT_EQ(settings->GetCurrentUserName().std_str(), "Bo") << when;
            EXPECT_NE(settings->GetPrefs()->GetStr(TSettings::kSoundLevel, "", 1).std_str(), "") << when;
        });
}

TEST(SaveKill, DeletingAPlayer)
{
    ProgressWorld world(ProgressWorld::kNoSound);
    for (const char* name : {"Ann", "Bo", "Cy"})
        world.AddPlayer(name);
    ZI50::TPrefsDB* prefs = TSettings::GetInstance()->GetPrefs();
    for (int user = 0; user < 3; ++user)
        prefs->SetInt("key_global_score", 100 * (user + 1), user, true);
    world.SelectPlayer(1);
    KillAfterEachCommit(
        world, [] {}, [] { TSettings::GetInstance()->DeleteUser(1); },
        [](const std::string& when) {
            TSettings* settings = TSettings::GetInstance();
            ASSERT_EQ(settings->GetNumUsers(), 2) << when;
            EXPECT_EQ(settings->GetUserName(1).std_str(), "Cy") << when;
            EXPECT_EQ(settings->GetCurrentUser(), 0) << when << ": the player before the deleted one";
            EXPECT_EQ(settings->GetCurrentUserName().std_str(), "Ann") << when;
            EXPECT_EQ(Pref("key_global_score"), 100) << when;
            EXPECT_EQ(settings->GetPrefs()->GetInt("key_global_score", 0, 1), 300) << when << ": Cy keeps their score";
        });
}

TEST(SaveKill, WinningALevel)
{
    ProgressWorld world(ProgressWorld::kNoSound);
    world.AddPlayer("Ann");
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    for (int level = 1; level <= 4; ++level)
        global->saveLevelWin(100 * level, level, false, 1);
    auto played = [] {
        KStats::GetInstance()->setActualLevel(5);
        KStats::GetInstance()->resetStats(0);
        KStats::GetInstance()->addCutomersServed(0);
    };
    KillAfterEachCommit(
        world, played, [] { KGameGlobal::GetInstance()->saveLevelWin(550, 5, true, 3); },
        [](const std::string& when) {
            std::shared_ptr<KGameGlobal> g = KGameGlobal::GetInstance();
            int sum = 0;
            for (int level = 1; level <= 50; ++level)
                sum += g->getScoreLevel(level);
            EXPECT_EQ(g->getCurrentScore(), sum) << when << ": the total is the sum of the levels";
            EXPECT_EQ(g->getScoreLevel(5), 550) << when;
            EXPECT_EQ(g->getLevelResult(5), 3) << when;
            EXPECT_EQ(g->getStartBucks(5), 3) << when;
            EXPECT_EQ(g->getLastLevelPlayed(), 5) << when << ": level 6 is open";
            EXPECT_EQ(Pref("Stats_CustomersServed-5"), 1) << when;
        });
    // Winning it again with the same score counts nothing twice.
    global = KGameGlobal::GetInstance();
    global->saveLevelWin(550, 5, true, 3);
    EXPECT_EQ(global->getCurrentScore(), 100 + 200 + 300 + 400 + 550);
}

TEST(SaveKill, BuyingInTheShop)
{
    ProgressWorld world(ProgressWorld::kNoSound);
    world.AddPlayer("Ann");
    auto catalogue = [] {
        KUpgradesManager::GetInstance()->initFromRows({{"header"}, {"CART_V2", "2", "50"}});
    };
    KillAfterEachCommit(
        world, catalogue, [] { KUpgradesManager::GetInstance()->setUpgradePurchased("CART_V2", 12, -1); },
        [](const std::string& when) {
            std::shared_ptr<KUpgradesManager> m = KUpgradesManager::GetInstance();
            EXPECT_TRUE(m->isUpgradePurchased("CART_V2", "")) << when;
            EXPECT_EQ(m->getLevelUpgradePurchased("CART_V2"), 12) << when << ": bought with its level";
        });
}

int gStepsLeft = 0;

void KillAfterSteps(const char* /*step*/)
{
    if (--gStepsLeft == 0)
        kill(getpid(), SIGKILL);
}

TEST(SaveKill, TheNoticeOfADamagedSaveOutlivesAKillAfterEachStepOfTheStart)
{
    ProgressWorld world(ProgressWorld::kNoSound);
    const char* const names[] = {"Ann", "Bob", "Cat"};
    for (const char* name : names) {
        world.AddPlayer(name);
        ZI50::TPrefsDB* prefs = TSettings::GetInstance()->GetPrefs();
        ZI50::TPrefsBatch batch(prefs);
        for (int level = 1; level <= 30; ++level)
            for (const char* key : {"key_level_score-%d", "level_result-%d", "star_bucks-%d"})
                prefs->SetInt(ZI50::str::getFormatted(key, level), level, ZI50::TPrefsDB::kCurrentUser, true);
    }
    const std::string path = world.root + "/prefsdb.dat";
    TSettings::GetInstance()->ClosePrefs();  // one file, no log
    // The page that holds the last player's name, the players whose names it
    // holds, and those who lose only values with it.
    const prefstest::TPageMap map = prefstest::MapPages(path);
    int page = 0;
    for (const auto& leaf : map.values)
        for (const prefstest::TValueRow& row : leaf.second)
            if (row.user == 3 && row.key == "name")
                page = leaf.first;
    ASSERT_GT(page, 0);
    std::set<std::string> nameless, partly;
    for (const prefstest::TValueRow& row : map.values.at(page))
        (row.key == "name" ? nameless : partly).insert(names[row.user - 1]);
    std::vector<std::string> kept;
    for (const char* name : names)
        if (!nameless.count(name))
            kept.push_back(name);
    prefstest::DamagePage(path, map, page, 88);
    const std::string damaged = filestest::ReadFile(path);

    bool ended = false;
    for (int n = 1; n < 20 && !ended; ++n) {
        for (const char* stale : {"-wal", "-shm", ".bad", ".salvage"})
            std::remove((path + stale).c_str());
        filestest::WriteFile(path, damaged);
        pid_t pid = forktest::ForkAlone();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            gStepsLeft = n;
            ZI50::TPrefsDB::SetStepHook(KillAfterSteps);
            world.Restart();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status);
        const std::string when = killed ? "killed after step " + std::to_string(n) : std::string("not killed");
        world.Restart();
        TSettings* settings = TSettings::GetInstance();
        ASSERT_EQ(size_t(settings->GetNumUsers()), kept.size()) << when;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(settings->GetUserName(int(i)).std_str(), kept[i]) << when;
        EXPECT_TRUE(settings->GetPrefs()->WasProgressLost()) << when;
        const std::string notice = settings->LossNoticeText().std_str();
        EXPECT_EQ(settings->GetPrefs()->GetLostPlayers(), int(nameless.size())) << when << ": " << notice;
        for (const char* name : names)
            EXPECT_EQ(notice.find(name) != std::string::npos, partly.count(name) > 0 && !nameless.count(name))
                << when << ": " << notice;
        TSettings::GetInstance()->ClosePrefs();
        ended = !killed;
    }
    ASSERT_TRUE(ended) << "the start never ended";
    // Once the player has closed the notice, it is not shown again.
    world.Restart();
    TSettings::GetInstance()->NoticeSeen(TSettings::kLossNotice);
    world.Restart();
    EXPECT_FALSE(TSettings::GetInstance()->GetPrefs()->WasProgressLost());
    EXPECT_EQ(size_t(TSettings::GetInstance()->GetNumUsers()), kept.size());
}

} // namespace
