// The window tree: hit testing and depth order, enabled rules, flags,
// layered windows, modal hotkeys and the Enter/Escape keys.
#include "cv/event.h"
#include "cv/layeredwindow.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace luatest;

namespace {

// Window a covers 10 to 110 and b covers 50 to 150 on both axes. So (60, 60) lies in both, and
// (140, 140) in b alone.
TEST(WindowTree, FrontChildIsHitAndDepthChangesTheOrder)
{
    WindowWorld world;
    CountingWindow* a = world.Add(world.screen, 10, 10, 100, 100);
    CountingWindow* b = world.Add(world.screen, 50, 50, 100, 100);
    EXPECT_EQ(b, world.screen->ChildWindowFromPoint(TPoint(60, 60), -1));
    // The later child starts in front. Sending b to the bottom changes who wins in the overlap,
    // but b is still found where a does not cover it.
    b->SetWindowDepth(TWindow::kBottom);
    EXPECT_EQ(a, world.screen->ChildWindowFromPoint(TPoint(60, 60), -1));
    EXPECT_EQ(b, world.screen->ChildWindowFromPoint(TPoint(140, 140), -1));

    // This child lies at 10 to 20 on the screen, inside a. The hit test goes down into a and
    // returns the innermost window.
    CountingWindow* inner = world.Add(a, 0, 0, 10, 10);
    EXPECT_EQ(inner, world.screen->ChildWindowFromPoint(TPoint(15, 15), -1));
    a->SetFlag(TWindow::kEnabled, false);
    EXPECT_EQ(b, world.screen->ChildWindowFromPoint(TPoint(60, 60), -1)) << "a disabled subtree is passed over";
    // At (15, 15) there is nothing but a and its child. With a disabled neither can be hit,
    // although the child itself is still enabled, so the screen is the answer.
    EXPECT_EQ(world.screen, world.screen->ChildWindowFromPoint(TPoint(15, 15), -1));

    // The child would cover 300 to 320, but its parent has no width. A point that is not inside
    // the parent does not reach the children, even those sticking out of it.
    CountingWindow* empty = world.Add(world.screen, 300, 300, 0, 50);
    world.Add(empty, 0, 0, 20, 20);
    EXPECT_EQ(world.screen, world.screen->ChildWindowFromPoint(TPoint(305, 305), -1));
}

TEST(WindowTree, UnchangeableFlagsAndEnabledRules)
{
    WindowWorld world;
    CountingWindow* w = world.Add(world.screen, 0, 0, 10, 10);
    DbgLines dbg;
    // One call asks for a flag that can't be changed and one that can. The first is dropped and
    // its bit reported in the log, the second still takes effect.
    w->SetFlags(w->GetFlags() | TWindow::kModalRoot | TWindow::kCloseButton);
    EXPECT_EQ(1, dbg.Count("will ignore your attempt to change these unchangeable flags: 00000001"));
    EXPECT_FALSE(w->GetFlags() & TWindow::kModalRoot);
    EXPECT_TRUE(w->GetFlags() & TWindow::kCloseButton);
    EXPECT_TRUE(w->IsEnabled());

    // Without a parent the window has no modal root above it, so the full check fails while the
    // simple one, which does not ask for a modal tree, passes.
    TWindow loose;
    EXPECT_FALSE(loose.IsEnabled()) << "outside a modal tree";
    EXPECT_TRUE(loose.IsEnabledSimple());

    // Disabling a window with listeners inside sends each one leave.
    CountingWindow* listener = world.Add(w, 0, 0, 5, 5);
    listener->SetMouseListen(true);
    // Hiding the ancestor is enough to send the listener its leave. Disabling the hidden window
    // afterwards must not send another, so the count stays at 1.
    w->SetFlag(TWindow::kVisible, false);
    EXPECT_EQ(1, listener->leaves);
    w->SetFlag(TWindow::kEnabled, false);
    EXPECT_EQ(1, listener->leaves);
}

// A child joins the layer that is current when it is adopted. Here a joins before any layer is
// set, b joins layer 1, and the last one joins while kAllLayers is current, which puts it in every
// layer.
TEST(WindowTree, LayersShowOneGroupOfChildren)
{
    WindowWorld world;
    TLayeredWindow* layered = new TLayeredWindow(4);
    world.screen->AdoptChild(layered, true);
    TWindow* a = new TWindow;
    layered->AdoptChild(a, true);
    layered->SetCurrentLayer(1);
    TWindow* b = new TWindow;
    layered->AdoptChild(b, true);
    layered->SetCurrentLayer(TLayeredWindow::kAllLayers);
    TWindow* all = new TWindow;
    layered->AdoptChild(all, true);

    auto visible = [](TWindow* w) { return (w->GetFlags() & TWindow::kVisible) != 0; };
    layered->SetCurrentLayer(1);
    EXPECT_FALSE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_TRUE(visible(all));
    // Choosing kAllLayers does not show every child: b from layer 1 is hidden again, while a and
    // the window in all layers are visible.
    layered->SetCurrentLayer(TLayeredWindow::kAllLayers);
    EXPECT_TRUE(visible(a));
    EXPECT_FALSE(visible(b));
    EXPECT_TRUE(visible(all));

    layered->OrphanChild(all);
    // The orphan was listed in all four layers. An entry left in one of them would point at freed
    // memory after the delete below.
    for (unsigned i = 0; i < 4; ++i)
        for (TWindow* w : layered->GetLayer(i))
            EXPECT_NE(all, w);
    // Once orphaned, the window no longer goes with the layered window, so the test frees it.
    delete all;
}

TEST(ModalWindow, HotkeysAreNormalisedAndPressNamedButtons)
{
    // Normal form puts modifiers in lower case in the order ctrl, shift, alt, shortens control to
    // ctrl, and writes a single letter in upper case but a named key in lower case. Both adding
    // and looking up depend on one spelling per key.
    struct Case { const char* key; const char* want; } cases[] = {
        {"Ctrl-a", "ctrl-A"}, {"alt-shift-x", "shift-alt-X"}, {"F1", "f1"}, {"@s", "@S"}, {"a", "A"},
        {"control-Tab", "ctrl-tab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, std::string(TModalWindow::NormalizeKeyString(c.key).get_utf8())) << c.key;

    WindowWorld world;
    CountingModal* dialog = world.Push(0, 0, 200, 200, "dialog");
    FakeButton* save = world.Add<FakeButton>(dialog, 0, 0, 10, 10);
    save->SetName("save");
    dialog->AddHotkey("Ctrl-S", "save");
    dialog->AddHotkey("@k", "save");

    // This flag is global and outlives the test, so it is set to a known state before and after
    // use.
    gIgnoreNextChar = false;
    // The lower-case 's' with modifier 0x2 matches the hotkey added as "Ctrl-S". It also arms the
    // flag that swallows the character event following the key press.
    EXPECT_TRUE(dialog->OnKeyDown('s', 0x2));
    EXPECT_EQ(1, save->presses);
    TEvent ch(TEvent::kCharEvent, 's', TPoint(), 0);
    EXPECT_TRUE(dialog->HandleEvent(&ch, false)) << "the character after a hotkey is swallowed";
    EXPECT_FALSE(gIgnoreNextChar);

    // "@k" was stored as "@K". The pressed key is not normalised for this kind of hotkey, so 'K'
    // matches and 'k' does not.
    EXPECT_TRUE(dialog->OnKeyDown('K', 0));
    EXPECT_FALSE(dialog->OnKeyDown('k', 0)) << "@ hotkeys match the key name as given";
    EXPECT_EQ(2, save->presses);
    // An empty button name removes the hotkey. The key is normalised here too, so the other
    // spelling finds the same entry.
    dialog->AddHotkey("ctrl-s", "");
    EXPECT_FALSE(dialog->OnKeyDown('s', 0x2));
    gIgnoreNextChar = false;
}

TEST(ModalWindow, EnterAndEscapeUseTheDefaultAndCancelButtons)
{
    WindowWorld world;
    std::vector<std::string> log;
    CountingModal* dialog = world.Push(0, 0, 200, 200, "dialog");
    CountingWindow* focus = world.Add(dialog, 0, 0, 10, 10);
    world.manager.SetFocus(focus);

    // No button has the default flag yet, so Enter goes to the focus window as a message of kind 2
    // with an empty name.
    EXPECT_TRUE(dialog->OnChar(str((int)TEvent::kEnter)));
    ASSERT_EQ(1u, focus->messages.size());
    EXPECT_EQ("2:", focus->messages[0]);

    // The default and cancel buttons are searched through the whole subtree, not just among direct
    // children: two of the three buttons sit inside this group.
    TWindow* group = world.Add(dialog, 0, 0, 50, 50);
    FakeButton* first = world.Add<FakeButton>(dialog, 0, 0, 10, 10);
    FakeButton* cancel = world.Add<FakeButton>(group, 20, 0, 10, 10);
    FakeButton* later = world.Add<FakeButton>(group, 0, 0, 10, 10);
    first->SetFlag(TWindow::kDefaultButton, true);
    later->SetFlag(TWindow::kDefaultButton, true);
    cancel->SetFlag(TWindow::kCancelButton, true);
    later->commandResult = true;
    cancel->commandResult = true;
    EXPECT_TRUE(dialog->OnChar(str((int)TEvent::kEnter)));
    EXPECT_EQ(1, later->commands) << "the default found later in the walk wins";
    EXPECT_EQ(0, first->commands);
    EXPECT_TRUE(dialog->OnChar(str((int)TEvent::kEscape)));
    EXPECT_EQ(1, cancel->commands);
    // An ordinary character is not handled by the dialog. The focus window still has its one
    // message from the start, so neither the button commands nor this character sent it another.
    EXPECT_FALSE(dialog->OnChar(str("x")));
    EXPECT_EQ(1u, focus->messages.size());
}

// The dialog's opaque flag is derived from its children, so it has to be worked out again whenever
// a child's flag or size changes or the child leaves. A stale flag would hide windows that should
// be drawn.
TEST(ModalWindow, OpaqueFlagFollowsCoveringChildren)
{
    WindowWorld world;
    CountingModal* dialog = world.Push(0, 0, 800, 600);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kOpaque);
    CountingWindow* cover = world.Add(dialog, 0, 0, 800, 600);
    cover->SetFlag(TWindow::kOpaque, true);
    EXPECT_TRUE(dialog->GetFlags() & TWindow::kOpaque);
    // At 400 of 800 pixels the child leaves half of the dialog uncovered, so the dialog may not
    // count as opaque.
    cover->SetWindowSize(400, 600);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kOpaque);
    cover->SetWindowSize(800, 600);
    EXPECT_TRUE(dialog->GetFlags() & TWindow::kOpaque);
    dialog->OrphanChild(cover);
    EXPECT_FALSE(dialog->GetFlags() & TWindow::kOpaque);
    delete cover;
}

} // namespace
