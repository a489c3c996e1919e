// The way into the fifth hotel, Ravenhill Manor, and the story's end, by
// scripted touches in the real program. The win of level 40 goes on through
// the suite and the shop to the map, where the manor is open with its first
// level chosen (a golden image), or into level 41. The win of level 50 at
// expert, by a player who won every level before at expert, keeps the
// story's medal and the expert medal and goes on from the suite to the main
// menu, whose Endless Shift is open: it leads to the endless map, where the
// manor's shift starts.
#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <array>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Frames are 33 ms. The win dialog's count-up is ended, "next" opens the
// suite, its VIP guest's remark is closed, "continue" leads on (to the shop,
// or after the last level to the main menu) and the shop's "continue" to the
// next level's intro.
const int kManorWinToSuite[][3] = {{150, 100, 100}, {165, 512, 650}, {210, 512, 454}, {240, 872, 38}};
const int kManorShopContinue[3] = {300, 822, 711};
const int kManorIntroStartAt[3] = {340, 684, 562};
const int kManorIntroMapAt[3] = {340, 300, 562};
// The main menu's Endless Shift, then on the endless map the manor, the
// medium shift and the endless intro's Start.
const int kManorEndlessShift[][3] = {{300, 860, 348}, {360, 896, 375}, {400, 342, 370}, {460, 512, 468}};

class HotelFiveStory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = gamerun::TempDir("hotel5story");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Ann has played to level `level` - 1, every level won (at expert when
    // `expert`), and wins `level` (at its expert score when `expert`: the
    // developer's key, cheat mode on); then the taps, and the run ends at
    // frame `frames` with its screenshot.
    gamerun::TRun WinThen(int level, bool expert, const std::vector<std::array<int, 3>>& taps, long frames)
    {
        const std::string bundle = levelbundle::Copy(dir);
        std::string flow = levelbundle::Slurp(bundle + "/assets/transitions.csv");
        flow.replace(flow.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,game,");
        std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
        const std::string game = bundle + "/assets/scripts/game.lua";
        const std::string text = levelbundle::Slurp(game);
        std::ofstream(game, std::ios::binary)
            << "local firstVisit = not gWonOnce\ngWonOnce = true\nif firstVisit then vSelected = "
            << (level - 1) / 10 + 1 << " gSelected = " << level << " end\n"
            << text << "\nif firstVisit then table.insert(gCommandQueue, function() "
            << (expert ? "CheatKey('E')" : "GoTo('goWin')") << " end) end\n";
        home = dir + "/home";
        fs::create_directories(home + "/tarrowin");
        gamerun::WithPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt("COMICSWATCHED", 1, 0, true);
            db.SetInt("last_played_level", level - 1, 0, true);
            for (int n = 1; n < level; ++n) {
                db.SetInt(ZI50::str::getFormatted("level_result-%d", n), expert ? 3 : 2, 0, true);
                db.SetInt(ZI50::str::getFormatted("key_level_score-%d", n), 2000 + 40 * n, 0, true);
            }
        });
        std::ostringstream touches;
        for (const auto& tap : taps)
            gamerun::Tap(touches, tap[0], tap[1], tap[2]);
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                        "--touches=" + gamerun::WriteTouches(dir, touches), "--screenshot=" + dir + "/last.png"};
        if (expert)
            spec.options.push_back(gamerun::CheatOption());
        gamerun::TRun run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
        return run;
    }
    std::vector<std::array<int, 3>> Taps(std::initializer_list<const int*> more)
    {
        std::vector<std::array<int, 3>> taps;
        for (const auto& tap : kManorWinToSuite)
            taps.push_back({tap[0], tap[1], tap[2]});
        for (const int* tap : more)
            taps.push_back({tap[0], tap[1], tap[2]});
        return taps;
    }
    int Pref(const char* key)
    {
        int value = -1;
        gamerun::ReadPlayerPrefs(home, [&](ZI50::TPrefsDB& db) { value = db.GetInt(key, -1, ZI50::TPrefsDB::kCurrentUser); });
        return value;
    }
    // The medals Ann holds in her saved-score file.
    std::set<std::string> Medals()
    {
        std::set<std::string> names;
        gamerun::ReadPlayerPrefs(home, [&](ZI50::TPrefsDB&) {
            ZI50::TCvHiscores client(true);
            client.SetProperty(ZI50::TCvHiscores::kPlayerName, "Ann");
            for (int i = 0; i < client.GetNumMedalsEarned(); ++i) {
                ZI50::str name;
                client.GetEarnedMedalInfo(i, &name, nullptr, nullptr, nullptr);
                names.insert(name.c_str());
            }
        });
        return names;
    }
    std::string dir, home;
};

} // namespace

// Out of the fourth hotel by its front door: the suite and the shop, then
// the manor's first intro and level 41.
TEST_F(HotelFiveStory, TheWinOfLevelFortyLeadsIntoLevelFortyOne)
{
    const gamerun::TRun run = WinThen(40, false, Taps({kManorShopContinue, kManorIntroStartAt}), 420);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 5, level 41: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level41.csv"), 0);
    EXPECT_EQ(40, Pref("last_played_level"));
}

// From the manor's first intro back to the map: the manor is open and
// chosen, its first level shown (a golden image).
TEST_F(HotelFiveStory, TheWinOfLevelFortyOpensTheManorOnTheMap)
{
    const gamerun::TRun run = WinThen(40, false, Taps({kManorShopContinue, kManorIntroMapAt}), 420);
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue 5")) << "no level of hotel 5 was started";
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/last.png", "tests/game/story/golden", "map_level41",
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/map_level41.actual.png", &why))
        << why;
    // The map's choice glows yellow around the manor, not the fourth hotel.
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    EXPECT_GT(goldentest::CountColour(frame, 248, 235, 0, 800, 297, 1000, 452, 40), 300);
    EXPECT_LT(goldentest::CountColour(frame, 248, 235, 0, 610, 125, 800, 280, 40), 50);
}

// The story's end: level 50 won at expert after every other level at
// expert. No shop follows; the main menu's Endless Shift is open and the
// endless map opens the manor's shift.
TEST_F(HotelFiveStory, TheWinOfLevelFiftyEndsTheStory)
{
    std::vector<std::array<int, 3>> taps = Taps({});
    for (const auto& tap : kManorEndlessShift)
        taps.push_back({tap[0], tap[1], tap[2]});
    const gamerun::TRun run = WinThen(50, true, taps, 560);
    EXPECT_EQ(50, Pref("last_played_level"));
    EXPECT_EQ(3, Pref("level_result-50")) << "won at expert";
    EXPECT_EQ((std::set<std::string>{"vantrel-skeleton_medalstory", "vantrel-skeleton_medalexpert"}), Medals());
    EXPECT_EQ(0, gamerun::CountLines(run.log, "found scripts/upgrades.lua")) << "no shop after the last level";
    EXPECT_EQ(0, gamerun::CountLines(run.log, "levels/level51.csv")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamapendless.lua"), 0) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/levelendlessshift5.csv"), 0) << run.log;
    EXPECT_EQ(1, gamerun::CountLines(run.log, "File lookup: found scripts/gameendless.lua")) << run.log;
}
