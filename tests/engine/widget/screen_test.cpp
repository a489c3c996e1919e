// The built-in screen library: message and command order, GetButtonName
// inside commands, closures with their own arguments, modal loops and the
// dialog description helpers.
#include "cv/button.h"
#include "cv/message.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

// googletest builds a new fixture for each test, so a test starts with its own world, window
// manager and script. Tests start a screen coroutine with Run, then call manager().Update to let
// it go on, and read Lua globals to see how far it came.
struct ScreenTest : ::testing::Test {
    WidgetWorld world;
    // The body is wrapped in a function that the script file returns, and RunScript starts it. The
    // ASSERT leaves just this helper when it fails; the calling test still goes on to its next
    // line.
    void Run(const std::string& name, const std::string& body)
    {
        luatest::AddScriptFile("scripts/" + name + ".lua", "return function() " + body + " end");
        ASSERT_TRUE(world.script->RunScript(("scripts/" + name + ".lua").c_str()));
    }
};

TEST_F(ScreenTest, QueuedMessagesAndCommandsAreTakenInArrivalOrder)
{
    world.Lua("order = {}");
    // The screen is busy (not waiting) while these arrive.
    world.script->OnMessage(new TMessage(1000, "first", nullptr), nullptr);
    // Sent after "first" with the same kind, so the name is what tells the two apart in the
    // result.
    world.script->OnMessage(new TMessage(1000, "second", nullptr), nullptr);
    // No button takes part here: the functions go straight into the library's queue. They write to
    // the same table as the message loop, which makes the order between messages and commands
    // visible too.
    world.Lua("table.insert(gCommandQueue, function() table.insert(order, 'c1') end) "
              "table.insert(gCommandQueue, function() table.insert(order, 'c2') end)");
    // The loop records the names of the two messages. The two bare waits that follow record
    // nothing themselves; c1 and c2 appear because the commands are run during the waits.
    Run("order", "PushModal('o') for i = 1, 2 do table.insert(order, WaitForMessage().name) end "
                 "WaitForMessage(nil) WaitForMessage(nil) done = 1");
    for (int i = 0; i < 4; ++i)
        world.manager().Update(0.016f);
    // Str reads a single global as text, so the table is joined into one string first.
    world.Lua("orderText = table.concat(order, ',')");
    EXPECT_EQ("first,second,c1,c2", world.Str("orderText"));
}

TEST_F(ScreenTest, CommandsAnswerTheirOwnButtonNameAndClosuresKeepTheirArguments)
{
    // Both buttons have the same command body, so just the answer of GetButtonName can tell them
    // apart. A name taken from the last press instead of the queued command would give "two,two".
    luatest::AddScriptFile("dialogs/two.lua",
        "MakeDialog{ Button{ name = 'one', w = 10, h = 10, command = function() table.insert(names, GetButtonName()) end },"
        " Button{ name = 'two', x = 20, w = 10, h = 10, command = function() table.insert(names, GetButtonName()) end } }");
    world.Lua("names = {}");
    // Yield suspends the coroutine outside WaitForMessage, which is the state in which presses are
    // queued. Resumed by a frame, it enters the endless loop and is found waiting from then on.
    Run("two", "PushModal('pair') ReadFile('dialogs/two.lua') busy = true Yield() busy = false "
               "while true do WaitForMessage() end");
    TModalWindow* top = world.manager().GetTopModalWindow();
    auto* one = TWindow::GetCast<TButton>(top->GetChildWindow("one", -1));
    auto* two = TWindow::GetCast<TButton>(top->GetChildWindow("two", -1));
    ASSERT_TRUE(one && two);
    // Both pressed while the screen is not waiting: both commands queue.
    one->Press();
    two->Press();
    // The frames resume the coroutine after its Yield and let the loop work off both queued
    // commands.
    for (int i = 0; i < 4; ++i)
        world.manager().Update(0.016f);
    world.Lua("namesText = table.concat(names, ',')");
    EXPECT_EQ("one,two", world.Str("namesText"));
    // Pressed while it waits: at once.
    one->Press();
    // No Update lies between the press and this check, so the third name shows that the command
    // ran inside Press.
    world.Lua("namesText = table.concat(names, ',')");
    EXPECT_EQ("one,two,one", world.Str("namesText"));

    // Both closures are made before either is called. If they shared their stored arguments, the
    // result would be "cdcd" instead of "abcd".
    world.Lua("local a = GetClosure(function(x, y) return x .. y end, 'a', 'b') "
              "local b = GetClosure(function(x, y) return x .. y end, 'c', 'd') closures = a() .. b()");
    EXPECT_EQ("abcd", world.Str("closures"));
}

