// The engine's Lua libraries: base, package, table and string, with the
// file functions (loadfile, dofile, require) reading through the engine's
// file layer, and everything that could load native code or foreign binary
// chunks removed: package.loadlib, the C-module searchers, and binary text
// given to load/loadstring or found in a script file. Binary chunks reach a
// state only through TScriptCode, which the engine compiles itself.
// Depends on Lua 5.1 (C++ build), cv/file.h.
#include "cv/script.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include <lua.hpp>
#include <string>
#include <vector>

namespace ZI50 {

static bool IsBinaryChunk(const char* data, size_t size)
{
    return size > 0 && data[0] == LUA_SIGNATURE[0];
}

int cvLuaLoadFile(lua_State* L, const str& fileName)
{
    TFile file;
    if (fileName.empty() || !file.Open(fileName, kFileRead)) {
        lua_pushfstring(L, "cannot open %s", fileName.get_utf8());
        return LUA_ERRFILE;
    }
    std::vector<char> data;
    unsigned long size = file.Size();
    data.resize(size);
    unsigned long got = size ? file.Read(data.data(), size) : 0;
    file.Close();
    data.resize(got);
    if (IsBinaryChunk(data.data(), data.size())) {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted", fileName.get_utf8());
        return LUA_ERRSYNTAX;
    }
    // A first line starting with '#' (an interpreter line) is skipped, as
    // Lua's own file loader does; the newline stays so line numbers hold.
    size_t start = 0;
    if (!data.empty() && data[0] == '#') {
        while (start < data.size() && data[start] != '\n')
            ++start;
    }
    std::string chunkName = std::string("@") + fileName.get_utf8();
    return luaL_loadbuffer(L, data.data() + start, data.size() - start, chunkName.c_str());
}

// loadfile(name): the function, or nil and the message.
static int LuaLoadFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    if (cvLuaLoadFile(L, str(name)) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// dofile(name): runs the file and returns its results; errors propagate.
static int LuaDoFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    int n = lua_gettop(L);
    if (cvLuaLoadFile(L, str(name)) != 0)
        lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - n;
}

static int LoadText(lua_State* L, const char* s, size_t n, const char* chunkName)
{
    if (IsBinaryChunk(s, n)) {
        lua_pushnil(L);
        lua_pushliteral(L, "precompiled chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(L, s, n, chunkName) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// loadstring(text [, chunkname])
static int LuaLoadString(lua_State* L)
{
    size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    const char* chunkName = luaL_optstring(L, 2, s);
    return LoadText(L, s, n, chunkName);
}

// load(function [, chunkname]): the pieces are gathered first so the
// binary-chunk test sees the start of the text.
static int LuaLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    std::string text;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            luaL_error(L, "reader function must return a string");
        size_t n = 0;
        const char* piece = lua_tolstring(L, -1, &n);
        if (n == 0) {
            lua_pop(L, 1);
            break;
        }
        text.append(piece, n);
        lua_pop(L, 1);
    }
    return LoadText(L, text.data(), text.size(), chunkName);
}

// The Lua-file searcher of require: each template of package.path with "?"
// replaced by the module name (dots become slashes), found through the
// engine's file layer.
static int LuaSearcher(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    for (char& c : name)
        if (c == '.')
            c = '/';
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);
    std::string tried;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find(';', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string tmpl = path.substr(pos, end - pos);
        pos = end + 1;
        // Blanks around a template (the path is often written "a;b ;") are
        // not part of a file name.
        while (!tmpl.empty() && tmpl.back() == ' ')
            tmpl.pop_back();
        while (!tmpl.empty() && tmpl.front() == ' ')
            tmpl.erase(0, 1);
        if (tmpl.empty())
            continue;
        std::string file;
        for (char c : tmpl) {
            if (c == '?')
                file += name;
            else
                file += c;
        }
        if (TFile::Exists(str(file.c_str()))) {
            if (cvLuaLoadFile(L, str(file.c_str())) != 0)
                luaL_error(L, "error loading module '%s' from file '%s':\n\t%s",
                           lua_tostring(L, 1), file.c_str(), lua_tostring(L, -1));
            return 1;
        }
        tried += "\n\tno file '" + file + "'";
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

static void OpenLib(lua_State* L, lua_CFunction opener, const char* name)
{
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void cvLuaOpenEngineLibs(lua_State* L)
{
    OpenLib(L, luaopen_base, "");
    OpenLib(L, luaopen_package, LUA_LOADLIBNAME);
    OpenLib(L, luaopen_table, LUA_TABLIBNAME);
    OpenLib(L, luaopen_string, LUA_STRLIBNAME);

    lua_register(L, "loadfile", LuaLoadFile);
    lua_register(L, "dofile", LuaDoFile);
    lua_register(L, "loadstring", LuaLoadString);
    lua_register(L, "load", LuaLoad);

    lua_getglobal(L, LUA_LOADLIBNAME);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "loadlib");
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "cpath");
        // Searchers: the preload table (Lua's own first searcher), then
        // Lua files through the engine's file layer. No C modules.
        lua_getfield(L, -1, "loaders");
        lua_newtable(L);
        if (lua_istable(L, -2)) {
            lua_rawgeti(L, -2, 1);
            lua_rawseti(L, -2, 1);
        }
        lua_pushcfunction(L, LuaSearcher);
        lua_rawseti(L, -2, 2);
        lua_setfield(L, -3, "loaders");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace ZI50
