// Lesson boxes a level opens while it is played (the modal dialog
// "tutorial_box" of the towel, dog-food, troublemaker, star-bucks and
// endless lessons) and the pointer a player is using when one opens. The
// level stands still under a box until its OK is pressed, and no tap is
// lost on the way:
// - a press the level took before the box came keeps its moves and its
//   release there (a guest dragged to a room lands in it);
// - for its first kOpeningMs the box takes no pointer input: a player
//   tapping the board has not seen it yet, and those taps go to the level
//   under it (queued as usual);
// - after that, a tap or drag on the box goes to the box (away from its
//   buttons it shows the line below, as it does nothing); one on the board
//   around it is kept: a dimmed check mark shows where it was made, a line
//   beside the box (never over its text) says it waits for the note to be
//   read, and once the box is closed the kept taps are played on the board
//   in the order they were made.
// Each step writes a line in the log.
// Main thread only. Depends on the window manager and toskel/input.
#pragma once
#include "cv/math.h"
#include <vector>

namespace lessonbox {

// The time a new lesson box lets the board's taps through (ms).
constexpr int kOpeningMs = 1000;
// At most this many taps are kept under one box; later ones show refused.
constexpr int kMaxKept = 40;
// The modal window name of every lesson box.
extern const char* const kWindowName;
// The string-table keys of the line the kept taps show, and of the one a
// tap on the box away from its buttons shows.
extern const char* const kKeptLineKey;
extern const char* const kOnBoxLineKey;

enum class Pointer { kDown, kMove, kUp };

// Where a pointer event goes.
enum class Route {
    kWindows,  // the usual way: the windows (and the level when it is on top)
    kBoard,    // the level under the box, now
    kKept,     // kept, to be played on the board once the box is closed
};

// Where this pointer event at (x, y) goes; keeps track of the press under
// way. Called for every pointer event, in order.
Route route(Pointer kind, int x, int y);

// Takes a pointer event of a kept press (route kKept): its release shows the
// tap kept; the taps are played once no lesson box is on top.
void keep(Pointer kind, int x, int y);

// A press on the box away from its buttons: the line (kOnBoxLineKey) says
// what to do, beside the box, until the box is closed.
void showOnBox(int x, int y);

// Whether the top window is a lesson box, and whether it is one still
// opening.
bool boxOnTop();
bool opening();

// The screen rectangles of the lesson box on top: its own windows (the
// box, without the arrows that point at the board) or all it draws; a veil
// over the whole screen is neither.
std::vector<ZI50::TRect> boxRects(bool withArrows);

// How many taps are kept now.
int keptCount();

// Plays the kept taps on the level when the level's own screen is on top
// again, one pointer event per call; drops them when their level is gone.
// Whether taps are still kept. Run every frame while taps are kept.
bool playKept();

} // namespace lessonbox