TEST_F(ScreenTest, ModalLoopsReturnValuesAndRememberOtherClosedDialogs)
{
    luatest::AddScriptFile("dialogs/empty.lua", "MakeDialog{ Window{ name = 'w', w = 10, h = 10 } }");
    // The coroutine stops inside the first DoModal until that dialog closes, then opens the same
    // file again. The last statement turns a cleared gReturnValue into the number 1, which Num can
    // read.
    Run("modal", "first = DoModal('dialogs/empty.lua') second = DoModal('dialogs/empty.lua') "
                 "after = gReturnValue == nil and 1 or 0");
    world.Lua("CloseWindow('yes')");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("yes", world.Str("first"));
    // Closing without a value has to give nil. A leftover from the first dialog would show up here
    // as "yes" in second.
    world.Lua("CloseWindow()");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("<nil>", world.Str("second"));
    EXPECT_EQ(1, world.Num("after"));

    // A kind-6 message for another dialog is remembered for its own wait.
    world.Lua("gClosedWindows = {}");
    // The close message arrives before the script that waits for it has been started, so
    // WaitForCloseMessage can return just because the earlier close was kept.
    world.script->OnMessage(new TMessage(TMessage::kModalClosed, "other", nullptr), nullptr);
    Run("remember", "PushModal('x') WaitForCloseMessage('other') returned = 1");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ(1, world.Num("returned"));
}

TEST_F(ScreenTest, ADialogFileMayOpenADialogWhileItIsRead)
{
    luatest::AddScriptFile("dialogs/inner.lua", "MakeDialog{ Window{ name = 'inner', w = 10, h = 10 } }");
    // DoModal stands after MakeDialog in the file itself, so the reading of the outer file is
    // suspended halfway while the inner dialog is open.
    luatest::AddScriptFile("dialogs/outer.lua", "MakeDialog{ Window{ name = 'outer', w = 10, h = 10 } } "
                                                "inner = DoModal('dialogs/inner.lua')");
    Run("nested", "outer = DoModal('dialogs/outer.lua')");
    ASSERT_TRUE(world.manager().GetTopModalWindow());
    // The inner dialog is on top and has to be closed first. Its value lets the outer file finish,
    // and after that the outer dialog waits for a close of its own.
    world.Lua("CloseWindow('in')");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("in", world.Str("inner")) << "the outer file went on after its own dialog";
    world.Lua("CloseWindow('out')");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("out", world.Str("outer"));
}

TEST_F(ScreenTest, DescriptionHelpersAndTimelineJumps)
{
    // Components given as 0 to 255 are stored as 0 to 1, so 255 reads back as 1. A missing alpha
    // becomes 1, while an explicit alpha of 0 must stay 0.
    world.Lua("c = Color(255, 0, 0) c0 = Color(255, 0, 0, 0) "
              "cText = c[1] .. ',' .. c[2] .. ',' .. c[4] .. ',' .. c0[4]");
    EXPECT_EQ("1,0,1,0", world.Str("cText"));
    // An empty description falls back to the default style: font is found in the style itself,
    // size in its parent, which joins to "a12". A tag of the description's own wins over the
    // style.
    world.Lua("SetDefaultStyle({ font = 'a', parent = { size = 12 } }) tagText = GetTag({}, 'font') .. GetTag({}, 'size') "
              "own = GetTag({ font = 'b' }, 'font')");
    EXPECT_EQ("a12", world.Str("tagText"));
    EXPECT_EQ("b", world.Str("own"));

    // A recorder takes the place of _Unload. The second Flush must add nothing, or entries would
    // appear twice. The missing second argument of g2 arrives as an empty string; joining nil
    // would raise a Lua error.
    world.Lua("unloads = {} _Unload = function(s, t) table.insert(unloads, s .. ':' .. t) end "
              "DelayedUnload('g1', 't') DelayedUnload('g2') Flush() Flush() unloadText = table.concat(unloads, ',')");
    EXPECT_EQ("g1:t,g2:", world.Str("unloadText"));

    luatest::DbgLines dbg;
    // With an empty stack Returnsub sets no jump and prints a line. Gosub then remembers timeline
    // 2 at kf 5; although current has moved to 7 and 3 by the time of the return, the jump goes to
    // timeline 2 at 6, one past the remembered 5.
    world.Lua("thisAnim = { current = { a = 2, kf = 5 }, stack = {} } Returnsub() r1 = thisAnim.jumpto == nil and 1 or 0 "
              "Gosub(7, 1) thisAnim.current = { a = 7, kf = 3 } Returnsub() "
              "jump = thisAnim.switchtotimeline .. ':' .. thisAnim.jumpto");
    EXPECT_EQ(1, world.Num("r1"));
    EXPECT_EQ(1, dbg.Count("Animation stack empty"));
    EXPECT_EQ("2:6", world.Str("jump"));

    // The recorder joins keys and values as text, which works for numbers but raises an error for
    // a boolean. So true must have been turned into 1 before it got here.
    world.Lua("SetState = SetState; states = {} _SetState = function(k, v) table.insert(states, k .. '=' .. v) end "
              "SetState('mute', true) SetState(kLevel, 3) stateText = table.concat(states, ',')");
    EXPECT_EQ("mute=1,level=3", world.Str("stateText"));
}

