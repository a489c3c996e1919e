// Long player names on signs and buttons: smaller type down to a floor, then
// the name cut with "...", so the text never runs past its box; a short name
// keeps the full size, and the name prints as typed (markup escaped).
#include "cv/richtext.h"
#include "cv/textgraphic.h"
#include "cv/textwindow.h"
#include "menus_world.h"
#include "namefit.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

struct NameFit : ::testing::Test {
    MenusWorld world;
    TText* sign = nullptr;

    void SetUp() override
    {
        world.OpenDialog("sign", "MakeDialog{ Text{ name = 'sign', x = 0, y = 0, w = 280, h = 44, label = '#',"
                                 " font = { 'fonts/default.mvec', 28 }, flags = kNoWrap } }");
        sign = TWindow::GetCast<TText>(world.Child("sign"));
        ASSERT_TRUE(sign && sign->GetGraphic());
    }
    int Width()
    {
        TRect r;
        sign->GetTextBounds(&r);
        return r.right - r.left;
    }
};

str Greeting(const str& name)
{
    return str("<font color=\"5e2301\">Welcome </font>") + cvEscapeMarkup(name);
}

TEST_F(NameFit, LongNamesShrinkThenAreCutShortNamesStay)
{
    struct { const char* name; bool cut; } cases[] = {
        {"Ann", false},
        {"WWWWWWWWW", false},         // smaller type is enough
        {"WWWWWWWWWWWWWWWW", true},   // still too wide at the smallest type
        {"Ann", false},               // full size again after a long name
    };
    for (const auto& c : cases) {
        str shown = FitNameToBox(sign, str(c.name), Greeting);
        EXPECT_LE(Width(), 280 * 4 / 5) << c.name;  // a margin for outlines
        EXPECT_GT(Width(), 0) << c.name;
        std::string s = shown.c_str();
        EXPECT_EQ(s.size() > 3 && s.compare(s.size() - 3, 3, "...") == 0, c.cut) << s;
        if (!c.cut) {
            EXPECT_EQ(s, c.name);
        }
    }
    // A short name is drawn at the window's own size, without a size tag.
    EXPECT_EQ(std::string(sign->GetText().c_str()), std::string(Greeting(str("Ann")).c_str()));
}

TEST_F(NameFit, NamesPrintAsTyped)
{
    FitNameToBox(sign, str("<b>x\\y"), Greeting);
    std::string text = sign->GetText().c_str();
    EXPECT_NE(text.find("\\<b>x\\\\y"), std::string::npos) << text;
}

} // namespace
