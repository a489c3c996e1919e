// The Lua side of asset groups: LoadSpec runs a spec file in a fresh Lua state that holds
// the asset-group language (the built-in "assetloadersupport" library plus six functions
// bound to the loader). Depends on cv/script.h (TScript), cv/embedded.h and Lua 5.1.
#include "cv/assetmap.h"
#include "cv/dbg.h"
#include "cv/embedded.h"
#include "cv/script.h"
#include <lua.hpp>

namespace ZI50 {

namespace {

TAssetLoader* Self(lua_State* L)
{
    return static_cast<TAssetLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
}

str Arg(lua_State* L, int index)
{
    size_t len = 0;
    const char* s = lua_isstring(L, index) ? lua_tolstring(L, index, &len) : nullptr;
    return s ? str(s, static_cast<unsigned long>(len)) : str();
}

int LuaAddFiles(lua_State* L)
{
    lua_pushnumber(L, Self(L)->AddFiles(Arg(L, 1), lua_toboolean(L, 2) != 0, lua_toboolean(L, 3) != 0));
    return 1;
}

int LuaSetFlags(lua_State* L)
{
    Self(L)->SetFlags(Arg(L, 1), Arg(L, 2));
    return 0;
}

int LuaStart(lua_State* L)
{
    Self(L)->StartLoading();
    return 0;
}

int LuaGetNextFile(lua_State* L)
{
    str next = Self(L)->GetNextFile(Arg(L, 1), Arg(L, 2), lua_toboolean(L, 3) != 0);
    lua_pushlstring(L, next.get_utf8(), static_cast<size_t>(next.bytes()));
    return 1;
}

int LuaStartAtlas(lua_State* L)
{
    Self(L)->StartAtlas(Arg(L, 1));
    return 0;
}

int LuaEndAtlas(lua_State* L)
{
    Self(L)->EndAtlas();
    return 0;
}

void Bind(lua_State* L, TAssetLoader* loader, const char* name, lua_CFunction fn)
{
    lua_pushlightuserdata(L, loader);
    lua_pushcclosure(L, fn, 1);
    lua_setglobal(L, name);
}

// Runs the built-in library in L; false (with a debug line) when it is missing or fails.
bool LoadLanguage(lua_State* L)
{
    const char* data = nullptr;
    size_t size = 0;
    if (!cvGetEmbeddedFile("assetloadersupport", &data, &size)) {
        cvWriteDbg("ERROR: TAssetLoader: the built-in assetloadersupport library is missing");
        return false;
    }
    if (luaL_loadbuffer(L, data, size, "assetloadersupport.lua") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        cvWriteDbg("ERROR: TAssetLoader: assetloadersupport.lua: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

} // namespace

bool TAssetLoader::LoadSpec(const str& specFile, const str& tableName)
{
    TScript script(nullptr);
    lua_State* L = script.GetState();
    if (!L)
        return false;
    Bind(L, this, "_AddFiles", LuaAddFiles);
    Bind(L, this, "SetFlags", LuaSetFlags);
    Bind(L, this, "Start", LuaStart);
    Bind(L, this, "GetNextFile", LuaGetNextFile);
    Bind(L, this, "_StartAtlas", LuaStartAtlas);
    Bind(L, this, "_EndAtlas", LuaEndAtlas);
    if (!LoadLanguage(L))
        return false;
    if (!script.RunScript(specFile))
        return false;
    if (tableName.empty())
        return true;

    int top = lua_gettop(L);
    bool result = false;
    lua_getglobal(L, "_ALERT");
    int handler = lua_isfunction(L, -1) ? lua_gettop(L) : 0;
    lua_getglobal(L, "Load");
    lua_getglobal(L, tableName.get_utf8());
    if (lua_istable(L, -1)) {
        // Errors inside the group go to _ALERT; the group counts as loaded anyway.
        if (lua_pcall(L, 1, 0, handler) != 0 && handler == 0)
            cvWriteDbg("Lua error: %s", lua_tostring(L, -1));
        result = true;
    }
    lua_settop(L, top);
    return result;
}

} // namespace ZI50
