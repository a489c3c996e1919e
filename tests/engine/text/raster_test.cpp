// Glyph rasteriser: coverage levels, strokes, the span cache and malformed outlines, drawn
// into a texture in memory.
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

using namespace ZI50;
using texttest::TMemTexture;

namespace {

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TCvMiniVecDraw::DestroyInstance();
        md = TCvMiniVecDraw::GetInstance();
        tex = std::make_shared<TMemTexture>(64, 64);
        md->mBlendReplace = true;
        md->SetColor(1, TColor(1, 0, 0, 1), 1);
    }
    void TearDown() override { TCvMiniVecDraw::DestroyInstance(); }
    // A square of side units font units with its top-left corner at (x0, y0).
    std::vector<uint8_t> Square(int x0, int y0, int side)
    {
        auto img = texttest::MakeBoxFont({{'A', x0, y0, x0 + side, y0 + side, side}});
        return std::vector<uint8_t>(img.begin() + 30, img.end());
    }
    void DrawProgram(const std::vector<uint8_t>& p, float ox, float oy, int x = 0, int y = 0)
    {
        md->Start(ox, oy, tex);
        md->Draw(p.data(), p.size(), x, y);
        md->Stop();
    }
    TCvMiniVecDraw* md = nullptr;
    std::shared_ptr<TMemTexture> tex;
};

TEST_F(RasterTest, FullAndHalfCoverage)
{
    // 4 q-units per font unit: a 2 x 2 unit square is 2 x 2 pixels.
    md->mXScale = md->mYScale = 4;
    auto sq = Square(0, 0, 2);
    DrawProgram(sq, 10, 10);
    EXPECT_EQ(tex->Argb(10, 10), 0xFFFF0000u);
    EXPECT_EQ(tex->Argb(11, 11), 0xFFFF0000u);
    EXPECT_EQ(tex->Alpha(12, 10), 0u);
    EXPECT_EQ(tex->Alpha(9, 10), 0u);
    EXPECT_EQ(tex->Inked(), 4);
    // Moved right by half a pixel: the edge columns are half covered (level 8).
    tex->mPixels.assign(tex->mPixels.size(), TColor32());
    DrawProgram(sq, 20.5f, 10);
    EXPECT_EQ(tex->Alpha(20, 10), 255u * 16 * 8 / 256);
    EXPECT_EQ(tex->Alpha(21, 10), 255u);
    EXPECT_EQ(tex->Alpha(22, 10), 255u * 16 * 8 / 256);
}

TEST_F(RasterTest, SecondDrawReplaysTheSpanCache)
{
    md->mXScale = md->mYScale = 4;
    auto sq = Square(0, 0, 3);
    DrawProgram(sq, 5, 5);
    auto first = tex->mPixels;
    EXPECT_EQ(md->GetRasterisedCount(), 1u);
    tex->mPixels.assign(tex->mPixels.size(), TColor32());
    DrawProgram(sq, 5, 5);
    EXPECT_EQ(md->GetRasterisedCount(), 1u);
    EXPECT_EQ(md->GetReplayedCount(), 1u);
    EXPECT_EQ(tex->mPixels, first);
    // Cached spans take the current colour.
    md->SetColor(1, TColor(0, 0, 1, 1), 1);
    DrawProgram(sq, 5, 5);
    EXPECT_EQ(tex->Argb(6, 6), 0xFF0000FFu);
    // Stroke widths 2.2 and 2.9 share a cache entry.
    md->mStrokeWidth[0] = 2.2f;
    DrawProgram(sq, 30, 30);
    md->mStrokeWidth[0] = 2.9f;
    DrawProgram(sq, 30, 30);
    EXPECT_EQ(md->GetRasterisedCount(), 2u);
}

TEST_F(RasterTest, StrokeGrowsTheInk)
{
    md->mXScale = md->mYScale = 4;
    auto sq = Square(0, 0, 2);
    DrawProgram(sq, 20, 20);
    int plain = tex->Inked();
    tex->mPixels.assign(tex->mPixels.size(), TColor32());
    md->SetColor(255, TColor(0, 0, 0, 1), 1);
    md->mStrokeWidth[0] = 2;
    DrawProgram(sq, 20, 20);
    EXPECT_GT(tex->Inked(), plain + 12);
    EXPECT_EQ(tex->Argb(20, 20), 0xFFFF0000u);  // the fill covers the stroke inside
    EXPECT_EQ(tex->Argb(18, 21), 0xFF000000u);  // stroke colour outside
}

TEST_F(RasterTest, MalformedOutlinesStopAtTheirEnd)
{
    md->mXScale = md->mYScale = 4;
    auto sq = Square(0, 0, 2);
    // Without the end command, and cut in the middle of a coordinate.
    std::vector<uint8_t> noEnd(sq.begin(), sq.end() - 1);
    DrawProgram(noEnd, 10, 10);
    std::vector<uint8_t> cut(sq.begin(), sq.begin() + 12);
    DrawProgram(cut, 10, 10);
    std::vector<uint8_t> junk = {2, 1, 4, 0, 0, 0, 0, 99, 5, 0, 1, 0, 1, 8};
    DrawProgram(junk, 10, 10);
    EXPECT_EQ(tex->Inked(), 4);
}

TEST_F(RasterTest, BlendModesIntoPixels)
{
    md->mXScale = md->mYScale = 4;
    auto sq = Square(0, 0, 1);
    tex->mPixels.assign(tex->mPixels.size(), TColor32(0x80FFFFFFu));
    md->mBlendReplace = false;
    md->mBlendAlphaComposite = false;
    md->SetColor(1, TColor(0, 0, 0, 1), 0.5f);
    DrawProgram(sq, 1, 1);
    TColor32 c(tex->Argb(1, 1));
    EXPECT_EQ(c.Alpha(), 0x80u);  // plain blending keeps the alpha
    EXPECT_NEAR((int)c.Red(), 127, 2);
    md->mBlendAlphaComposite = true;
    tex->mPixels.assign(tex->mPixels.size(), TColor32());
    md->SetColor(1, TColor(0, 1, 0, 1), 1);
    DrawProgram(sq, 3, 3);
    EXPECT_EQ(tex->Argb(3, 3), 0xFF00FF00u);
}

} // namespace
