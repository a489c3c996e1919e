// Options the host reads from the command line (the game still receives the
// whole command line) and from the environment (VANTREL_DRAW_EVERY). Plain C++, no windowing types.
#pragma once
#include <string>
#include <vector>

namespace ZI50 {

struct THostOptions
{
    bool mHeadless = false;      // --headless: no window, no sound device, surfaceless GL
    long mFrames = -1;           // --frames=N: end after N frames (status 0); -1 = no limit
    std::string mScreenshot;     // --screenshot=FILE: last frame as PNG at the end (made absolute)
    double mFrameMs = 0.0;       // --frame-ms=F: fixed clock, F ms per frame; 0 = real clock
    std::string mTouches;        // --touches=FILE: scripted touches (CSV) (made absolute)
    std::string mBundle;         // --bundle=DIR: the resources folder
    bool mCheckDisplay = false;  // --check-display: status 0 when the display opens, 1 when not
    long mDrawEvery = 1;         // --draw-every=N: headless, draw every Nth frame and the captured
                                 // one; VANTREL_DRAW_EVERY when the option is not given
    std::vector<std::string> mErrors; // options given with a value that does not parse
    std::vector<std::string> mUnknown; // arguments neither the host nor the engine knows
};

// Reads the host options out of the arguments; unknown arguments are left to
// the game and listed in mUnknown. A bad value is reported in mErrors and
// leaves the default.
THostOptions ParseHostOptions(int argc, const char* const* argv);

// The folder the program was started in. Start-up makes the resources folder
// the working folder, so the first call must come before that (the resources
// lookup makes it); file names given on the command line are taken from here.
const std::string& HostLaunchDir();

// The program's own arguments as the kernel keeps them (/proc/self/cmdline);
// empty when they cannot be read.
std::vector<std::string> ReadOwnArguments();

} // namespace ZI50
