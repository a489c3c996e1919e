// Content maps of pictures (texels of alpha above zero: bounds, and cells within an area)
// and the display part a textured quad can change given them: upright, mirrored and scaled
// quads, margins kept for the filter, sides left open at the image's edges, storage
// padding, and the quads refused.
#include "../../../engine/src/core/render/contentbounds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZI50;

namespace {

// w x h BGRA bytes, alpha 0 but for the texels listed (alpha 1: the least that shows).
std::vector<uint8_t> Picture(int w, int h, std::initializer_list<std::pair<int, int>> shown)
{
    std::vector<uint8_t> px(size_t(w) * h * 4, 0x7F);   // colour under alpha 0 is not content
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 0;
    for (auto [x, y] : shown)
        px[(size_t(y) * w + x) * 4 + 3] = 1;
    return px;
}

// A fan of four display vertices over left..right x top..bottom, u0..u1 and v0..v1 along.
void Quad(TTransformedLitVert q[4], float left, float top, float right, float bottom, float u0,
          float v0, float u1, float v1)
{
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
        q[i] = TTransformedLitVert{xs[i], ys[i], 0.1f, TColor32(0xFFFFFFFFu), us[i], vs[i]};
}

} // namespace

TEST(ContentBounds, TheBoundsHoldEveryTexelOfAlphaAboveZero)
{
    const struct {
        const char* what;
        int w, h;
        std::initializer_list<std::pair<int, int>> shown;
        TRect bounds;
    } cases[] = {
        {"nothing shown", 8, 6, {}, TRect()},
        {"one texel", 8, 6, {{3, 2}}, TRect(3, 2, 4, 3)},
        {"corners", 8, 6, {{0, 0}, {7, 5}}, TRect(0, 0, 8, 6)},
        {"a diagonal pair", 8, 6, {{6, 1}, {2, 4}}, TRect(2, 1, 7, 5)},
        {"the last row only", 5, 4, {{1, 3}}, TRect(1, 3, 2, 4)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> px = Picture(c.w, c.h, c.shown);
        EXPECT_EQ(TContentMap(px.data(), c.w, c.h).Bounds(), c.bounds) << c.what;
    }
    EXPECT_EQ(TContentMap(nullptr, 4, 4).Bounds(), TRect());
}

TEST(ContentBounds, AnAreaOfAPictureHoldsTheContentOfItsCells)
{
    // A strip of three 24 x 16 frames: content at 2..5 x 3..4 of the first, none in the
    // second, 60..62 x 9..14 in the third.
    std::vector<uint8_t> px = Picture(72, 16, {{2, 3}, {5, 4}, {60, 9}, {62, 14}});
    TContentMap map(px.data(), 72, 16);
    EXPECT_EQ(map.Bounds(), TRect(2, 3, 63, 15));
    const struct {
        TRect area, content;
    } cases[] = {
        {TRect(0, 0, 24, 16), TRect(2, 3, 8, 8)},        // the first cell row and column
        {TRect(24, 0, 48, 16), TRect()},                 // nothing
        {TRect(48, 0, 72, 16), TRect(56, 8, 63, 15)},    // cell 7 of row 1, cut to the bounds
        {TRect(4, 4, 6, 5), TRect(4, 4, 6, 5)},          // never beyond the area
        {TRect(0, 0, 72, 16), TRect(2, 3, 63, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Within(c.area), c.content) << c.area.left << "," << c.area.top;
}

TEST(ContentBounds, AQuadChangesOnlyThePixelsOverItsContentWithMargins)
{
    // A 100 x 80 image (content 40..60 x 30..50) in storage of its own size, or in 128 x 128.
    const TRect content(40, 30, 60, 50);
    const struct {
        const char* what;
        float left, top, right, bottom, u0, v0, u1, v1;
        int storageW, storageH;
        TRect box;
    } cases[] = {
        // Texels 38..62 x 28..52 with the filter's reach, one more pixel each side.
        {"one to one", 200, 100, 300, 180, 0, 0, 1, 1, 100, 80, TRect(237, 127, 263, 153)},
        {"mirrored", 200, 100, 300, 180, 1, 0, 0, 1, 100, 80, TRect(237, 127, 263, 153)},
        {"twice the size", 0, 0, 200, 160, 0, 0, 1, 1, 100, 80, TRect(75, 55, 125, 105)},
        // Padding right of and below the image is never left out.
        {"padded storage", 0, 0, 128, 128, 0, 0, 1, 1, 128, 128, TRect(37, 27, 1000000, 1000000)},
    };
    for (const auto& c : cases) {
        TTransformedLitVert q[4];
        Quad(q, c.left, c.top, c.right, c.bottom, c.u0, c.v0, c.u1, c.v1);
        TRect box;
        ASSERT_TRUE(QuadContentBox(q, content, 100, 80, c.storageW, c.storageH, true, &box)) << c.what;
        EXPECT_EQ(box, c.box) << c.what;
    }
}

TEST(ContentBounds, ContentAtAnEdgeKeepsThatSideOpenAndBothWhenSamplingRepeats)
{
    // Content touching the image's right edge (64 x 64 image at 100, 100).
    const TRect content(20, 10, 64, 30);
    TTransformedLitVert q[4];
    Quad(q, 100, 100, 164, 164, 0, 0, 1, 1);
    TRect box;
    ASSERT_TRUE(QuadContentBox(q, content, 64, 64, 64, 64, true, &box));
    EXPECT_EQ(box, TRect(117, 107, 1000000, 133));
    // Repeated sampling reads the right edge's texels at the left edge too.
    ASSERT_TRUE(QuadContentBox(q, content, 64, 64, 64, 64, false, &box));
    EXPECT_EQ(box, TRect(-1000000, 107, 1000000, 133));
}

TEST(ContentBounds, QuadsThatAreNotUprightOrAreMinifiedAreRefusedAndEmptyOnesChangeNothing)
{
    const TRect content(10, 10, 20, 20);
    TRect box;
    TTransformedLitVert q[4];
    Quad(q, 0, 0, 16, 16, 0, 0, 1, 1);   // 32 texels on 16 pixels
    EXPECT_FALSE(QuadContentBox(q, content, 32, 32, 32, 32, true, &box));
    Quad(q, 0, 0, 32, 32, 0, 0, 1, 1);
    q[2].x = 40;   // not a rectangle
    EXPECT_FALSE(QuadContentBox(q, content, 32, 32, 32, 32, true, &box));
    Quad(q, 0, 0, 32, 32, 0, 0, 1, 1);
    std::swap(q[1].u, q[1].v);   // texture turned against the display
    q[3].u = 1, q[3].v = 0;
    EXPECT_FALSE(QuadContentBox(q, content, 32, 32, 32, 32, true, &box));
    // Nothing to show: the quad changes no pixel.
    Quad(q, 0, 0, 32, 32, 0, 0, 1, 1);
    ASSERT_TRUE(QuadContentBox(q, TRect(), 32, 32, 32, 32, true, &box));
    EXPECT_TRUE(box.IsEmpty());
}
