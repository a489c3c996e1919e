// Buttons: layers per pointer state and kind, clicks and their messages,
// radio groups, click masks, close buttons, commands that end their dialog,
// and the one-touch-at-a-time lock of the touch handlers.
#include "cv/button.h"
#include "cv/message.h"
#include "cv/windowmanager.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

// Members are built in declaration order, so world must stay above dialog, whose initializer
// pushes a modal onto it. The tests call the button's handlers directly and then read its state,
// its visible layer and the queued messages.
struct ButtonTest : ::testing::Test {
    WidgetWorld world;
    luatest::CountingModal* dialog = world.windows.Push(100, 50, 400, 300, "dialog");

    // A button of the kind with one marker child per layer.
    TButton* Make(int kind, int x = 10, int y = 10, const char* name = "b", TWindow* parent = nullptr)
    {
        // AdoptChild hands the button to its parent, so a test deletes it only after orphaning it.
        TButton* b = new TButton;
        b->SetName(name);
        b->SetKind(kind);
        (parent ? parent : dialog)->AdoptChild(b, true);
        b->SetWindowPos(x, y);
        b->SetWindowSize(40, 20);
        for (int layer = 0; layer < 4; ++layer) {
            // A child adopted now lands in the current layer, so marker "image2" sits in layer 2.
            // That lets Shown tell which layer is visible from the marker names alone.
            b->SetCurrentLayer(layer);
            TWindow* marker = new TWindow;
            marker->SetName(str::getFormatted("image%d", layer));
            b->AdoptChild(marker, true);
        }
        b->SetCurrentLayer(TLayeredWindow::kAllLayers);
        // The state is set once all four markers exist, so that each test starts with the look of
        // the normal state already applied to them.
        b->SetState(TButton::kNormal);
        return b;
    }
    static int Shown(TButton* b)
    {
        // The result is -1 if no marker is visible, the layer number if exactly one is, and 99 if
        // several are. With layers 1 and 2 visible, shown becomes 1 and then 99, so overlapping
        // layers fail every comparison. The markers are dereferenced unchecked, so the button must
        // come from Make.
        int shown = -1;
        for (int layer = 0; layer < 4; ++layer)
            if (b->GetChildWindow(str::getFormatted("image%d", layer), 1)->GetFlags() & TWindow::kVisible)
                shown = shown == -1 ? layer : 99;
        return shown;
    }
    // Points are in the button's own client coordinates. No move comes first, so the press starts
    // from whatever state the button is in. The default point lies inside the 40 x 20 area.
    void Click(TButton* b, TPoint down = TPoint(5, 5), TPoint up = TPoint(5, 5))
    {
        b->OnMouseDown(down);
        b->OnMouseUp(up);
    }
    // Taking the messages empties the queue, so each check sees only what was posted since the
    // previous one. An entry reads as type, colon, sender name: "3:b" is the click of button b.
    std::vector<std::string> Messages() { return world.TakeQueued(); }
};

