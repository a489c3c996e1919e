// A whole dialog made by the screen library and driven only by mouse and
// character events given to the window manager, as the host gives them:
// radio groups keep one choice, toggles flip, links press their button,
// the slider and the text edit report their changes, and the close button
// ends DoModal with its name.
#include "cv/button.h"
#include "cv/event.h"
#include "cv/slider.h"
#include "cv/textedit.h"
#include "cv/windowmanager.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

struct DialogInputTest : ::testing::Test {
    WidgetWorld world;
    TModalWindow* top = nullptr;

    template <class T> T* Child(const char* name)
    {
        return TWindow::GetCast<T>(top->GetChildWindow(str(name), -1));
    }
    void Send(uint32_t type, const TPoint& screenPoint, uint32_t value = 0)
    {
        TEvent e = MakeTEvent(type, value, screenPoint, 0);
        world.manager().HandleEvent(&e);
    }
    // The screen point of a window's client point.
    static TPoint At(TWindow* w, int x, int y)
    {
        TPoint p(x, y);
        w->ClientToScreen(&p);
        return p;
    }
    void Click(const TPoint& p)
    {
        Send(TEvent::kMouseDownEvent, p);
        Send(TEvent::kMouseUpEvent, p);
    }
    void ClickCentre(TWindow* w)
    {
        Click(At(w, (int)w->GetWindowWidth() / 2, (int)w->GetWindowHeight() / 2));
    }
};

TEST_F(DialogInputTest, EveryWidgetAnswersInputAndTheCloseButtonEndsTheModalLoop)
{
    world.AddTexture("thumb", 20, 16);
    luatest::AddScriptFile("dialogs/all.lua",
        "MakeDialog{ Window{ name = 'body', x = 20, y = 30, w = 400, h = 300,"
        " Button{ name = 'push', x = 10, y = 10, w = 60, h = 30, type = kPush },"
        " Button{ name = 'toggle', x = 80, y = 10, w = 60, h = 30, type = kToggle },"
        " Button{ name = 'r1', x = 10, y = 50, w = 40, h = 20, type = kRadio, beginGroup = true, on = true },"
        " Button{ name = 'r2', x = 60, y = 50, w = 40, h = 20, type = kRadio },"
        " Button{ name = 'r3', x = 110, y = 50, w = 40, h = 20, type = kRadio },"
        " Text{ name = 'text', x = 10, y = 80, w = 300, h = 30, label = \"go <a id='push'>there</a> now\" },"
        " TextEdit{ name = 'edit', x = 10, y = 120, w = 200, h = 24 },"
        " Slider{ name = 'slider', x = 10, y = 160, w = 200, h = 20, sliderimage = 'thumb' },"
        " Button{ name = 'close', x = 300, y = 250, w = 60, h = 30, close = true } } }");
    // The screen logs every message its modal loop takes.
    luatest::AddScriptFile("scripts/all.lua",
        "return function() log = {} local wait = WaitForMessage "
        "WaitForMessage = function(...) local m = wait(...) "
        "if m then log[#log + 1] = m.type .. ':' .. m.name end return m end "
        "result = DoModal('dialogs/all.lua') end");
    ASSERT_TRUE(world.script->RunScript("scripts/all.lua"));
    top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top);
    TButton* push = Child<TButton>("push");
    TButton* toggle = Child<TButton>("toggle");
    TButton* radios[3] = {Child<TButton>("r1"), Child<TButton>("r2"), Child<TButton>("r3")};
    TText* text = Child<TText>("text");
    TTextEdit* edit = Child<TTextEdit>("edit");
    TSlider* slider = Child<TSlider>("slider");
    TButton* close = Child<TButton>("close");
    ASSERT_TRUE(push && toggle && radios[0] && radios[1] && radios[2] && text && edit && slider && close);
    world.TakeLog();

    ClickCentre(push);
    EXPECT_EQ(std::vector<std::string>({"3:push"}), world.TakeLog());

    ClickCentre(toggle);
    EXPECT_TRUE(toggle->IsOn());
    ClickCentre(toggle);
    EXPECT_FALSE(toggle->IsOn());
    world.TakeLog();

    // The radio group keeps exactly one choice.
    for (int pick : {1, 2, 0, 2}) {
        ClickCentre(radios[pick]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == pick, radios[i]->IsOn()) << "picked r" << pick + 1 << ", r" << i + 1;
    }
    world.TakeLog();

    // The link presses the button it names.
    ASSERT_TRUE(text->GetGraphic());
    TPoint onLink(-1, -1);
    for (int y = 0; y < (int)text->GetWindowHeight() && onLink.x < 0; ++y)
        for (int x = 0; x < (int)text->GetWindowWidth(); ++x)
            if (text->GetGraphic()->Pick(TPoint(x, y)) == str("push")) {
                onLink = TPoint(x, y);
                break;
            }
    ASSERT_GE(onLink.x, 0) << "the link is laid out";
    Click(At(text, onLink.x, onLink.y));
    EXPECT_EQ(std::vector<std::string>({"3:push"}), world.TakeLog());
    Click(At(text, 1, 1));
    EXPECT_EQ(std::vector<std::string>({"4:mouse:up"}), world.TakeLog())
        << "beside the link nothing is pressed: the release is an unhandled click";

    // A click gives the edit the focus; each typed character reports a change.
    ClickCentre(edit);
    EXPECT_EQ(edit, world.manager().GetFocus());
    world.TakeLog();
    for (char c : std::string("ab"))
        Send(TEvent::kCharEvent, TPoint(0, 0), (uint32_t)c);
    EXPECT_EQ("ab", edit->GetText().std_str());
    EXPECT_EQ(std::vector<std::string>({"7:edit", "7:edit"}), world.TakeLog());

    // Dragging the thumb moves the value and reports each step, then the release.
    TWindow* thumb = slider->GetThumb();
    ASSERT_TRUE(thumb);
    const TPoint grab = At(slider, thumb->GetRect().left + 2, 5);
    Send(TEvent::kMouseDownEvent, grab);
    Send(TEvent::kMouseMoveEvent, TPoint(grab.x + 90, grab.y));
    EXPECT_FLOAT_EQ(0.5f, slider->GetValue()) << "90 of 180 pixels of travel";
    Send(TEvent::kMouseMoveEvent, TPoint(grab.x + 500, grab.y + 40));
    EXPECT_FLOAT_EQ(1.0f, slider->GetValue()) << "the drag follows the mouse outside the slider";
    Send(TEvent::kMouseUpEvent, TPoint(grab.x + 500, grab.y + 40));
    EXPECT_EQ(std::vector<std::string>({"9:slider", "9:slider", "10:slider"}), world.TakeLog());

    ClickCentre(close);
    for (int i = 0; i < 3; ++i)
        world.manager().Update(0.016f);
    EXPECT_EQ("close", world.Str("result")) << "DoModal returns the closing button's name";
    EXPECT_NE(top, world.manager().GetTopModalWindow()) << "the dialog is gone";
}

} // namespace
