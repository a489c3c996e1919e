// Closures over std::function kept in Lua userdata.
#include "toskel/logic/luaweakbinding.h"
#include "cv/dbg.h"
#include <lua.hpp>
#include <new>

namespace {
const char* const kMetaName = "KLuaNativeClosure";

typedef std::function<int(lua_State*)> Native;

int collectNative(lua_State* L)
{
    // Lua frees only the raw bytes of a userdata, so the function object's destructor has to be
    // run by hand here.
    if (Native* fn = static_cast<Native*>(luaL_checkudata(L, 1, kMetaName)))
        fn->~Native();
    return 0;
}

int callNative(lua_State* L)
{
    Native* fn = static_cast<Native*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!fn || !*fn)
        return 0;
    // A copy: the global may be rebound (and this closure collected) while it runs.
    Native call = *fn;
    return call(L);
}
} // namespace

void kLuaReportDeadObject(const char* name)
{
    ZI50::cvWriteDbg("Warning: Lua function %s called after its object was destroyed", name ? name : "");
}

void kLuaSetGlobalClosure(lua_State* L, const char* name, std::function<int(lua_State*)> fn)
{
    if (!L || !name)
        return;
    void* block = lua_newuserdata(L, sizeof(Native));
    // The block is raw memory, so the function is constructed in place, and before the metatable
    // is attached: collectNative must never meet an unconstructed object.
    new (block) Native(std::move(fn));
    // True only the first time in a Lua state; later calls find the same table and reuse its
    // finaliser.
    if (luaL_newmetatable(L, kMetaName)) {
        lua_pushcfunction(L, collectNative);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    // Takes the userdata off the stack as upvalue 1, which callNative reads and which keeps it
    // alive.
    lua_pushcclosure(L, callNative, 1);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}
