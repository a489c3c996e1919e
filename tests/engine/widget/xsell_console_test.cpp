// The cross-promotion window (entries, colours, hiding, placement, links)
// and the Lua console (cheat mode, missing windows, toggling, typed lines).
#include "cv/luaconsole.h"
#include "cv/platform.h"
#include "cv/textwindow.h"
#include "cv/xsell.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

// Records the address instead of running the base class's OpenLink, so a test can compare exactly
// which links were let through and in what order.
struct RecordingXSell : TXSellWindow {
    std::vector<std::string> opened;
    void OpenLink(const str& url) override { opened.push_back(url.get_utf8()); }
};

// Gives the window the named children it looks for: eight pairs of description and button, the
// site button and a centre text. There is one pair more than the seven games that are shown, so
// the tests can see the last one hidden.
struct XSellTest : ::testing::Test {
    WidgetWorld world;
    // Members are initialised in the order of declaration, so world has to stay above this line.
    luatest::CountingModal* dialog = world.windows.Push(0, 0, 800, 600, "xsell");
    RecordingXSell* xsell = new RecordingXSell;
    XSellTest()
    {
        dialog->AdoptChild(xsell, true);
        xsell->SetWindowSize(800, 600);
        for (int n = 1; n <= 8; ++n) {
            Add<FakeText>(str::getFormatted("descrip%d", n), 0, 0);
            // Button n is placed at x = 100 * n, y = 200. The placement check further down starts
            // from these numbers.
            Add<TWindow>(str::getFormatted("xsellbutton%d", n), 100 * n, 200);
        }
        Add<TWindow>("gamesite", 400, 500);
        Add<FakeText>("centertext1", 0, 0);
    }
    template <class T> T* Add(const str& name, int x, int y)
    {
        T* w = new T;
        w->SetName(name);
        xsell->AdoptChild(w, true);
        w->SetWindowPos(x, y);
        w->SetWindowSize(40, 20);
        return w;
    }
    // The cast is unchecked: the name must belong to a FakeText child.
    std::string Text(const char* name)
    {
        return static_cast<FakeText*>(xsell->GetChildWindow(name, 1))->text;
    }
    // The child must exist, since the result of the lookup is used without a check.
    bool Visible(const char* name) { return xsell->GetChildWindow(name, 1)->GetFlags() & TWindow::kVisible; }
};

TEST_F(XSellTest, GamesFillTheirSlotsAndTheRestIsHidden)
{
    std::string games;
    // The first colour has five digits instead of six, and game 1 is expected with the colour
    // 003cff in its place. Proper six-digit values are kept.
    const char* colours[] = {"12345", "ff0000", "00ff00", "00ff00", "", "", "", "", ""};
    // i counts from 1 and the colours from 0. Game 2 gets an ftp link and game 3 an empty link
    // text; the other games have an https link and a text.
    for (int i = 1; i <= 9; ++i)
        games += "<gameinfo description='Game " + std::to_string(i) + "' linktext='" + (i == 3 ? "" : "Get it") +
                 "' color='" + colours[i - 1] + "' link='" + (i == 2 ? "ftp://x" : "https://g/" + std::to_string(i)) +
                 "'/>";
    luatest::AddScriptFile("xsell/nine.xml", "<r><xsell>" + games + "<centertext text1='Hello'/></xsell></r>");

    // Nine games: seven slots; the eighth and ninth are left out.
    luatest::DbgLines dbg;
    xsell->SetConfigFile("xsell/nine.xml");
    // Called through the Lua global, which has to reach this window. The file name must be set
    // before, as the setup reads it.
    world.Lua("SetupXSell()");
    EXPECT_EQ("Game 1 <u><font color=\"003cff\"><a id='xsellbutton1'>Get it</a></font></u>", Text("descrip1"));
    EXPECT_EQ("Game 2 <u><font color=\"ff0000\"><a id='xsellbutton2'>Get it</a></font></u>", Text("descrip2"));
    EXPECT_EQ("Game 3", Text("descrip3")) << "no link text, no link";
    EXPECT_NE(std::string::npos, Text("descrip4").find("color=\"00ff00\""));
    EXPECT_EQ("", Text("descrip8"));
    EXPECT_TRUE(Visible("descrip7"));
    EXPECT_FALSE(Visible("descrip8"));
    // Two games are too many, but the line is printed once, not once per game.
    EXPECT_EQ(1, dbg.Count("more than 7 games"));
    EXPECT_FALSE(Visible("gamesite")) << "no site link";
    EXPECT_EQ("Hello", Text("centertext1"));
    // The button was placed at (100, 200) with a size of 40 x 20. With that point as its centre it
    // reaches from 100 - 20 = 80 to 120 and from 200 - 10 = 190 to 210.
    EXPECT_EQ(TRect(80, 190, 120, 210), xsell->GetChildWindow("xsellbutton1", 1)->GetRect())
        << "the designed top-left corner becomes the centre";

    // Games are numbered from 1 here, so 7 is the last one shown. It is also the one call of the
    // four that may open something.
    world.Lua("LaunchGameLink(7) LaunchGameLink(2) LaunchGameLink(8) LaunchGameLink(-1)");
    EXPECT_EQ(std::vector<std::string>({"https://g/7"}), xsell->opened) << "ftp and entries outside 0..7 are refused";
}

