// Sliders: orientation from the style, clamping, dragging, page requests,
// rail piece lengths and the messages to the parent.
#include "cv/message.h"
#include "cv/slider.h"
#include "widget_fixtures.h"
#include <gtest/gtest.h>

using namespace ZI50;
using namespace widgettest;

namespace {

// Sliders are made from Lua style text, then driven by direct calls of their mouse and value
// methods. What they report is read from the log of the screen around them.
struct SliderTest : ::testing::Test {
    WidgetWorld world;
    luatest::CountingWindow* parent = nullptr;

    // A slider made by the screen library from the style text, in a dialog
    // whose screen logs every message it gets.
    TSlider* Make(const std::string& style)
    {
        // The counter is static and goes on across the tests of one run, so no two calls register
        // a script under the same name.
        static int serial = 0;
        std::string n = std::to_string(++serial);
        // The style is pasted into the table as it stands. It may therefore close this slider and
        // open further ones, as the orientation test does; the last one is closed by the text
        // added here.
        luatest::AddScriptFile("dialogs/slider" + n + ".lua",
                               "MakeDialog{ Window{ name = 'holder', w = 400, h = 300, Slider{ name = 's', " + style +
                                   " } } }");
        luatest::AddScriptFile("scripts/slider" + n + ".lua", kLoggingScreen("dialogs/slider" + n + ".lua"));
        // A fatal ASSERT cannot be used in a function that returns a value. Callers check the
        // returned pointer instead, which is null when there is no dialog.
        EXPECT_TRUE(world.script->RunScript(("scripts/slider" + n + ".lua").c_str()));
        TModalWindow* top = world.manager().GetTopModalWindow();
        return TWindow::GetCast<TSlider>(top ? top->GetChildWindow("s", -1) : nullptr);
    }
};

TEST_F(SliderTest, OrientationComesFromHsliderOrTheShape)
{
    // The first two cases follow the longer side, the last two override it. An hslider of 0 must
    // count as false, although 0 is true in Lua.
    struct Case { std::string style; bool horizontal; } cases[] = {
        {"w = 200, h = 20", true}, {"w = 20, h = 200", false}, {"w = 200, h = 20, hslider = 0", false},
        {"w = 20, h = 200, hslider = true", true}};
    // One dialog holds a slider per case (named s, s1, s2, ...).
    std::string more;
    // Starts at 1 because Make opens the first slider itself. Each round ends the slider before it
    // and leaves its own open.
    for (size_t i = 1; i < sizeof(cases) / sizeof(cases[0]); ++i)
        more += std::string(" }, Slider{ name = 's") + std::to_string(i) + "', " + cases[i].style;
    ASSERT_TRUE(Make(cases[0].style + more));
    TModalWindow* top = world.manager().GetTopModalWindow();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        std::string name = i == 0 ? "s" : "s" + std::to_string(i);
        TSlider* s = TWindow::GetCast<TSlider>(top->GetChildWindow(str(name.c_str()), -1));
        ASSERT_TRUE(s) << cases[i].style;
        EXPECT_EQ(cases[i].horizontal, s->IsHorizontal()) << cases[i].style;
    }
}

