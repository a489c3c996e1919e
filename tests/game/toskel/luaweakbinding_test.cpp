// Lua globals bound to game objects: a call after the object was destroyed
// does nothing and says so, instead of reaching freed memory.
#include "toskel/logic/luaweakbinding.h"
#include "toskel_fixture.h"
#include <lua.hpp>

namespace {
struct Counter : KGameEntity
{
    int value = 0;
};

int run(lua_State* L, const char* code)
{
    int rc = luaL_dostring(L, code);
    if (rc != 0)
        ADD_FAILURE() << lua_tostring(L, -1);
    return rc;
}
} // namespace

TEST(LuaWeakBinding, CallsReachTheObjectOnlyWhileItLives)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    auto counter = std::make_shared<Counter>();
    kLuaSetWeakGlobal<Counter>(L, "Add", std::weak_ptr<Counter>(counter), [](Counter& c, lua_State* s) {
        c.value += (int)lua_tointeger(s, 1);
        lua_pushinteger(s, c.value);
        return 1;
    });
    run(L, "r = Add(5); r = Add(2)");
    EXPECT_EQ(counter->value, 7);
    lua_getglobal(L, "r");
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    lua_pop(L, 1);

    counter.reset();
    DbgCapture dbg;
    run(L, "r = Add(1)");
    lua_getglobal(L, "r");
    EXPECT_TRUE(lua_isnil(L, -1));  // no result
    lua_pop(L, 1);
    EXPECT_EQ(dbg.count("Warning: Lua function Add called after its object was destroyed"), 1);

    // Rebinding replaces the closure; the old one is collected with the state.
    auto other = std::make_shared<Counter>();
    kLuaSetWeakGlobal<Counter>(L, "Add", std::weak_ptr<Counter>(other), [](Counter& c, lua_State*) {
        ++c.value;
        return 0;
    });
    run(L, "Add() Add()");
    EXPECT_EQ(other->value, 2);
    lua_close(L);
}
