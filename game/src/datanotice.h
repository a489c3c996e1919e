// Telling the player that the game's own data is damaged: a one-button
// message box queued on the screen coroutine, and the way back from a screen
// or level whose file could not be used. The message names no file (the
// debug log does).
// Depends on cv/str.h; the window script and the screen flow at run time.
#pragma once
#include "cv/str.h"

// The text players see when a data file of the game cannot be used.
extern const char* const kDataDamagedText;

// Queues a message box with the text on the screen coroutine (shown once the
// current command is done). False when there is no window script.
bool kQueueMessageBox(const ZI50::str& text);

// A level or endless shift that cannot be played: the flow goes back through
// `transition` ("goMetamap", "goMetamapEndless"; from a level's intro its
// "goMap", "goMapEndless"; the main menu when the screen has no such way) and the player is told the data is damaged.
void kLeaveDamagedLevel(const char* transition);
