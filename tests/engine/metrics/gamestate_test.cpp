// The game-state bus: storing, "++" counters, the handler chain, the queries,
// deletion, and the Lua globals.
#include "cv/windowscript.h"
#include "cv/windowmanager.h"
#include "metrics_fixture.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace ZI50;
using metricstest::MetricsTest;

namespace {

// Records what it is offered into a shared log; consumes keys listed in
// mConsume; GetState appends its tag to the value read so far.
struct Log
{
    std::vector<std::string> calls;
};

class RecordingHandler : public TGameStateHandler
{
public:
    RecordingHandler(std::string tag, Log* log) : mTag(std::move(tag)), mLog(log) {}
    // The destructor still writes to the log, so the log must outlive the bus that deletes the
    // handler.
    ~RecordingHandler() override { mLog->calls.push_back(mTag + " deleted"); }

    bool SetState(const char* key, const char* value) override
    {
        // Logged before the decision to consume, so a consumed key shows up for this handler and
        // is missing for the ones after it.
        mLog->calls.push_back(mTag + " set " + key + "=" + value);
        for (const std::string& k : mConsume)
            if (k == key)
                return true;
        return false;
    }
    const char* GetState(const char* key, const char* value) override
    {
        // The answer is kept in a member because the caller gets a bare pointer. It is valid until
        // the next GetState on the same handler.
        mAnswer = std::string(value) + mTag;
        return mAnswer.c_str();
    }
    bool QueryMuteGame() override { return mMute; }
    bool QueryRestartMode() override { return mRestart; }
    void ShutdownHandler() override
    {
        mLog->calls.push_back(mTag + " shutdown");
        // The log entry comes before the base class call, and no member is touched after it. The
        // handler's "deleted" entry follows before the next handler is shut down.
        TGameStateHandler::ShutdownHandler();
    }

    std::vector<std::string> mConsume;
    bool mMute = false;
    bool mRestart = false;

private:
    std::string mTag;
    Log* mLog;
    std::string mAnswer;
};

class GameStateTest : public MetricsTest
{
protected:
    // Handlers outlive the test body (the fixture deletes the bus), so their
    // log lives in the fixture.
    Log mLog;
};

} // namespace

// Without a platform, GetInstance() gives null instead of making a bus, while CreateInstance()
// makes one regardless. The first assertion guards the precondition: with a platform present the
// null check would mean nothing.
TEST_F(GameStateTest, NeedsThePlatformUnlessCreatedDirectly)
{
    ASSERT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_EQ(TGameState::GetInstance(), nullptr);
    TGameState* bus = TGameState::CreateInstance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(TGameState::GetInstance(), bus);
}

// The current value is read as a leading integer and 0 is used when there is none: "abc" gives 1
// and "7x" gives 8. Twenty nines are held at the largest signed 64-bit number, and adding one does
// not wrap it.
TEST_F(GameStateTest, PlusPlusKeysCountFromTheCurrentValue)
{
    struct Case
    {
        const char* before;  // null: never set
        const char* after;
    } cases[] = {{nullptr, "1"},    {"abc", "1"}, {"41", "42"},
                 {"-3", "-2"},      {"7x", "8"},  {"99999999999999999999", "9223372036854775807"}};
    for (const Case& c : cases)
    {
        TGameState* bus = Bus();
        if (c.before)
            bus->SetState(str("n"), str(c.before));
        bus->SetState(str("++n"), str("ignored"));
        EXPECT_EQ(bus->GetState(str("n")), str(c.after)) << (c.before ? c.before : "(unset)");
        EXPECT_EQ(bus->GetState(str("++n")), str("")) << "the counted key has no plus signs";
        // Drops the stored n, so that the next case starts on a new bus.
        TGameState::Delete();
    }
}

TEST_F(GameStateTest, HandlersAreOfferedInOrderUntilOneConsumes)
{
    auto* a = new RecordingHandler("A", &mLog);
    auto* b = new RecordingHandler("B", &mLog);
    a->mConsume = {"taken"};
    TGameState* bus = Bus();
    TGameState::RegisterHandler(a);
    TGameState::RegisterHandler(b);

    bus->SetState(str("free"), str("1"));
    bus->SetState(str("taken"), str("2"));
    bus->SetState(str("++count"), str("x"));
    // A consumes "taken", so B has no entry for it. For "++count" both handlers see the plain key
    // and the new count 1, not the "++" form or the passed "x".
    EXPECT_EQ(mLog.calls, (std::vector<std::string>{"A set free=1", "B set free=1",
                                                   "A set taken=2", "A set count=1",
                                                   "B set count=1"}));
    // The consumed value was stored all the same; reads pass A then B.
    EXPECT_EQ(bus->GetState(str("taken")), str("2AB"));
    EXPECT_EQ(bus->GetState(str("never")), str("AB"));
}

TEST_F(GameStateTest, IntegerSetterFormatsDecimal)
{
    TGameState* bus = Bus();
    bus->SetState(str("level"), -12);
    EXPECT_EQ(bus->GetState(str("level")), str("-12"));
}