TEST_F(ButtonTest, PushButtonShowsALayerPerPointerStateAndReportsClicks)
{
    // A push button uses layer 0 for normal, 1 for pressed and 2 for hover.
    TButton* b = Make(TButton::kPush);
    EXPECT_EQ(0, Shown(b));
    b->OnMouseMove(TPoint(5, 5));
    EXPECT_EQ(TButton::kHover, b->GetMouseState());
    EXPECT_EQ(2, Shown(b));
    b->OnMouseDown(TPoint(5, 5));
    EXPECT_EQ(1, Shown(b));
    // The button listens to the mouse through its dialog while it is pressed, and has stopped by
    // the time the pointer has left.
    EXPECT_TRUE(dialog->IsMouseListener(b));
    b->OnMouseUp(TPoint(5, 5));
    EXPECT_EQ(2, Shown(b)) << "after the click the pointer hovers";
    EXPECT_EQ(std::vector<std::string>({"3:b"}), Messages());
    b->OnMouseLeave();
    EXPECT_EQ(0, Shown(b));
    EXPECT_FALSE(dialog->IsMouseListener(b));

    // Pressed, then released outside: no click, back to normal.
    b->OnMouseDown(TPoint(5, 5));
    b->OnMouseUp(TPoint(60, 5));
    EXPECT_EQ(TButton::kNormal, b->GetMouseState());
    EXPECT_TRUE(Messages().empty());
    // A release while merely hovering does not press.
    b->OnMouseMove(TPoint(5, 5));
    b->OnMouseUp(TPoint(5, 5));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ButtonTest, ToggleAndRadioButtonsShowTheirOnState)
{
    // A toggle uses layers 0 and 1 for off and on, and 2 and 3 for the same two states while
    // hovered. A press previews the result: a button that is on shows layer 0 until the release,
    // which then turns it off.
    TButton* t = Make(TButton::kToggle);
    Click(t);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(3, Shown(t)) << "on and hovered";
    t->OnMouseLeave();
    EXPECT_EQ(1, Shown(t));
    t->OnMouseDown(TPoint(5, 5));
    EXPECT_EQ(0, Shown(t)) << "while pressed the opposite look";
    t->OnMouseUp(TPoint(5, 5));
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(2, Shown(t));
}

TEST_F(ButtonTest, RadioGroupKeepsOneChoiceAndEndsAtTheNextGroup)
{
    TButton* r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = Make(TButton::kRadio, 10, 10 + 30 * i, i == 0 ? "r0" : i == 1 ? "r1" : i == 2 ? "r2" : "r3");
    // A group runs from a flagged button up to the next flagged one, so r0, r1 and r2 belong
    // together and r3 starts another group.
    r[0]->SetFlag(TWindow::kBeginGroup, true);
    r[3]->SetFlag(TWindow::kBeginGroup, true);
    r[0]->SetOn(true);
    r[1]->SetOn(true);
    r[3]->SetOn(true);
    Click(r[2]);
    EXPECT_FALSE(r[0]->IsOn());
    EXPECT_FALSE(r[1]->IsOn());
    EXPECT_TRUE(r[2]->IsOn());
    EXPECT_TRUE(r[3]->IsOn()) << "the next group is not touched";
    Click(r[2]);
    EXPECT_TRUE(r[2]->IsOn()) << "a radio button is not turned off by its own click";

    // Without a group start before it, nothing else is turned off.
    TWindow* other = new TWindow;
    // The separate parent keeps the group flags of r0 and r3 from applying to the two buttons
    // below.
    dialog->AdoptChild(other, true);
    TButton* a = Make(TButton::kRadio, 0, 0, "a", other);
    TButton* b = Make(TButton::kRadio, 0, 30, "b", other);
    a->SetOn(true);
    b->SetOn(true);
    EXPECT_TRUE(a->IsOn());
}

TEST_F(ButtonTest, ClickMaskRefusesDarkPixels)
{
    // A pixel accepts the click when at least one colour channel is above 0x13. Thus 0xff131313 is
    // refused, while 0x14 in red, green or blue alone is enough. Full alpha does not help a dark
    // pixel.
    struct Case { uint32_t pixel; bool clicks; } cases[] = {
        {0xff131313u, false}, {0xff141313u, true}, {0xff131413u, true}, {0xff131314u, true}, {0x00000000u, false}};
    for (const Case& c : cases) {
        TButton* b = Make(TButton::kPush);
        auto mask = std::make_shared<MemTexture>(4, 2, 0xffffffffu);
        // The mask is stretched over the button: point (35, 15) maps to column 35 * 4 / 40 = 3 and
        // row 15 * 2 / 20 = 1, the one cell that varies between cases.
        mask->Set(3, 1, c.pixel);
        b->SetClickMask(mask);
        ASSERT_EQ(4, b->GetClickMaskWidth());
        // The button is 40 x 20: mask cell (3, 1) covers x 30..39, y 10..19.
        Click(b, TPoint(35, 15), TPoint(35, 15));
        EXPECT_EQ(c.clicks ? 1u : 0u, Messages().size()) << std::hex << c.pixel;
        if (!c.clicks) {
            // A refused press never begins, so the button does not even change to its hover look.
            EXPECT_EQ(TButton::kNormal, b->GetMouseState());
        }
        Click(b, TPoint(5, 5), TPoint(5, 5));
        EXPECT_EQ(1u, Messages().size()) << "a light pixel is inside";
        // The button leaves its parent before it is deleted, so the dialog keeps no pointer to it
        // and the next case can reuse the name "b".
        dialog->OrphanChild(b);
        delete b;
    }
}

