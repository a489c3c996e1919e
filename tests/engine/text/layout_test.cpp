// Rich-text layout: runs and lines from markup, wrapping at blanks and soft hyphens,
// justification, line breaks, picking, rollover, bounds and character hit-testing.
#include "cv/font.h"
#include "cv/textgraphic.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZI50;

namespace {

// Builds text graphics from short marked-up strings and inspects the lines and runs they are laid
// out into, without drawing anything. Most expectations follow from the defaults used here: a box
// of 400 by 200 and a font size of 16, which is also the height of a plain line. Runs point back
// into the marked-up text by index, and a line's anchor and offset place its runs within the box.
std::unique_ptr<TTextGraphic> Make(const char* text, uint32_t w = 400, uint32_t h = 200,
                                   uint32_t flags = 0, uint32_t size = 16)
{
    return std::unique_ptr<TTextGraphic>(
        new TTextGraphic(str(text), w, h, flags, str(), size, TColor(0, 0, 0, 1)));
}

// The characters a line draws, escapes resolved.
std::string LineText(const TTextGraphic& g, int line)
{
    std::string out;
    // Run ends are inclusive and count code points of the marked-up text, tags included. Indexing
    // bytes gives the same characters only while the text is ASCII.
    const std::string all = g.GetText().std_str();
    for (const TTextRun& r : g.GetLine(line).runs)
        for (int i = r.start; i <= r.end; ++i)
            out += all[i];
    return out;
}

TEST(Layout, BoldMiddleLetterMakesThreeRuns)
{
    auto g = Make("a<b>b</b>c");
    ASSERT_EQ(g->GetLineCount(), 1);
    const TTextLine& l = g->GetLine(0);
    // The runs skip the tags between them: they cover indices 0, 4 and 9 of the source text.
    ASSERT_EQ(l.runs.size(), 3u);
    EXPECT_FALSE(l.runs[0].bold);
    EXPECT_TRUE(l.runs[1].bold);
    EXPECT_FALSE(l.runs[2].bold);
    EXPECT_EQ(LineText(*g, 0), "abc");
    EXPECT_EQ(l.height, 16);
}

TEST(Layout, EscapedTagPrints)
{
    // The text itself holds one backslash, which turns the tag into ordinary characters, so
    // everything stays in a single run that is not bold.
    auto g = Make("\\<b>x");
    ASSERT_EQ(g->GetLineCount(), 1);
    EXPECT_FALSE(g->GetLine(0).runs[0].bold);
    EXPECT_EQ(g->GetLine(0).runs.size(), 1u);
}

TEST(Layout, CenterTagGivesEmptyFirstLine)
{
    auto g = Make("<center>word</center>next");
    ASSERT_EQ(g->GetLineCount(), 3);
    // The opening tag breaks the line before anything is printed, leaving a first line of no
    // height. The word is then anchored at 400 / 2 = 200, and the closing tag starts a third line
    // back at the left.
    EXPECT_EQ(g->GetLine(0).height, 0);
    EXPECT_EQ(g->GetLine(1).xAnchor, 200);
    EXPECT_EQ(g->GetLine(2).xAnchor, 0);
}

TEST(Layout, FontSizeSetsLineHeight)
{
    auto g = Make("<font size='20'>big</font>");
    EXPECT_EQ(g->GetLine(0).height, 20);
}

TEST(Layout, WrapsAtBlanksAndKeepsLongWords)
{
    auto g = Make("aaaa bbbb cccc dddd", 60);
    ASSERT_GE(g->GetLineCount(), 2);
    EXPECT_EQ(LineText(*g, 1)[0], 'b');  // the line after a wrap starts after the blank
    for (int i = 0; i < g->GetLineCount(); ++i)
        EXPECT_EQ(LineText(*g, i).find(' '), std::string::npos) << LineText(*g, i);
    // With no blank to wrap at, the word has to be split between letters.
    auto longWord = Make("abcdefghijklmnopqrstuvwxyz", 30);
    EXPECT_GT(longWord->GetLineCount(), 1);  // broken where it overflows
    auto noWrap = Make("aaaa bbbb cccc dddd", 60, 200, kNoWrap);
    EXPECT_EQ(noWrap->GetLineCount(), 1);
}

TEST(Layout, SoftHyphenPrintsOnlyAtABreak)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // of "en" would become part of it.
    auto fits = Make("hyph" "\xC2\xAD" "en", 400);
    ASSERT_EQ(fits->GetLineCount(), 1);
    auto wraps = Make("aaaa" "\xC2\xAD" "bbbbbbbb", 60);
    ASSERT_GE(wraps->GetLineCount(), 2);
    const TTextLine& first = wraps->GetLine(0);
    const std::vector<uint32_t> cps = cvToCodePoints(wraps->GetText());
    EXPECT_EQ(cps[first.runs.back().end], 0xADu);
}

