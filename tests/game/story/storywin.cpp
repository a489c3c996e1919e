// The runs of the story's ways between hotels: see storywin.h.
#include "storywin.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cv/prefsdb.h"
#include "levelbundle.h"

namespace fs = std::filesystem;

namespace storywin {

namespace {

// The map buttons by hotel (x0, y0, x1, y1): hotels 2 to 5 are looked at.
constexpr int kMapButtons[6][4] = {{0, 0, 0, 0},         {0, 0, 0, 0},         {222, 125, 414, 280},
                                   {416, 297, 608, 452}, {610, 125, 800, 280}, {800, 297, 1000, 452}};

// The pixels of the map's yellow glow in a button's box.
int GlowIn(const goldentest::TImageRGBA& frame, int venue)
{
    // Rows 0 and 1 of the table are empty boxes, so `venue` has to be 2 to 5; nothing here checks
    // it.
    const int* box = kMapButtons[venue];
    return goldentest::CountColour(frame, 248, 235, 0, box[0], box[1], box[2], box[3], 40);
}

} // namespace

TTaps Taps(std::initializer_list<const int*> more)
{
    TTaps taps;
    // Taps keep the order they are given in and nothing sorts them, so `more` should go on after
    // frame 240. With kShopContinue and kIntroStartAt the frames run 150, 165, 210, 240, 300, 340.
    for (const auto& tap : kWinToSuite)
        taps.push_back({tap[0], tap[1], tap[2]});
    for (const int* tap : more)
        taps.push_back({tap[0], tap[1], tap[2]});
    return taps;
}

void WinRun::SetUp()
{
    // The skip returns from here with `dir` still empty, and TearDown runs even so.
    if (!fs::exists(gamerun::kProgram))
        GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    dir = gamerun::TempDir(tag_);
}

void WinRun::TearDown()
{
    // An empty `dir` means SetUp skipped and there is nothing to remove. A failed EXPECT counts as
    // a failure too, so its folder stays.
    if (!dir.empty() && !HasFailure())
        fs::remove_all(dir);
}

gamerun::TRun WinRun::WinThen(int level, bool expert, bool earlierWon, const TTaps& taps, long frames)
{
    // The level screen opens on the won level once; the next level it
    // opens is the one the flow chose.
    const std::string bundle = levelbundle::Copy(dir);
    std::string flow = levelbundle::Slurp(bundle + "/assets/transitions.csv");
    // 24 is the length of the text looked for. If the table has no such row, find gives npos and
    // replace throws std::out_of_range, so the run never starts from the wrong screen.
    flow.replace(flow.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,game,");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
    const std::string game = bundle + "/assets/scripts/game.lua";
    // Read in full before the next statement opens the same file and empties it.
    const std::string text = levelbundle::Slurp(game);
    // `firstVisit` is taken before gWonOnce is set, and as a local of the same script it is still
    // there for the lines added at the end. Hotels have ten levels each: level 10 gives vSelected
    // 1, level 11 gives 2.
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
        if (!earlierWon)
            return;
        db.SetInt("last_played_level", level - 1, 0, true);
        // For level 11 this fills levels 1 to 10, with scores 2040 to 2400; for level 1 it writes
        // nothing.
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
    // The Expect checks count "File lookup" lines in the log.
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                    "--touches=" + gamerun::WriteTouches(dir, touches), "--screenshot=" + dir + "/last.png"};
    if (expert)
        spec.options.push_back(gamerun::CheatOption());
    gamerun::TRun run = gamerun::RunGame(spec);
    // EXPECT, since ASSERT can't be used in a function that returns a value; the caller still gets
    // the run and its log.
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
    return run;
}

int WinRun::Pref(const char* key)
{
    // `home` is set by WinThen, so that has to run first.
    int value = -1;
    gamerun::ReadPlayerPrefs(home,
                             [&](ZI50::TPrefsDB& db) { value = db.GetInt(key, -1, ZI50::TPrefsDB::kCurrentUser); });
    return value;
}

void WinRun::ExpectIntoLevel(const gamerun::TRun& run, int venue, int level)
{
    // The colon after the number in the searches below keeps level 1 from matching level 11.
    const std::string stage = "TGame: venue " + std::to_string(venue) + ", level " + std::to_string(level);
    EXPECT_EQ(1, gamerun::CountLines(run.log, stage + ": story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level" + std::to_string(level) + ".csv"), 0);
    // Started from its intro: the board pictures its preview showed were
    // kept across the change, not read again.
    EXPECT_EQ(gamerun::PicturesReadAgain(run.log, stage + ": story stage", "hotel/map/venue" + std::to_string(venue) + "/"),
              std::vector<std::string>());
}

void WinRun::ExpectOnMapWithHotelChosen(const gamerun::TRun& run, int venue)
{
    // Hotel 2 is left out because the check below also needs the box of the hotel before, and
    // hotel 1 has none.
    ASSERT_TRUE(venue >= 3 && venue <= 5) << venue;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue " + std::to_string(venue)))
        << "no level of hotel " << venue << " was started";
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    // The boxes of neighbouring hotels don't overlap, so one glow can't count for both.
    EXPECT_GT(GlowIn(frame, venue), 300);
    EXPECT_LT(GlowIn(frame, venue - 1), 50);
}

void WinRun::ExpectLastFrameGolden(const char* name)
{
    std::string why;
    // The actual picture goes into `dir`, which TearDown keeps when this fails.
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/last.png", "tests/game/story/golden", name,
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/" + name + ".actual.png", &why))
        << why;
}

} // namespace storywin
