// The game program on the sample bundle, driven by scripted touches from the
// main menu: a new player reads the first comic, reaches the story map and
// starts the one open level; a player with progress picks an earlier level of
// an earlier hotel, closed hotels and levels refusing the taps; on the
// endless map a hotel and a difficulty are chosen, the hard one refusing
// while the hotel's VIP room is not complete. A developer opens the Lua
// console on the story map (F4), types DoCheat() (which reloads the map with
// every hotel open) and closes it (F4): the focus comes back to the new map,
// which takes the taps that start a level of the last hotel. Frames of the comic, the story
// map (fresh and with progress), the endless map and its difficulty panel
// are compared with golden images (VANTREL_UPDATE_GOLDEN=1 rewrites them).
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "menus_run.h"
#include <functional>
#include <gtest/gtest.h>

using namespace ZI50;
using namespace menusrun;

namespace {

// Screen points (1024 x 768).
const int kStorySign[2] = {860, 256};      // main menu: Story Mode
const int kEndlessSign[2] = {860, 348};    // main menu: Endless Shift
const int kComicNext[2] = {884, 694};      // comic: Next
const int kPlay[2] = {762, 658};           // story map: Play
const int kIntroStart[2] = {684, 562};     // level intro: Start!
const int kEndlessStart[2] = {512, 468};   // endless intro: Start!
// The hotels' spots on both maps and the first row of the level trail.
int HotelX(int venue) { const int x[] = {128, 318, 512, 704, 896}; return x[venue - 1]; }
int HotelY(int venue) { return venue % 2 ? 375 : 203; }
int LevelX(int place) { return 92 + ((place - 1) % 5) * 90; }   // places 1 to 5 of the first row
const int kLevelRowY = 572;
// The endless difficulty panel.
const int kPlayMedium[2] = {342, 370};
const int kPlayHard[2] = {342, 440};

// The endless shift's screen, read when the flow opens it.
const char* const kEndlessScreen = "File lookup: found scripts/gameendless.lua";

class MapsRun : public ProgramRun
{
protected:
    // The log names every file the program looks up.
    MapsRun() : ProgramRun("maps", "scripts/metamap.lua") { runEnv = {{"VANTREL_LOG_LOOKUPS", "1"}}; }
    void ExpectGolden(const std::string& shot, const char* name)
    {
        std::string why;
        EXPECT_TRUE(gamerun::ShotMatchesGolden(shot, "tests/game/maps/golden", name, kGoldenTolerance,
                                               kGoldenMaxFraction, dir + "/" + name + ".actual.png", &why))
            << name << ": " << why;
    }
    void WithPrefs(const std::function<void(TPrefsDB&)>& change) { gamerun::WithPlayerPrefs(home, change); }
    // Ann on duty, the first comic seen, lastLevel won; results and scores of
    // the levels won (every third at the expert goal).
    void SeedPlayer(int lastLevel)
    {
        WithPrefs([lastLevel](TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            db.SetInt("COMICSWATCHED", 1, 0, true);
            db.SetInt("last_played_level", lastLevel, 0, true);
            for (int n = 1; n <= lastLevel; ++n) {
                db.SetInt(str::getFormatted("level_result-%d", n), n % 3 == 0 ? 3 : 2, 0, true);
                db.SetInt(str::getFormatted("key_level_score-%d", n), 1500 + 37 * n, 0, true);
            }
        });
    }
    int ReadPref(const char* key)
    {
        int value = -1;
        WithPrefs([&](TPrefsDB& db) { value = db.GetInt(key, -1, TPrefsDB::kCurrentUser); });
        return value;
    }
};

TEST_F(MapsRun, ANewPlayerReadsTheComicThenStartsTheFirstLevel)
{
    // Story Mode without a player: the name, then the story's first comic.
    std::ostringstream first;
    Tap(first, 120, kStorySign[0], kStorySign[1]);
    Type(first, 200, "Ann");
    Tap(first, 240, kNewPlayerOk[0], kNewPlayerOk[1]);
    Tap(first, 300, kChooseOk[0], kChooseOk[1]);
    const std::string comic = dir + "/comic.png";
    Run(first, 420, comic);
    ExpectGolden(comic, "comic_page1");
    EXPECT_EQ(ReadPref("COMICSWATCHED"), -1) << "a comic left half-read is not watched";

    // Read to the end, it is remembered, and the map shows the first hotel.
    std::ostringstream read;
    Tap(read, 120, kStorySign[0], kStorySign[1]);
    for (int page = 0; page < 3; ++page)
        Tap(read, 200 + 60 * page, kComicNext[0], kComicNext[1]);
    const std::string map = dir + "/metamap.png";
    Run(read, 440, map);
    ExpectGolden(map, "metamap_fresh");
    EXPECT_EQ(ReadPref("COMICSWATCHED"), 1);

    // Closed hotels and levels refuse; Play starts level 1 of hotel 1.
    std::ostringstream play;
    Tap(play, 120, kStorySign[0], kStorySign[1]);
    Tap(play, 180, HotelX(2), HotelY(2));
    Tap(play, 210, LevelX(2), kLevelRowY);
    Tap(play, 240, kPlay[0], kPlay[1]);
    Tap(play, 330, kIntroStart[0], kIntroStart[1]);
    gamerun::TRun run = Run(play, 420);
    EXPECT_EQ(1, CountLines(run.log, "TGame: venue 1, level 1:")) << run.log;
}

TEST_F(MapsRun, AnEarlierLevelOfAnEarlierHotel)
{
    SeedPlayer(14);
    std::ostringstream idle;
    Tap(idle, 120, kStorySign[0], kStorySign[1]);
    const std::string map = dir + "/metamap.png";
    Run(idle, 220, map);
    ExpectGolden(map, "metamap_progress");

    std::ostringstream pick;
    Tap(pick, 120, kStorySign[0], kStorySign[1]);
    Tap(pick, 170, HotelX(3), HotelY(3));          // closed: nothing changes
    Tap(pick, 200, LevelX(4), kLevelRowY);         // level 14 of hotel 2
    Tap(pick, 230, HotelX(1), HotelY(1));          // hotel 1 ...
    Tap(pick, 260, LevelX(4), kLevelRowY);         // ... its level 4
    Tap(pick, 290, kPlay[0], kPlay[1]);
    Tap(pick, 380, kIntroStart[0], kIntroStart[1]);
    gamerun::TRun run = Run(pick, 470);
    EXPECT_EQ(1, CountLines(run.log, "TGame: venue 1, level 4:")) << run.log;
}

TEST_F(MapsRun, TheConsoleClosedAfterACheatThatReloadsTheMapLeavesTheNewMapWorking)
{
    SeedPlayer(14);
    std::ostringstream keys;
    Tap(keys, 120, kStorySign[0], kStorySign[1]);
    keys << "200,key,F4\n205,text,DoCheat()\n210,key,Enter\n260,key,F4\n";
    Tap(keys, 290, HotelX(5), HotelY(5));
    Tap(keys, 320, LevelX(1), kLevelRowY);
    Tap(keys, 350, kPlay[0], kPlay[1]);
    Tap(keys, 440, kIntroStart[0], kIntroStart[1]);
    gamerun::TRunSpec spec;
    spec.home = home;
    spec.options = {"--frames=530", "--touches=" + WriteTouches(dir, keys), gamerun::CheatOption()};
    const TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "Lua error")) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "DoCheat ignored")) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    EXPECT_EQ(1, CountLines(run.log, "TGame: venue 5, level 41:")) << run.log;
}