TEST_F(ButtonTest, CloseButtonPostsCloseForItsDialogAndSetsTheReturnValue)
{
    TButton* b = Make(TButton::kPush, 10, 10, "okay");
    b->SetFlag(TWindow::kCloseButton, true);
    std::string id = dialog->GetID().get_utf8();
    Click(b);
    // The return value is checked before any message is delivered, because the click itself stores
    // the button's name there.
    EXPECT_EQ("okay", world.Str("gReturnValue"));
    // The dialog closes on the first message; the click goes nowhere.
    world.Pump();
    world.manager().Update(0.016f);
    EXPECT_EQ(world.windows.screen, world.manager().GetTopModalWindow());
}

TEST_F(ButtonTest, CommandThatEndsItsDialogSuppressesTheClickMessage)
{
    // This command pops the dialog from inside the click, so the button has to notice on return
    // that its dialog is no longer open.
    struct PopDialog : TButton::Action {
        int runs = 0;
        void DoAction(TButton* b) override
        {
            ++runs;
            TWindowManager::GetInstance()->PopModal(b->FindParentModal()->GetID());
        }
    };
    // A toggle reveals whether click handling went on after the command, since an ordinary click
    // would have left it on.
    TButton* b = Make(TButton::kToggle);
    PopDialog* action = new PopDialog;
    b->SetCommand(action);
    Click(b);
    // Both the action and the button are read after the pop, so the test depends on a popped
    // dialog's windows outliving the click.
    EXPECT_EQ(1, action->runs);
    EXPECT_FALSE(b->IsOn()) << "a button whose dialog is gone is not toggled";
    EXPECT_EQ(TButton::kNormal, b->GetMouseState());
    EXPECT_TRUE(Messages().empty());

    // The same with sendToParent: the click still goes to the parent.
    TModalWindow* second = world.windows.Push(0, 0, 100, 100, "second");
    TButton* c = new TButton;
    c->SetName("c");
    second->AdoptChild(c, true);
    c->SetWindowSize(20, 20);
    c->SetFlag(TWindow::kSendToParent, true);
    c->SetCommand(new PopDialog);
    Click(c);
    EXPECT_EQ(std::vector<std::string>({"3:c"}), Messages());
}

