// The bus's Lua globals: "GetState", "_SetState", "QueryMuteGame",
// "QueryRestartMode", "QueryJumpToMenu". Each looks the bus up when called,
// so a script that outlives a deleted bus reaches the current one (or none).
// Depends on: cv/gamestate.h, cv/windowmanager.h (the window script), Lua 5.1
// (C++ build).
#include "cv/gamestate.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"

#include <lua.hpp>

namespace ZI50 {

namespace {

// An argument as text: strings and numbers as Lua prints them, booleans as
// 1 or 0, anything else (nil, tables, functions) as "".
str ArgText(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TSTRING:
    case LUA_TNUMBER:
    {
        size_t length = 0;
        const char* p = lua_tolstring(L, index, &length);
        return str(p, (unsigned long)length);
    }
    case LUA_TBOOLEAN:
        return str(lua_toboolean(L, index) ? "1" : "0");
    default:
        return str();
    }
}

int LuaGetState(lua_State* L)
{
    TGameState* bus = TGameState::GetInstance();
    str value = bus ? bus->GetState(ArgText(L, 1)) : str();
    lua_pushlstring(L, value.c_str(), (size_t)value.bytes());
    return 1;
}

int LuaSetState(lua_State* L)
{
    if (TGameState* bus = TGameState::GetInstance())
        bus->SetState(ArgText(L, 1), ArgText(L, 2));
    return 0;
}

int LuaQueryMuteGame(lua_State* L)
{
    TGameState* bus = TGameState::GetInstance();
    lua_pushboolean(L, bus && bus->QueryMuteGame());
    return 1;
}

int LuaQueryRestartMode(lua_State* L)
{
    TGameState* bus = TGameState::GetInstance();
    lua_pushboolean(L, bus && bus->QueryRestartMode());
    return 1;
}

int LuaQueryJumpToMenu(lua_State* L)
{
    TGameState* bus = TGameState::GetInstance();
    lua_pushboolean(L, bus && bus->QueryJumpToMenu());
    return 1;
}

} // namespace

void TGameState::RegisterInWindowScript()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (script)
        RegisterScriptFunctions(script->GetMainState());
}

void TGameState::RegisterScriptFunctions(lua_State* L)
{
    if (!L)
        return;
    static const luaL_Reg functions[] = {
        {"GetState", LuaGetState},
        {"_SetState", LuaSetState},
        {"QueryMuteGame", LuaQueryMuteGame},
        {"QueryRestartMode", LuaQueryRestartMode},
        {"QueryJumpToMenu", LuaQueryJumpToMenu},
    };
    for (const luaL_Reg& f : functions)
    {
        lua_pushcfunction(L, f.func);
        lua_setglobal(L, f.name);
    }
}

} // namespace ZI50