TEST_F(GameStateTest, MuteQueryAsksHandlersThenTheMuteState)
{
    // The empty tag matters: this handler's GetState then returns the value unchanged, so the mute
    // state keeps its text when read through the chain.
    auto* quiet = new RecordingHandler("", &mLog);
    TGameState* bus = Bus();
    TGameState::RegisterHandler(quiet);

    // The state is taken as a number and any non-zero value among the cases mutes. Text without
    // digits and the empty string count as 0.
    struct Case
    {
        const char* mute;
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {"abc", false}, {"2", true}, {"", false}};
    for (const Case& c : cases)
    {
        bus->SetState(str(TGameState::kMute), str(c.mute));
        EXPECT_EQ(bus->QueryMuteGame(), c.expected) << c.mute;
    }
    // The mute state was left at "" by the last case, so a true answer can come from the handler
    // alone.
    quiet->mMute = true;
    EXPECT_TRUE(bus->QueryMuteGame());
    EXPECT_FALSE(bus->QueryRestartMode());
    quiet->mRestart = true;
    EXPECT_TRUE(bus->QueryRestartMode());
    // RecordingHandler does not override this query, so the base class answer stands.
    EXPECT_FALSE(bus->QueryJumpToMenu());
}

TEST_F(GameStateTest, DeleteShutsEachHandlerDownOnceAndLeavesAnEmptyBus)
{
    TGameState* bus = Bus();
    TGameState::RegisterHandler(new RecordingHandler("A", &mLog));
    TGameState::RegisterHandler(new RecordingHandler("B", &mLog));
    bus->SetState(str("kept"), str("1"));
    // Setting "kept" was logged by both handlers; clearing leaves just the entries of the
    // deletion.
    mLog.calls.clear();

    TGameState::Delete();
    // Handlers go in registration order, and each is shut down and deleted before the next one is
    // touched.
    EXPECT_EQ(mLog.calls, (std::vector<std::string>{"A shutdown", "A deleted", "B shutdown",
                                                   "B deleted"}));
    TGameState* fresh = Bus();
    mLog.calls.clear();
    EXPECT_EQ(fresh->GetState(str("kept")), str(""));
    fresh->SetState(str("x"), str("1"));
    EXPECT_TRUE(mLog.calls.empty()) << "no handler survives the old bus";
}

// Registration does not need a bus: the handler is held until one is created and then gets its
// first key like any other.
TEST_F(GameStateTest, HandlersRegisteredBeforeTheBusJoinIt)
{
    TGameState::RegisterHandler(new RecordingHandler("early", &mLog));
    Bus()->SetState(str("k"), str("v"));
    EXPECT_EQ(mLog.calls, (std::vector<std::string>{"early set k=v"}));
}

// Lua values become strings on the way in: 5 is stored as "5", true as "1" and false as "0". The
// "++a" call then raises "5" to "6" by the same rule as in C++.
TEST_F(GameStateTest, LuaGlobalsReachTheCurrentBus)
{
    lua_State* L = luaL_newstate();
    TGameState::RegisterScriptFunctions(L);
    TGameState* bus = Bus();
    const char* script =
        "_SetState('a', 5)\n"
        "_SetState('b', true)\n"
        "_SetState('c', false)\n"
        "_SetState('++a', 'x')\n"
        "va = GetState('a')\n"
        "_SetState('mute', '1')\n"
        "muted = QueryMuteGame()\n"
        "restart = QueryRestartMode()\n"
        "menu = QueryJumpToMenu()\n";
    ASSERT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    EXPECT_EQ(bus->GetState(str("a")), str("6"));
    EXPECT_EQ(bus->GetState(str("b")), str("1"));
    EXPECT_EQ(bus->GetState(str("c")), str("0"));
    lua_getglobal(L, "va");
    EXPECT_STREQ(lua_tostring(L, -1), "6");
    lua_getglobal(L, "muted");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "restart");
    EXPECT_FALSE(lua_toboolean(L, -1));
    // Drops the values pushed by lua_getglobal before the state is used again.
    lua_settop(L, 0);

    // After the bus is gone the globals do nothing harmful.
    TGameState::Delete();
    // The same Lua state outlives the bus, so its globals have to find the current bus on each
    // call. With none, GetState answers an empty string and the chunk runs without an error.
    ASSERT_EQ(luaL_dostring(L, "_SetState('z', 1) gone = GetState('z') m = QueryMuteGame()"), 0);
    lua_getglobal(L, "gone");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_close(L);
}

// The window manager and its script must exist before the bus, because creating the bus is what
// puts the globals into the script.
TEST_F(GameStateTest, NewBusRegistersItsGlobalsInTheWindowScript)
{
    TWindowManager manager;
    auto* script = new TWindowScript;  // owned by the manager's task list
    manager.AttachWindowScript(script);
    TGameState* bus = Bus();
    script->DoLuaString("_SetState('fromScript', 'yes') back = GetState('fromScript')");
    EXPECT_EQ(bus->GetState(str("fromScript")), str("yes"));
    lua_getglobal(script->GetMainState(), "back");
    EXPECT_STREQ(lua_tostring(script->GetMainState(), -1), "yes");
    lua_pop(script->GetMainState(), 1);
    // The manager and script are locals and are gone before TearDown runs, so the bus is deleted
    // here while they still exist.
    TGameState::Delete();
}
