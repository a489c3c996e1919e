// Golden-pixel tests: frames rendered headless on llvmpipe and read back with glReadPixels.
// Tolerance: 2 per channel (blending rounds differently from the exact formula).
#include "render_gl.h"

#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/renderer.h"
#include "cv/vertexset.h"

#include <gtest/gtest.h>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

const int kTolerance = 2;
// Colours are packed as alpha, red, green, blue from the highest byte down, so opaque red is FF FF
// 00 00.
const uint32_t kBlack = 0xFF000000u;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kWhite = 0xFFFFFFFFu;

// As a macro it reports the line of the failing test. Its arguments are pasted in several times,
// so they must have no side effects. The coordinates are streamed before std::hex and so print in
// decimal.
#define EXPECT_PIXEL(x, y, want)                                                               \
    EXPECT_LE(ColourDistance(ScreenPixel(x, y), want), kTolerance)                             \
        << "at " << (x) << "," << (y) << " got " << std::hex << ScreenPixel(x, y)              \
        << " want " << (want) << std::dec

class RenderGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the tests use the renderer
        // without checking for it again.
        if (!Ready())
            GTEST_SKIP() << "no GL";
    }
    TRenderer* R() { return Renderer(); }
};

// An untextured quad of one colour (the vertex alpha comes from argb) at x, y, w x h.
void DrawQuad(float x, float y, float w, float h, uint32_t argb)
{
    // The corners run around the quad from the top left, as the fan needs to make triangles 0-1-2
    // and 0-2-3. The far edges are exclusive: x 0 and w 10 cover pixels 0 to 9.
    TVec2 corners[4] = {TVec2(x, y), TVec2(x + w, y), TVec2(x + w, y + h), TVec2(x, y + h)};
    TVec2 points[2] = {TVec2(0, 0), TVec2(1, 1)};
    TColor c{TColor32(argb)};
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, c.a, c);
    // The default effect is shared by all 2D drawing, so a texture set earlier would otherwise
    // colour this quad.
    Renderer()->GetDefault2dEffect()->SetTexture(nullptr);
    // DrawVertices needs an open 2D or 3D block. BeginFrame opens a 2D one; a render target needs
    // its own Begin2d.
    Renderer()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

} // namespace

TEST_F(RenderGolden, FillRectIncludesRightAndBottomEdgesAndRowZeroIsTheTop)
{
    struct Case {
        TURect rect;
        int insideX, insideY;    // last pixel filled (right, bottom)
        int outsideX, outsideY;  // first pixel past it
    };
    // In the bottom-right case x 1024 and y 768 are off the display, so the outside point lies
    // just before the rectangle instead: 1019 is left of 1020 and 763 is above 764.
    const Case cases[] = {
        {TURect(0, 0, 0, 0), 0, 0, 1, 1},               // one pixel: the top-left corner
        {TURect(10, 20, 12, 22), 12, 22, 13, 23},       // 3 x 3
        {TURect(1020, 764, 1023, 767), 1023, 767, 1019, 763},   // bottom-right corner
        {TURect(500, 5, 500, 400), 500, 400, 501, 401}, // right = left: one column
    };
    for (const Case& c : cases) {
        BeginFrame(kBlack);
        R()->FillRect(c.rect, TColor(1, 0, 0, 1));
        EndFrame();
        EXPECT_PIXEL(c.rect.left, c.rect.top, kRed);
        EXPECT_PIXEL(c.insideX, c.insideY, kRed);
        // The outside point is tried one axis at a time. For the 3 x 3 case these are 13,22 and
        // 12,23; the diagonal 13,23 would stay black even if one edge reached a pixel too far.
        EXPECT_PIXEL(c.outsideX, c.insideY, kBlack);
        EXPECT_PIXEL(c.insideX, c.outsideY, kBlack);
    }
}

TEST_F(RenderGolden, FillRectOutsideTheDisplayFillsNothing)
{
    BeginFrame(kBlack);
    R()->FillRect(TURect(1030, 0, 1100, 10), TColor(1, 1, 1, 1));
    R()->FillRect(TURect(-50, -50, -1, -1), TColor(1, 1, 1, 1));
    EndFrame();
    // These are the pixels that would change if the rectangles were clamped to the display instead
    // of dropped: 1030 would become column 1023, and -1 would become 0.
    EXPECT_PIXEL(1023, 0, kBlack);
    EXPECT_PIXEL(0, 0, kBlack);
}

