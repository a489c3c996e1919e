// The main-memory rasteriser draws the same pixels whichever of its paths draws them: rows
// of fragments made and blended two at a time, or one pixel at a time. A fragment of alpha
// 0 changes nothing under source-over or added blending, so the alpha test at 1 leaves the
// picture as it is while sending every fragment down the pixel path: scaled and turned
// quads of a texture with every kind of alpha, tinted, over odd widths, clips and wrap
// modes, are drawn both ways and compared bit for bit. Also: which draws replace a
// rectangle whatever they sample (what lets a frame skip what such a draw covers).
#include "../../../engine/src/soft/softraster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace ZI50;
using namespace ZI50::soft;

namespace softrastertest {

struct TPicture {
    std::vector<uint32_t> pixels;
    int width, height;
};

uint32_t Next(uint32_t* seed)
{
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 8;
}

// Texels with alpha 0, 255 and between, in runs, as sprites have them.
TPicture Texture(int w, int h, bool opaque, uint32_t seed)
{
    TPicture t{std::vector<uint32_t>(size_t(w) * h), w, h};
    for (int i = 0; i < w * h; ++i) {
        const uint32_t kind = (i / 5 + Next(&seed) % 3) % 4;
        const uint32_t a = opaque || kind == 1 ? 255u : kind == 0 ? 0u : Next(&seed) & 255;
        t.pixels[size_t(i)] = a << 24 | (Next(&seed) & 0xFFFFFFu);
    }
    return t;
}

// Two triangles of a quad of w x h at (x, y) turned by angle about its centre, the whole
// texture over it.
void AddQuad(std::vector<TRasterVert>* out, float x, float y, float w, float h, float angle, uint32_t colour)
{
    const float cx = x + w / 2, cy = y + h / 2, c = std::cos(angle), s = std::sin(angle);
    const float ox[4] = {-w / 2, w / 2, w / 2, -w / 2}, oy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    TRasterVert v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = TRasterVert{cx + ox[k] * c - oy[k] * s, cy + ox[k] * s + oy[k] * c, colour, us[k], vs[k]};
    for (int k : {0, 1, 2, 0, 2, 3})
        out->push_back(v[k]);
}

struct TCase {
    const char* name;
    EBlend blend;
    bool opaque;        // the texture's texels and the colours all opaque
    bool linear;
    uint8_t wrap;       // 0 clamp, 1 repeat, 2 mirrored
    int texW, texH;
    TRect clip;
};

class SoftRasterPaths : public ::testing::TestWithParam<TCase> {};

TEST_P(SoftRasterPaths, RowsOfPairsDrawWhatSinglePixelsDraw)
{
    const TCase& c = GetParam();
    const int w = 640, h = 200;
    TPicture tex = Texture(c.texW, c.texH, c.opaque, 7);
    TSampler sampler;
    sampler.pixels = tex.pixels.data();
    sampler.width = tex.width;
    sampler.height = tex.height;
    sampler.linearMag = sampler.linearMin = c.linear;
    sampler.wrapU = sampler.wrapV = c.wrap;
    sampler.opaque = c.opaque;
    // Upscaled, downscaled, one to one at odd places, wider than a row's chunk, turned.
    std::vector<TRasterVert> verts;
    uint32_t seed = 99;
    const uint32_t tints[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xC0FF8040u, 0x33102030u};
    for (int i = 0; i < 40; ++i) {
        uint32_t tint = tints[i % 4];
        if (c.opaque)
            tint |= 0xFF000000u;
        const float x = float(Next(&seed) % 500) - 20 + (i % 3) * 0.37f, y = float(Next(&seed) % 180) - 10;
        const float scale = i == 0 ? 600.0f / c.texW : 0.4f + float(Next(&seed) % 200) / 100.0f;
        const float angle = i % 3 == 2 ? float(Next(&seed) % 628) / 100.0f : 0.0f;
        AddQuad(&verts, x, y, i % 5 == 4 ? float(c.texW) : c.texW * scale, i % 5 == 4 ? float(c.texH) : c.texH * scale,
                angle, tint);
    }
    std::vector<uint32_t> spans(size_t(w) * h), pixels;
    uint32_t fill = 5;
    for (uint32_t& p : spans)
        p = Next(&fill) | (Next(&fill) << 24);
    pixels = spans;
    const TSurface a{spans.data(), w, h, w}, b{pixels.data(), w, h, w};
    TRasterState st;
    st.blend = c.blend;
    st.clip = c.clip;
    const TRect band(0, 0, w, h);
    DrawTriangles(a, band, st, sampler, verts.data(), uint32_t(verts.size()));
    st.alphaRef = 1;
    DrawTriangles(b, band, st, sampler, verts.data(), uint32_t(verts.size()));
    int differing = 0, first = -1;
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i] != pixels[i] && differing++ == 0)
            first = int(i);
    EXPECT_EQ(differing, 0) << "first at (" << first % w << ", " << first / w << "): " << std::hex << spans[size_t(first)]
                            << " drawn as rows, " << pixels[size_t(first)] << " pixel by pixel";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftRasterPaths,
    ::testing::Values(TCase{"Over", kBlendSrcOver, false, true, 0, 24, 24, TRect(0, 0, 640, 200)},
                      TCase{"OverOddClip", kBlendSrcOver, false, true, 0, 37, 29, TRect(13, 7, 601, 191)},
                      TCase{"OverRepeat", kBlendSrcOver, false, true, 1, 33, 20, TRect(0, 0, 640, 200)},
                      TCase{"OverMirrored", kBlendSrcOver, false, true, 2, 17, 40, TRect(3, 0, 637, 200)},
                      TCase{"OverNearest", kBlendSrcOver, false, false, 0, 24, 24, TRect(1, 1, 639, 199)},
                      TCase{"AddedByAlpha", kBlendAddAlpha, false, true, 0, 24, 24, TRect(0, 0, 640, 200)},
                      TCase{"AddedByAlphaNearest", kBlendAddAlpha, false, false, 1, 19, 23, TRect(5, 3, 633, 197)},
                      TCase{"ReplaceOpaque", kBlendNone, true, true, 0, 40, 30, TRect(0, 0, 640, 200)},
                      TCase{"ReplaceOpaqueOddClip", kBlendNone, true, true, 1, 41, 27, TRect(7, 5, 599, 170)}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

// A draw replaces a rectangle only where it writes every channel unblended without the
// alpha test, as one axis-aligned quad or a fill; the rectangle is cut to clip and target.
TEST(SoftRasterReplaced, OnlyUnblendedQuadsAndFillsReplaceTheirPixels)
{
    std::vector<uint32_t> px(100 * 80);
    const TSurface target{px.data(), 100, 80, 100};
    std::vector<TRasterVert> quad, turned;
    AddQuad(&quad, -10, 10, 200, 30, 0, 0xFFFFFFFFu);
    AddQuad(&turned, 10, 10, 50, 30, 0.3f, 0xFFFFFFFFu);
    TRasterState plain;
    plain.clip = TRect(0, 0, 100, 80);
    TRect r;
    ASSERT_TRUE(ReplacedRect(target, plain, quad.data(), 6, TRect(), &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_FALSE(ReplacedRect(target, plain, turned.data(), 6, TRect(), &r));
    TRasterState blended = plain, tested = plain, masked = plain;
    blended.blend = kBlendSrcOver;
    tested.alphaRef = 1;
    masked.alphaWrite = false;
    for (const TRasterState& st : {blended, tested, masked})
        EXPECT_FALSE(ReplacedRect(target, st, quad.data(), 6, TRect(), &r));
    // A fill replaces whatever the blend, but not under the alpha test or a mask.
    TRasterState clipped = blended;
    clipped.clip = TRect(0, 20, 100, 30);
    ASSERT_TRUE(ReplacedRect(target, clipped, nullptr, 0, TRect(-5, 0, 120, 90), &r));
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_FALSE(ReplacedRect(target, tested, nullptr, 0, TRect(0, 0, 100, 80), &r));
    EXPECT_FALSE(ReplacedRect(target, masked, nullptr, 0, TRect(0, 0, 100, 80), &r));
}

} // namespace softrastertest
