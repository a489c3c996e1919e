// The game program run headless on the sample bundle: the main menu's frame
// against its golden image, and a walk with scripted touches through every
// menu screen that fails on each data file the program asked for and did
// not find. Set VANTREL_UPDATE_GOLDEN=1 to rewrite the golden image.
#include <gtest/gtest.h>
#include "scratch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gamerun.h"
#include "golden.h"
#include "lookuplog.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/game/tarrowin";
const std::string kBundle = std::string(VANTREL_BINARY_DIR) + "/bundle";
const std::string kGolden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/bundle/golden/mainmenu.png";
const std::string kPackBuilder = std::string(VANTREL_BINARY_DIR) + "/tools/packbuilder/packbuilder";

// The built files of the bundle: loose, or staged for the pack.
std::string AssetFiles()
{
    if (fs::exists(kBundle + "/assets/bundle.cvp"))
        return std::string(VANTREL_BINARY_DIR) + "/bundle-files/assets";
    return kBundle + "/assets";
}

using gamerun::OwnLeaks;
using gamerun::Slurp;
using gamerun::TRun;

// Runs the program with the bundle, headless, in a fresh player folder, with
// the file-lookup log on. Ends it after a minute and a half if it hangs.
TRun RunGame(const std::string& dir, const std::vector<std::string>& options,
            const std::string& bundle = kBundle)
{
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.logPath = dir + "/stderr.txt";
    spec.options = options;
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    spec.timeoutSeconds = 90;
    return gamerun::RunGame(spec);
}

std::string TempDir(const char* tag)
{
    std::string tmpl = TestScratchRoot() + "/bundle-" + tag + "-XXXXXX";
    char* made = mkdtemp(&tmpl[0]);
    return made ? std::string(made) : std::string("/tmp");
}

// Removes a run's folder when the test passed; a failed run's folder stays
// for inspection.
struct TRunFolder
{
    std::string dir;
    ~TRunFolder()
    {
        if (!::testing::Test::HasFailure())
            fs::remove_all(dir);
    }
};

int CountLines(const std::string& log, const std::string& part)
{
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

// A tap: down at one frame, up two frames later, at a screen point.
void Tap(std::ostringstream& csv, long frame, int x, int y)
{
    csv << frame << ",0," << x << "," << y << "\n";
    csv << frame + 2 << ",2," << x << "," << y << "\n";
}

class BundleRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kProgram))
            GTEST_SKIP() << "the program is not built: " << kProgram;
        ASSERT_TRUE(fs::exists(kBundle + "/assets/settings.xml")) << "the bundle is not built";
    }
};

} // namespace

// Runs the first two seconds of a fresh player's game on a bundle and
// compares the last frame (the main menu) with the golden image. With
// VANTREL_UPDATE_GOLDEN=1 the frame becomes the golden image instead.
void ExpectMainMenuAsDesigned(const std::string& bundle, const char* tag)
{
    std::string dir = TempDir(tag);
    TRunFolder keep{dir};
    std::string shot = dir + "/mainmenu.png";
    TRun run = RunGame(dir, {"--frames=120", "--screenshot=" + shot}, bundle);
    ASSERT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", OwnLeaks(run.log));
    EXPECT_EQ(0, CountLines(run.log, "Lua error")) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "Lua Error")) << run.log;
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);

    // A pixel differs when a channel is off by more than 12 of 255; at most
    // 0.5 % of the pixels may differ (edges of scaled text and pictures).
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(kGolden, frame, 12, 0.005,
                                              std::string(VANTREL_BINARY_DIR) + "/" + tag + ".actual.png", &why))
        << why;
}

// The first frame of the game that a fresh player sees after two seconds: the
// lobby, the title, the signs and the buttons with their words.
TEST_F(BundleRun, MainMenuLooksAsDesigned)
{
    ExpectMainMenuAsDesigned(kBundle, "mainmenu");
}

// The same bundle with every asset in one pack file: the program finds
// everything through the pack (only the settings stay loose) and shows the
// same main menu.
TEST_F(BundleRun, PackedBundleShowsTheSameMainMenu)
{
    if (getenv("VANTREL_UPDATE_GOLDEN"))
        GTEST_SKIP() << "the golden image is being rewritten";
    ASSERT_TRUE(fs::exists(kPackBuilder)) << kPackBuilder;
    std::string dir = TempDir("packed");
    TRunFolder keep{dir};
    std::string bundle = dir + "/bundle";
    fs::create_directories(bundle + "/assets");
    fs::copy_file(kBundle + "/assets/settings.xml", bundle + "/assets/settings.xml");
    std::string command = kPackBuilder + " " + bundle + "/assets/bundle.cvp " + AssetFiles() + " >/dev/null";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    // Nothing but the settings and the pack.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(bundle + "/assets"))
        files += e.is_regular_file() ? 1 : 0;
    ASSERT_EQ(2u, files);
    ExpectMainMenuAsDesigned(bundle, "mainmenu-packed");
}

