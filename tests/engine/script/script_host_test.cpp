// The Lua host: running files and strings, coroutine screens, error
// reports, command closures while a coroutine waits, the library sandbox.
#include "cv/assetmanager.h"
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/script.h"
#include "lua_testutil.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;
using luatest::DbgLines;

namespace {

// Runs scripts through a real host and reads the results back from Lua globals. RunScript carries
// a coroutine to its first yield, and DoTask or Resume then takes it on to the next one;
// CoroutineWaiting and GetTimeUntilReady show whether more is to come. Num reads a missing global
// as 0 and Str reads one as empty text, which several tests use to show that some code did not
// run. DbgLines collects the host's reports while it is in scope.
struct ScriptHost : ::testing::Test {
    TScript script;
    lua_State* L() { return script.GetMainState(); }
    double Num(const char* name) { return script.GetGlobalNumber(name); }
    std::string Str(const char* name)
    {
        lua_getglobal(L(), name);
        return script.PopString().get_utf8();
    }
};

TEST_F(ScriptHost, ChunkReturningFunctionRunsAsCoroutineUntilItsFirstYield)
{
    luatest::FakeTime time;
    luatest::AddScriptFile("hostscreen.lua",
                           "return function() step = 1; coroutine.yield(); step = 2; coroutine.yield(); step = 3 end");
    // The main stack's height is compared after the run, because a value left behind by each
    // script would pile up over a long session.
    int top = lua_gettop(L());
    ASSERT_TRUE(script.RunScript("hostscreen.lua"));
    EXPECT_EQ(1, Num("step"));
    EXPECT_TRUE(script.CoroutineWaiting());
    EXPECT_NE(-1, script.GetTimeUntilReady()) << "the task is scheduled at every pass";
    EXPECT_EQ(top, lua_gettop(L()));

    ASSERT_TRUE(script.Ready(TTask::kUpdate));
    // Each DoTask resumes once: the first runs from the first yield to the second, the next runs
    // to the end of the function.
    script.DoTask();
    EXPECT_EQ(2, Num("step"));
    script.DoTask();
    EXPECT_EQ(3, Num("step"));
    EXPECT_FALSE(script.CoroutineWaiting());
    EXPECT_EQ(-1, script.GetTimeUntilReady()) << "a finished coroutine pauses the task";
    // With the coroutine finished, the current state falls back to the main one.
    EXPECT_EQ(script.GetMainState(), script.GetState());
}

TEST_F(ScriptHost, ChunkReturningNothingRunsToCompletion)
{
    luatest::AddScriptFile("hostplain.lua", "plain = 7");
    int top = lua_gettop(L());
    EXPECT_TRUE(script.RunScript("hostplain.lua"));
    EXPECT_EQ(7, Num("plain"));
    EXPECT_EQ(top, lua_gettop(L()));
    EXPECT_FALSE(script.CoroutineWaiting());
    EXPECT_EQ(-1, script.GetTimeUntilReady());
}

TEST_F(ScriptHost, MissingFileFailsSilentlyAndBadFilesAreReported)
{
    DbgLines dbg;
    EXPECT_FALSE(script.RunScript("no_such_script.lua"));
    EXPECT_FALSE(script.RunScript(""));
    EXPECT_TRUE(dbg.Lines().empty());

    // This file fails to compile and the next one fails while running. Both make RunScript return
    // false.
    luatest::AddScriptFile("hostbroken.lua", "x = = 1");
    EXPECT_FALSE(script.RunScript("hostbroken.lua"));
    EXPECT_EQ(1, dbg.Count("Lua error: "));

    dbg.Clear();
    luatest::AddScriptFile("hostfails.lua", "error('boom')");
    EXPECT_FALSE(script.RunScript("hostfails.lua"));
    EXPECT_EQ(1, dbg.Count("Lua error: "));
    EXPECT_TRUE(dbg.Has("boom"));
    // The 2 at the end is Lua's status code for a run-time error, LUA_ERRRUN.
    EXPECT_EQ(1, dbg.Count("Failed to run script hostfails.lua: 2"));
}

TEST_F(ScriptHost, ErrorInsideACoroutineIsReportedAndEndsIt)
{
    luatest::AddScriptFile("hostcofails.lua",
                           "return function() coroutine.yield(); error('screen trouble') end");
    ASSERT_TRUE(script.RunScript("hostcofails.lua"));
    // The collector starts only after the first part has run, so the count covers the failing
    // resume alone.
    DbgLines dbg;
    script.DoTask();
    EXPECT_EQ(1, dbg.Count("Lua error: "));
    EXPECT_TRUE(dbg.Has("screen trouble"));
    EXPECT_FALSE(script.CoroutineWaiting());
    EXPECT_EQ(-1, script.GetTimeUntilReady()) << "the failed coroutine pauses the task";
}

TEST_F(ScriptHost, RunTimeErrorOfAStringIsReportedOnceAndTheProgramGoesOn)
{
    // The handler stores its argument in a global, which shows afterwards whether the host called
    // it and with what text.
    script.DoLuaString("function LuaErrorMessage(t) handled = t end");
    DbgLines dbg;
    script.DoLuaString("error('run-time trouble')");
    EXPECT_EQ(1u, dbg.Lines().size());
    EXPECT_EQ(1, dbg.Count("Lua error: "));
    EXPECT_EQ("", Str("handled")) << "run-time errors never reach LuaErrorMessage";

    dbg.Clear();
    // Text that does not compile takes another route than a run-time error: it has its own log
    // prefix and is passed to LuaErrorMessage.
    script.DoLuaString("this is not lua");
    EXPECT_EQ(1, dbg.Count("DoLuaString Lua Error: "));
    EXPECT_NE(std::string::npos, Str("handled").find("\twhen parsing"));

    script.DoLuaString("after = 1");
    EXPECT_EQ(1, Num("after"));
}

TEST_F(ScriptHost, StringCallWhileSuspendedIsWrappedAndThenCalledDirectly)
{
    luatest::AddScriptFile("hostwait.lua", "return function() coroutine.yield(); resumed = true end");
    ASSERT_TRUE(script.RunScript("hostwait.lua"));
    ASSERT_TRUE(script.CoroutineWaiting());
    // While a coroutine waits, GetState returns the coroutine's state, not the main one.
    lua_State* co = script.GetState();
    int coTop = lua_gettop(co);
    script.DoLuaString("value = 41 + 1");
    EXPECT_EQ(42, Num("value"));
    EXPECT_TRUE(script.CoroutineWaiting()) << "the coroutine itself was not resumed";
    EXPECT_EQ(co, script.GetState());
    // Values left on the suspended coroutine's stack would get mixed up with those of its next
    // resume, so its height must not change.
    EXPECT_EQ(coTop, lua_gettop(co));
}

// The bound function is a plain function without a context argument, so it finds the host through
// this pointer. It must be set before a script calls StartSecond.
static TScript* sRunning = nullptr;
static void StartSecond()
{
    sRunning->RunScript("hostsecond.lua");
}

TEST_F(ScriptHost, NewCoroutineStartedFromTheRunningOneDropsIt)
{
    sRunning = &script;
    cvLuaSetGlobalFunction(L(), "StartSecond", &StartSecond);
    luatest::AddScriptFile("hostsecond.lua", "return function() secondRan = 1; coroutine.yield(); secondRan = 2 end");
    luatest::AddScriptFile("hostfirst.lua", "return function() StartSecond(); coroutine.yield(); firstResumed = 1 end");
    // The second script starts inside the first one's run and yields, then the first goes on to
    // its own yield. The host must by then be tracking the second, although the first was the last
    // to yield.
    ASSERT_TRUE(script.RunScript("hostfirst.lua"));
    EXPECT_EQ(1, Num("secondRan"));
    ASSERT_TRUE(script.CoroutineWaiting());
    // Resumes the second coroutine, which sets secondRan to 2 and ends, so nothing is left
    // waiting.
    script.Resume(0);
    EXPECT_EQ(2, Num("secondRan"));
    EXPECT_EQ(0, Num("firstResumed")) << "the first coroutine is never resumed again";
    EXPECT_FALSE(script.CoroutineWaiting());
}

TEST_F(ScriptHost, ClosuresKeepTheirOwnArguments)
{
    // Both closures exist before either is called. If they shared one argument slot, the list
    // would hold 'second' twice.
    script.DoLuaString("results = {} function put(v) results[#results + 1] = v end "
                       "a = GetClosure(put, 'first') b = GetClosure(put, 'second') a() b()");
    TLuaTable* results = script.GetGlobalTable("results");
    ASSERT_TRUE(results);
    EXPECT_EQ("first", std::string(results->GetString(1, "").get_utf8()));
    EXPECT_EQ("second", std::string(results->GetString(2, "").get_utf8()));
    // GetGlobalTable hands over a new handle, which the caller deletes.
    delete results;
}

TEST_F(ScriptHost, GlobalsAndPops)
{
    script.SetGlobalString("s", "text");
    script.SetGlobalNumber("n", 2.5);
    EXPECT_EQ(2.5, Num("n"));
    EXPECT_EQ("text", Str("s"));
    EXPECT_EQ(0, Num("missing"));
    EXPECT_EQ(nullptr, script.GetGlobalTable("n"));

    script.DoLuaString("c3 = {0.5, 0.25, 1}");
    lua_getglobal(L(), "c3");
    TColor c = script.PopColor();
    // The table has three entries, so the fourth component reads 0.
    EXPECT_EQ(TColor(0.5f, 0.25f, 1.0f, 0.0f), c);

    DbgLines dbg;
    // PopBool does not follow Lua's truth rule: 0 is false, and so are the text 'true' and a
    // table. The last two are the odd uses that the log checks below look for.
    struct Case { const char* lua; bool expect; } cases[] = {
        {"nil", false}, {"true", true}, {"false", false}, {"0", false}, {"3", true}, {"'true'", false}, {"{}", false},
    };
    for (const Case& k : cases) {
        script.DoLuaString(std::string("v = ").append(k.lua).c_str());
        lua_getglobal(L(), "v");
        EXPECT_EQ(k.expect, script.PopBool()) << k.lua;
    }
    EXPECT_EQ(1, dbg.Count("PopBool used on lua string true"));
    EXPECT_EQ(1, dbg.Count("PopBool used on a type that isn't a number"));
}

TEST_F(ScriptHost, LibrariesAreSandboxedAndFilesComeThroughTheFileLayer)
{
    script.DoLuaString("noLoadlib = package.loadlib == nil; cpath = package.cpath; hasIo = io ~= nil; hasOs = os ~= nil");
    EXPECT_EQ("", Str("cpath"));
    lua_getglobal(L(), "noLoadlib");
    EXPECT_TRUE(script.PopBool());
    lua_getglobal(L(), "hasIo");
    EXPECT_FALSE(script.PopBool());
    lua_getglobal(L(), "hasOs");
    EXPECT_FALSE(script.PopBool());

    luatest::AddScriptFile("scripts/hostmodule.lua", "return { answer = 42 }");
    // The counter tells running from loading: dofile runs the file once, loadfile only compiles
    // it, and calling f makes the second run.
    luatest::AddScriptFile("hostdofile.lua", "dofiled = (dofiled or 0) + 1; return 'r'");
    script.DoLuaString("m = require('hostmodule'); answer = m.answer; r = dofile('hostdofile.lua'); "
                       "f = loadfile('hostdofile.lua'); f()");
    EXPECT_EQ(42, Num("answer"));
    EXPECT_EQ("r", Str("r"));
    EXPECT_EQ(2, Num("dofiled"));

    // Binary chunks never come from scripts.
    script.DoLuaString("local f = function() return 1 end "
                       "bin = string.dump(f) ok1 = loadstring(bin) == nil "
                       "local i = 0 ok2 = load(function() i = i + 1 if i == 1 then return bin end end) == nil");
    // ok1 covers the dump handed to loadstring as one string. ok2 covers load, whose reader
    // function returns the dump on its first call and nil, meaning the end, on its second.
    lua_getglobal(L(), "ok1");
    EXPECT_TRUE(script.PopBool());
    lua_getglobal(L(), "ok2");
    EXPECT_TRUE(script.PopBool());

    DbgLines dbg;
    script.DoLuaString("require('no_such_c_module')");
    EXPECT_EQ(1, dbg.Count("Lua error: "));
}

TEST_F(ScriptHost, LuaPathIsStoredAsTextNeverRunAsCode)
{
    // If the path were pasted into Lua source between single quotes, its quote would close the
    // string and the rest would run and set injected to 1.
    script.SetLuaPath("x';injected=1;'");
    EXPECT_EQ("x';injected=1;'", std::string(script.GetLuaPath().get_utf8()));
    script.DoLuaString("p = package.path");
    EXPECT_EQ("x';injected=1;'", Str("p"));
    EXPECT_EQ(0, Num("injected"));
}

TEST(ScriptCode, CompiledOnceAndCachedUnderTheNameWithoutOptions)
{
    TAssetManager manager;
    luatest::AddScriptFile("cached.lua", "return 5");
    str error;
    // The part from the question mark on is not in the cache key, so the plain name finds the same
    // object below, both through Get and through the asset manager.
    std::shared_ptr<TScriptCode> a = TScriptCode::Get("cached.lua?nocache,x", "", &error);
    ASSERT_TRUE(a);
    EXPECT_EQ(TAsset::kLoaded, a->mLoadState.load());
    EXPECT_EQ(a, TScriptCode::Get("cached.lua", "", nullptr));
    EXPECT_EQ(a, cvAssetCast<TScriptCode>(manager.GetAsset("cached.lua")));

    luatest::AddScriptFile("uncompilable.lua", "return +");
    EXPECT_FALSE(TScriptCode::Get("uncompilable.lua", "", &error));
    EXPECT_FALSE(error.empty());
    // Code that failed to compile must not stay in the cache, where a later lookup would find it.
    EXPECT_FALSE(manager.GetAsset("uncompilable.lua"));
}

} // namespace
