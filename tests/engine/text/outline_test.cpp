// Outlined text: what is drawn stays where the layout put it (so wrapping and alignment,
// which use the laid-out width, hold for outlined and wide-track text too), and the caret
// hit test finds the glyph boundaries where the drawing put the glyphs. Drawn into a
// texture in memory, no GL.
#include "cv/file.h"
#include "cv/font.h"
#include "cv/textgraphic.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace ZI50;
using texttest::TMemTexture;

namespace {

const int kMargin = 30;  // texture border around the box, so that overflow shows

struct Ink {
    int left = -1, right = -1;  // first and last inked column, -1 when none
};

// Inked columns (any channel darker than 160 on the white texture) in rows [y0, y1).
Ink InkIn(const TMemTexture& t, int y0, int y1)
{
    Ink ink;
    for (int y = std::max(0, y0); y < std::min<int>(y1, t.mH); ++y)
        for (int x = 0; x < (int)t.mW; ++x) {
            const uint32_t p = t.Argb(x, y);
            if (((p >> 16) & 0xFF) < 160 || ((p >> 8) & 0xFF) < 160 || (p & 0xFF) < 160) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    return ink;
}

std::unique_ptr<TTextGraphic> Make(const std::string& text, uint32_t w, uint32_t flags,
                                   const char* font = "")
{
    return std::unique_ptr<TTextGraphic>(new TTextGraphic(str(text.c_str()), w, 400, flags,
                                                          str(font), 20, TColor(0, 0, 0, 1)));
}

std::shared_ptr<TMemTexture> DrawOnWhite(TTextGraphic* g)
{
    auto tex = std::make_shared<TMemTexture>(g->GetBoxWidth() + 2 * kMargin, 200);
    tex->mPixels.assign(tex->mPixels.size(), TColor32(0xFFFFFFFFu));
    g->Draw(TVec2(kMargin, kMargin), 1000, 1, 1, tex);
    return tex;
}

// Each line's drawn glyphs against its laid-out extent, and that extent against the box.
// An outline's stroke reaches its own width beyond a glyph, while outside wide track the
// room it takes is only half its width after each glyph: at the ends of a line the stroke
// may stand out of the layout by up to its width. In wide track every cell holds it.
TEST(OutlinedText, DrawnLinesStayOnTheirLayout)
{
    const std::string words = "The last guests have gone! Clean the rooms to end the day.";
    const std::string o2 = "<outline color='3060c0' size='2'>";
    const std::string wide = "<outline color='3060c0' size='2' track='wide'>";
    struct Case {
        const char* name;
        std::string text;
        uint32_t box, flags;
        float stroke;  // how far the outline may stand out of the layout
    } cases[] = {
        {"plain centred", words, 300, kHAlignCenter, 0},
        {"outlined centred", o2 + words + "</outline>", 300, kHAlignCenter, 2},
        {"outlined wide centred", wide + words + "</outline>", 300, kHAlignCenter, 0},
        {"outlined left", o2 + words + "</outline>", 220, kHAlignLeft, 2},
        {"outlined right", o2 + words + "</outline>", 220, kHAlignRight, 2},
        {"outlined wide right", wide + words + "</outline>", 220, kHAlignRight, 0},
        {"outlined size 4 centred", "<outline color='3060c0' size='4'>" + words + "</outline>", 260,
         kHAlignCenter, 4},
        {"outlined one line", o2 + words + "</outline>", 560, kNoWrap, 2},
        {"outlined words among plain",
         "The last " + wide + "guests have gone!</outline> Clean " + o2 +
             "the rooms</outline> to end the day.",
         240, kHAlignCenter, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = Make(c.text, c.box, c.flags);
        if (c.flags != kNoWrap) {
            EXPECT_GE(g->GetLineCount(), 2);
        }
        auto tex = DrawOnWhite(g.get());
        TRect bounds;
        g->GetTextBounds(&bounds, 1);
        int top = kMargin + bounds.top;
        for (int i = 0; i < g->GetLineCount(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const TTextLine& l = g->GetLine(i);
            ASSERT_FALSE(l.runs.empty());
            const float origin = kMargin + l.xAnchor + l.xOffset;
            const float left = origin + l.runs.front().startX, right = origin + l.runs.back().endX;
            // Rows that this line's glyphs reach and its neighbours' outlines do not.
            const int reach = (int)c.stroke + 1;
            const Ink ink = InkIn(*tex, top + reach, top + l.height - reach);
            // The laid-out line fits the box (wrapping and alignment used its width).
            if (c.flags != kNoWrap) {
                EXPECT_GE(left, kMargin - 1.0f);
                EXPECT_LE(right, kMargin + c.box + 1.0f);
            }
            // The drawn line starts and ends where it was laid out.
            const float slack = c.stroke + 2;
            EXPECT_GE(ink.left, left - slack);
            EXPECT_LE(ink.left, left + slack);
            EXPECT_LE(ink.right, right + slack);
            EXPECT_GE(ink.right, right - slack - 4);  // the last glyph's bearing
            top += l.height;
        }
    }
}

// A font of boxes with wide gaps, so that each glyph's ink stands apart even with a stroke.
class CaretOnOutlinedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const std::vector<uint8_t> img = texttest::MakeBoxFont(
            {{'W', 0, -40, 30, 0, 32}, {'a', 10, -30, 40, 0, 50}, {'g', 0, -10, 20, 10, 22}});
        TFile::AddMemoryFile(str("fonts/boxes.mvec"), img.data(), (unsigned)img.size());
        TFontData::DestroyInstance();
    }
    void TearDown() override
    {
        TFile::AddMemoryFile(str("fonts/boxes.mvec"), nullptr, 0);
        TFontData::DestroyInstance();
    }
};

// Every box drawn on the line: its first and last inked column.
std::vector<Ink> Boxes(const TMemTexture& t, int y)
{
    std::vector<Ink> out;
    for (int x = 0; x < (int)t.mW; ++x) {
        const bool inked = (t.Argb(x, y) & 0xFF) < 128;
        if (inked && (out.empty() || out.back().right != x - 1))
            out.push_back(Ink{x, x});
        else if (inked)
            out.back().right = x;
    }
    return out;
}

// A tap just inside a glyph's left edge puts the caret before it, one just inside its right
// edge after it, for outlined glyphs in every track and alignment.
TEST_F(CaretOnOutlinedText, TapsFindTheDrawnGlyphs)
{
    struct Case {
        const char* name;
        const char* open;
        uint32_t flags;
    } cases[] = {
        {"plain", "<outline color='000000' size='0'>", kHAlignLeft},
        {"outlined", "<outline color='000000' size='2'>", kHAlignLeft},
        {"outlined wide", "<outline color='000000' size='2' track='wide'>", kHAlignLeft},
        {"outlined wide centred", "<outline color='000000' size='3' track='wide'>", kHAlignCenter},
        {"outlined right", "<outline color='000000' size='2'>", kHAlignRight},
        {"outlined wide italic", "<i><outline color='000000' size='2' track='wide'>",
         kHAlignCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string open = c.open;
        auto g = Make(open + "aaaaaaaa", 300, c.flags, "fonts/boxes.mvec");
        ASSERT_EQ(g->GetLineCount(), 1);
        auto tex = DrawOnWhite(g.get());
        const TTextLine& l = g->GetLine(0);
        TRect bounds;
        g->GetTextBounds(&bounds, 1);
        // Just above the baseline, where italic has slanted the boxes least.
        const bool wide = l.runs.back().track == 1;
        const int row = bounds.top + (l.baseline + (wide ? int(l.outlineExtra * 4) : 0)) / 4 - 2;
        const std::vector<Ink> boxes = Boxes(*tex, kMargin + row);
        ASSERT_EQ(boxes.size(), 8u);
        const int first = (int)open.size();
        for (int k = 0; k < 8; ++k) {
            const TPoint nearLeft(boxes[k].left + 2 - kMargin, row);
            const TPoint nearRight(boxes[k].right - 2 - kMargin, row);
            EXPECT_EQ(g->HitTestCharacter(nearLeft), first + k) << k;
            EXPECT_EQ(g->HitTestCharacter(nearRight), first + k + 1) << k;
        }
        // The boxes lie in the laid-out line.
        const float origin = kMargin + l.xAnchor + l.xOffset;
        EXPECT_GE(boxes.front().left, origin + l.runs.front().startX - 3);
        EXPECT_LE(boxes.back().right, origin + l.runs.back().endX + 3);
    }
}

} // namespace
