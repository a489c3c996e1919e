// Runs of the built game program for end-to-end tests: headless with a fixed
// frame clock, on a bundle, in a player folder of the test's choosing
// (XDG_DATA_HOME), standard error kept. In sanitizer builds a leak report
// does not change the exit status; OwnLeaks tells whether it names our code
// (the GL driver's allocations are freed nowhere and lose their names when
// the driver is unloaded at exit).
#pragma once
#include "golden.h"
#include <functional>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ZI50 {
class TCvHiscores;
class TPrefsDB;
}

namespace gamerun {

extern const std::string kProgram;  // build/game/tarrowin
extern const std::string kBundle;   // build/bundle

struct TRun
{
    int status = -1;   // exit status, -1 when it did not end by itself
    std::string log;   // everything written to standard error
};

struct TRunSpec
{
    std::string bundle = kBundle;     // empty: no --bundle (the program looks for one)
    std::string home;                 // becomes XDG_DATA_HOME (created)
    std::string logPath;              // where standard error goes; home/stderr.txt when empty
    std::vector<std::string> options; // after --bundle, --headless and --frame-ms=16
    std::vector<std::pair<std::string, std::string>> env;
    int timeoutSeconds = 120;         // then the program is killed
    bool headless = true;             // false: a window on $DISPLAY (no --headless)
    std::string program;              // the program to run; empty: kProgram
};

// A run whose options ask for a screenshot ("--screenshot=PNG") logs what
// the level's HUD shows (VANTREL_LOG_HUD), and its end leaves beside PNG what
// the HUD showed at the last frame (goldentest::HudPath: read with the PNG).
TRun RunGame(const TRunSpec& spec);
// RunGame in two halves, for tests that act while the program runs: the
// program's process id (-1 when it did not start), then its end.
pid_t StartGame(const TRunSpec& spec);
TRun WaitGame(pid_t pid, const TRunSpec& spec);
// The leak report of a sanitizer build when it names the engine's or the
// game's code, else "".
std::string OwnLeaks(const std::string& log);
std::string Slurp(const std::string& path);

// Scripted touches ("--touches=FILE"): a tap is a press and, two frames
// later, its release; typed text arrives in one frame.
void Tap(std::ostringstream& csv, long frame, int x, int y);
void Type(std::ostringstream& csv, long frame, const std::string& text);
// Writes the touches to dir/touches.csv (or dir/<name>); returns the path.
std::string WriteTouches(const std::string& dir, const std::ostringstream& csv,
                         const std::string& name = "touches.csv");
// A new empty folder /tmp/<prefix>-XXXXXX.
std::string TempDir(const std::string& prefix);
// What the HUD showed at a run's last frame, from its log's "HUD shows
// <what>: <value>" lines before the game's shut-down: each thing's last
// value, a "what: value" line each in the order they were first shown; ""
// when the run showed no HUD, its bar went in play, or the last frame did
// not draw it ("HUD goes; the last frame drawn showed it: no").
std::string HudShown(const std::string& log);
// How many times part occurs in the log.
int CountLines(const std::string& log, const std::string& part);
// The pictures (".png" files under folder) that a run with VANTREL_LOG_LOOKUPS
// read before the log line holding mark and read again after it.
std::vector<std::string> PicturesReadAgain(const std::string& log, const std::string& mark, const std::string& folder);

// Golden frames of the runs: a channel may be off by 12 of 255 on at most
// 0.5 % of the pixels (edges of scaled text and pictures).
inline constexpr int kGoldenTolerance = 12;
inline constexpr double kGoldenMaxFraction = 0.005;
// Compares the PNG a run wrote at shot with <goldenDir>/<name>.png (a path
// under the source tree), writing the frame to actualPath when it differs.
bool ShotMatchesGolden(const std::string& shot, const std::string& goldenDir, const std::string& name,
                       int tolerance, double maxFraction, const std::string& actualPath, std::string* why);

// A run that ends on a screenshot: the run and its last frame.
struct TShot
{
    TRun run;
    goldentest::TImageRGBA frame;   // empty when no frame was read
};
// Runs spec with "--screenshot=<png>" added; checks in the calling test that
// the run ended by itself (status 0) with no leak report naming our code and
// that its frame reads.
TShot RunToShot(TRunSpec spec, const std::string& png);
// A run of bundle to frame `frames` with the touches file, in the home
// dir/home<frames>, its frame at dir/frame<frames>.png; options go after
// "--frames=" (e.g. "--frame-ms=33").
TShot ShotAtFrame(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                  const std::vector<std::string>& options = {});

// The option that turns the program's cheat mode ("cheatmode", which gates
// every debug key) on: "--cheat=" and the code of this machine's id under the
// game's default encryption key.
std::string CheatOption();

// Opens the preferences database of the player folder home (XDG_DATA_HOME)
// as the game keeps it, for change to read or write; committed afterwards.
// The test process's user folders, file map, encryption and install keys are
// as they were before the call, so that later tests of the program find their
// own state.
void WithPlayerPrefs(const std::string& home, const std::function<void(ZI50::TPrefsDB&)>& change);
// The same for reading only: nothing is written back.
void ReadPlayerPrefs(const std::string& home, const std::function<void(ZI50::TPrefsDB&)>& read);
// The saved high scores of the player folder home as the game keeps them
// (its key), read at the call; with save, every change is written back.
void WithPlayerScores(const std::string& home, bool save, const std::function<void(ZI50::TCvHiscores&)>& use);

} // namespace gamerun