TEST_F(XSellTest, AFewGamesHideTheOtherSlotsAndTheSiteLinkOpens)
{
    luatest::AddScriptFile("xsell/three.xml", "<r><xsell><gameinfo description='A' link='http://a'/>"
                                             "<gameinfo description='B' link='https://b'/><gameinfo description='C'/>"
                                             "<sitelink link='http://site'/></xsell></r>");
    xsell->SetConfigFile("xsell/three.xml");
    xsell->SetupXSell();
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(n <= 3, Visible(str::getFormatted("descrip%d", n).get_utf8())) << n;
        EXPECT_EQ(n <= 3, Visible(str::getFormatted("xsellbutton%d", n).get_utf8())) << n;
    }
    EXPECT_TRUE(Visible("gamesite"));
    // Number 0 stands for the site link, while 2 is the second game of the file.
    xsell->LaunchGameLink(0);
    xsell->LaunchGameLink(2);
    EXPECT_EQ(std::vector<std::string>({"http://site", "https://b"}), xsell->opened);

    // A missing file: every slot hidden, no crash.
    xsell->SetConfigFile("xsell/missing.xml");
    // The same window is set up again after a run that showed three slots and the site button, so
    // this also checks that the earlier result is taken back.
    xsell->SetupXSell();
    EXPECT_FALSE(Visible("descrip1"));
    EXPECT_FALSE(Visible("gamesite"));

    // The globals do nothing once the window is gone.
    dialog->OrphanChild(xsell);
    // The window is taken from its parent before it is deleted; otherwise the dialog would be left
    // holding a pointer to a deleted child.
    delete xsell;
    world.Lua("SetupXSell() LaunchGameLink(1)");
}

// The console is given two FakeText windows for output and input, which hang in the world's
// screen. Events go straight to HandleEvent, and its result tells whether the console took them.
struct ConsoleTest : ::testing::Test {
    WidgetWorld world;
    // Declared after world and so destroyed before it, while the script and windows it was given
    // still exist.
    TLuaConsole console;
    FakeText* output = new FakeText;
    FakeText* edit = new FakeText;
    ConsoleTest()
    {
        world.windows.screen->AdoptChild(output, true);
        world.windows.screen->AdoptChild(edit, true);
    }
    // The setting is static and outlives the fixture. It is put back to "0" so that a later test
    // does not start in cheat mode.
    ~ConsoleTest() override { TPlatform::SetConfig(TPlatform::kCheatMode, "0"); }
    // Also used for mouse events; the position is (0, 0) for all of them.
    static TEvent Key(uint32_t type, uint32_t value, uint32_t extra = 0)
    {
        return MakeTEvent(type, value, TPoint(0, 0), extra);
    }
};

TEST_F(ConsoleTest, WithoutCheatModeEveryEventIsDeclinedForTheWholeRun)
{
    TPlatform::SetConfig(TPlatform::kCheatMode, "0");
    console.SetWindows(output, edit, world.script);
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
    // The first event has already made the console read the setting, so turning cheat mode on now
    // changes nothing for this console.
    TPlatform::SetConfig(TPlatform::kCheatMode, "1");
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3))) << "read once";
    EXPECT_FALSE(console.IsShown());
}

TEST_F(ConsoleTest, InCheatModeWithoutWindowsNothingIsTouched)
{
    TPlatform::SetConfig(TPlatform::kCheatMode, "1");
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kCharEvent, TEvent::kEnter)));
    // One window of the two is not enough: without an input line the console still declines F4.
    console.SetWindows(output, nullptr, world.script);
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
}