TEST_F(MapsRun, TheEndlessMapChoosesAHotelAndADifficulty)
{
    SeedPlayer(50);
    WithPrefs([](TPrefsDB& db) {
        db.SetInt("highscore_venue2_diff0", 12500, 0, true);
        db.SetInt("highscore_venue2_diff1", 7400, 0, true);
    });
    std::ostringstream idle;
    Tap(idle, 120, kEndlessSign[0], kEndlessSign[1]);
    const std::string map = dir + "/endless.png";
    Run(idle, 220, map);
    ExpectGolden(map, "metamap_endless");

    // The hard shift of hotel 2 is not open: the panel says why and stays.
    std::ostringstream hard;
    Tap(hard, 120, kEndlessSign[0], kEndlessSign[1]);
    Tap(hard, 180, HotelX(2), HotelY(2));
    Tap(hard, 240, kPlayHard[0], kPlayHard[1]);
    const std::string panel = dir + "/difficulty.png";
    gamerun::TRun refused = Run(hard, 320, panel);
    ExpectGolden(panel, "endless_difficulty");
    EXPECT_EQ(0, CountLines(refused.log, kEndlessScreen)) << "the shift did not start: " << refused.log;

    std::ostringstream medium;
    Tap(medium, 120, kEndlessSign[0], kEndlessSign[1]);
    Tap(medium, 180, HotelX(2), HotelY(2));
    Tap(medium, 240, kPlayMedium[0], kPlayMedium[1]);
    Tap(medium, 330, kEndlessStart[0], kEndlessStart[1]);
    gamerun::TRun run = RunTouches(medium, 420, std::string(), levelbundle::Copy(dir));
    EXPECT_EQ(1, CountLines(run.log, kEndlessScreen)) << "the shift started: " << run.log;
}

} // namespace
