// Damaged game data met by the real program: a level file that is garbage,
// cut short, without wall runs, without guest groups, with a goal of 0 or
// without its rooms or elevators (a level of the third and of the fifth
// hotel), a story level missing from the bundle (reached through the map's
// Play), an endless shift file without a usable shift, a screen script that
// does not compile, that fails while it builds or that builds no window, a
// dialog file that fails while it is read, a screen flow without its "start"
// row, and garbage in the score table ("scores.csv"), the lesson's events
// ("tutorial.csv"), the upgrade catalogue ("upgrades.csv") and the string
// table ("strings.xml"). Each run must end on a working screen (the map or
// the main menu) with the damaged-data notice shown, the file named in the
// log, and the program ending normally. The bundle's screens mark
// themselves in the log when shown.
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct DamageCase {
    const char* name;
    const char* start;    // the first screen ("game", "gameendless", "mainmenu")
    const char* file;     // under assets/, replaced by the text below
    std::string text;
    const char* logged;   // the log names the file thus
    const char* endsOn;   // the screen shown after the damage
    std::string touches = std::string();  // a touch script's lines, when the damage needs a tap to be met
    int venue = 1, level = 2;  // the level the "game" screen plays
    bool removed = false;      // the file is taken out of the bundle instead
    int lastLevelWon = -1;     // a player "Ann" on duty who has won the levels up to it
};

std::string LevelWithout(const std::string& section)
{
    std::string level = levelbundle::OneGroupLevel(30);
    size_t at = level.find(section);
    size_t end = level.find("-", at);
    return at == std::string::npos ? level : level.erase(at, end + 2 - at);
}

// The level with its goal set to 0: it would be won before it starts.
std::string GoalZero(std::string level)
{
    size_t at = level.find("Goal,");
    size_t end = level.find("\n", at);
    return level.replace(at, end - at, "Goal,0");
}

// A tap on the main menu's "More Games" once the menu is up.
const char kPressMoreGames[] = "frame,phase,x,y\n20,began,700,710\n21,ended,700,710\n";
// A tap on the story map's Play once the map is up.
const char kPressPlay[] = "frame,phase,x,y\n15,began,762,658\n16,ended,762,658\n";

// A bundle level without the section (its row, data rows and end row).
std::string BundleLevelWithout(int level, const std::string& section)
{
    std::string text =
        levelbundle::Slurp(gamerun::kBundle + "/assets/levels/level" + std::to_string(level) + ".csv");
    size_t at = text.find("\n" + section + "\n");
    size_t end = at == std::string::npos ? at : text.find("\n-", at + 1);
    return at == std::string::npos || end == std::string::npos ? text : text.erase(at + 1, end + 2 - at);
}

const char kGarbage[] = "\x01\x7f\xff garbage\n,,,\n\"unended";

DamageCase OnLevel(DamageCase k, int venue, int level)
{
    k.venue = venue;
    k.level = level;
    return k;
}

DamageCase Removed(DamageCase k, int lastLevelWon)
{
    k.removed = true;
    k.lastLevelWon = lastLevelWon;
    return k;
}

std::vector<DamageCase> Cases()
{
    const std::string level = levelbundle::OneGroupLevel(30);
    std::string shifts = levelbundle::Slurp(gamerun::kBundle + "/assets/levels/levelendlessshift1.csv");
    shifts = shifts.substr(0, shifts.find("Levels")) + "Levels\n,1500,\"TOURIST,2\",\"9,6\",\"0,0\"\n";
    return {
        {"garbage", "game", "levels/level2.csv", "\x01\x7f\xff garbage\n,,,\n\"unended",
         "levels/level2.csv", "metamap"},
        {"cut short", "game", "levels/level2.csv", level.substr(0, level.size() / 2), "levels/level2.csv", "metamap"},
        {"no wall runs", "game", "levels/level2.csv", LevelWithout("Ranges for visualization"), "levels/level2.csv",
         "metamap"},
        {"no guest groups", "game", "levels/level2.csv", LevelWithout("Customers Group"), "levels/level2.csv",
         "metamap"},
        {"a goal of 0", "game", "levels/level2.csv", GoalZero(level), "levels/level2.csv line", "metamap"},
        {"no usable shift", "gameendless", "levels/levelendlessshift1.csv", shifts, "levels/levelendlessshift1.csv",
         "metamapendless"},
        {"no usable shift, seen from its intro", "introendless", "levels/levelendlessshift1.csv", shifts,
         "levels/levelendlessshift1.csv", "metamapendless"},
        {"script does not compile", "game", "scripts/game.lua", "MakeDialog{ name = 'game',", "scripts/game.lua",
         "mainmenu", ""},
        {"script fails", "game", "scripts/game.lua", "local broken = nil\nbroken.field = 1\n", "scripts/game.lua",
         "mainmenu", ""},
        {"flow without start", "mainmenu", "transitions.csv", "goOptions,mainmenu,options,yes,\n", "transitions.csv",
         "mainmenu"},
        {"a dialog fails while it is read", "mainmenu", "scripts/xsell.lua",
         "MakeDialog{ name = 'xsell', Window{ w = 10, h = 10 } }\nlocal broken = nil\nbroken.field = 1\n",
         "scripts/xsell.lua", "mainmenu", kPressMoreGames},
        {"script builds no window", "game", "scripts/game.lua", "local nothing = 1\n", "scripts/game.lua",
         "mainmenu", ""},
        OnLevel({"a level of the third hotel without rooms", "game", "levels/level23.csv",
                 BundleLevelWithout(23, "Rooms"), "(levels/level23.csv) cannot be played: it has no guest room",
                 "metamap", ""},
                3, 23),
        OnLevel({"a level of the fifth hotel without elevators", "game", "levels/level45.csv",
                 BundleLevelWithout(45, "Elevators"), "(levels/level45.csv) cannot be played: it has no elevator",
                 "metamap", ""},
                5, 45),
        Removed({"the next level missing, Play on the map", "metamap", "levels/level2.csv", "",
                 "level 2 (levels/level2.csv) cannot be played", "metamap", kPressPlay},
                1),
        {"garbage scores", "game", "scores.csv", kGarbage, "\"scores.csv\" is missing or damaged", "metamap", ""},
        OnLevel({"garbage lesson events", "game", "tutorial.csv", kGarbage, "\"tutorial.csv\" is missing or damaged",
                 "metamap", ""},
                1, 1),
        {"garbage upgrade catalogue", "mainmenu", "upgrades.csv", kGarbage,
         "\"upgrades.csv\" is missing or damaged", "mainmenu", ""},
        {"garbage string table", "mainmenu", "strings.xml", "\x01\x7f<Workbook><<garbage",
         "\"strings.xml\" is missing or damaged", "mainmenu", ""},
    };
}