// A fill replaces the pixels (no blending) inside its rectangle and the clip, in order with
// the quads drawn around it.
TEST_F(RenderGolden, FillRectReplacesPixelsInsideTheClipInDrawOrder)
{
    struct Case {
        TURect clip;
        // The clipped point must keep the quad's red. An insideX of -1 means that no pixel of the
        // fill is expected.
        int insideX, insideY, clippedX, clippedY;
    };
    const Case cases[] = {
        {TURect(0, 0, 1024, 768), 150, 150, 250, 250},   // no clip: the quad's own pixels
        {TURect(100, 100, 180, 180), 170, 170, 190, 150}, // cut by the clip
        {TURect(300, 300, 400, 400), -1, -1, 150, 150},   // clip beside the fill: nothing
    };
    for (const Case& c : cases) {
        BeginFrame(kBlack);
        DrawQuad(0, 0, 512, 512, kRed);
        R()->PushClippingRectangle(c.clip);
        // Half-transparent blue over red tells a replacement from a blend: the pixel must end as
        // 7F0000FF, with the fill's own alpha and no red left.
        R()->FillRect(TURect(100, 100, 200, 200), TColor(0, 0, 1, 0.5f));
        // Popped before the white quad, which spans 195 to 204 and would be cut away by the clip
        // that ends at 180.
        R()->PopClippingRectangle();
        DrawQuad(195, 195, 10, 10, kWhite);
        EndFrame();
        if (c.insideX >= 0) {
            EXPECT_PIXEL(c.insideX, c.insideY, 0x7F0000FFu);
        }
        EXPECT_PIXEL(c.clippedX, c.clippedY, kRed);
        EXPECT_PIXEL(198, 198, kWhite);   // drawn after the fill, over it
        EXPECT_PIXEL(99, 99, kRed);
    }
}

TEST_F(RenderGolden, SpriteTopTexelRowIsDrawnAtTheTop)
{
    // 4 x 4 texture: red top half, blue bottom half, with a green top-left texel.
    std::vector<uint32_t> px(16, kRed);
    // Texels are stored row by row from the top, four to a row, so 8 to 15 are the two lower rows.
    for (int i = 8; i < 16; ++i)
        px[i] = kBlue;
    px[0] = kGreen;
    auto tex = TTestTexture::FromPixels(4, 4, px);
    ASSERT_TRUE(tex);
    BeginFrame(kBlack);
    TDrawSpec spec(TVec2(0, 0), 1.0f, 10.0f, TDrawSpec::kUseCenter);   // 40 x 40 at 0, 0
    // Nearest filtering keeps each texel one flat 10 x 10 block; linear filtering would mix
    // neighbouring colours.
    R()->GetDefault2dEffect()->SetFilteringMode(TBasicEffect::kFilterNearest);
    tex->DrawSprite(spec);
    EndFrame();
    EXPECT_PIXEL(2, 2, kGreen);
    EXPECT_PIXEL(30, 2, kRed);
    EXPECT_PIXEL(30, 37, kBlue);
    EXPECT_PIXEL(45, 2, kBlack);
}

TEST_F(RenderGolden, EveryBlendModeOnKnownColours)
{
    // Destination grey 0x80, source (r 1.0, g 0.5, b 0) with alpha 0.5.
    const float d = 128 / 255.0f, sr = 1.0f, sg = 0.5f, sb = 0.0f, sa = 0.5f;
    struct Case {
        int mode;
        float r, g, b;
    };
    // For green, 0.5 * 0.5 + 0.502 * 0.5 = 0.501, which is byte 128.
    auto nrm = [&](float s, float dd) { return s * sa + dd * (1 - sa); };
    // Sums that can pass 1 are capped as the framebuffer caps them: additive red is 1 + 0.502, and
    // even additive green reaches 1.002.
    const Case cases[] = {
        {TEffect::kBlendNormal, nrm(sr, d), nrm(sg, d), nrm(sb, d)},
        {TEffect::kBlendOpaque, sr, sg, sb},
        {TEffect::kBlendAdditiveAlpha, std::min(1.0f, sr * sa + d), sg * sa + d, sb * sa + d},
        {TEffect::kBlendSubtractive, d * (1 - sr), d * (1 - sg), d * (1 - sb)},
        {TEffect::kBlendMultiplicative, d * sr, d * sg, d * sb},
        {TEffect::kBlendSourceOnly, sr, sg, sb},
        {TEffect::kBlendAdditive, std::min(1.0f, sr + d), std::min(1.0f, sg + d), sb + d},
    };
    for (const Case& c : cases) {
        BeginFrame(0xFF808080u);
        // Set after BeginFrame, because opening a 2D block puts the default effect's blend mode
        // back to normal.
        R()->GetDefault2dEffect()->SetBlendMode(c.mode);
        DrawQuad(100, 100, 50, 50, 0x80FF8000u);
        EndFrame();
        uint32_t got = ScreenPixel(120, 120);
        auto byte = [](float f) { return (uint32_t)(f * 255.0f + 0.5f); };
        uint32_t want = 0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
        // Alpha is forced to FF on both sides, so only the colour channels are compared.
        EXPECT_LE(ColourDistance(got | 0xFF000000u, want), kTolerance)
            << "mode " << c.mode << " got " << std::hex << got << " want " << want;
        EXPECT_PIXEL(99, 99, 0xFF808080u);
    }
}

