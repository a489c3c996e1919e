// The real program on a disk that fills while it runs (a library preloaded
// into it refuses every write that would grow a file of the player's folder,
// as a full file system does, from one of its debug lines to another:
// support/preload/fulldisk.c). A new player made while the disk is full is
// told at once, over the staff list that shows the player; once space comes
// back the player is saved. A level won while it is full tells so over the
// win dialog, the player plays on through the VIP suite and the shop to the
// map, which shows the level won; once space comes back the progress and the
// saved high scores (the file and its copy) are written, before the game ends.
#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "menus_run.h"
#include "onegroup_taps.h"
#include "prefs_pages.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace ZI50;
namespace fs = std::filesystem;

namespace {

const std::string kFullDisk = std::string(VANTREL_BINARY_DIR) + "/tests/libvantrel_fulldisk.so";

// Screen points (1024 x 768), the middle of what is drawn.
const int kFirstPlayer[2] = {386, 222};   // staff list: the first player's button

// Frames are 33 ms. The staff list, then the story as the story runs play
// it (tests/game/story), from kStoryAt on.
const long kChangeAt = 60, kNewAt = 100, kTypeAt = 140, kCreateAt = 160, kNoticeAt = 220, kAnnAt = 260,
           kChooseAt = 290;
const long kStoryAt = 350, kStartAt = kStoryAt + onegroup::kStartAfter, kServeAt = kStartAt + 10;
// The win dialog opens 1300 frames after the first serving tap; its notice a
// few frames later, closed at kWinAt + 60, which holds the rest back 50
// frames against the story runs' script.
const long kWinAt = kServeAt + 1300, kLate = 50;

// The line's place in the log after from (npos when it is not there).
size_t After(const std::string& log, const std::string& line, size_t from)
{
    return from == std::string::npos ? std::string::npos : log.find(line, from);
}

class FullDiskRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(VANTREL_SANITIZED)
        GTEST_SKIP() << "a preloaded library would come before the sanitizers' runtime";
#endif
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/metamap.lua") ||
            !fs::exists(kFullDisk))
            GTEST_SKIP() << "the program, its bundle or the full disk's library is not built";
        dir = gamerun::TempDir("fulldisk");
        bundle = levelbundle::Copy(dir);
        home = dir + "/home";
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    std::string dir, bundle, home;
};