TEST_F(SliderTest, DragSetsTheValueAndEveryStepIsReported)
{
    world.AddTexture("thumb", 20, 16);
    world.AddTexture("cap", 12, 10);
    TSlider* s = Make("w = 200, h = 20, sliderimage = 'thumb', railtop = 'cap', value = 0.25");
    ASSERT_TRUE(s);
    TWindow* thumb = s->GetThumb();
    EXPECT_EQ(s, thumb->GetParent());
    EXPECT_EQ(20u, thumb->GetWindowWidth());
    EXPECT_FLOAT_EQ(0.25f, s->GetValue());
    EXPECT_EQ(45, thumb->GetRect().left) << "(200 - 20) x 0.25";
    EXPECT_EQ(16u, s->GetWindowHeight()) << "thickness: the thumb is thicker than the cap";
    // Drops whatever was logged while the slider was being made, so the next TakeLog holds the
    // drag alone.
    world.TakeLog();

    // Grab the thumb at its left edge and drag to 90.
    EXPECT_TRUE(s->OnMouseDown(TPoint(45, 5)));
    EXPECT_TRUE(s->IsDragging());
    // The thumb was grabbed at its left edge, so its left edge follows the mouse to 90. Its travel
    // is 200 - 20 = 180, which makes the value 90 / 180 = 0.5.
    EXPECT_TRUE(s->OnMouseMove(TPoint(90, 5)));
    EXPECT_FLOAT_EQ(0.5f, s->GetValue());
    EXPECT_EQ(90, thumb->GetRect().left);
    s->OnMouseMove(TPoint(500, 40));
    EXPECT_FLOAT_EQ(1.0f, s->GetValue()) << "dragging goes on outside the slider";
    s->OnMouseMove(TPoint(-50, 5));
    EXPECT_FLOAT_EQ(0.0f, s->GetValue());
    EXPECT_TRUE(s->OnMouseUp(TPoint(-50, 5)));
    // Three moves give three messages of kind 9, and the release adds one of kind 10.
    EXPECT_EQ(std::vector<std::string>({"9:s", "9:s", "9:s", "10:s"}), world.TakeLog());

    // A press beside the thumb asks for a page and leaves the value.
    s->SetValue(0.5f, true);
    // At 0.5 the thumb covers 90 to 110. A press at 10 lies before it and sends kind 11, one at
    // 190 lies behind it and sends kind 12. The value was set quietly, so no kind 9 comes first.
    s->OnMouseDown(TPoint(10, 5));
    s->OnMouseDown(TPoint(190, 5));
    EXPECT_FLOAT_EQ(0.5f, s->GetValue());
    EXPECT_EQ(std::vector<std::string>({"11:s", "12:s"}), world.TakeLog());
}

TEST_F(SliderTest, SetValueClampsAndAlwaysReportsWhenNotQuiet)
{
    TSlider* s = Make("w = 200, h = 20");
    ASSERT_TRUE(s);
    world.TakeLog();
    s->SetValue(1.5f, false);
    EXPECT_FLOAT_EQ(1.0f, s->GetValue());
    s->SetValue(-2.0f, false);
    EXPECT_FLOAT_EQ(0.0f, s->GetValue());
    // The value is 0 already, yet this call is reported like the others. With the two clamped
    // calls that makes three messages; the quiet call below adds none.
    s->SetValue(0.0f, false);
    s->SetValue(0.3f, true);
    EXPECT_EQ(std::vector<std::string>({"9:s", "9:s", "9:s"}), world.TakeLog());

    TSlider lone;
    lone.SetWindowSize(100, 10);
    lone.SetValue(2.0f, false);  // no parent: nothing is sent, nothing breaks
    EXPECT_FLOAT_EQ(1.0f, lone.GetValue());
}

TEST_F(SliderTest, RailPiecesAreLaidAlongTheRail)
{
    world.AddTexture("top", 8, 10);
    world.AddTexture("mid", 8, 4);
    world.AddTexture("bot", 8, 12);
    TSlider* s = Make("w = 20, h = 300, railtop = 'top', railmid = 'mid', railbot = 'bot'");
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->IsHorizontal());
    TTransformedLitVert v[6];
    auto top = TTexture::Get("top"), mid = TTexture::Get("mid"), bot = TTexture::Get("bot");
    EXPECT_EQ(10, s->BuildTexture(top, 0, v, false));
    // The middle piece is stretched over what the two ends leave free. It starts at 10 and ends at
    // 10 + 278 = 288, where the 12 units of the bottom piece begin.
    EXPECT_EQ(278, s->BuildTexture(mid, 10, v, true)) << "300 - 10 - 12";
    EXPECT_FLOAT_EQ(10.0f, v[0].y);
    EXPECT_FLOAT_EQ(288.0f, v[4].y);
    // A rail piece without a texture takes up no length.
    EXPECT_EQ(0, s->BuildTexture(nullptr, 0, v, false));
}

} // namespace