TEST_F(ConsoleTest, F4TogglesAndEnterRunsTheTypedLine)
{
    TPlatform::SetConfig(TPlatform::kCheatMode, "1");
    console.SetWindows(output, edit, world.script);
    world.manager().SetFocus(nullptr);
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kMouseDownEvent, 0))) << "hidden: the mouse passes";
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3, 4))) << "extra bit 4 set";
    EXPECT_TRUE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
    EXPECT_TRUE(console.IsShown());
    EXPECT_TRUE(output->GetFlags() & TWindow::kVisible);
    EXPECT_TRUE(console.HandleEvent(Key(TEvent::kMouseMoveEvent, 0)));
    // Even while shown, the console declines an ordinary character and so leaves it to others;
    // Enter is the character it takes.
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kCharEvent, 'x')));

    edit->text = "answer = 6 * 7";
    EXPECT_TRUE(console.HandleEvent(Key(TEvent::kCharEvent, TEvent::kEnter)));
    EXPECT_EQ(42, world.Num("answer"));
    EXPECT_EQ("", edit->text);
    // A leading '=' prints the values of the expressions instead of running a statement. answer is
    // 42 from the line before, so this prints 43 and then the text, separated by a space.
    edit->text = "=answer + 1, '<b>'";
    console.HandleEvent(Key(TEvent::kCharEvent, TEvent::kEnter));
    // Typed lines are echoed, and the assignment adds no result of its own. The '<' gets a
    // backslash in both the echo and the result, which keeps it from being read as the start of a
    // tag.
    EXPECT_EQ("\nanswer = 6 * 7\n=answer + 1, '\\<b>'\n43 \\<b>", output->text) << "typed text shows as typed";

    EXPECT_TRUE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
    EXPECT_FALSE(output->GetFlags() & TWindow::kVisible);
    // After ShutDown the same key is declined, although cheat mode is still on.
    console.ShutDown();
    EXPECT_FALSE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
}

// Closed, the console gives the focus back to the window that had it; when
// a typed line destroyed that window (a screen reloaded), the focus goes to
// the top modal window and nothing touches the window that went.
TEST_F(ConsoleTest, ClosingGivesTheFocusBackOrToTheTopModalWhenItsWindowWent)
{
    TPlatform::SetConfig(TPlatform::kCheatMode, "1");
    console.SetWindows(output, edit, world.script);
    TWindowManager& manager = world.manager();
    TWindow* map = new TWindow;
    world.windows.screen->AdoptChild(map, true);
    const TEvent f4 = Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3);

    manager.SetFocus(map);
    EXPECT_TRUE(console.HandleEvent(f4));
    // Opening moves the focus to the input line, so the window that had it must be remembered
    // before that.
    EXPECT_EQ(edit, manager.GetFocus());
    EXPECT_TRUE(console.HandleEvent(f4));
    EXPECT_EQ(map, manager.GetFocus()) << "given back";

    manager.SetFocus(map);
    EXPECT_TRUE(console.HandleEvent(f4));
    // The window is destroyed while the console is shown and still remembers it. The saved pointer
    // has to become null at that point, or closing would give the focus to a deleted window.
    world.windows.screen->OrphanChild(map);
    manager.SafeDestroyWindow(map);
    manager.ClearDestroyedWindows();
    EXPECT_EQ(nullptr, console.GetData().mSavedFocus);
    EXPECT_TRUE(console.HandleEvent(f4));
    EXPECT_FALSE(console.IsShown());
    EXPECT_EQ(manager.GetTopModalWindow(), manager.GetFocus());

    // Shut down while shown, the console leaves no place watched.
    manager.SetFocus(edit);
    EXPECT_TRUE(console.HandleEvent(f4));
    // Here the console is shut down without being closed by F4 first, so ShutDown itself has to
    // clear the remembered window.
    console.ShutDown();
    EXPECT_EQ(nullptr, console.GetData().mSavedFocus);
}

TEST_F(ConsoleTest, OwnWindowsAreAHiddenOverlayWithTextAndInput)
{
    TPlatform::SetConfig(TPlatform::kCheatMode, "1");
    // SetWindows is not called in this test: the console makes its own frame, output text and
    // input line.
    ASSERT_TRUE(console.CreateWindows());
    ASSERT_TRUE(console.HasWindows());
    TWindow* frame = console.GetData().mFrame;
    EXPECT_FALSE(frame->GetFlags() & TWindow::kVisible);
    EXPECT_TRUE(console.HandleEvent(Key(TEvent::kKeyDownEvent, TEvent::kFnBase + 3)));
    EXPECT_TRUE(frame->GetFlags() & TWindow::kVisible);
    EXPECT_EQ(console.GetData().mEditLine, world.manager().GetFocus());
    // The Lua function p writes to the console's output and puts a space between its arguments,
    // hence "printed 7".
    world.Lua("p('printed', 7)");
    str text;
    text = TWindow::GetCast<TText>(console.GetData().mOutput)->GetText();
    // find gives -1 when the text does not occur. Other output may stand around it, so the whole
    // text is not compared.
    EXPECT_NE(-1, text.find("printed 7"));
    console.ShutDown();
}

} // namespace