// Every screen of the menus, visited with taps: story mode without a player
// (choose player and its name dialog: a player signed in by name goes on to
// the story map, which first shows a new player the story's comic), change
// player, options (two boxes), help (every page, after its loading screen),
// credits, high scores, more games and the quit question. No data file that the program asks for on the way is missing.
TEST_F(BundleRun, EveryFileTheMenusAskForIsInTheBundle)
{
    std::ostringstream csv;
    long f = 150;
    Tap(csv, f, 860, 256);          // Story Mode: no player yet, so choose player and a new name
    Tap(csv, f += 60, 642, 470);    // new player: Cancel
    Tap(csv, f += 40, 372, 540);    // choose player: New player
    csv << (f += 40) << ",text,Anna\n";  //   type a name
    Tap(csv, f += 20, 382, 470);    //   Create
    Tap(csv, f += 40, 372, 620);    // choose player: OK, on to the story map and its first comic
    Tap(csv, f += 60, 140, 694);    // comic: Skip, back to the story map
    Tap(csv, f += 60, 656, 720);    // story map: Main Menu
    Tap(csv, f += 60, 860, 174);    // Not you? Change player
    Tap(csv, f += 60, 652, 620);    // choose player: Cancel
    Tap(csv, f += 40, 860, 430);    // Options
    Tap(csv, f += 40, 514, 409);    //   mute effects
    Tap(csv, f += 20, 514, 471);    //   mute music
    Tap(csv, f += 20, 512, 561);    //   Done
    Tap(csv, f += 40, 860, 498);    // Help
    for (int page = 0; page < 3; ++page)
        Tap(csv, f += 40, 622, 722);  //   Next
    Tap(csv, f += 40, 884, 722);    //   Main Menu
    Tap(csv, f += 60, 512, 712);    // Credits
    Tap(csv, f += 80, 512, 712);    //   Main Menu
    Tap(csv, f += 60, 308, 712);    // High Scores
    Tap(csv, f += 40, 512, 702);    //   Main Menu
    Tap(csv, f += 60, 716, 712);    // More Games
    Tap(csv, f += 40, 512, 614);    //   Close
    Tap(csv, f += 40, 920, 712);    // Quit?
    Tap(csv, f += 40, 642, 456);    //   Stay
    Tap(csv, f += 40, 860, 430);    // the menu still answers: Options again
    Tap(csv, f += 40, 512, 561);    //   Done
    long frames = f + 60;

    std::string dir = TempDir("walk");
    TRunFolder keep{dir};
    std::string touches = dir + "/touches.csv";
    std::ofstream(touches) << csv.str();
    std::string shot = dir + "/last.png";
    TRun run = RunGame(dir, {"--frames=" + std::to_string(frames), "--touches=" + touches,
                             "--screenshot=" + shot});
    ASSERT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", OwnLeaks(run.log));
    EXPECT_EQ(0, CountLines(run.log, "Lua error")) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "Lua Error")) << run.log;

    // The walk reached every screen: each script was read.
    for (const char* script : {"scripts/mainmenu.lua", "scripts/chooseplayer.lua", "scripts/newplayer.lua",
                               "scripts/metamap.lua", "scripts/comic.lua",
                               "scripts/options.lua", "scripts/help.lua", "scripts/loading.lua",
                               "scripts/credits.lua", "scripts/hiscore.lua", "scripts/xsell.lua",
                               "scripts/quitverify.lua", "scripts/quitdialog.lua"})
        EXPECT_GT(CountLines(run.log, std::string("File lookup: found ") + script), 0)
            << "the walk did not reach " << script;
    EXPECT_EQ(2, CountLines(run.log, "File lookup: found scripts/options.lua")) << "the menu stopped answering";
    // The name dialog opened twice (by itself, then by "New player"), the
    // choose-player screen twice (story mode, change player).
    EXPECT_EQ(2, CountLines(run.log, "File lookup: found scripts/newplayer.lua"));
    EXPECT_EQ(2, CountLines(run.log, "File lookup: found scripts/chooseplayer.lua"));
    for (int page = 1; page <= 4; ++page)
        EXPECT_GT(CountLines(run.log, "help/help" + std::to_string(page)), 0) << "help page " << page;

    // Messages of data the program could not use.
    for (const char* complaint : {"Missing string for label", "not found", "Failed to find assetName",
                                  "Error loading", "Warning: sound", "OGG file could not be opened",
                                  "Invalid .ani file", "Animation failure"})
        EXPECT_EQ(0, CountLines(run.log, complaint)) << complaint << "\n" << run.log;

    std::set<std::string> missing = lookuplog::MissingFiles(run.log, AssetFiles());
    std::string list;
    for (const std::string& m : missing)
        list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << "files asked for and not in the bundle:\n" << list;
}