// Prepends a line to a script of the bundle.
void Prepend(const std::string& bundle, const std::string& script, const std::string& line)
{
    const std::string path = bundle + "/assets/scripts/" + script + ".lua";
    const std::string text = levelbundle::Slurp(path);
    std::ofstream(path, std::ios::binary) << line << "\n" << text;
}

std::string MakeBundle(const std::string& dir, const DamageCase& k)
{
    const std::string bundle = levelbundle::Make(dir, k.venue, k.level);
    const std::string flowPath = bundle + "/assets/transitions.csv";
    std::string flow = levelbundle::Slurp(flowPath);
    size_t at = flow.find("start,mainmenu,game,");
    flow.replace(at, 20, std::string("start,mainmenu,") + k.start + ",");
    std::ofstream(flowPath, std::ios::binary) << flow;
    for (const char* endless : {"gameendless", "introendless"})
        Prepend(bundle, endless, "vSelected = 1 gSelected = 1");
    for (const char* screen : {"metamap", "metamapendless", "mainmenu", "message"})
        Prepend(bundle, screen, std::string("_ALERT('screen shown: ") + screen + "')");
    if (k.removed)
        fs::remove(bundle + "/assets/" + k.file);
    else
        std::ofstream(bundle + "/assets/" + k.file, std::ios::binary) << k.text;
    return bundle;
}

// The player on duty, with the levels up to lastLevelWon won.
void SeedPlayer(const std::string& home, int lastLevelWon)
{
    gamerun::WithPlayerPrefs(home, [lastLevelWon](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("COMICSWATCHED", 1, 0, true);
        db.SetInt("last_played_level", lastLevelWon, 0, true);
        for (int n = 1; n <= lastLevelWon; ++n)
            db.SetInt(ZI50::str::getFormatted("level_result-%d", n), 2, 0, true);
    });
}

// The last screen shown before the end of the run, the notice aside.
std::string LastScreen(const std::string& log)
{
    const std::string mark = "screen shown: ";
    std::string last;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(mark);
        if (at == std::string::npos)
            continue;
        std::string screen = line.substr(at + mark.size());
        screen = screen.substr(0, screen.find_first_of("'\""));
        if (screen != "message")
            last = screen;
    }
    return last;
}

// Lua error lines other than the screens' marks and the named failure.
int StrayLuaErrors(const std::string& log)
{
    int stray = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Lua error") != std::string::npos && line.find("screen shown: ") == std::string::npos &&
            line.find("screen script ") == std::string::npos)
            ++stray;
    return stray;
}

TEST(DamagedData, EachDamagedFileEndsOnAWorkingScreenWithTheNotice)
{
    if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/metamap.lua"))
        GTEST_SKIP() << "the program or its bundle is not built";
    const std::string dir = gamerun::TempDir("damaged");
    const std::vector<DamageCase> cases = Cases();
    std::vector<gamerun::TRunSpec> specs(cases.size());
    std::vector<pid_t> pids(cases.size(), -1);
    // Two programs at a time.
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string caseDir = dir + "/case" + std::to_string(i);
        fs::create_directories(caseDir);
        specs[i].bundle = MakeBundle(caseDir, cases[i]);
        specs[i].home = caseDir + "/home";
        specs[i].options = {"--frames=40", "--frame-ms=100"};
        if (cases[i].lastLevelWon >= 0)
            SeedPlayer(specs[i].home, cases[i].lastLevelWon);
        if (!cases[i].touches.empty()) {
            std::ofstream(caseDir + "/touches.csv", std::ios::binary) << cases[i].touches;
            specs[i].options.push_back("--touches=" + caseDir + "/touches.csv");
        }
        pids[i] = gamerun::StartGame(specs[i]);
        if (i % 2 == 0 && i + 1 < cases.size())
            continue;
        for (size_t j = i - (i % 2); j <= i; ++j) {
            const DamageCase& k = cases[j];
            gamerun::TRun run = gamerun::WaitGame(pids[j], specs[j]);
            EXPECT_EQ(run.status, 0) << k.name << "\n" << run.log;
            EXPECT_NE(run.log.find(k.logged), std::string::npos) << k.name << "\n" << run.log;
            EXPECT_EQ(LastScreen(run.log), k.endsOn) << k.name << "\n" << run.log;
            EXPECT_NE(run.log.find("screen shown: message"), std::string::npos)
                << k.name << ": the damaged-data notice\n" << run.log;
            EXPECT_EQ(StrayLuaErrors(run.log), 0) << k.name << "\n" << run.log;
            EXPECT_EQ("", gamerun::OwnLeaks(run.log)) << k.name;
        }
    }
    if (!HasFailure())
        fs::remove_all(dir);
}

} // namespace
