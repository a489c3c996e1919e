// The host's contract: what portable engine code asks of the application host
// (engine/src/host, SDL2 window and EGL on Linux). One place for every call.
#pragma once
#include "cv/str.h"

namespace ZI50 {

// The application loop, in place of the system's application main: launch,
// activation, frames, events, termination. Returns the exit status.
int cvHostApplicationMain(int argc, char** argv);

// The program's check of its command line before it starts: each unknown
// argument, bad value, unwritable screenshot folder or unreadable touches file
// gets an error line. Returns 0 when all is well, else 2 (the exit status).
int cvHostCheckOptions(int argc, char** argv);

// The resources folder (bundle): --bundle=DIR, then $VANTREL_BUNDLE, then
// <exe dir>/bundle, <exe dir>/../bundle, <exe dir>/../share/games/<exe name>,
// <exe dir>/../share/<exe name>.
// Empty when none exists.
str cvHostResourcesDir();

// True while the program runs without a window.
bool cvHostIsHeadless();

// Starts the desktop's browser on the link (xdg-open, or $VANTREL_BROWSER),
// without a shell and without waiting. Headless runs open nothing unless
// $VANTREL_BROWSER names a program. False when nothing was started.
bool cvHostLaunchBrowser(const char* url);

// Whether a mail link can reach a mail program: $VANTREL_BROWSER names an
// installed program, or (with a window) xdg-open is installed and the
// desktop names a handler for mailto links (xdg-mime).
bool cvHostCanOpenMail();

// Sets the window's title (nothing when headless).
void cvHostSetWindowTitle(const char* title);

// Runs the memory-warning steps of the application: caches give memory back
// and the game gets the low-memory event. Linux sends no such warning; SDL's
// low-memory event and this call are the ways in.
void cvHostMemoryWarning();

} // namespace ZI50
