// The saved high scores as the real program meets them: scores lost to a
// damaged "hiscore.dat" whose copy is gone too are told in a message box
// after the damaged save's own notice, and again at the next start until the
// player has closed it; and a program killed between a won level's commit
// and the scores' write has the score in the table after its next start.
#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "menus_run.h"
#include "prefs_pages.h"
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kStoryMode[] = "vantrel-skeleton_gamemode1";
using menusrun::kNoticeOk;

class ScoresRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("scoresrun");
        home = dir + "/home";
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Ann, the current player, with the levels before `level` won at 1000 + 100 × n
    // and their sum as her total.
    void MakeAnn(int level)
    {
        gamerun::WithPlayerPrefs(home, [level](ZI50::TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt("COMICSWATCHED", 1, 0, true);
            db.SetInt("last_played_level", level - 1, 0, true);
            int total = 0;
            for (int n = 1; n < level; ++n) {
                db.SetInt(ZI50::str::getFormatted("level_result-%d", n), 2, 0, true);
                db.SetInt(ZI50::str::getFormatted("key_level_score-%d", n), 1000 + 100 * n, 0, true);
                total += 1000 + 100 * n;
            }
            db.SetInt("key_global_score", total, 0, true);
        });
    }
    // The players' best scores in the story's table, "name score" by rank.
    std::string StoryTable()
    {
        std::string out;
        gamerun::WithPlayerScores(home, false, [&out](ZI50::TCvHiscores& scores) {
            scores.SetProperty(ZI50::TCvHiscores::kGameMode, kStoryMode);
            for (int i = 0; i < scores.GetScoreCount(true); ++i) {
                ZI50::str name;
                int score = 0;
                scores.GetScore(true, i, nullptr, &name, nullptr, &score, nullptr);
                out += (out.empty() ? "" : " ") + name.std_str() + " " + std::to_string(score);
            }
        });
        return out;
    }
    int Pref(const char* key, int user = 0)
    {
        int value = -1;
        gamerun::ReadPlayerPrefs(home, [&](ZI50::TPrefsDB& db) { value = db.GetInt(key, -1, user); });
        return value;
    }
    // A start that shows the main menu, with the touches when given, and
    // ends; every file looked up logged.
    gamerun::TRun Start(const std::string& shot, const std::string& touches = std::string())
    {
        gamerun::TRunSpec spec;
        spec.home = home;
        spec.options = {"--frames=240", "--screenshot=" + shot};
        if (!touches.empty())
            spec.options.push_back("--touches=" + touches);
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        return gamerun::RunGame(spec);
    }
    std::string dir, home;
};

// Waits until done answers true (false after the limit).
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The program's main thread waits in flock() (the saved scores' lock).
bool WaitsForTheLock(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return (in >> number) && number == SYS_flock;
}

TEST_F(ScoresRun, ScoresLostBesideADamagedSaveAreToldAfterItsNoticeAndUntilSeen)
{
    // Three players, Cat the last made (the highest id); the story's table
    // holds two of them.
    gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
        const char* const names[] = {"Ann", "Bob", "Cat"};
        for (int p = 0; p < 3; ++p) {
            ZI50::TPrefsBatch batch(&db);
            db.SetStr("name", names[p], p, true);
            db.SetInt("COMICSWATCHED", 1, p, true);
            for (int level = 1; level <= 40; ++level)
                for (const char* key : {"key_level_score-%d", "level_result-%d", "star_bucks-%d"})
                    db.SetInt(ZI50::str::getFormatted(key, level), 1000 + 100 * p + level, p, true);
        }
        db.SetCurrentUser(0);
    });
    gamerun::WithPlayerScores(home, true, [](ZI50::TCvHiscores& scores) {
        scores.SetProperty(ZI50::TCvHiscores::kGameMode, kStoryMode);
        for (const char* name : {"Ann", "Bob"}) {
            scores.SetProperty(ZI50::TCvHiscores::kPlayerName, name);
            scores.KeepScore(name[0] == 'A' ? 2400 : 3100, true, ZI50::str());
        }
    });
    ASSERT_EQ(StoryTable(), "Bob 3100 Ann 2400");
    // The save's page holding Cat's name damaged; the scores cut to 200
    // bytes, their second copy gone.
    const std::string prefs = home + "/tarrowin/prefsdb.dat";
    const prefstest::TPageMap map = prefstest::MapPages(prefs);
    int catsPage = 0;
    for (const auto& leaf : map.values)
        for (const prefstest::TValueRow& row : leaf.second)
            if (row.user == 3 && row.key == "name")
                catsPage = leaf.first;
    ASSERT_GT(catsPage, 0);
    prefstest::DamagePage(prefs, map, catsPage, 13);
    const std::string file = home + "/tarrowin/hiscore.dat";
    ASSERT_GT(fs::file_size(file), 200u);
    fs::resize_file(file, 200);
    fs::remove(home + "/tarrowin/hiscore-copy.dat");

    // OK on the save's notice; the scores' box comes after it, and the
    // program ends with it open.
    std::ostringstream ok;
    gamerun::Tap(ok, 100, kNoticeOk[0], kNoticeOk[1]);
    const gamerun::TRun first = Start(dir + "/first.png", gamerun::WriteTouches(dir, ok));
    EXPECT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(gamerun::CountLines(first.log, "Ignoring saved score data."), 1) << first.log;
    EXPECT_EQ(gamerun::CountLines(first.log, "The player is told: Your saved progress"), 1) << first.log;
    EXPECT_EQ(gamerun::CountLines(first.log, "A player whose name was lost could not be kept."), 1) << first.log;
    EXPECT_EQ(gamerun::CountLines(first.log, "The player is told: Your saved high scores"), 1) << first.log;
    EXPECT_EQ(gamerun::CountLines(first.log, "File lookup: found scripts/message.lua"), 2)
        << "the two boxes on the main menu\n" << first.log;
    EXPECT_TRUE(fs::exists(file + ".bad")) << "the damaged file is kept aside";
    EXPECT_EQ(Pref("scoreslost", ZI50::TPrefsDB::kGlobals), 1) << "kept until seen";

    // Not closed, the box shows at the next start; closed, it is seen.
    const gamerun::TRun second = Start(dir + "/second.png", gamerun::WriteTouches(dir, ok));
    EXPECT_EQ(second.status, 0) << second.log;
    EXPECT_EQ(gamerun::CountLines(second.log, "Checksum did not match"), 0) << second.log;
    EXPECT_EQ(gamerun::CountLines(second.log, "The player is told: Your saved high scores"), 1) << second.log;
    EXPECT_EQ(gamerun::CountLines(second.log, "File lookup: found scripts/message.lua"), 1) << second.log;
    EXPECT_EQ(Pref("scoreslost", ZI50::TPrefsDB::kGlobals), -1) << "seen: not kept any more";
}

