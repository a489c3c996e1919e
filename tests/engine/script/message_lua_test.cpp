// Window messages in Lua: the message userdata, its type check and the
// wrapper that carries a script's message through the window manager.
#include "cv/luabind.h"
#include "cv/luamessage.h"
#include "cv/script.h"
#include "lua_testutil.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;

namespace {

// Passes window messages between C++ and Lua and checks fields, lifetime and type errors. The
// metatable is installed before the first message is pushed or taken as an argument, since the
// userdata depends on it.
struct LuaMessages : ::testing::Test {
    TScript script;
    lua_State* L = script.GetMainState();
};

TEST_F(LuaMessages, MessagesInLua)
{
    cvLuaInstallMessageMetatable(L);
    cvLuaPushMessage(L, new TMessage(3, "pressed", nullptr));
    lua_setglobal(L, "m");
    script.DoLuaString("t = m.type; n = m.name; s = m.source");
    EXPECT_EQ(3, script.GetGlobalNumber("t"));
    lua_getglobal(L, "n");
    EXPECT_EQ("pressed", std::string(script.PopString().get_utf8()));
    lua_getglobal(L, "s");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // A wrapper copies the message and keeps its Lua object alive.
    cvLuaPushMessage(L, new TMessage(1000, "x", nullptr));
    TLuaMessageWrapper* wrapper = new TLuaMessageWrapper(L);
    // Forces a full collection while the wrapper exists, so the referenced message survives only
    // if the wrapper holds on to it.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(1000, wrapper->GetKind());
    EXPECT_EQ("x", std::string(wrapper->GetName().get_utf8()));
    ASSERT_TRUE(wrapper->GetReferencedMessage());
    EXPECT_EQ(1000, wrapper->GetReferencedMessage()->GetKind());
    delete wrapper;
}

// The address 1 is a marker that is compared but not dereferenced. It tells a call that passed
// null from a call that did not happen.
static TMessage* sSeen = reinterpret_cast<TMessage*>(1);
static void SeeMessage(TMessage* m)
{
    sSeen = m;
}

TEST_F(LuaMessages, WrongUserdataIsALuaErrorNotACrash)
{
    cvLuaInstallMessageMetatable(L);
    cvLuaSetGlobalFunction(L, "See", &SeeMessage);
    luatest::DbgLines dbg;
    script.DoLuaString("See(nil)");
    EXPECT_EQ(nullptr, sSeen);
    sSeen = reinterpret_cast<TMessage*>(1);
    // newproxy(true) creates a userdata with a fresh metatable of its own, so it is a userdata but
    // not a message.
    script.DoLuaString("See(newproxy(true))");
    script.DoLuaString("See('text')");
    EXPECT_EQ(reinterpret_cast<TMessage*>(1), sSeen) << "the bound function never ran";
    EXPECT_EQ(2, dbg.Count("Lua error: "));
    // The expression is nil whether or not CreateOne exists, and the call shows that the host
    // still works after two errors.
    script.DoLuaString("See(CreateOne and nil)");
    EXPECT_EQ(nullptr, sSeen);
}

} // namespace
