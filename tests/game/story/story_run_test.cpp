// A story level played by the real program from the main menu, by scripted
// touches: the story map, level 2 of the first hotel, its intro, the level
// played to the win, the win dialog counting the score up, and on through the
// VIP suite and the upgrade shop back to the map with level 3 open; a lost
// level whose retry starts it again from a score of 0. Level 2 is a small
// board of our own (one group); every screen passed is a golden image
// (VANTREL_UPDATE_GOLDEN=1 rewrites them).
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "onegroup_taps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace ZI50;
namespace fs = std::filesystem;

namespace {

// Screen points (1024 x 768).
const int kRetry[2] = {650, 641};         // lose dialog: retry
const int kLevel3[2] = {272, 572};      // story map: level 3's button

// Frames are 33 ms. The menus before the level.
const long kStoryAt = 60;
const long kPlayAt = kStoryAt + onegroup::kPlayAfter;
const long kStartAt = kStoryAt + onegroup::kStartAfter;
// The served group's last tap is 1150 frames after the first; the win
// dialog opens 150 frames later. The lost group's level ends at frame 620.
const long kServeAt = kStartAt + 10;
const long kWinAt = kServeAt + 1300;
const long kLoseAt = 620;

class StoryRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/metamap.lua"))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("story");
        bundle = levelbundle::Copy(dir);
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Level 2 becomes our board; name's player has won level 1 and read the
    // first comic, so the map opens on level 2.
    void Prepare(const std::string& name, int secondsPerHeart)
    {
        std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary)
            << levelbundle::OneGroupLevel(secondsPerHeart);
        // The level after it, whose intro the run passes through.
        std::ofstream(bundle + "/assets/levels/level3.csv", std::ios::binary) << levelbundle::OneGroupLevel(30);
        gamerun::WithPlayerPrefs(Home(name), [](TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt("COMICSWATCHED", 1, 0, true);
            db.SetInt("last_played_level", 1, 0, true);
            db.SetInt("level_result-1", 2, 0, true);
            db.SetInt("key_level_score-1", 1200, 0, true);
        });
    }
    std::string Home(const std::string& name) const { return dir + "/home_" + name; }
    // Starts a run of the touches that ends after frames frames with a
    // screenshot shot.png; each run has a copy of the player folder, so runs
    // of one script go side by side.
    pid_t Start(const std::string& name, const std::ostringstream& touches, long frames, const std::string& shot,
                gamerun::TRunSpec* spec)
    {
        spec->bundle = bundle;
        spec->home = Home(name) + "_" + shot;
        fs::remove_all(spec->home);
        fs::copy(Home(name), spec->home, fs::copy_options::recursive);
        spec->timeoutSeconds = 240;
        spec->env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        spec->options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                         "--screenshot=" + dir + "/" + shot + ".png",
                         "--touches=" + gamerun::WriteTouches(dir, touches, shot + ".csv")};
        return gamerun::StartGame(*spec);
    }
    gamerun::TRun Finish(pid_t pid, const gamerun::TRunSpec& spec)
    {
        gamerun::TRun run = gamerun::WaitGame(pid, spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
        EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua Error")) << run.log;
        EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        return run;
    }
    // Runs one script to each of the frames (two programs at a time), a
    // screenshot named by each; the logs in the same order.
    std::vector<gamerun::TRun> RunTo(const std::string& name, const std::ostringstream& touches,
                                     const std::vector<std::pair<long, std::string>>& shots)
    {
        std::vector<gamerun::TRun> runs(shots.size());
        for (size_t i = 0; i < shots.size(); i += 2) {
            gamerun::TRunSpec a, b;
            const pid_t pa = Start(name, touches, shots[i].first, shots[i].second, &a);
            pid_t pb = -1;
            if (i + 1 < shots.size())
                pb = Start(name, touches, shots[i + 1].first, shots[i + 1].second, &b);
            runs[i] = Finish(pa, a);
            if (pb >= 0)
                runs[i + 1] = Finish(pb, b);
        }
        return runs;
    }
    void ExpectGolden(const std::string& shot)
    {
        std::string why;
        EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/" + shot + ".png", "tests/game/story/golden", shot,
                                               gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                               dir + "/" + shot + ".actual.png", &why))
            << shot << ": " << why;
    }
    int ReadPref(const std::string& home, const char* key)
    {
        int value = -1;
        gamerun::WithPlayerPrefs(home, [&](TPrefsDB& db) { value = db.GetInt(key, -1, TPrefsDB::kCurrentUser); });
        return value;
    }

    std::string dir, bundle;
};

// The won level: to the level, the group served, and past the count-up on
// through the VIP suite (its lesson skipped) and the upgrade shop (its lesson
// skipped) to level 3's intro, and from there back to the map.
std::ostringstream WonScript()
{
    std::ostringstream touches;
    onegroup::ToTheLevel(touches, kStoryAt);
    onegroup::Serve(touches, kServeAt);
    onegroup::OnToTheNextIntroAndBack(touches, kWinAt);
    return touches;
}

} // namespace

TEST_F(StoryRun, LevelTwoFromTheMainMenuToTheWinDialogCountingUp)
{
    Prepare("won", 30);
    // The two long runs side by side, the three short ones after them.
    const std::vector<gamerun::TRun> runs =
        RunTo("won", WonScript(), {{kWinAt + 80, "win_counting"}, {kWinAt + 200, "win_counted"},
                                   {kPlayAt - 5, "map_level2"}, {kStartAt - 5, "intro_level2"},
                                   {kStartAt + 30, "level2_first_frame"}});
    for (const char* shot : {"map_level2", "intro_level2", "level2_first_frame", "win_counting", "win_counted"})
        ExpectGolden(shot);
    const gamerun::TRun& won = runs[1];
    EXPECT_EQ(1, gamerun::CountLines(won.log, "TGame: venue 1, level 2: story stage")) << won.log;
    EXPECT_EQ(1, gamerun::CountLines(won.log, "Level 2 won with 130 points")) << won.log;
    // Started from the map's intro: the board pictures its preview showed
    // were kept across the change, not read again.
    EXPECT_EQ(gamerun::PicturesReadAgain(won.log, "TGame: venue 1, level 2", "hotel/map/venue1/"),
              std::vector<std::string>());
}

