// The game's event callback: what the game does with every engine event and
// in which order the input manager, the cursor, the debug Lua console and
// the window manager see it. Entity trees get mouse and key input before any
// window, so a tap on the board and on a button above it both act.
// Depends on cv/event.h, cv/luaconsole.h.
#pragma once
#include "cv/event.h"
#include "cv/luaconsole.h"
#include <cstdint>

namespace ZI50 {
class TPlatform;
}

// The program-wide debug Lua console.
extern ZI50::TLuaConsole gLuaConsole;
// Platform time (ms) before which mouse input reaches no window; 0 (never
// set by the program) lets everything through.
extern uint32_t gs_InputTimestamp;

// True while the platform time is below gs_InputTimestamp.
bool IgnoreInputEvents();

// Handles one engine event; true when the event was dealt with (touches give
// the translator's result).
bool VantrelHandleEvent(ZI50::TPlatform* platform, const ZI50::TEvent& event);
