// The ways into and out of the second, third and fourth hotels, by scripted
// touches in the real program: the win of level 10 goes on through the VIP
// suite and the lodge's shop to the intro of level 11 and into that level;
// the win of level 20 goes on to the map, where the third hotel is open with
// its first level chosen, or into level 21; the win of level 30 likewise
// opens the fourth hotel or goes into level 31 (the win of level 40 is in
// hotel5_story_run_test.cpp). Each run starts on the won level's win dialog.
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Frames are 33 ms. The win dialog's count-up is ended, "next" opens the
// suite, its VIP guest's remark is closed, "continue" leads to the shop and
// the shop's "continue" to the next level's intro.
const int kHotelWinTaps[][3] = {{150, 100, 100}, {165, 512, 650}, {210, 512, 454}, {240, 872, 38}, {300, 822, 711}};
const int kIntroStartAt[3] = {340, 684, 562};
const int kIntroMapAt[3] = {340, 300, 562};

class HotelTwoStory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = gamerun::TempDir("hotel2story");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Ann (the story's first comic read) has just won `level`; the run ends
    // at frame `frames` with its screenshot.
    gamerun::TRun WinThen(int level, const int* lastTap, long frames)
    {
        // The level screen opens on the won level once; the next level it
        // opens is the one the flow chose.
        const std::string bundle = levelbundle::Copy(dir);
        std::string flow = levelbundle::Slurp(bundle + "/assets/transitions.csv");
        flow.replace(flow.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,game,");
        std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
        const std::string game = bundle + "/assets/scripts/game.lua";
        const std::string text = levelbundle::Slurp(game);
        std::ofstream(game, std::ios::binary)
            << "local firstVisit = not gWonOnce\ngWonOnce = true\nif firstVisit then vSelected = "
            << (level - 1) / 10 + 1 << " gSelected = " << level << " end\n"
            << text << "\nif firstVisit then table.insert(gCommandQueue, function() GoTo('goWin') end) end\n";
        home = dir + "/home";
        fs::create_directories(home + "/tarrowin");
        gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt("COMICSWATCHED", 1, 0, true);
        });
        std::ostringstream touches;
        for (const auto& tap : kHotelWinTaps)
            gamerun::Tap(touches, tap[0], tap[1], tap[2]);
        gamerun::Tap(touches, lastTap[0], lastTap[1], lastTap[2]);
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                        "--touches=" + gamerun::WriteTouches(dir, touches), "--screenshot=" + dir + "/last.png"};
        gamerun::TRun run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
        return run;
    }
    int LastLevel()
    {
        int value = -1;
        gamerun::WithPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
            value = db.GetInt("last_played_level", -1, ZI50::TPrefsDB::kCurrentUser);
        });
        return value;
    }
    std::string dir, home;
};

} // namespace

TEST_F(HotelTwoStory, TheWinOfLevelTenLeadsIntoLevelEleven)
{
    const gamerun::TRun run = WinThen(10, kIntroStartAt, 400);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 2, level 11: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level11.csv"), 0);
    EXPECT_EQ(10, LastLevel());
}

TEST_F(HotelTwoStory, TheWinOfLevelTwentyOpensTheThirdHotelOnTheMap)
{
    const gamerun::TRun run = WinThen(20, kIntroMapAt, 420);
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue 3")) << "no level of hotel 3 was started";
    EXPECT_EQ(20, LastLevel());
    // The map's choice glows yellow around the third hotel, not the second.
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    EXPECT_GT(goldentest::CountColour(frame, 248, 235, 0, 416, 297, 608, 452, 40), 300);
    EXPECT_LT(goldentest::CountColour(frame, 248, 235, 0, 222, 125, 414, 280, 40), 50);
}

// Out of the lodge by its front door: the win of level 20 goes on through
// the suite and the shop to the Regent's first intro and into level 21.
TEST_F(HotelTwoStory, TheWinOfLevelTwentyLeadsIntoLevelTwentyOne)
{
    const gamerun::TRun run = WinThen(20, kIntroStartAt, 420);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 3, level 21: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level21.csv"), 0);
    EXPECT_EQ(20, LastLevel());
}

// Out of the Regent: the win of level 30 goes on through the Regent's suite
// and shop to the map, where the fourth hotel is open and chosen (the map
// against its golden image), or into level 31.
TEST_F(HotelTwoStory, TheWinOfLevelThirtyOpensTheFourthHotelOnTheMap)
{
    const gamerun::TRun run = WinThen(30, kIntroMapAt, 420);
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue 4")) << "no level of hotel 4 was started";
    EXPECT_EQ(30, LastLevel());
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/last.png", "tests/game/story/golden", "map_hotel4_open",
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/map_hotel4_open.actual.png", &why))
        << why;
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    EXPECT_GT(goldentest::CountColour(frame, 248, 235, 0, 610, 125, 800, 280, 40), 300);
    EXPECT_LT(goldentest::CountColour(frame, 248, 235, 0, 416, 297, 608, 452, 40), 50);
}

TEST_F(HotelTwoStory, TheWinOfLevelThirtyLeadsIntoLevelThirtyOne)
{
    const gamerun::TRun run = WinThen(30, kIntroStartAt, 420);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 4, level 31: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level31.csv"), 0);
    EXPECT_EQ(30, LastLevel());
}
