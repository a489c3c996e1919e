// Registry handles, table reads, the binding layer's conversions and the
// message userdata.
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/script.h"
#include "lua_testutil.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;

namespace {

// Builds small Lua tables and calls through the script host, then checks what C++ reads back
// through table handles and bound functions. Table assigns its text to the global tmp and returns
// a handle that the caller must delete. The script member stands before L because L is initialised
// from it.
struct LuaTables : ::testing::Test {
    TScript script;
    lua_State* L = script.GetMainState();
    TLuaTable* Table(const char* lua)
    {
        script.DoLuaString((std::string("tmp = ") + lua).c_str());
        return script.GetGlobalTable("tmp");
    }
};

TEST_F(LuaTables, ReadsFollowTheirDefaultRules)
{
    std::unique_ptr<TLuaTable> t(Table("{ 7, 'word', '12', {1, 0.5, 0.25}, name = 'n', num = 3 }"));
    ASSERT_TRUE(t);
    EXPECT_EQ(7, t->GetNumber(1, -1));
    EXPECT_EQ(0, t->GetNumber(2, -1)) << "text that is not a number reads 0";
    EXPECT_EQ(-1, t->GetNumber(9, -1)) << "a missing entry gives the default";
    EXPECT_EQ(3, t->GetNumber("num", -1));
    EXPECT_EQ("7", std::string(t->GetString(1, "d").get_utf8()));
    EXPECT_EQ("n", std::string(t->GetString("name", "d").get_utf8()));
    EXPECT_EQ("d", std::string(t->GetString("none", "d").get_utf8()));
    EXPECT_EQ("", std::string(t->GetString(4, "d").get_utf8()));
    EXPECT_EQ(nullptr, t->GetTable(1));
    // The entry has three components, so alpha comes from the default: 0.75.
    EXPECT_EQ(TColor(1, 0.5f, 0.25f, 0.75f), t->GetColor(4, TColor(0, 0, 0, 0.75f)));
    EXPECT_EQ(TColor(1, 1, 1, 1), t->GetColor(1, TColor(1, 1, 1, 1)));
    // Only the four positional entries count; name and num do not.
    EXPECT_EQ(4, t->GetSize());
    int top = lua_gettop(L);
    EXPECT_TRUE(t->PushValue("name"));
    EXPECT_EQ(top + 1, lua_gettop(L));
    lua_pop(L, 1);
    // A failed push must leave the stack as it was, so callers pop only after true.
    EXPECT_FALSE(t->PushValue("none"));
    EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(LuaTables, CopiesAreIndependentAnchors)
{
    TLuaTable* a = Table("{ 'kept' }");
    // With the global cleared and the first handle deleted, only the copy's own anchor can keep
    // the table through the full collection.
    script.DoLuaString("tmp = nil");
    TLuaTable* b = new TLuaTable(*a);
    delete a;
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ("kept", std::string(b->GetString(1, "").get_utf8()));
    delete b;
}

TEST_F(LuaTables, HandleOnANonTableReadsAsEmpty)
{
    lua_pushnumber(L, 5);
    TLuaTable t(L);
    EXPECT_EQ(3, t.GetNumber(1, 3));
    EXPECT_EQ(0, t.GetSize());
}

static int sInt;
static unsigned sUnsigned;
static std::string sText;
static bool sFlag;
static void TakeArgs(int i, unsigned u, str s, bool b)
{
    sInt = i;
    sUnsigned = u;
    sText = s.get_utf8();
    sFlag = b;
}

TEST_F(LuaTables, DirectClosuresConvertArguments)
{
    cvLuaSetGlobalFunction(L, "Take", &TakeArgs);
    // 3.9 is cut to 3, numeric text converts, and -1 wraps to 4294967295. The flag follows Lua's
    // truth rule, so 0 is true while nil and a missing argument are false.
    struct Case { const char* call; int i; unsigned u; const char* s; bool b; } cases[] = {
        {"Take(3.9, 4, 'x', 0)", 3, 4, "x", true},
        {"Take('12', '7', 5, nil)", 12, 7, "5", false},
        {"Take('abc', -1, {}, false)", 0, 4294967295u, "", false},
        {"Take()", 0, 0, "", false},
    };
    for (const Case& c : cases) {
        script.DoLuaString(c.call);
        EXPECT_EQ(c.i, sInt) << c.call;
        EXPECT_EQ(c.u, sUnsigned) << c.call;
        EXPECT_EQ(c.s, sText) << c.call;
        EXPECT_EQ(c.b, sFlag) << c.call;
    }
}

struct Holder {
    TLuaTable* kept = nullptr;
    str Name(TLuaTable* t)
    {
        // The pointer is kept without ownership, to be read after the call has returned.
        kept = t;
        return t->GetString("name", "?");
    }
    double Twice(double v) const { return v * 2; }
};

TEST_F(LuaTables, TableArgumentsLiveUntilTheNextCleanTables)
{
    Holder h;
    cvLuaSetGlobalFunction(L, "Name", &h, &Holder::Name);
    cvLuaSetGlobalFunction(L, "Twice", &h, &Holder::Twice);
    // Twice returns 4, which Lua appends to the name as text.
    script.DoLuaString("got = Name({ name = 'style' }) .. Twice(2)");
    lua_getglobal(L, "got");
    EXPECT_EQ("style4", std::string(script.PopString().get_utf8()));
    ASSERT_TRUE(h.kept);
    EXPECT_EQ("style", std::string(h.kept->GetString("name", "").get_utf8())) << "still valid after the call";
    // This ends the life of the argument table, so h.kept must not be used afterwards.
    script.CleanTables();
}

} // namespace
