// The window manager: drawing the modal stack, clocks of pushed and popped
// dialogs, deferred destruction, messages and event routing.
#include "cv/event.h"
#include "cv/luamessage.h"
#include "cv/script.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ZI50;
using namespace luatest;

namespace {

TEST(WindowManager, OpaqueFullScreenDialogHidesTheStackBelow)
{
    WindowWorld world;
    CountingWindow* back = world.Add(world.screen, 0, 0, 100, 100);
    CountingModal* small = world.Push(100, 100, 200, 200);
    world.manager.DrawStack();
    EXPECT_EQ(1, world.screen->draws);
    EXPECT_EQ(1, back->draws);
    EXPECT_EQ(1, small->draws);

    // Opaque only through a child that covers it fully.
    // Each modal window is a child of the one below: this one covers the
    // screen from inside the small dialog.
    CountingModal* full = world.Push(-100, -100, 800, 600);
    CountingWindow* picture = world.Add(full, 0, 0, 800, 600);
    // The flag is set on the picture alone. As it covers all of full, full becomes opaque too. On
    // the screen that window starts at 100 - 100 = 0, so its 800 by 600 hides everything below.
    picture->SetFlag(TWindow::kOpaque, true);
    world.manager.DrawStack();
    EXPECT_EQ(1, world.screen->draws) << "hidden below the opaque dialog";
    EXPECT_EQ(1, back->draws);
    EXPECT_EQ(1, small->draws);
    EXPECT_EQ(1, full->draws);
    EXPECT_EQ(1, picture->draws);

    // With the top-modal mode on, the windows below are skipped even though nothing is opaque any
    // more. That separates this switch from the opacity rule: full goes to 2 draws while the
    // screen stays at 1.
    world.manager.SetTopModalOnly(true);
    picture->SetFlag(TWindow::kOpaque, false);
    world.manager.DrawStack();
    EXPECT_EQ(1, world.screen->draws);
    EXPECT_EQ(2, full->draws);
    world.manager.SetTopModalOnly(false);
    world.manager.DrawStack();
    EXPECT_EQ(2, world.screen->draws) << "no longer opaque: the stack shows again";
    EXPECT_EQ(2, small->draws);
}

TEST(WindowManager, PushAndPopPauseAndRestartClocks)
{
    // Set up before the world, so the manager and its clocks are created under the fake time.
    FakeTime time(1000);
    WindowWorld world;
    CountingModal* a = world.Push(0, 0, 100, 100, "a");
    time.Advance(100);
    EXPECT_EQ(100u, a->GetClock()->GetTime());
    // Pushing b stops a's clock at 100, and b's own clock starts from 0 at this moment.
    CountingModal* b = world.Push(0, 0, 50, 50, "b");
    time.Advance(500);
    EXPECT_EQ(100u, a->GetClock()->GetTime()) << "paused below b";
    EXPECT_EQ(500u, b->GetClock()->GetTime());
    world.manager.PopModal("b");
    // The 500 ms spent under b are not added later: a goes from 100 to 130, not to 630.
    time.Advance(30);
    EXPECT_EQ(130u, a->GetClock()->GetTime()) << "continues where it was paused";
    EXPECT_EQ(a, world.manager.GetTopModalWindow());
    EXPECT_EQ(a, world.manager.GetFocus());
}

TEST(WindowManager, PopModalByNameOrIdPopsEverythingAbove)
{
    WindowWorld world;
    CountingModal* a = world.Push(0, 0, 10, 10, "a");
    world.Push(0, 0, 10, 10, "b");
    // An unknown name must not pop anything. The stack still holds the screen, a and b.
    world.manager.PopModal("nothing");
    EXPECT_EQ(3u, world.manager.GetModalStack().size());
    // Popping a takes b with it, as b lies above. The screen alone remains.
    world.manager.PopModal(a->GetID());
    EXPECT_EQ(1u, world.manager.GetModalStack().size());
    EXPECT_EQ(world.screen, world.manager.GetTopModalWindow());
    // Reading a after the pop works because popped dialogs are destroyed in Update, which has not
    // run yet.
    EXPECT_EQ(8u, a->GetID().length_u());
}

TEST(WindowManager, DestroyedDialogIsFreedAfterTheFrameAndAnnouncedOnce)
{
    WindowWorld world;
    std::vector<std::string> log;
    world.manager.AddMessageListener(new MessageLog(&log));
    bool deleted = false;
    CountingModal* dialog = world.Push(0, 0, 10, 10, "dialog");
    dialog->deleted = &deleted;
    // The id is copied while the dialog exists, since the expected message is compared after the
    // dialog has been freed.
    str id = dialog->GetID();
    bool childDeleted = false;
    world.Add(dialog, 0, 0, 5, 5)->deleted = &childDeleted;

    world.manager.PopModal("dialog");
    EXPECT_FALSE(deleted) << "still usable for the rest of the frame";
    world.manager.Update(0.016f);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(childDeleted);
    // A second pass must neither free the dialog again nor announce it again. The log holds a
    // single message of kind 6 with the dialog's id.
    world.manager.Update(0.016f);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(std::string("6:") + id.get_utf8(), log[0]);

    DbgLines dbg;
    CountingWindow* w = world.Add(world.screen, 0, 0, 5, 5);
    // The window is taken out of the tree before it is handed over for destruction, so the screen
    // keeps no pointer to it.
    world.screen->OrphanChild(w);
    world.manager.SafeDestroyWindow(w);
    // The second request is reported and must not queue the window twice, or the following Update
    // would delete it twice.
    world.manager.SafeDestroyWindow(w);
    EXPECT_EQ(1, dbg.Count("Calling SafeDestroyWindow twice"));
    world.manager.Update(0.016f);
}

TEST(WindowManager, QueuedAndScriptHeldMessagesForgetDestroyedWindows)
{
    WindowWorld world;
    TScript script;
    lua_State* L = script.GetMainState();
    // Installed before a message is pushed, so the Lua side can treat it as a message object.
    cvLuaInstallMessageMetatable(L);
    CountingWindow* target = world.Add(world.screen, 0, 0, 5, 5);
    CountingWindow* child = world.Add(target, 0, 0, 1, 1);
    // A script keeps a message naming the child.
    cvLuaPushMessage(L, new TMessage(1000, "kept", child));
    // The global keeps the message alive in Lua while its window is destroyed.
    lua_setglobal(L, "gKept");
    // The second message waits in the manager's queue. The same window is thus named from two
    // places, and both must forget it.
    world.manager.PostWindowMessage(new TMessage(1001, "queued", child));

    world.screen->OrphanChild(target);
    // The parent alone is handed over. The child named by the messages goes with it, so clearing
    // has to cover the whole subtree.
    world.manager.SafeDestroyWindow(target);
    world.manager.Update(0.016f);   // the queued message goes to the focus window instead
    // Posting the kept message again after the window died reaches no freed memory.
    lua_getglobal(L, "gKept");
    // The wrapper takes the message that lua_getglobal has just put on top of the stack. Its
    // window now reads as null, so posting it again is like posting a message without a target.
    TLuaMessageWrapper* again = new TLuaMessageWrapper(L);
    EXPECT_EQ(nullptr, again->GetWindow());
    world.manager.PostWindowMessage(again);
    world.manager.DispatchMessages();
}

// A pointer kept outside the windows (a focus saved to give back later) is
// cleared when its window goes, also a child that goes with its parent; a
// place no longer watched is left alone.
TEST(WindowManager, WatchedWindowPointersForgetDestroyedWindows)
{
    WindowWorld world;
    CountingWindow* parent = world.Add(world.screen, 0, 0, 5, 5);
    CountingWindow* child = world.Add(parent, 0, 0, 1, 1);
    CountingWindow* other = world.Add(world.screen, 0, 0, 5, 5);
    TWindow* savedChild = child;
    TWindow* savedOther = other;
    TWindow* unwatched = parent;
    // What is registered is the address of the pointer, so the manager can write null into it. The
    // variable must stay alive for as long as it is watched.
    world.manager.WatchWindowPointer(&savedChild);
    world.manager.WatchWindowPointer(&savedOther);
    world.manager.WatchWindowPointer(&unwatched);
    // Unwatching before the destruction leaves this pointer with its old value, which is compared
    // further down but not followed.
    world.manager.UnwatchWindowPointer(&unwatched);

    world.screen->OrphanChild(parent);
    world.manager.SafeDestroyWindow(parent);
    EXPECT_EQ(child, savedChild) << "still usable for the rest of the frame";
    world.manager.Update(0.016f);
    EXPECT_EQ(nullptr, savedChild);
    EXPECT_EQ(other, savedOther);
    EXPECT_EQ(static_cast<TWindow*>(parent), unwatched) << "not watched: left as it was";
    // These locals go out of scope before the world does. They are unwatched first, so that
    // windows destroyed with the world do not lead to writes into variables that are gone.
    world.manager.UnwatchWindowPointer(&savedChild);
    world.manager.UnwatchWindowPointer(&savedOther);
}

TEST(WindowManager, UnhandledInputBecomesPressAnyKeyMessages)
{
    WindowWorld world;
    std::vector<std::string> log;
    world.manager.AddMessageListener(new MessageLog(&log));
    CountingWindow* w = world.Add(world.screen, 0, 0, 100, 100);

    // The window under the point does not take the mouse, so the release turns into a kind 4
    // message named "mouse:up".
    TEvent up(TEvent::kMouseUpEvent, 0, TPoint(10, 10), 0);
    world.manager.HandleEvent(&up);
    TEvent key(TEvent::kKeyDownEvent, 'x', TPoint(), 0);
    world.manager.SetFocus(nullptr);
    world.manager.HandleEvent(&key);
    ASSERT_EQ(1u, log.size()) << "no focus window: key-downs post nothing";
    EXPECT_EQ("4:mouse:up", log[0]);

    world.manager.SetFocus(w);
    world.manager.HandleEvent(&key);
    // A character key is reported as "raw:" and the character, a special key as "key:" and its
    // name. Both need a focus window, unlike the mouse message above.
    TEvent special(TEvent::kKeyDownEvent, TEvent::kUp, TPoint(), 0);
    world.manager.HandleEvent(&special);
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("4:raw:x", log[1]);
    EXPECT_EQ(std::string("4:key:") + TEvent::GetKeyName(TEvent::kUp).get_utf8(), log[2]);

    w->takeMouse = true;
    TEvent down(TEvent::kMouseDownEvent, 0, TPoint(10, 10), 0);
    world.manager.HandleEvent(&down);
    EXPECT_EQ(1, w->mouseDowns);
    // The press was taken by the window. Press and release together add one message, from 3 to 4.
    world.manager.HandleEvent(&up);
    EXPECT_EQ(4u, log.size());
}

// Counts the moves it gets and can change the set of listeners from inside the handler, which is
// the case the dispatch has to survive.
struct MoveCounter : CountingWindow {
    int served = 0;
    bool take = false;
    CountingWindow* unlisten = nullptr;
    bool OnMouseMove(const TPoint&) override
    {
        ++served;
        // Removes this window and another one while the manager is still walking its listeners.
        // With both gone, an index or iterator kept from before would skip a listener or reach a
        // removed one.
        if (unlisten) {
            SetMouseListen(false);
            unlisten->SetMouseListen(false);
        }
        return take;
    }
};

// The move is offered to first, which removes itself and second. The walk must then go on with
// third, without calling second or calling first again. As third takes the event, the ordinary
// routing to the frontmost window, blocker, does not happen.
TEST(WindowManager, ListenersRemovedDuringDispatchAreNeverServedTwiceOrAfterRemoval)
{
    WindowWorld world;
    // The first listener is at the back, so nothing lies below it; the third
    // takes the event, so routing ends there.
    MoveCounter* first = world.Add<MoveCounter>(world.screen, 0, 0, 100, 100);
    MoveCounter* second = world.Add<MoveCounter>(world.screen, 0, 0, 100, 100);
    MoveCounter* third = world.Add<MoveCounter>(world.screen, 0, 0, 100, 100);
    MoveCounter* blocker = world.Add<MoveCounter>(world.screen, 0, 0, 100, 100);
    third->take = true;
    first->unlisten = second;
    first->SetMouseListen(true);
    second->SetMouseListen(true);
    third->SetMouseListen(true);
    TEvent move(TEvent::kMouseMoveEvent, 0, TPoint(5, 5), 0);
    world.manager.HandleEvent(&move);
    EXPECT_EQ(1, first->served);
    EXPECT_EQ(0, second->served);
    EXPECT_EQ(1, third->served);
    EXPECT_EQ(0, blocker->served) << "a listener that takes the event ends its routing";

    // A listener away from the point gets leave first, then the event.
    TEvent far(TEvent::kMouseMoveEvent, 0, TPoint(500, 500), 0);
    // The point lies outside third's 100 by 100 area. As a listener it still gets the move,
    // bringing its count to 2, and its one leave tells it that the mouse has gone.
    world.manager.HandleEvent(&far);
    EXPECT_EQ(1, third->leaves);
    EXPECT_EQ(2, third->served);
    EXPECT_EQ(0, blocker->served);
}

} // namespace