TEST_F(ButtonTest, OneTouchHandlerAtATimeTracksATouch)
{
    TButton* a = Make(TButton::kPush, 10, 10, "a");
    TButton* b = Make(TButton::kPush, 60, 10, "b");
    // Screen positions: the dialog is at 100, 50.
    TTouch onA;
    onA.mIdentity = 1;
    // Less the dialog's 100, 50 and the button's 10, 10, the touch at 115, 65 falls on client
    // point (5, 5). For b, 165 - 100 - 60 also gives 5.
    onA.mX = 115;
    onA.mY = 65;
    TTouch onB = onA;
    onB.mIdentity = 2;
    onB.mX = 165;
    // A successful capture presses the button and takes the lock that all button touch handlers
    // share.
    EXPECT_TRUE(a->GetTouchHandler()->TryCapture(onA));
    EXPECT_EQ(TButton::kPressed, a->GetMouseState());
    EXPECT_FALSE(b->GetTouchHandler()->TryCapture(onB)) << "another button is tracking a touch";
    onA.mPhase = TEvent::kTouchEnded;
    a->GetTouchHandler()->HandleCaptured(onA);
    EXPECT_EQ(std::vector<std::string>({"3:a"}), Messages());
    // The lock is static and outlives the buttons, so one left set would make every later capture
    // fail, even in other tests.
    EXPECT_FALSE(TButton::TButtonTouchHandler::mGlobalLock);
    EXPECT_TRUE(b->GetTouchHandler()->TryCapture(onB));
    onB.mPhase = TEvent::kTouchCancelled;
    b->GetTouchHandler()->HandleCaptured(onB);
    EXPECT_TRUE(Messages().empty()) << "a cancelled touch does not click";
    EXPECT_FALSE(TButton::TButtonTouchHandler::mGlobalLock);

    // Outside the button, or on a disabled one: not taken.
    onB.mPhase = TEvent::kTouchBegan;
    // Client x is now 400 - 100 - 60 = 240, far beyond the width of 40.
    onB.mX = 400;
    EXPECT_FALSE(b->GetTouchHandler()->TryCapture(onB));
    // The touch is moved back inside, so that only the cleared enabled flag can explain the
    // refusal.
    onB.mX = 165;
    b->SetFlag(TWindow::kEnabled, false);
    EXPECT_FALSE(b->GetTouchHandler()->TryCapture(onB));
}

TEST_F(ButtonTest, ScriptButtonFromStyleGetsImagesFlagsAndCommand)
{
    world.AddTexture("btn/n", 60, 30);
    world.AddTexture("btn/p", 60, 30);
    world.AddTexture("btn/h", 64, 32);
    luatest::AddScriptFile("dialogs/onebutton.lua",
        "MakeDialog{ Button{ name = 'go', x = 5, y = 6, graphics = { 'btn/n', 'btn/p', 'btn/h' },"
        " default = true, close = true, on = true, type = kPush,"
        " command = function() hits = (hits or 0) + 1 end } }");
    luatest::AddScriptFile("scripts/onebutton.lua",
        "return function() result = DoModal('dialogs/onebutton.lua') end");
    // RunScript returns while the script is still waiting in DoModal, which is why the open dialog
    // can be inspected and clicked here.
    ASSERT_TRUE(world.script->RunScript("scripts/onebutton.lua"));
    TModalWindow* top = world.manager().GetTopModalWindow();
    TButton* go = TWindow::GetCast<TButton>(top->GetChildWindow("go", -1));
    ASSERT_TRUE(go);
    // The largest picture is 64 x 32, so the right edge is 5 + 64 = 69 and the bottom edge 6 + 32
    // = 38.
    EXPECT_EQ(TRect(5, 6, 69, 38), go->GetRect()) << "fitted to its largest picture";
    EXPECT_TRUE(go->GetFlags() & TWindow::kDefaultButton);
    EXPECT_TRUE(go->GetFlags() & TWindow::kCloseButton);
    EXPECT_TRUE(go->IsOn());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(go->GetChildWindow(str::getFormatted("image%d", i), 1));
    EXPECT_FALSE(go->GetChildWindow("image3", 1)) << "a push button has three pictures";
    // The style also sets on = true, yet layer 0 is showing: the on state does not change the
    // picture of a push button.
    EXPECT_TRUE(go->GetChildWindow("image0", 1)->GetFlags() & TWindow::kVisible);
    EXPECT_FALSE(go->GetChildWindow("image1", 1)->GetFlags() & TWindow::kVisible);

    go->OnMouseDown(TPoint(1, 1));
    go->OnMouseUp(TPoint(1, 1));
    // The waiting script continues only as the manager updates, so these frames are needed before
    // DoModal can return and set result.
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    // The command counts up from nil, so running it twice would give 2 and fail here.
    EXPECT_EQ(1, world.Num("hits"));
    EXPECT_EQ("go", world.Str("result")) << "DoModal returns the closing button's name";
}

} // namespace