TEST_F(FullDiskRun, ANewPlayerAndAWonLevelAreToldAtOnceAndSavedWhenSpaceComesBack)
{
    // The story runs' level 2 (one group) and 3; Ann has won level 1, Bob
    // is on duty; Ann's best total is in the saved high scores.
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << levelbundle::OneGroupLevel(30);
    std::ofstream(bundle + "/assets/levels/level3.csv", std::ios::binary) << levelbundle::OneGroupLevel(30);
    gamerun::WithPlayerPrefs(home, [](TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetInt("COMICSWATCHED", 1, 0, true);
        db.SetInt("last_played_level", 1, 0, true);
        db.SetInt("level_result-1", 2, 0, true);
        db.SetInt("key_level_score-1", 1200, 0, true);
        db.SetInt("key_global_score", 1200, 0, true);
        db.SetStr("name", "Bob", 1, true);
        db.SetCurrentUser(1);
    });
    gamerun::WithPlayerScores(home, true, [](TCvHiscores& scores) {
        scores.SetProperty(TCvHiscores::kPlayerName, "Ann");
        scores.SetProperty(TCvHiscores::kGameMode, "vantrel-skeleton_gamemode1");
        scores.KeepScore(1200, true, "");
    });

    std::ostringstream touches;
    gamerun::Tap(touches, kChangeAt, menusrun::kPlayerButton[0], menusrun::kPlayerButton[1]);
    gamerun::Tap(touches, kNewAt, menusrun::kChooseNew[0], menusrun::kChooseNew[1]);
    gamerun::Type(touches, kTypeAt, "Dan");
    gamerun::Tap(touches, kCreateAt, menusrun::kNewPlayerOk[0], menusrun::kNewPlayerOk[1]);
    gamerun::Tap(touches, kNoticeAt, menusrun::kNoticeOk[0], menusrun::kNoticeOk[1]);
    gamerun::Tap(touches, kAnnAt, kFirstPlayer[0], kFirstPlayer[1]);
    gamerun::Tap(touches, kChooseAt, menusrun::kChooseOk[0], menusrun::kChooseOk[1]);
    onegroup::ToTheLevel(touches, kStoryAt);
    onegroup::Serve(touches, kServeAt);
    gamerun::Tap(touches, kWinAt + 60, menusrun::kNoticeOk[0], menusrun::kNoticeOk[1]);
    onegroup::OnToTheNextIntroAndBack(touches, kWinAt + kLate);

    // Full from the menu's first frame until the story map opens; full again
    // from the level's start until the shop opens.
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = home;
    spec.timeoutSeconds = 240;
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"},
                {"LD_PRELOAD", kFullDisk},
                {"VANTREL_FULL_DIR", fs::canonical(home + "/tarrowin").string()},
                {"VANTREL_FULL_STEPS", "full@TMainMenu: first complete frame|free@found scripts/metamap.lua|"
                                       "full@TGame: venue 1, level 2: story stage|free@found scripts/upgrades.lua"}};
    const std::string shot = dir + "/map_level3.png";
    spec.options = {"--frames=" + std::to_string(kWinAt + kLate + 540), "--frame-ms=33", "--screenshot=" + shot,
                    "--touches=" + gamerun::WriteTouches(dir, touches)};
    const gamerun::TRun run = gamerun::RunGame(spec);
    const std::string& log = run.log;
    ASSERT_EQ(run.status, 0) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Lua error"), 0) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Test disk: full"), 2) << log;
    const std::string told = "The player is told: Your progress cannot be saved (database or disk is full)";
    const std::string box = "File lookup: found scripts/message.lua";
    const std::string saved = "the kept changes are saved now";

    // The new player: told at once, over the staff list, before it closes.
    const size_t full1 = log.find("Test disk: full");
    const size_t dialog = After(log, "found scripts/newplayer.lua", full1);
    const size_t told1 = After(log, told, dialog);
    const size_t free1 = After(log, "Test disk: free", told1);
    ASSERT_NE(free1, std::string::npos) << "told once the new player was made\n" << log;
    EXPECT_EQ(After(log, box, dialog), After(log, box, told1)) << "no box before it\n" << log;
    EXPECT_LT(After(log, box, told1), free1) << "the box showed on the menu\n" << log;
    // Saved once space came back, before the level.
    const size_t full2 = After(log, "Test disk: full", free1);
    const size_t level = After(log, "TGame: venue 1, level 2: story stage", free1);
    EXPECT_LT(After(log, saved, free1), level) << log;
    EXPECT_LT(After(log, "Everything the player was told could not be saved is saved now", free1), level) << log;

    // The won level: told over the win dialog, as it opens.
    const size_t won = After(log, "Level 2 won with 130 points", full2);
    const size_t winScreen = After(log, "found scripts/win.lua", won);
    const size_t told2 = After(log, told, won);
    ASSERT_NE(told2, std::string::npos) << "told where the save failed\n" << log;
    EXPECT_LT(winScreen, After(log, box, told2)) << log;
    EXPECT_LT(After(log, box, told2), log.find("found scripts/upgrades.lua", won)) << log;
    // Every kept file written once space came back, before the end.
    const size_t free2 = After(log, "Test disk: free", told2);
    const size_t end = After(log, "The game shuts down", free2);
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(After(log, saved, free2), end) << log;
    EXPECT_LT(After(log, "HiScores: the kept scores are saved now", free2), end) << log;
    EXPECT_EQ(gamerun::CountLines(log, "could not be saved before closing"), 0) << log;

    // The map after it shows level 3 open, as the story run's does.
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(shot, "tests/game/story/golden", "map_level3", gamerun::kGoldenTolerance,
                                           gamerun::kGoldenMaxFraction, dir + "/map_level3.actual.png", &why))
        << why;

    // On disk: Dan under an id never given before, Ann on duty with level 2
    // won; her new best total in the saved scores and in their copy.
    gamerun::ReadPlayerPrefs(home, [](TPrefsDB& db) {
        ASSERT_EQ(db.GetNumUsers(), 3);
        EXPECT_EQ(db.GetStr("name", "", 2).std_str(), "Dan");
        EXPECT_EQ(db.GetCurrentUser(), 0);
        EXPECT_EQ(db.GetInt("level_result-2", -1, 0), 2);
        EXPECT_EQ(db.GetInt("key_level_score-2", -1, 0), 130);
        EXPECT_EQ(db.GetInt("last_played_level", -1, 0), 2);
    });
    const std::vector<long long> ids = prefstest::ProfileIds(home + "/tarrowin/prefsdb.dat");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_GT(ids[2], 2);
    int best = -1;
    gamerun::WithPlayerScores(home, false, [&best](TCvHiscores& scores) {
        scores.SetProperty(TCvHiscores::kPlayerName, "Ann");
        scores.SetProperty(TCvHiscores::kGameMode, "vantrel-skeleton_gamemode1");
        scores.GetUserScore(false, &best, nullptr, nullptr);
    });
    EXPECT_EQ(best, 1330);
    EXPECT_EQ(gamerun::Slurp(home + "/tarrowin/hiscore-copy.dat"), gamerun::Slurp(home + "/tarrowin/hiscore.dat"));
}

} // namespace
