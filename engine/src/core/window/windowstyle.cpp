// Style lookups through the style table, the default style and its parents.
// Values are converted with the window script's pop functions, so a style
// must belong to the window script's state.
#include "cv/windowstyle.h"
#include "cv/luatable.h"
#include "cv/script.h"
#include <lua.hpp>

namespace ZI50 {

bool TWindowStyle::_GetTag(lua_State* L, const char* key, bool useDefault)
{
    int top = lua_gettop(L);
    lua_pushvalue(L, -1);
    bool first = true;
    // Each step replaces the searched table on top of the stack.
    for (int guard = 0; guard < 1000; ++guard) {
        if (lua_istable(L, -1))
            lua_getfield(L, -1, key);
        else
            lua_getglobal(L, key);
        if (!lua_isnil(L, -1)) {
            lua_replace(L, top + 1);
            lua_settop(L, top + 1);
            return true;
        }
        lua_pop(L, 1);
        if (first && useDefault) {
            lua_pop(L, 1);
            lua_getglobal(L, "gCurrentDefaultStyle");
        } else {
            if (!lua_istable(L, -1))
                break;
            lua_getfield(L, -1, "parent");
            lua_remove(L, -2);
        }
        first = false;
        if (!lua_istable(L, -1))
            break;
    }
    lua_settop(L, top);
    return false;
}

bool TWindowStyle::Find(const str& key) const
{
    if (!mTable)
        return false;
    lua_State* L = mTable->GetState();
    lua_checkstack(L, 6);
    int top = lua_gettop(L);
    mTable->Push(L);
    if (_GetTag(L, key.get_utf8(), true)) {
        lua_remove(L, top + 1);
        return true;
    }
    lua_settop(L, top);
    return false;
}

// The pops run on the style table's own state through a script view of it.
static lua_State* StateOf(TLuaTable* t)
{
    return t ? t->GetState() : nullptr;
}

str TWindowStyle::GetString(const str& key, const str& def) const
{
    if (!Find(key))
        return def;
    return cvLuaPopString(StateOf(mTable));
}

double TWindowStyle::GetNumber(const str& key, double def) const
{
    if (!Find(key))
        return def;
    lua_State* L = StateOf(mTable);
    double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return v;
}

bool TWindowStyle::GetBool(const str& key, bool def) const
{
    if (!Find(key))
        return def;
    return cvLuaPopBool(StateOf(mTable));
}

TColor TWindowStyle::GetColor(const str& key, TColor def) const
{
    if (!Find(key))
        return def;
    return cvLuaPopColor(StateOf(mTable));
}

TLuaTable* TWindowStyle::GetTable(const str& key) const
{
    if (!Find(key))
        return nullptr;
    return new TLuaTable(StateOf(mTable));
}

TLuaFunction* TWindowStyle::GetFunction(const str& key) const
{
    if (!Find(key))
        return nullptr;
    return new TLuaFunction(StateOf(mTable));
}

} // namespace ZI50
