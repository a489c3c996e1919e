// The Lua state the game's objects publish their globals in and read their
// tables from: the window manager's script state, where every screen script
// runs. Null when there is no window manager or no script attached yet.
// Depends on the window system (in the .cpp).
#pragma once

struct lua_State;

lua_State* kGameLuaState();

namespace ZI50 { class str; }

// Reads the touch area {x1, y1, x2, y2} from the Lua global table tableName
// of the game's state into area (numbers truncated toward zero and held
// within the int range; a missing field reads 0). False, with a warning and
// area unchanged, when there is no state or no such table.
bool kReadLuaTouchArea(const ZI50::str& tableName, int area[4]);