TEST(Layout, LineBreaksAndPadding)
{
    auto g = Make("a<br><br>b");
    ASSERT_EQ(g->GetLineCount(), 3);
    // The empty line between two breaks still takes the height of the font, while a pad is added
    // to the line that the break ends: 16 + 6 = 22.
    EXPECT_EQ(g->GetLine(1).height, 16);
    auto p = Make("a<br pad='6'>b");
    EXPECT_EQ(p->GetLine(0).height, 22);
    auto nl = Make("a\nb");
    EXPECT_EQ(nl->GetLineCount(), 2);
}

TEST(Layout, AlignmentFlags)
{
    struct { uint32_t flags; int anchor; } cases[] = {
        {kHAlignLeft, 0}, {kHAlignCenter, 200}, {kHAlignRight, 399}, {kHAlignCenter | kHAlignRight, 200}};
    for (auto& c : cases) {
        auto g = Make("word", 400, 200, c.flags);
        EXPECT_EQ(g->GetLine(0).xAnchor, c.anchor) << c.flags;
    }
    auto bottom = Make("word", 400, 200, kVAlignBottom);
    TRect r;
    bottom->GetTextBounds(&r, 1);
    EXPECT_EQ(r.bottom, 200);
    auto centre = Make("word", 400, 200, kVAlignCenter);
    centre->GetTextBounds(&r, 1);
    // One line of 16 in a box of 200 leaves 184, half of it above the text.
    EXPECT_EQ(r.top, 92);
}

TEST(Layout, PickAndRollover)
{
    auto g = Make("go <a id='shop' color='ff0000'>shop</a> now");
    const TTextLine& l = g->GetLine(0);
    const TTextRun* link = nullptr;
    for (auto& r : l.runs)
        if (r.linkId == "shop")
            link = &r;
    ASSERT_NE(link, nullptr);
    // Two pixels inside the link's left edge, and halfway down the 16 pixel line.
    TPoint on(int(l.xOffset + link->startX + 2), 8);
    EXPECT_EQ(g->Pick(on), str("shop"));
    EXPECT_EQ(g->Pick(TPoint(1, 8)), str());
    // Rollover reports a change of state, so the order matters: entering the link is a change,
    // staying on it is not, and leaving with a null point is one again.
    EXPECT_TRUE(g->Rollover(&on));
    EXPECT_FALSE(g->Rollover(&on));
    EXPECT_TRUE(g->Rollover(nullptr));
}

TEST(Layout, MeasurementAndCharacterHitTest)
{
    auto g = Make("Hello world");
    TRect r;
    g->GetTextBounds(&r, 1);
    EXPECT_GT(r.right - r.left, 50);
    EXPECT_LT(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 16);
    TRect r2;
    g->GetTextBounds(&r2, 2);
    EXPECT_EQ(r2.bottom - r2.top, 32);
    EXPECT_EQ(g->HitTestCharacter(TPoint(-10, 5)), 0);
    // Points beyond either end give the nearest caret position: 0 on the left, and the text's
    // length of 11 on the right.
    EXPECT_EQ(g->HitTestCharacter(TPoint(1000, 5)), 11);
    int mid = g->HitTestCharacter(TPoint((r.left + r.right) / 2, 5));
    // Letter widths differ, so the middle of the line is only known to lie near the middle
    // character.
    EXPECT_GE(mid, 4);
    EXPECT_LE(mid, 7);
    auto longer = Make("Hello world!");
    TRect r3;
    longer->GetTextBounds(&r3, 1);
    EXPECT_GT(r3.right, r.right);
}

TEST(Layout, RotationSnapsAndScroll)
{
    auto g = Make("a<br>b<br>c<br>d", 400, 32);
    // A tiny angle becomes exactly zero, hence the exact comparison.
    g->SetRotation(0.00001f, 0, 0);
    EXPECT_EQ(g->GetAngleOfRotation(), 0.0f);
    // Scroll is counted in lines: four lines less the 32 / 16 = 2 that fit.
    EXPECT_FLOAT_EQ(g->GetMaxScroll(1), 2.0f);  // lines c and d fill the box
    auto fits = Make("a", 400, 32);
    EXPECT_FLOAT_EQ(fits->GetMaxScroll(1), 0.0f);
}

TEST(Layout, PrintableCodePoints)
{
    auto g = Make("x");
    EXPECT_TRUE(g->IsCodePointPrintable('A', false));
    EXPECT_TRUE(g->IsCodePointPrintable(0xE9, true));
    EXPECT_FALSE(g->IsCodePointPrintable(0x4E00, true));
}

} // namespace
