// The pause button of a story level and its dialog, run on the sample
// bundle: the paused level under the dialog (a golden image), "Resume"
// back to the running level, "Map" and "Main Menu" out of it once the
// player confirms (a golden image of the question), "No" back to the
// dialog; the endless shift's pause button, not covered by its shop button.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int kPauseButton[2] = {980, 726};  // right of the day clock
const int kResume[2] = {512, 326};
const int kOptions[2] = {512, 404};
const int kMap[2] = {392, 490};
const int kMainMenu[2] = {632, 490};
const int kYes[2] = {382, 456};  // the question over the dialog
const int kNo[2] = {642, 456};

struct Rgb {
    int r, g, b;
};

Rgb at(const goldentest::TImageRGBA& image, int x, int y)
{
    const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class PauseRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = filestest::MakeTempDir("pause");
        bundle = dir + "/bundle";
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        // The game starts on level 2 of the first hotel.
        const std::string flow = bundle + "/assets/transitions.csv";
        std::string text = gamerun::Slurp(flow);
        text.replace(text.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,game,");
        std::ofstream(flow, std::ios::binary) << text;
        const std::string game = bundle + "/assets/scripts/game.lua";
        const std::string script = gamerun::Slurp(game);
        std::ofstream(game, std::ios::binary) << "vSelected = 1 gSelected = 2\n" << script;
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }

    // Runs the level with the taps and returns its last frame.
    goldentest::TImageRGBA Run(const std::ostringstream& taps, long frames, gamerun::TRun* run)
    {
        const std::string touches = dir + "/touches.csv", shot = dir + "/shot.png";
        std::ofstream(touches) << taps.str();
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home";
        spec.options = {"--frames=" + std::to_string(frames), "--touches=" + touches, "--screenshot=" + shot};
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        if (!cheat.empty())
            spec.options.push_back(cheat);
        *run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run->status) << run->log;
        EXPECT_EQ(std::string::npos, run->log.find("Lua error")) << run->log;
        goldentest::TImageRGBA frame;
        EXPECT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
        return frame;
    }

    // The frame against its golden image in this folder's golden/.
    // An endless shift's groups follow the game's generator, whose draws
    // before the first spawn follow the loader's real time: its shot allows
    // for one other group in the lobby (about 0.5 % of the picture).
    void expectGolden(const std::string& name, const goldentest::TImageRGBA& frame)
    {
        const double fraction = name.find("endless") != std::string::npos ? 0.015 : 0.005;
        std::string why;
        const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/dialogs/golden/" + name + ".png";
        EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, frame, 12, fraction,
                                                  std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png", &why))
            << why;
    }

    // Taps the pause button at frame 100, then the button (if any) at frame
    // 160, and holds the frame 60 frames after the last tap against its golden.
    void expectPausedGolden(const std::string& name, const int* button = nullptr)
    {
        std::ostringstream taps;
        gamerun::Tap(taps, 100, kPauseButton[0], kPauseButton[1]);
        if (button)
            gamerun::Tap(taps, 160, button[0], button[1]);
        gamerun::TRun run;
        goldentest::TImageRGBA frame = Run(taps, button ? 220 : 140, &run);
        ASSERT_EQ(1024, frame.width);
        expectGolden(name, frame);
    }

    std::string dir, bundle;
    std::string cheat;  // the cheat-mode option, when a test needs the debug keys
};

} // namespace

// The level stands still under a veil; the dialog offers Resume, Options,
// Map and Main Menu.
TEST_F(PauseRun, ThePauseButtonStopsTheLevelUnderItsDialog)
{
    expectPausedGolden("pause_level2");
}

// Options opens over the paused level (so sound can be muted mid-level).
TEST_F(PauseRun, OptionsOpenOverThePausedLevel)
{
    expectPausedGolden("pause_options_level2", kOptions);
}