TEST_F(RenderGolden, BlendModeOpaqueThenNormalBlendsAgain)
{
    BeginFrame(kBlack);
    R()->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendOpaque);
    DrawQuad(0, 0, 10, 10, 0x00FFFFFFu);   // alpha 0 but opaque: white
    // The mode changes between two quads of one frame, and each must be drawn with the mode set at
    // its call. If opaque stayed in force, the second quad would come out white.
    R()->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendNormal);
    DrawQuad(20, 0, 10, 10, 0x00FFFFFFu);  // alpha 0 blended: nothing
    EndFrame();
    // Opaque drawing writes the source as it is, alpha included.
    EXPECT_EQ(ScreenPixel(5, 5), 0x00FFFFFFu);
    EXPECT_PIXEL(25, 5, kBlack);
}

TEST_F(RenderGolden, ViewportStackPlacesDrawingAndPopsBack)
{
    BeginFrame(kBlack);
    R()->PushViewport(TRect(100, 200, 300, 400));
    // Begin2d is refused while a 2D block is open, so the block is closed first.
    R()->End2d();
    R()->Begin2d();   // the projection follows the new viewport
    DrawQuad(0, 0, 10, 10, kRed);
    // Fills count from the viewport's corner too: 20,0 lands on 120,200 of the screen.
    R()->FillRect(TURect(20, 0, 29, 9), TColor(0, 1, 0, 1));
    // This starts at 290,390 on the screen and would run to 350,450; the viewport ends before
    // 300,400, so 299,399 is the last blue pixel.
    R()->FillRect(TURect(190, 190, 250, 250), TColor(0, 0, 1, 1));   // cut at the viewport
    R()->PopViewport();
    R()->End2d();
    R()->Begin2d();
    DrawQuad(0, 0, 5, 5, kWhite);
    EndFrame();
    EXPECT_PIXEL(100, 200, kRed);
    EXPECT_PIXEL(109, 209, kRed);
    EXPECT_PIXEL(110, 210, kBlack);
    EXPECT_PIXEL(120, 200, kGreen);
    EXPECT_PIXEL(299, 399, kBlue);
    EXPECT_PIXEL(300, 399, kBlack);
    EXPECT_PIXEL(299, 400, kBlack);
    EXPECT_PIXEL(0, 0, kWhite);
    EXPECT_EQ(R()->GetViewport(), TRect(0, 0, 1024, 768));
}

TEST_F(RenderGolden, ClipStackCutsDrawingAndPopsBack)
{
    BeginFrame(kBlack);
    R()->PushClippingRectangle(TURect(50, 60, 70, 80));
    DrawQuad(0, 0, 200, 200, kRed);
    // This lies wholly outside the first clip, yet the fill below shows in it: the top entry
    // replaces the one beneath and is not intersected with it.
    R()->PushClippingRectangle(TURect(300, 300, 310, 310));
    R()->FillRect(TURect(0, 0, 1023, 767), TColor(0, 0, 1, 1));
    R()->PopClippingRectangle();
    R()->PopClippingRectangle();
    R()->PopClippingRectangle();   // the base entry stays
    DrawQuad(500, 0, 10, 10, kGreen);
    EndFrame();
    // A clip's right and bottom are exclusive, unlike those of FillRect: 50 to 70 keeps columns 50
    // to 69.
    EXPECT_PIXEL(50, 60, kRed);
    EXPECT_PIXEL(69, 79, kRed);
    EXPECT_PIXEL(70, 79, kBlack);
    EXPECT_PIXEL(69, 80, kBlack);
    EXPECT_PIXEL(49, 60, kBlack);
    EXPECT_PIXEL(300, 300, kBlue);
    EXPECT_PIXEL(309, 309, kBlue);
    EXPECT_PIXEL(310, 309, kBlack);
    EXPECT_PIXEL(505, 5, kGreen);
    EXPECT_EQ(R()->GetClippingRectangle(), TURect(0, 0, 1024, 768));
}

