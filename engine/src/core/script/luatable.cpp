// Registry anchors for Lua values and the typed reads of TLuaTable.
// The registry key of an anchor is a light userdata holding the handle's
// own address.
#include "cv/luatable.h"
#include "cv/script.h"
#include "cv/dbg.h"
#include <lua.hpp>

namespace ZI50 {

// Keeps Lua values alive from C++ by storing them in the Lua registry, and reads table fields
// through such handles. Constructing a handle takes the value on top of the stack, Push puts it
// back, and the destructor removes the registry entry. Table reads go through PushSelfTable and
// PushValue, which leave nothing on the stack when they return false, so the typed getters can
// then return their default directly.
const char* const kMainThreadKey = "cvMainThread";

// Handles keep the state's main thread, never a coroutine thread that may
// be collected before the handle dies.
static lua_State* MainThreadOf(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kMainThreadKey);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    // Without the registry entry, which TScript::LuaInit sets, the given thread itself is used.
    return main ? main : L;
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L)
    : mLuaState(MainThreadOf(L))
{
    lua_checkstack(L, 3);
    lua_pushlightuserdata(L, this);
    // The value was already on top, so the key is moved below it: lua_settable expects key, then
    // value, and pops both.
    lua_insert(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& other)
    : mLuaState(other.mLuaState)
{
    // A copy needs an entry of its own, because the key is the handle's address; sharing one would
    // lose the value when either handle dies.
    lua_checkstack(mLuaState, 3);
    lua_pushlightuserdata(mLuaState, this);
    other.Push(mLuaState);
    lua_settable(mLuaState, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper()
{
    if (!mLuaState)
        return;
    lua_checkstack(mLuaState, 2);
    lua_pushlightuserdata(mLuaState, this);
    // Assigning nil removes the entry and lets Lua collect the value. The state must still be open
    // here, so handles have to die before lua_close.
    lua_pushnil(mLuaState);
    lua_settable(mLuaState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push(lua_State* L) const
{
    lua_checkstack(L, 3);
    lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(this));
    lua_gettable(L, LUA_REGISTRYINDEX);
}

TLuaFunction::~TLuaFunction() = default;
TLuaTable::~TLuaTable() = default;

bool TLuaTable::PushSelfTable() const
{
    Push(mLuaState);
    if (lua_istable(mLuaState, -1))
        return true;
    lua_pop(mLuaState, 1);
    return false;
}

bool TLuaTable::PushValue(double index) const
{
    lua_State* L = mLuaState;
    if (!PushSelfTable())
        return false;
    lua_pushnumber(L, index);
    lua_gettable(L, -2);
    // Drops the table from under the value, so callers have one item to pop.
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool TLuaTable::PushValue(const char* key) const
{
    lua_State* L = mLuaState;
    if (!PushSelfTable())
        return false;
    lua_getfield(L, -1, key ? key : "");
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

static double PopNumberValue(lua_State* L)
{
    // A value that is present but not a number gives 0, not the default: for {"x"}, GetNumber(1,
    // 5) returns 0, while GetNumber(2, 5) returns 5.
    double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return v;
}

double TLuaTable::GetNumber(double index, double def) const
{
    return PushValue(index) ? PopNumberValue(mLuaState) : def;
}

double TLuaTable::GetNumber(const char* key, double def) const
{
    return PushValue(key) ? PopNumberValue(mLuaState) : def;
}

str TLuaTable::GetString(double index, const str& def) const
{
    return PushValue(index) ? cvLuaPopString(mLuaState) : def;
}

str TLuaTable::GetString(const char* key, const str& def) const
{
    return PushValue(key) ? cvLuaPopString(mLuaState) : def;
}

TLuaTable* TLuaTable::GetTable(double index) const
{
    if (!PushValue(index))
        return nullptr;
    if (!lua_istable(mLuaState, -1)) {
        lua_pop(mLuaState, 1);
        return nullptr;
    }
    // The new handle pops the table from the stack. The caller owns it and must delete it or pass
    // it to DeferDelete.
    return new TLuaTable(mLuaState);
}

TColor TLuaTable::GetColor(double index, const TColor& def) const
{
    TLuaTable* t = GetTable(index);
    if (!t)
        return def;
    // Missing parts keep the default: {1, 0.5} with default (0, 0, 0, 1) gives (1, 0.5, 0, 1).
    TColor c((float)t->GetNumber(1, def.r), (float)t->GetNumber(2, def.g),
             (float)t->GetNumber(3, def.b), (float)t->GetNumber(4, def.a));
    delete t;
    return c;
}

int TLuaTable::GetSize() const
{
    if (!PushSelfTable())
        return 0;
    int n = (int)lua_objlen(mLuaState, -1);
    lua_pop(mLuaState, 1);
    return n;
}

void TLuaTable::DeferDelete(TLuaTable* table)
{
    if (!table)
        return;
    // The owning script queues the handle, and its CleanTables deletes it once no native call is
    // in progress.
    TScript* owner = TScript::FromState(table->GetState());
    // Without an owning script nobody could tell when the call that uses the
    // handle is over; the handle is then kept (a small leak, never a
    // dangling handle).
    if (owner)
        owner->DeferDeleteTable(table);
    else
        cvWriteDbg("Warning: TLuaTable::DeferDelete on a state without a script");
}

} // namespace ZI50
