// Runs of the game program for the menu tests: the built program on the
// built bundle, headless with a fixed frame clock, in a player folder of the
// test's choosing (XDG_DATA_HOME), with scripted touches; and frame checks
// against golden images kept in tests/game/menus/golden/ (rewritten instead
// when VANTREL_UPDATE_GOLDEN=1); a fixture for such runs.
#pragma once
#include "gamerun.h"
#include <gtest/gtest.h>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace menusrun {

using gamerun::kBundle;   // build/bundle
using gamerun::kProgram;  // build/game/tarrowin

// Screen points of the bundle's menus (1024 x 768).
inline constexpr int kPlayerButton[2] = {860, 175};   // main menu: create / change player
inline constexpr int kOptionsSign[2] = {860, 430};    // main menu: Options
inline constexpr int kHelpSign[2] = {860, 498};       // main menu: Help
inline constexpr int kCreditsButton[2] = {512, 710};  // main menu: Credits
inline constexpr int kMoreGames[2] = {716, 710};      // main menu: More Games
inline constexpr int kQuitButton[2] = {920, 710};     // main menu: Quit
inline constexpr int kNewPlayerOk[2] = {382, 468};    // name dialog: OK
inline constexpr int kChooseOk[2] = {372, 618};       // choose player: OK
inline constexpr int kChooseNew[2] = {372, 540};      // choose player: New
inline constexpr int kChooseDelete[2] = {652, 538};   // choose player: Delete
inline constexpr int kMuteMusic[2] = {320, 470};      // options: mute music
inline constexpr int kOptionsDone[2] = {512, 560};    // options: Done
inline constexpr int kQuitYes[2] = {382, 454};        // quit question: Quit
inline constexpr int kNoticeOk[2] = {512, 454};       // a notice (damaged data): OK

// Golden frames: the runs' common tolerance (see gamerun.h).
using gamerun::kGoldenMaxFraction;
using gamerun::kGoldenTolerance;

using gamerun::TRun;

// A new empty folder under /tmp.
std::string TempDir(const char* tag);
// Taps, typed text and the touches file (see gamerun.h).
using gamerun::Tap;
using gamerun::Type;
using gamerun::WriteTouches;
// Compares the PNG at shot with golden/<name>.png: a pixel differs when a
// colour channel is off by more than tolerance; passes while at most
// maxFraction of the pixels differ. *why tells what failed.
bool MatchesGolden(const std::string& shot, const std::string& name, int tolerance, double maxFraction,
                   std::string* why);
using gamerun::CountLines;

// A fixture for runs of the program from its first screen: skipped while the
// program or the bundle's script is not built; each test gets a new folder
// dir with the player's home under it, removed after a test that passed and
// kept for a look after one that failed.
class ProgramRun : public ::testing::Test
{
protected:
    // tag names the folder; script is a bundle file the tests need.
    ProgramRun(const char* tag, const char* script) : mTag(tag), mScript(script) {}
    void SetUp() override;
    void TearDown() override;
    // Runs the program frames frames with the touches, and a screenshot of
    // the last frame at shot when one is given; checks that the run leaves
    // no leak report naming our code.
    TRun RunTouches(const std::ostringstream& touches, long frames, const std::string& shot = std::string(),
                    const std::string& bundle = kBundle);
    // The same, also checking that the program ended by itself without a
    // Lua error.
    TRun Run(const std::ostringstream& touches, long frames, const std::string& shot = std::string());

    std::vector<std::pair<std::string, std::string>> runEnv;   // for every run
    std::string dir;
    std::string home;

private:
    const char* mTag;
    const char* mScript;
};

} // namespace menusrun
