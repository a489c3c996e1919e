// Runs of the game program for the menu tests: the built program on the
// built bundle, headless with a fixed frame clock, in a player folder of the
// test's choosing (XDG_DATA_HOME), with scripted touches; and frame checks
// against golden images kept in tests/game/menus/golden/ (rewritten instead
// when VANTREL_UPDATE_GOLDEN=1).
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace menusrun {

extern const std::string kProgram;  // build/game/tarrowin
extern const std::string kBundle;   // build/bundle

struct TRun
{
    int status = -1;   // exit status, -1 when it did not end by itself
    std::string log;   // standard error
};

// A new empty folder under /tmp.
std::string TempDir(const char* tag);
// Runs the program; home becomes XDG_DATA_HOME. Killed after two minutes.
TRun RunGame(const std::string& home, const std::vector<std::string>& options);
// Appends a tap (down, then up two frames later) to a touches file.
void Tap(std::ostringstream& csv, long frame, int x, int y);
// Appends typed text.
void Type(std::ostringstream& csv, long frame, const std::string& text);
// Writes the touches to a file in dir; returns its path.
std::string WriteTouches(const std::string& dir, const std::ostringstream& csv);
// Compares the PNG at shot with golden/<name>.png: a pixel differs when a
// colour channel is off by more than tolerance; passes while at most
// maxFraction of the pixels differ. *why tells what failed.
bool MatchesGolden(const std::string& shot, const std::string& name, int tolerance, double maxFraction,
                   std::string* why);
int CountLines(const std::string& log, const std::string& part);

} // namespace menusrun
