// The window manager's Lua state for the game's globals, and touch areas
// read from its tables.
#include "toskel/logic/gamescript.h"
#include "cv/dbg.h"
#include "cv/script.h"
#include "cv/str.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include <lua.hpp>

lua_State* kGameLuaState()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (!manager || !manager->GetScript())
        return nullptr;
    return manager->GetScript()->GetMainState();
}

namespace {
int readField(lua_State* L, const char* key)
{
    lua_getfield(L, -1, key);
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    // Truncated toward zero; values beyond the int range are held at its ends.
    if (v != v)
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}
} // namespace

bool kReadLuaTouchArea(const ZI50::str& tableName, int area[4])
{
    lua_State* L = kGameLuaState();
    if (!L) {
        ZI50::cvWriteDbg("Warning: touch area %s: no Lua state", tableName);
        return false;
    }
    lua_getfield(L, LUA_GLOBALSINDEX, tableName.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        ZI50::cvWriteDbg("Warning: touch area %s: no such Lua table", tableName);
        return false;
    }
    const char* keys[4] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i)
        area[i] = readField(L, keys[i]);
    lua_pop(L, 1);
    return true;
}
