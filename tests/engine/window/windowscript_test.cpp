// The window script: a screen coroutine that opens a dialog, creates its
// windows by type name and waits for messages; commands and DoLuaString
// calls while it waits; queues while it runs; label helpers.
#include "cv/windowscript.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;
using namespace luatest;

namespace {

// The script is attached in the constructor, before any Lua runs. The 'Button' type maps to the
// test's own button class, so that a test can press it and follow its command.
struct WindowScriptTest : ::testing::Test {
    WindowWorld world;
    TWindowScript* script = new TWindowScript;   // owned by the manager's task list once attached
    WindowScriptTest()
    {
        world.manager.AttachWindowScript(script);
        world.manager.AddWindowType("Button", FakeButton::ClassId());
        // The queues start empty and note collects what happens in one list, so that a single
        // string comparison checks both the events and their order.
        script->DoLuaString("gMessageQueue = {} gCommandQueue = {} log = {} "
                            "function note(s) log[#log + 1] = s end");
    }
    // The list is joined in Lua and popped off the stack again. While a screen script waits, this
    // DoLuaString is itself delivered as a command, so reading the log relies on the script's loop
    // calling cmd.
    std::string Log()
    {
        script->DoLuaString("logText = table.concat(log, ',')");
        lua_getglobal(script->GetMainState(), "logText");
        return cvLuaPopString(script->GetMainState()).get_utf8();
    }
    // Reads the global directly, without running Lua code, so unlike Log it does not wake a
    // waiting script.
    double Num(const char* name) { return script->GetGlobalNumber(name); }
};

// The chunk returns the function to run as the screen. The loop runs a command before it looks at
// the message, and leaves kind 8 out of the log because that kind carries button commands. No
// PopWindow follows the unknown type: nothing was created, so the dialog is still current.
const char kScreen[] =
    "return function()\n"
    "  dialogId = PushModal('dialog')\n"
    "  GenericCreate({ typename = 'Window', name = 'panel', x = 80000, y = 160000, w = 100, h = 40, align = 8 })\n"
    "  GenericCreate({ typename = 'Button', name = 'ok', x = 160000, w = 20, h = 10, align = 2 })\n"
    "  PopWindow()\n"
    "  GenericCreate({ typename = 'NoSuchType', name = 'ghost' })\n"
    "  note('built')\n"
    "  while true do\n"
    "    local m, cmd = HandleGetMessage()\n"
    "    if cmd then cmd() end\n"
    "    if m and m.type ~= 8 then note('msg ' .. m.type .. ' ' .. m.name) end\n"
    "    if m and m.name == 'quit' then break end\n"
    "  end\n"
    "  note('done')\n"
    "end\n";

TEST_F(WindowScriptTest, ScreenScriptBuildsItsDialogAndWaitsForMessages)
{
    AddScriptFile("scripts/testscreen.lua", kScreen);
    // RunScript returns once the function stops at its first HandleGetMessage. By then the windows
    // exist and 'built' is in the log.
    ASSERT_TRUE(script->RunScript("scripts/testscreen.lua"));
    EXPECT_EQ("built", Log());
    EXPECT_EQ(TWindowScript::kWaitingForMessage, script->GetWaitState());

    TModalWindow* dialog = world.manager.GetTopModalWindow();
    ASSERT_NE(world.screen, dialog);
    EXPECT_EQ("dialog", std::string(dialog->GetName().get_utf8()));
    EXPECT_EQ(800u, dialog->GetWindowWidth()) << "a pushed dialog without a size fills its parent";
    TWindow* panel = dialog->GetChildWindow("panel", -1);
    ASSERT_TRUE(panel);
    // The dialog is 800 by 600, so the panel sits at (800 - 100) / 2 = 350 and, with its bottom at
    // the far edge, at 600 - 40 = 560.
    EXPECT_EQ(TRect(350, 560, 450, 600), panel->GetRect());
    TWindow* ok = panel->GetChildWindow("ok", 1);
    ASSERT_TRUE(ok) << "created inside the current window";
    // Right-aligned inside the 100 wide panel, not the dialog: 100 - 20 = 80.
    EXPECT_EQ(TRect(80, 0, 100, 10), ok->GetRect());
    // An unknown type name leaves no window behind and does not stop the script, as the 'built'
    // entry has shown.
    EXPECT_EQ(nullptr, dialog->GetChildWindow("ghost", -1));
    EXPECT_EQ(0u, ok->GetFlags() & TWindow::kInitPending);

    // A message posted from native code resumes the script with it.
    world.manager.PostWindowMessage(new TMessage(1000, "hello", nullptr));
    world.manager.Update(0.016f);
    EXPECT_EQ("built,msg 1000 hello", Log());

    // A string run while the script waits becomes a command it runs first.
    script->DoLuaString("note('command')");
    EXPECT_EQ("built,msg 1000 hello,command", Log());
    EXPECT_EQ(TWindowScript::kWaitingForMessage, script->GetWaitState());

    // A button command arrives as a kind-8 message with the command.
    script->DoLuaString("SetCommand('ok', function() note('pressed ' .. gLastName) end)");
    // The name is set after the command is attached and before the press. Seeing 'ok' in the log
    // proves that the function ran at the press and not earlier.
    script->DoLuaString("gLastName = 'ok'");
    static_cast<FakeButton*>(ok)->Press();
    EXPECT_EQ("built,msg 1000 hello,command,pressed ok", Log());

    // The loop notes the message before testing for 'quit', so both that entry and 'done' appear.
    world.manager.PostWindowMessage(new TMessage(1000, "quit", nullptr));
    world.manager.Update(0.016f);
    EXPECT_EQ("built,msg 1000 hello,command,pressed ok,msg 1000 quit,done", Log());
    EXPECT_EQ(TWindowScript::kEnded, script->GetWaitState());
    // One more pass after the end must find no coroutine to resume.
    world.manager.Update(0.016f);
    EXPECT_FALSE(script->CoroutineWaiting());
}

TEST_F(WindowScriptTest, MessagesArrivingWhileTheScriptRunsAreQueued)
{
    // No screen script is waiting here, so the message can't be handed over and lands in
    // gMessageQueue until someone asks for it.
    script->OnMessage(new TMessage(3, "queued", nullptr), nullptr);
    script->DoLuaString("n = #gMessageQueue; t = gMessageQueue[1].type; nm = gMessageQueue[1].name");
    EXPECT_EQ(1, Num("n"));
    EXPECT_EQ(3, Num("t"));

    // Scripts post their own messages and get the same object back.
    script->DoLuaString("gMessageQueue = {} mine = CreateNamedMessage(1001, 'own'); PostMessage(mine)");
    world.manager.DispatchMessages();
    // Lua compares objects by identity, so this holds only if the queue gets the very object that
    // was posted. A new wrapper around the same message would fail.
    script->DoLuaString("same = (gMessageQueue[1] == mine) and 1 or 0");
    EXPECT_EQ(1, Num("same"));

    DbgLines dbg;
    // A plain table is not a message. The call has to end in one logged Lua error instead of
    // reading the table as if it were one.
    script->DoLuaString("PostMessage({})");
    EXPECT_EQ(1, dbg.Count("Lua error: "));
}

// An explicit nil argument and no argument mean different things. The first wait ends at the next
// pass with no message, the second lasts until a message comes.
TEST_F(WindowScriptTest, DelayedWaitResumesWithNothingAtTheNextPass)
{
    FakeTime time(1000);
    AddScriptFile("scripts/delayed.lua",
                  "return function() PushModal('d') local m = HandleGetMessage(nil) got = (m == nil) and 1 or 0 "
                  "HandleGetMessage() after = 1 end");
    ASSERT_TRUE(script->RunScript("scripts/delayed.lua"));
    world.manager.Update(0.016f);
    EXPECT_EQ(1, Num("got"));
    // Neither 5000 ms nor two further passes may end the second wait. The global after was never
    // set, and Num reads it as 0.
    time.Advance(5000);
    world.manager.Update(0.016f);
    world.manager.Update(0.016f);
    EXPECT_EQ(0, Num("after")) << "without a delay it waits for a message";
}

TEST_F(WindowScriptTest, LabelHelpers)
{
    // The & marks the hotkey letter and is removed, giving "Exit" and "@x". TagHotKey looks for
    // the letter without regard to case and keeps the label's own spelling: X underlines the x in
    // Exit, while Q does not occur and leaves the label alone. A leading # makes _GetString return
    // the rest as it is.
    script->DoLuaString("a, b = StripKeyFromLabel('E&xit') c, d = StripKeyFromLabel('Plain') "
                        "e = TagHotKey('Alt+X', 'Exit', nil) f = TagHotKey('Alt+Q', 'Exit') "
                        "g = _GetString('#literal') h = GetLabel('x') "
                        "m = _StartMovie('intro', false, true) and 1 or 0");
    lua_State* L = script->GetMainState();
    // Pushes one global and pops it again, so the Lua stack is level after each use.
    auto S = [&](const char* n) {
        lua_getglobal(L, n);
        return std::string(script->PopString().get_utf8());
    };
    EXPECT_EQ("Exit", S("a"));
    EXPECT_EQ("@x", S("b"));
    EXPECT_EQ("Plain", S("c"));
    EXPECT_EQ("", S("d"));
    EXPECT_EQ("E<u>x</u>it", S("e"));
    EXPECT_EQ("Exit", S("f"));
    EXPECT_EQ("literal", S("g"));
    EXPECT_EQ("x_is_not_found", S("h"));
    EXPECT_EQ(0, Num("m"));
    EXPECT_FALSE(script->_IsMoviePlaying());
    EXPECT_EQ(1.0f, script->GetAmountLoaded());
}

// The name contains ]], which closes a Lua long string. If it were pasted into a chunk in such
// brackets, the rest would run as code and set injected to 1. It has to stay 0.
TEST_F(WindowScriptTest, WindowTypeNamesAreNeverSplicedIntoSource)
{
    world.manager.AddWindowType("Evil]] injected = 1 --", TWindow::ClassId());
    script->DoLuaString("x = 1");
    EXPECT_EQ(0, Num("injected"));
    // The odd name must still work as an ordinary key: the entry in _G is found under exactly that
    // string, and calling it with a style table returns a function.
    script->DoLuaString("function Creating(name, t) created = name end "
                        "f = _G['Evil]] injected = 1 --']({}) kind = type(f)");
    lua_getglobal(script->GetMainState(), "kind");
    EXPECT_EQ("function", std::string(script->PopString().get_utf8()));
}

} // namespace