TEST_F(RenderGolden, RenderTargetDrawnThenSampledKeepsItsOrientation)
{
    auto target = TTestTexture::Blank(64, 32, true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(R()->BeginRenderTarget(target));
    ASSERT_TRUE(R()->Begin2d());
    R()->FillRect(TURect(0, 0, 63, 31), TColor(0, 0, 1, 1));   // blue everywhere
    R()->FillRect(TURect(0, 0, 63, 7), TColor(1, 0, 0, 1));    // red top 8 rows
    DrawQuad(0, 24, 16, 8, kGreen);                             // green bottom-left block
    R()->End2d();
    R()->EndRenderTarget();

    // The target's own pixels: engine row 0 first.
    std::vector<uint32_t> px = target->ReadBack();
    ASSERT_EQ(px.size(), 64u * 32u);
    // A pixel's index is 64 * y + x. Row 7 is the last red one and row 8 the first blue; in row 31
    // the green block ends at column 15.
    EXPECT_LE(ColourDistance(px[0], kRed), kTolerance);
    EXPECT_LE(ColourDistance(px[64 * 7 + 63], kRed), kTolerance);
    EXPECT_LE(ColourDistance(px[64 * 8 + 63], kBlue), kTolerance);
    EXPECT_LE(ColourDistance(px[64 * 31], kGreen), kTolerance);
    EXPECT_LE(ColourDistance(px[64 * 31 + 16], kBlue), kTolerance);

    // Sampled as a sprite on the screen it stands upright.
    BeginFrame(kBlack);
    R()->GetDefault2dEffect()->SetFilteringMode(TBasicEffect::kFilterNearest);
    target->DrawSprite(TDrawSpec(TVec2(0, 0), 1.0f, 2.0f, TDrawSpec::kUseCenter));
    EndFrame();
    // At scale 2 target row 7 covers screen rows 14 and 15, so red ends at 15. An upside-down
    // picture would show green at the top left.
    EXPECT_PIXEL(1, 1, kRed);
    EXPECT_PIXEL(127, 15, kRed);
    EXPECT_PIXEL(127, 16, kBlue);
    EXPECT_PIXEL(1, 63, kGreen);
    EXPECT_PIXEL(40, 63, kBlue);
    EXPECT_PIXEL(129, 1, kBlack);
}

TEST_F(RenderGolden, FillRectIntoARenderTargetTextureOutsideAFrame)
{
    auto target = TTestTexture::Blank(16, 16, true);
    ASSERT_TRUE(target);
    // With the texture passed in, the fill needs no BeginRenderTarget or Begin2d around it.
    R()->FillRect(TURect(2, 3, 4, 5), TColor(0, 1, 0, 1), target);
    std::vector<uint32_t> px = target->ReadBack();
    ASSERT_EQ(px.size(), 256u);
    EXPECT_LE(ColourDistance(px[3 * 16 + 2], kGreen), kTolerance);
    EXPECT_LE(ColourDistance(px[5 * 16 + 4], kGreen), kTolerance);
    // The neighbours just past the inclusive edges must still be exactly zero, alpha included, as
    // the blank texture began.
    EXPECT_EQ(px[5 * 16 + 5], 0u);
    EXPECT_EQ(px[6 * 16 + 4], 0u);
    // The screen was left alone and drawing there still works.
    BeginFrame(kBlack);
    R()->FillRect(TURect(0, 0, 0, 0), TColor(1, 1, 1, 1));
    EndFrame();
    EXPECT_PIXEL(0, 0, kWhite);
}

TEST_F(RenderGolden, SubTexturesOfOneBackingDrawTheirOwnArea)
{
    // 8 x 4 backing: left half red, right half blue.
    std::vector<uint32_t> px(32);
    for (int i = 0; i < 32; ++i)
        px[i] = (i % 8) < 4 ? kRed : kBlue;
    auto backing = TTestTexture::FromPixels(8, 4, px);
    auto left = TTestSubTexture::Create(backing, TRect(0, 0, 4, 4));
    auto right = TTestSubTexture::Create(backing, TRect(4, 0, 8, 4));
    BeginFrame(kBlack);
    R()->GetDefault2dEffect()->SetFilteringMode(TBasicEffect::kFilterNearest);
    // The right half is drawn on the left and the other way round, so a sub-texture that ignored
    // its offset in the backing would show the wrong colour. Each sprite is 16 x 16 pixels.
    right->DrawSprite(TDrawSpec(TVec2(0, 0), 1.0f, 4.0f, TDrawSpec::kUseCenter));
    left->DrawSprite(TDrawSpec(TVec2(20, 0), 1.0f, 4.0f, TDrawSpec::kUseCenter));
    EndFrame();
    EXPECT_PIXEL(1, 1, kBlue);
    EXPECT_PIXEL(14, 14, kBlue);
    EXPECT_PIXEL(21, 1, kRed);
    EXPECT_PIXEL(34, 14, kRed);
}