// Resume lifts the veil over the level. Map and Main Menu leave it only
// after "Yes" (for the story map, or the comic first for a new player; for
// the main menu); after "No" the pause dialog is back and its Resume goes
// on with the level. Out of the level, the HUD's cream bar is gone.
TEST_F(PauseRun, ResumeGoesBackToTheLevelAndLeavingItAsksFirst)
{
    struct Case {
        const char* name;
        std::vector<const int*> buttons;  // after the pause button, 40 frames apart
        bool inLevel;
        bool mainMenu;  // the main menu's script was read
    };
    const Case cases[] = {
        {"resume", {kResume}, true, false},
        {"map, yes", {kMap, kYes}, false, false},
        {"map, no, resume", {kMap, kNo, kResume}, true, false},
        {"main menu, yes", {kMainMenu, kYes}, false, true},
        {"main menu, no, resume", {kMainMenu, kNo, kResume}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream taps;
        gamerun::Tap(taps, 100, kPauseButton[0], kPauseButton[1]);
        long frame = 120;
        for (const int* button : c.buttons)
            gamerun::Tap(taps, frame += 40, button[0], button[1]);
        gamerun::TRun run;
        goldentest::TImageRGBA frameShot = Run(taps, frame + 80, &run);
        ASSERT_EQ(1024, frameShot.width);
        // The HUD's bar, between the star-bucks and the score (on the main
        // menu a button stands there: its script read tells instead).
        const Rgb bar = at(frameShot, 260, 700);
        if (!c.mainMenu) {
            EXPECT_EQ(c.inLevel, bar.r > 230 && bar.g > 215 && bar.b > 200) << bar.r << "," << bar.g << "," << bar.b;
        }
        EXPECT_EQ(c.mainMenu, gamerun::CountLines(run.log, "File lookup: found scripts/mainmenu.lua") > 0);
        EXPECT_EQ(c.buttons.size() > 1, gamerun::CountLines(run.log, "File lookup: found scripts/confirm.lua") > 0);
    }
}

// The question Main Menu asks, over the paused level and its dialog.
TEST_F(PauseRun, MainMenuAsksBeforeTheLevelIsLeft)
{
    expectPausedGolden("pause_leave_question", kMainMenu);
}

// The endless shift has the same pause button; the shop button, shown while
// something can be bought, stands clear of it: a tap there pauses the shift
// and does not open the shop.
TEST_F(PauseRun, TheEndlessShiftPausesFromItsOwnButton)
{
    const std::string flow = bundle + "/assets/transitions.csv";
    std::string text = gamerun::Slurp(flow);
    text.replace(text.find("start,mainmenu,game,"), 20, "start,mainmenu,gameendless,");
    std::ofstream(flow, std::ios::binary) << text;
    const std::string endless = bundle + "/assets/scripts/gameendless.lua";
    const std::string script = gamerun::Slurp(endless);
    std::ofstream(endless, std::ios::binary) << "vSelected = 1\n" << script << "\nshowButtonUpgrades(true)\n";

    // The first shift's lesson box, read for more than the second in which
    // a new box lets taps through to the board.
    const int kLessonOk[2] = {512, 474};
    std::ostringstream taps;
    gamerun::Tap(taps, 130, kLessonOk[0], kLessonOk[1]);
    gamerun::Tap(taps, 190, kPauseButton[0], kPauseButton[1]);
    gamerun::TRun run;
    goldentest::TImageRGBA frame = Run(taps, 230, &run);
    ASSERT_EQ(1024, frame.width);
    // The paused shift under the dialog, its Shop and pause buttons apart
    // on the HUD (the shop, had it opened, would fill the screen).
    expectGolden("pause_endless", frame);
}

// The first star buck of the first hotel stops the level under its lesson
// box (a golden image); OK lets it run again. The star buck comes from the
// developer's key "M" (cheat mode on), through a button the test adds.
TEST_F(PauseRun, TheFirstStarBuckStopsTheLevelUntilItsLessonIsClosed)
{
    cheat = gamerun::CheatOption();
    const std::string game = bundle + "/assets/scripts/game.lua";
    std::string script = gamerun::Slurp(game);
    const std::string window = "GameWindow{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },";
    ASSERT_NE(std::string::npos, script.find(window));
    script.insert(script.find(window) + window.size(),
                  "\n Button{ name = 'starbuck', x = 0, y = 0, w = 40, h = 40, type = kPush,"
                  " command = function() CheatKey('M') end },");
    std::ofstream(game, std::ios::binary) << script;

    const int kCheat[2] = {20, 20}, kOk[2] = {512, 478};
    goldentest::TImageRGBA frames[2];
    for (int closed = 0; closed < 2; ++closed) {
        std::ostringstream taps;
        gamerun::Tap(taps, 100, kCheat[0], kCheat[1]);
        // OK once the box has been up for more than the second in which a
        // new box lets taps through to the board.
        if (closed)
            gamerun::Tap(taps, 180, kOk[0], kOk[1]);
        gamerun::TRun run;
        frames[closed] = Run(taps, 320, &run);
        ASSERT_EQ(1024, frames[closed].width);
        EXPECT_EQ(std::string::npos, run.log.find("no star-bucks lesson box")) << run.log;
    }
    expectGolden("starbucks_lesson", frames[0]);
    // Closed at frame 180, the level ran on: the lobby (left of the box) is
    // not what it was when the box stopped it.
    int changed = 0;
    for (int y = 560; y < 680; y += 2)
        for (int x = 0; x < 290; x += 2) {
            const Rgb a = at(frames[0], x, y), b = at(frames[1], x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, 50) << "the level stood still after OK";
    const Rgb box = at(frames[1], 512, 330);  // the box's cream middle
    EXPECT_FALSE(box.r > 240 && box.g > 230 && box.b > 210) << "the box is still open";
}