TEST_F(ScoresRun, AKillBetweenAWinAndItsScoreBeingSavedIsMadeUpAtTheNextStart)
{
    // Level 3 of a player who won levels 1 and 2, won at its goal by the
    // developer's key; the story's table holds her total of the two.
    const std::string bundle = levelbundle::Copy(dir);
    levelbundle::StartOn(bundle, "game");
    const std::string game = bundle + "/assets/scripts/game.lua";
    const std::string text = levelbundle::Slurp(game);
    std::ofstream(game, std::ios::binary)
        << "local firstVisit = not gWonOnce\ngWonOnce = true\nif firstVisit then vSelected = 1 gSelected = 3 end\n"
        << text << "\nif firstVisit then table.insert(gCommandQueue, function() CheatKey('W') end) end\n";
    MakeAnn(3);
    const int before = Pref("key_global_score");
    gamerun::WithPlayerScores(home, true, [before](ZI50::TCvHiscores& scores) {
        scores.SetProperty(ZI50::TCvHiscores::kGameMode, kStoryMode);
        scores.SetProperty(ZI50::TCvHiscores::kPlayerName, "Ann");
        scores.KeepScore(before, true, ZI50::str());
    });

    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = home;
    spec.options = {gamerun::CheatOption()};
    const pid_t pid = gamerun::StartGame(spec);
    ASSERT_GT(pid, 0);
    const std::string log = home + "/stderr.txt";
    // Once the level runs (the scores were read at start), the test holds the
    // scores' lock: the win's save of them waits there, its progress
    // committed, and the program is killed in that wait.
    bool started = WaitFor([&] { return gamerun::Slurp(log).find("TGame: venue 1, level 3") != std::string::npos; }, 120);
    const int lock = open((home + "/tarrowin/hiscore.dat.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const bool won = started && WaitFor([&] {
        return gamerun::Slurp(log).find("Level 3 won") != std::string::npos && WaitsForTheLock(pid);
    }, 120);
    kill(pid, SIGKILL);
    const gamerun::TRun killed = gamerun::WaitGame(pid, spec);
    close(lock);
    ASSERT_TRUE(won) << killed.log;

    const int levelScore = Pref("key_level_score-3");
    EXPECT_GT(levelScore, 0) << "the win's progress was committed";
    EXPECT_EQ(Pref("key_global_score"), before + levelScore);
    EXPECT_EQ(StoryTable(), "Ann " + std::to_string(before)) << "the kill came before the scores' write";

    // The next start (from the main menu, as a player starts the game).
    gamerun::TRunSpec restart;
    restart.home = home;
    restart.options = {"--frames=120"};
    const gamerun::TRun next = gamerun::RunGame(restart);
    EXPECT_EQ(next.status, 0) << next.log;
    EXPECT_EQ(gamerun::CountLines(next.log, "saved total of " + std::to_string(before + levelScore)), 1) << next.log;
    EXPECT_EQ(StoryTable(), "Ann " + std::to_string(before + levelScore));
}

} // namespace
