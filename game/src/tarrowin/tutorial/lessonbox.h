// Lesson boxes a level opens while it is played (the modal dialog
// "tutorial_box" of the towel, dog-food, troublemaker, star-bucks and
// endless lessons) and the pointer a player is using when one opens. A
// player tapping the board does not see a box the moment it appears: for
// its first kOpeningMs the box takes no pointer input, and the taps of that
// moment go to the level under it (queued as usual; the level stands still
// until the box is closed). A press the level took, before or while the box
// opened, keeps its moves and its release there. So no tap meant for the
// board is lost, and none closes the box unread.
// Main thread only. Depends on the window manager and toskel/input.
#pragma once

namespace lessonbox {

// The time a new lesson box lets the board's taps through (ms).
constexpr int kOpeningMs = 1000;
// The modal window name of every lesson box.
extern const char* const kWindowName;

enum class Pointer { kDown, kMove, kUp };

// Whether this pointer event goes to the level under a lesson box instead
// of to the windows; keeps track of the press under way. Called for every
// pointer event, in order.
bool toBoard(Pointer kind);

// Whether the top window is a lesson box still opening.
bool opening();

} // namespace lessonbox