TEST_F(StoryRun, AfterTheWinTheMapOpensLevelThree)
{
    Prepare("won", 30);
    RunTo("won", WonScript(), {{kWinAt + 540, "map_level3"}});
    ExpectGolden("map_level3");
    // The saved progress: level 2 is the last won (at its goal), so level 3
    // is open on the map.
    const std::string home = Home("won") + "_map_level3";
    EXPECT_EQ(2, ReadPref(home, "last_played_level"));
    EXPECT_EQ(2, ReadPref(home, "level_result-2"));
    EXPECT_EQ(130, ReadPref(home, "key_level_score-2"));
}

// Lost once, retried and won: the win counts the guests of the retried day.
// (The retried level's window opens before the lost one closes; the closing
// one took the statistics with it, and the win dialog and the saved
// statistics showed no guest served.)
TEST_F(StoryRun, AWinAfterARetryCountsItsGuests)
{
    // Six seconds a heart: the group left alone leaves at about frame 1220,
    // and served at once it pays.
    Prepare("retried", 6);
    std::ostringstream touches;
    onegroup::ToTheLevel(touches, kStoryAt);
    const long retryAt = 1450;
    gamerun::Tap(touches, retryAt, kRetry[0], kRetry[1]);
    onegroup::Serve(touches, retryAt + 50);
    const std::vector<gamerun::TRun> runs = RunTo("retried", touches, {{retryAt + 1500, "retried_won"}});
    const gamerun::TRun& run = runs.back();
    EXPECT_EQ(1, gamerun::CountLines(run.log, "Level 2 lost with 0 points")) << run.log;
    EXPECT_EQ(1, gamerun::CountLines(run.log, "Level 2 won with 130 points")) << run.log;
    const std::string home = Home("retried") + "_retried_won";
    EXPECT_EQ(2, ReadPref(home, "level_result-2"));
    EXPECT_EQ(1, ReadPref(home, "Stats_CustomersServed-2")) << "the retried day's guest";
}

TEST_F(StoryRun, ALostLevelRetriedStartsAgainFromNothing)
{
    // Two seconds a heart: nobody serves the group and its patience runs out.
    Prepare("lost", 2);
    std::ostringstream touches;
    onegroup::ToTheLevel(touches, kStoryAt);
    gamerun::Tap(touches, kLoseAt + 220, kRetry[0], kRetry[1]);
    const std::vector<gamerun::TRun> runs =
        RunTo("lost", touches, {{kLoseAt + 210, "lose_counted"}, {kLoseAt + 260, "retried"}});
    ExpectGolden("lose_counted");
    ExpectGolden("retried");

    const gamerun::TRun& last = runs.back();
    EXPECT_EQ(1, gamerun::CountLines(last.log, "Level 2 lost with 0 points")) << last.log;
    EXPECT_EQ(2, gamerun::CountLines(last.log, "TGame: venue 1, level 2: story stage")) << "started again";
    EXPECT_EQ(-1, ReadPref(Home("lost") + "_retried", "level_result-2")) << "a lost level keeps no result";
}

// The intro's Start puts the loading screen up over the intro: the intro dims
// to half and the spinner turns in the middle of the screen, until the
// level's screen takes their place the frame after (the level's first frame,
// above, shows neither).
TEST_F(StoryRun, TheIntrosStartShowsTheLoadingScreenUntilTheLevelStands)
{
    Prepare("won", 30);
    std::ostringstream touches;
    onegroup::ToTheLevel(touches, kStoryAt);
    // Start is released two frames after its press; the next frame draws the
    // loading screen (the one after it the level).
    RunTo("won", touches, {{kStartAt + 3, "intro_loading"}});
    goldentest::TImageRGBA intro, loading, level;
    ASSERT_TRUE(goldentest::ReadPng(VANTREL_SOURCE_DIR "/tests/game/story/golden/intro_level2.png", &intro));
    ASSERT_TRUE(goldentest::ReadPng(dir + "/intro_loading.png", &loading));
    ASSERT_TRUE(goldentest::ReadPng(VANTREL_SOURCE_DIR "/tests/game/story/golden/level2_first_frame.png", &level));
    auto at = [](const goldentest::TImageRGBA& image, int x, int y, int channel) {
        return (int)image.pixels[(size_t)(y * image.width + x) * 4 + channel];
    };
    // Away from the spinner the intro shows at half its brightness.
    for (const auto& p : {std::make_pair(300, 200), std::make_pair(684, 562), std::make_pair(100, 700)})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(at(loading, p.first, p.second, c), at(intro, p.first, p.second, c) / 2, 12)
                << p.first << "," << p.second;
    // The spinner's spokes, white, round the screen's middle (512, 384).
    auto brightest = [&](const goldentest::TImageRGBA& image) {
        int most = 0;
        for (int y = 366; y < 402; ++y)
            for (int x = 494; x < 530; ++x)
                most = std::max(most, std::min({at(image, x, y, 0), at(image, x, y, 1), at(image, x, y, 2)}));
        return most;
    };
    EXPECT_GE(brightest(loading), 230) << "the spinner";
    EXPECT_LT(brightest(level), 230) << "no spinner over the level";
}
