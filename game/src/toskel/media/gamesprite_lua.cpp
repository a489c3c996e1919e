// KGameSprite::initTouchArea: the touch area from a Lua global table of the
// window manager's script.
#include "cv/dbg.h"
#include "toskel/logic/gamescript.h"
#include "toskel/media/gamesprite.h"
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
    if (v != v)
        return 0;
    return (int)v;
}
} // namespace

void KGameSprite::initTouchArea(const ZI50::str& tableName)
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
    setTouchArea(readField(L, "x1"), readField(L, "y1"), readField(L, "x2"), readField(L, "y2"));
    lua_pop(L, 1);
}
