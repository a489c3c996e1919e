// Small questions the host asks the X server about its window, through libX11
// loaded at run time (the host links no X library; SDL has it loaded already).
// Depends on nothing here; the X types stay in the .cpp file.
#pragma once

namespace ZI50 {

// A library the process has loaded already (SDL loads libX11), else loaded now;
// null when it cannot be. Kept for the life of the process.
void* cvX11Library(const char* name);

// The X visual id of a window, or 0 when it cannot be read.
unsigned long cvX11WindowVisual(void* display, unsigned long window);

// True when a window manager that follows the desktop conventions runs on the
// display (it names its check window on the root window). Without one, a
// window asked to be full screen keeps its size: the host covers the screen
// with it itself.
bool cvX11HasWindowManager(void* display);

// From now on a lost connection to the X server (the server ended, the
// network dropped) writes a line naming the display and the reason, with a
// backtrace, and ends the program with status 1, in place of Xlib's own exit
// (whose line says neither where nor how). Call once libX11 is loaded (SDL's
// video start-up loads it).
void cvX11ReportLostConnection();

} // namespace ZI50
