// KGameEntity::initTouchArea: the touch area from a Lua global table.
#include "cv/dbg.h"
#include "toskel/logic/gameentity.h"
#include "toskel/logic/gamescript.h"
#include <lua.hpp>

namespace {
int readField(lua_State* L, const char* key)
{
    lua_getfield(L, -1, key);
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    // Truncated toward zero; values beyond the int range are held at its ends.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}
} // namespace

void KGameEntity::initTouchArea(const ZI50::str& tableName)
{
    lua_State* L = kGameLuaState();
    if (!L) {
        ZI50::cvWriteDbg("Warning: touch area %s: no Lua state", tableName);
        return;
    }
    lua_getfield(L, LUA_GLOBALSINDEX, tableName.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        ZI50::cvWriteDbg("Warning: touch area %s: no such Lua table", tableName);
        return;
    }
    mTouchArea[0] = readField(L, "x1");
    mTouchArea[1] = readField(L, "y1");
    mTouchArea[2] = readField(L, "x2");
    mTouchArea[3] = readField(L, "y2");
    lua_pop(L, 1);
}
