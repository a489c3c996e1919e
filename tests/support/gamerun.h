// Runs of the built game program for end-to-end tests: headless with a fixed
// frame clock, on a bundle, in a player folder of the test's choosing
// (XDG_DATA_HOME), standard error kept. In sanitizer builds a leak report
// does not change the exit status; OwnLeaks tells whether it names our code
// (the GL driver's allocations are freed nowhere and lose their names when
// the driver is unloaded at exit).
#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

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
};

TRun RunGame(const TRunSpec& spec);
// RunGame in two halves, for tests that act while the program runs: the
// program's process id (-1 when it did not start), then its end.
pid_t StartGame(const TRunSpec& spec);
TRun WaitGame(pid_t pid, const TRunSpec& spec);
// The leak report of a sanitizer build when it names the engine's or the
// game's code, else "".
std::string OwnLeaks(const std::string& log);
std::string Slurp(const std::string& path);

} // namespace gamerun
