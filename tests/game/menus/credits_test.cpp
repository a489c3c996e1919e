// The credits window: the row formatter, the three aligned and doubled
// columns read from the file, and the scroll timing on an injected clock.
#include "credits.h"
#include "cv/textgraphic.h"
#include "menus_world.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// Takes the length in bytes, so UTF-8 text such as "déjà vu" is compared whole.
std::string S(const str& s)
{
    return std::string(s.c_str(), (size_t)s.bytes());
}

TEST(CreditLine, RowsAreTrimmedAndBracketsMarkTheHeaderColour)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Design\t ", "Design\n"},
        {"[Music]", "<font color='ff7f00ff'>Music</font>\n"},
        {" \t \t", "\n"},
        {"", "\n"},
        {"a [b] c", "a <font color='ff7f00ff'>b</font> c\n"},
        {"<b>bold</b>", "<b>bold</b>\n"},
        {"\tdéjà vu  ", "déjà vu\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(TCredits::CreditLine(str(c.in), str("ff7f00ff"))), c.out) << c.in;
    // Two hex digits for each part, in argument order. 0.5 * 255 is 127.5 and must be cut to 7f,
    // not rounded up to 80.
    EXPECT_EQ(S(TCredits::ColorText(TColor(1, 0.5f, 0, 1))), "ff7f00ff");
    EXPECT_EQ(S(TCredits::ColorText(TColor(0, 0, 0, 0))), "00000000");
}

struct Credits : ::testing::Test {
    MenusWorld world;
    TCredits* credits = nullptr;
    // Starts away from zero, so scrolling that measured from clock 0 instead of from the first
    // call would fail.
    uint32_t now = 5000;
    void Open(const std::string& file, const std::string& style)
    {
        world.manager().AddWindowType("CreditsWindow", TCredits::ClassId());
        world.AddFile("credits.txt", file);
        world.OpenDialog("credits", "MakeDialog{ CreditsWindow{ name = 'credits', x = 0, y = 0, w = 800, h = 600,"
                                    " file = 'credits.txt', " + style + " } }");
        credits = TWindow::GetCast<TCredits>(world.Child("credits"));
        ASSERT_TRUE(credits);
        // Set once the dialog is open. The lambda reads the member at each call, so a test can
        // move the clock by changing "now".
        credits->SetTimeSource([this] { return now; });
    }
};

TEST_F(Credits, ColumnsStayAlignedAndHoldTwoCopies)
{
    Open("[Team]\nAnn|Code\nBo | Art\nlast line",
         "fontsize = 20, columnwidth = 300, columngap = 40, time = 1000, headercolor = {1, 0.5, 0, 1}");
    const std::string left = S(credits->GetColumn(0)->GetText());
    const std::string right = S(credits->GetColumn(1)->GetText());
    const std::string full = S(credits->GetColumn(2)->GetText());
    // One window height of empty rows: 600 / 20 = 30 line ends after each copy of the text.
    const std::string blank(600 / 20, '\n');
    // Every source row adds one line end to all three columns, even where a column has no text.
    // The four rows and 30 blanks make 34 lines a copy, and the second copy lets the scroll wrap
    // without a jump.
    EXPECT_EQ(left, "\nAnn\nBo\n\n" + blank + "\nAnn\nBo\n\n" + blank);
    EXPECT_EQ(right, "\nCode\nArt\n\n" + blank + "\nCode\nArt\n\n" + blank);
    const std::string fullOnce = "<font color='ff7f00ff'>Team</font>\n\n\nlast line\n" + blank;
    EXPECT_EQ(full, fullOnce + fullOnce);
    EXPECT_EQ(credits->GetColumn(2)->GetBoxWidth(), 800u);
    EXPECT_EQ(credits->GetColumn(0)->GetBoxWidth(), 300u);
}

TEST_F(Credits, ScrollRestsForTheIntroPauseThenWrapsAfterOnePass)
{
    Open("one\ntwo\nthree", "fontsize = 20, time = 60000, intropause = 2000");
    ASSERT_GT(credits->GetScrollLength(), 0);
    // A length in pixels; dividing by the font size of 20 turns it into the lines that ScrollLines
    // returns.
    const float length = (float)credits->GetScrollLength();
    EXPECT_FLOAT_EQ(credits->ScrollLines(now), 0.0f);  // the start is fixed here
    EXPECT_FLOAT_EQ(credits->ScrollLines(now + 1999), 0.0f);
    EXPECT_FLOAT_EQ(credits->ScrollLines(now + 2000), 0.0f);
    // 32000 - 2000 of pause = 30000, half of the 60000 pass.
    EXPECT_NEAR(credits->ScrollLines(now + 32000), length / 2 / 20, 1e-3);
    EXPECT_NEAR(credits->ScrollLines(now + 61999), length * 59999.0f / 60000.0f / 20, 1e-3);
    EXPECT_FLOAT_EQ(credits->ScrollLines(now + 62000), 0.0f);  // back at the start
    // 15000 / 60000 is a quarter, so the pause is not repeated on the second pass.
    EXPECT_NEAR(credits->ScrollLines(now + 62000 + 15000), length / 4 / 20, 1e-3);
}

TEST_F(Credits, EmptyFileOrZeroTimeShowsAStillWindow)
{
    // Font size and time both act as divisors elsewhere, so zero must give a still window instead
    // of a division by zero.
    Open("", "fontsize = 0, time = 0");
    EXPECT_FLOAT_EQ(credits->ScrollLines(now), 0.0f);
    EXPECT_FLOAT_EQ(credits->ScrollLines(now + 100000), 0.0f);
    credits->Draw();  // no renderer: nothing drawn, nothing broken
}

} // namespace
