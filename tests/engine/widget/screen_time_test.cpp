// The screen library's timed loops on the program's clock: Pause and the
// splash screen wait for the clock's milliseconds (here a fake clock that only
// the test moves), however fast or slow the frames come; the main-window loop,
// the swap of a modal's contents and the flush of pending messages.
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

struct ScreenTime : ::testing::Test {
    luatest::FakeTime time{5000};
    WidgetWorld world;
    void Run(const std::string& name, const std::string& body)
    {
        luatest::AddScriptFile("scripts/" + name + ".lua", "return function() " + body + " end");
        ASSERT_TRUE(world.script->RunScript(("scripts/" + name + ".lua").c_str()));
    }
    // Frames of the window manager, each after ms of the clock.
    void Frames(int count, uint32_t ms)
    {
        for (int i = 0; i < count; ++i) {
            time.Advance(ms);
            world.manager().Update(ms / 1000.0f);
        }
    }
    std::string TopName()
    {
        TModalWindow* top = world.manager().GetTopModalWindow();
        return top ? top->GetName().get_utf8() : "";
    }
};

TEST_F(ScreenTime, ScriptTimeIsThePlatformTimeOfTheProgramsClock)
{
    EXPECT_EQ(TPlatform::GetTime(), 5000u);
    world.Lua("t = GetTimer()");
    EXPECT_EQ(world.Num("t"), 5000);
    time.Advance(250);
    world.Lua("t = GetTimer()");
    EXPECT_EQ(world.Num("t"), 5250);
}

TEST_F(ScreenTime, PauseWaitsForTheClockNotForFrames)
{
    Run("pause", "PushModal('p') Pause(300) paused = 1 Pause(1000, true) keyed = 1 "
                 "later = WaitForMessage().name");
    // Many frames without time: still paused.
    Frames(20, 0);
    EXPECT_EQ(world.Str("paused"), "<nil>");
    Frames(2, 100);
    EXPECT_EQ(world.Str("paused"), "<nil>");
    Frames(1, 100);
    EXPECT_EQ(world.Num("paused"), 1);

    // A message during the second pause waits for after it; a key ends it early.
    world.script->OnMessage(new TMessage(1000, "during", nullptr), nullptr);
    Frames(3, 50);
    EXPECT_EQ(world.Str("keyed"), "<nil>");
    world.script->OnMessage(new TMessage(TMessage::kPressAnyKey, "key", nullptr), nullptr);
    Frames(1, 0);
    EXPECT_EQ(world.Num("keyed"), 1);
    EXPECT_EQ(world.Str("later"), "during");
}

TEST_F(ScreenTime, SplashShowsItsImageUntilTheClockRunsOutOrAKey)
{
    world.AddTexture("splash", 8, 8);
    Run("splash", "DisplaySplash(nil, 'splash', 1000) first = 1 DisplaySplash(nil, 'splash', 1000) second = 1 "
                  "DisplaySplash(nil, nil, 1000) third = 1");
    Frames(5, 0);
    EXPECT_EQ(TopName(), "DisplaySplash");
    ASSERT_TRUE(world.manager().GetTopModalWindow()->GetChildWindow("splashimage", -1));
    Frames(9, 100);  // 900 ms, the two 50 ms pauses included
    EXPECT_EQ(world.Str("first"), "<nil>");
    Frames(2, 100);
    EXPECT_EQ(world.Num("first"), 1);

    // The second splash ends on a key, long before its time.
    Frames(2, 60);
    EXPECT_EQ(TopName(), "DisplaySplash");
    world.script->OnMessage(new TMessage(TMessage::kPressAnyKey, "key", nullptr), nullptr);
    Frames(2, 1);
    EXPECT_EQ(world.Num("second"), 1);
    // Without an image the splash returns at once and leaves its window open.
    EXPECT_EQ(world.Num("third"), 1);
    EXPECT_EQ(TopName(), "DisplaySplash");
}

TEST_F(ScreenTime, MainWindowLoopsUntilItsWindowIsGone)
{
    luatest::AddScriptFile("dialogs/main.lua", "MakeDialog{ Window{ name = 'inside', x = 0, y = 0, w = 40, h = 30 } }");
    Run("main", "DoMainWindow('dialogs/main.lua') done = 1");
    EXPECT_EQ(TopName(), "dialogs/main.lua");
    TModalWindow* main = world.manager().GetTopModalWindow();
    ASSERT_TRUE(main->GetChildWindow("inside", 1));
    world.script->OnMessage(new TMessage(1000, "hello", nullptr), nullptr);
    world.Lua("lastName = gLastMessage and gLastMessage.name");
    EXPECT_EQ(world.Str("lastName"), "hello");
    Frames(3, 16);
    EXPECT_EQ(world.Str("done"), "<nil>");
    world.manager().PopModal("dialogs/main.lua");
    Frames(3, 16);
    EXPECT_EQ(world.Num("done"), 1);
}

TEST_F(ScreenTime, SwapReplacesTheTopModalsContents)
{
    luatest::AddScriptFile("dialogs/a.lua", "MakeDialog{ Window{ name = 'a', w = 20, h = 20 } }");
    luatest::AddScriptFile("dialogs/b.lua", "MakeDialog{ Window{ name = 'b', w = 60, h = 50 } }");
    Run("swap", "PushModal('m') ReadFile('dialogs/a.lua') WaitForMessage() SwapToModal('dialogs/b.lua') "
                "swapped = 1 WaitForMessage()");
    TModalWindow* top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top->GetChildWindow("a", 1));
    world.script->OnMessage(new TMessage(1000, "go", nullptr), nullptr);
    Frames(3, 16);
    EXPECT_EQ(world.Num("swapped"), 1);
    EXPECT_EQ(world.manager().GetTopModalWindow(), top);
    world.Pump();
    Frames(1, 16);  // the cleared child is deleted after the frame
    EXPECT_FALSE(top->GetChildWindow("a", 1));
    EXPECT_TRUE(top->GetChildWindow("b", 1));
    EXPECT_EQ(top->GetWindowWidth(), 60u);
    EXPECT_EQ(top->GetWindowHeight(), 50u);
}

TEST_F(ScreenTime, FlushDropsPendingMessagesAndCommands)
{
    world.Lua("ran = 0 table.insert(gCommandQueue, function() ran = ran + 1 end)");
    world.script->OnMessage(new TMessage(1000, "old1", nullptr), nullptr);
    world.script->OnMessage(new TMessage(1000, "old2", nullptr), nullptr);
    Run("flush", "PushModal('f') FlushMessages() flushed = 1 "
                 "repeat local m = WaitForMessage() after = m and m.name until m");
    // Each wait of the flush lasts 1 ms of the clock: frames without time do not end it.
    Frames(5, 0);
    EXPECT_EQ(world.Str("flushed"), "<nil>");
    Frames(3, 1);
    EXPECT_EQ(world.Num("flushed"), 1);
    world.script->OnMessage(new TMessage(1000, "new", nullptr), nullptr);
    Frames(2, 16);
    EXPECT_EQ(world.Str("after"), "new");
    EXPECT_EQ(world.Num("ran"), 0);
}

} // namespace
