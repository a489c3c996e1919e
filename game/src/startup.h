// The game's start-up and shut-down. VantrelEnter runs once the engine's
// services exist: renderer option, usage-metrics declarations, player
// settings, the window types of the game's scripts, the cursor ids, the
// screen flow, the game-wide managers, and finally the main-loop script that
// opens the first screen. VantrelExit tears the game's singletons down in a
// fixed order before the engine destroys its own services.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"

namespace ZI50 {
class TPlatform;
class TWindowManager;
}

void VantrelEnter(ZI50::TPlatform* platform, const char* commandLine);
void VantrelExit(ZI50::TPlatform* platform);

// Step 4 of the start-up: every window type of the game's scripts, in order.
void VantrelRegisterWindowTypes(ZI50::TWindowManager* manager);
// Step 2: the usage-metrics session and progress blocks.
void VantrelDeclareMetrics();
// Step 5: the cursor table and the three custom cursor ids, published to
// Lua as gStarClickID, gStarRolloverID and gStarStandardID.
void VantrelPublishCursors();

extern const char* const kMainLoopScript;   // "scripts/mainloop.lua"
extern const char* const kTransitionsFile;  // "transitions.csv"
extern const char* const kInitialScreen;    // "mainmenu"
