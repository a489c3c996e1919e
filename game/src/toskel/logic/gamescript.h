// The Lua state the game's objects publish their globals in and read their
// tables from: the window manager's script state, where every screen script
// runs. Null when there is no window manager or no script attached yet.
// Depends on the window system (in the .cpp).
#pragma once

struct lua_State;

lua_State* kGameLuaState();