// A screen file that fails while it is read, opened as a screen of the flow
// over another: its window closes, the game is told (OnScreenFailed) and the
// screen coroutine goes on.
TEST_F(ScreenTest, AScreenThatFailsWhileItIsBuiltClosesAndTheCoroutineGoesOn)
{
    // The window is made before the nil access raises the error, so there is a half-built screen
    // to clean up.
    luatest::AddScriptFile("screens/broken.lua", "MakeDialog{ Window{ name = 'half', w = 10, h = 10 } } "
                                                 "local t = nil t.field = 1");
    // File and flags are joined into one string: "screens/broken.lua modal" means that cleared was
    // false and modal was true.
    world.Lua("function OnScreenFailed(file, cleared, modal) failed = file .. (cleared and ' cleared' or '') .. "
              "(modal and ' modal' or '') end");
    // The window "below" must survive the failure. The global after is set just when DoScreenModal
    // returns to its caller instead of passing the error on.
    Run("flow", "PushModal('below') result = DoScreenModal('screens/broken.lua') after = 1 Yield()");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("screens/broken.lua modal", world.Str("failed"));
    EXPECT_EQ(1, world.Num("after")) << "the coroutine went on";
    TModalWindow* top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->GetName().std_str(), "below") << "the failed screen's window is gone";
    world.Lua("OnScreenFailed = nil");
}

// A dialog file that fails while it is read, also after it has waited in a
// dialog of its own: its window closes, the game is told and the screen
// coroutine goes on. While the inner dialog waits, a pressed button's
// command runs at once, as in any dialog.
TEST_F(ScreenTest, ADialogThatFailsWhileItIsReadClosesAndTheCoroutineGoesOn)
{
    luatest::AddScriptFile("dialogs/asks.lua",
        "MakeDialog{ Button{ name = 'press', w = 10, h = 10, command = function() pressed = 1 end } }");
    // The error comes after the inner DoModal, so it is raised when the coroutine has already been
    // suspended and resumed, not during the first run of the file.
    luatest::AddScriptFile("dialogs/broken.lua", "MakeDialog{ Window{ name = 'half', w = 10, h = 10 } } "
                                                 "asked = DoModal('dialogs/asks.lua') local t = nil t.field = 1");
    // Text is appended to failed, so a second report of the same failure would make the comparison
    // below fail.
    world.Lua("failed = '' function OnScreenFailed(file, cleared, modal) failed = failed .. file .. "
              "(cleared and ' cleared' or '') .. (modal and ' modal' or '') end");
    Run("dialog", "PushModal('below') result = DoModal('dialogs/broken.lua') after = 1 "
                  "while true do WaitForMessage() end");
    TModalWindow* top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top);
    auto* press = TWindow::GetCast<TButton>(top->GetChildWindow("press", -1));
    ASSERT_TRUE(press);
    press->Press();
    EXPECT_EQ(1, world.Num("pressed")) << "the command ran while the inner dialog waits";
    // The answer lets the broken file go on: asked receives "yes", then the nil access fails and
    // the outer dialog is closed as well.
    world.Lua("CloseWindow('yes')");
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("yes", world.Str("asked"));
    EXPECT_EQ("dialogs/broken.lua modal", world.Str("failed"));
    EXPECT_EQ(1, world.Num("after")) << "the coroutine went on";
    // Fetched again because the earlier pointer belongs to the inner dialog, which has been closed
    // since.
    top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->GetName().std_str(), "below") << "the failed dialog's window is gone";
    EXPECT_EQ(world.script->GetWaitState(), TWindowScript::kWaitingForMessage) << "the screen below answers";
    world.Lua("OnScreenFailed = nil");
}

} // namespace
