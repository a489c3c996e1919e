// Batching and redundant-state tests, counted at the GL entry points (gl_counter.cpp).
#include "gl_counter.h"
#include "render_gl.h"

#include "../../../engine/src/gles/glstatecache.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/proxytexture.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"
#include "cv/vertexset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

class RenderBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ReadyGL())   // counts GL calls
            GTEST_SKIP() << "no GL";
        BeginFrame(0xFF000000u);
        glcount::Reset();
    }
    void TearDown() override
    {
        if (Renderer()->In2d())
            EndFrame();
    }
    TRenderer* R() { return Renderer(); }
};

void Sprite(TTexture& texture, float x, float y)
{
    texture.DrawSprite(TDrawSpec(TVec2(x, y), 1.0f, 1.0f, TDrawSpec::kUseCenter));
}

std::vector<TLitVert> LitTriangles(uint32_t count)
{
    std::vector<TLitVert> v(count);
    for (uint32_t i = 0; i < count; ++i)
        v[i] = TLitVert{float(i % 3) * 4, float(i / 3 % 50), 0.1f, TColor32(0xFFFFFFFFu), 0, 0};
    return v;
}

} // namespace

TEST_F(RenderBatch, TwoQuadsOfOneTextureMakeOneDrawOfTwelveVertices)
{
    auto tex = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    Sprite(*tex, 0, 0);
    Sprite(*tex, 20, 0);
    EXPECT_EQ(glcount::gDraws, 0);   // nothing reaches GL before the flush
    EndFrame();
    EXPECT_EQ(glcount::Calls("glDrawArrays"), 1);
    EXPECT_EQ(glcount::gDrawSizes[0], 12);
}

// Sprites keep their order wherever they overlap: b lies over the second a and the last a
// over b, so each texture change is a draw of its own.
TEST_F(RenderBatch, ATextureChangeBetweenOverlappingSpritesSeparatesTheirDraws)
{
    auto a = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    auto b = TTestTexture::Solid(16, 16, 0xFF00FF00u);
    Sprite(*a, 0, 0);
    Sprite(*a, 20, 0);
    Sprite(*b, 28, 0);
    Sprite(*a, 40, 0);
    EndFrame();
    EXPECT_EQ(glcount::gDraws, 3);
    EXPECT_EQ(glcount::gDrawSizes[0], 12);
    EXPECT_EQ(glcount::gDrawSizes[1], 6);
    EXPECT_EQ(glcount::gDrawSizes[2], 6);
    EXPECT_EQ(ScreenPixel(30, 5), 0xFF00FF00u);   // b over the second a
    EXPECT_EQ(ScreenPixel(42, 5), 0xFFFF0000u);   // the last a over b
}

// A sprite that overlaps nothing drawn since its texture's last draw joins that draw;
// whether it may is decided per sprite, so a later one that overlaps starts anew.
TEST_F(RenderBatch, SpritesThatOverlapNothingBetweenJoinTheirTexturesDraw)
{
    auto a = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    auto b = TTestTexture::Solid(16, 16, 0xFF00FF00u);
    struct Case {
        const char* what;
        std::vector<std::pair<char, float>> sprites;   // texture, x
        std::vector<int> sizes;
    } cases[] = {
        {"apart", {{'a', 0}, {'b', 40}, {'a', 80}, {'b', 120}}, {12, 12}},
        {"the second a lies over b", {{'a', 0}, {'b', 40}, {'a', 50}}, {6, 6, 6}},
        {"only the last one overlaps", {{'a', 0}, {'b', 40}, {'a', 80}, {'a', 45}}, {12, 6, 6}},
    };
    EndFrame();
    for (const Case& c : cases) {
        BeginFrame(0xFF000000u);
        glcount::Reset();
        for (const auto& s : c.sprites)
            Sprite(s.first == 'a' ? *a : *b, s.second, 0);
        EndFrame();
        ASSERT_EQ(glcount::gDraws, (int)c.sizes.size()) << c.what;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(glcount::gDrawSizes[(int)i], c.sizes[i]) << c.what << ", draw " << i;
    }
}

// Windows draw in viewports of their own: sprites of several viewports and clips share one
// draw, each lands where its viewport puts it, and one that reaches past its clip is cut.
TEST_F(RenderBatch, SpritesOfSeveralViewportsShareADrawAndKeepTheirPlacesAndClips)
{
    auto a = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    R()->End2d();
    const TRect windows[3] = {TRect(100, 100, 200, 200), TRect(300, 100, 400, 200),
                              TRect(500, 100, 510, 200)};
    for (const TRect& w : windows) {
        R()->PushViewport(w);
        R()->PushClippingRectangle(TURect(w));
        ASSERT_TRUE(R()->Begin2d());
        Sprite(*a, 2, 3);
        R()->End2d();
        R()->PopViewport();
        R()->PopClippingRectangle();
    }
    R()->Begin2d();
    EndFrame();
    EXPECT_EQ(glcount::gDraws, 2);   // the third window cuts its sprite: a scissor of its own
    EXPECT_EQ(glcount::gDrawSizes[0], 12);
    for (int x : {102, 117, 302, 317})
        EXPECT_EQ(ScreenPixel(x, 103), 0xFFFF0000u) << x;
    EXPECT_EQ(ScreenPixel(101, 103), 0xFF000000u);
    EXPECT_EQ(ScreenPixel(118, 103), 0xFF000000u);
    EXPECT_EQ(ScreenPixel(509, 103), 0xFFFF0000u);
    EXPECT_EQ(ScreenPixel(510, 103), 0xFF000000u);   // cut at the window's edge
}


TEST_F(RenderBatch, SubTexturesOfOneBackingShareABatch)
{
    auto atlas = TTestTexture::Solid(64, 64, 0xFFFFFFFFu);
    auto one = TTestSubTexture::Create(atlas, TRect(0, 0, 32, 32));
    auto two = TTestSubTexture::Create(atlas, TRect(32, 0, 64, 32));
    auto other = TTestTexture::Solid(8, 8, 0xFF0000FFu);
    Sprite(*one, 0, 0);
    Sprite(*two, 40, 0);
    Sprite(*one, 80, 0);
    Sprite(*other, 120, 0);
    EndFrame();
    ASSERT_EQ(glcount::gDraws, 2);
    EXPECT_EQ(glcount::gDrawSizes[0], 18);
    EXPECT_EQ(glcount::gDrawSizes[1], 6);
}

TEST_F(RenderBatch, AnEffectChangeFlushesAndASettingChangeFlushes)
{
    auto tex = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    std::shared_ptr<T2dEffect> effect = R()->GetDefault2dEffect();
    Sprite(*tex, 0, 0);
    effect->SetBlendMode(TEffect::kBlendNormal);   // unchanged: no flush
    Sprite(*tex, 20, 0);
    effect->SetBlendMode(TEffect::kBlendAdditiveAlpha);
    Sprite(*tex, 40, 0);
    EndFrame();
    ASSERT_EQ(glcount::gDraws, 2);
    EXPECT_EQ(glcount::gDrawSizes[0], 12);
    EXPECT_EQ(glcount::gDrawSizes[1], 6);
}

TEST_F(RenderBatch, RepeatingAFrameSendsNoStateTwice)
{
    auto tex = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    auto frame = [&] {
        Sprite(*tex, 0, 0);
        Sprite(*tex, 20, 0);
        R()->End2d();
        R()->EndDraw(false);
        R()->BeginDraw();
        R()->Begin2d();
    };
    frame();
    glcount::Reset();
    frame();
    // The second, identical frame: one draw and no state change at all (a 2D frame never
    // uses depth, so its depth clear never runs).
    EXPECT_EQ(glcount::gDraws, 1);
    EXPECT_EQ(glcount::Calls("glClear"), 0);
    EXPECT_EQ(glcount::StateCalls(), 0) << "enable " << glcount::Calls("glEnable") << " disable "
                                        << glcount::Calls("glDisable") << " bind "
                                        << glcount::Calls("glBindTexture") << " depth "
                                        << glcount::Calls("glDepthMask") << " enableclient "
                                        << glcount::Calls("glEnableClientState") << " disableclient "
                                        << glcount::Calls("glDisableClientState") << " matrix "
                                        << glcount::Calls("glLoadMatrixf") << " viewport "
                                        << glcount::Calls("glViewport") << " scissor "
                                        << glcount::Calls("glScissor") << " blend "
                                        << glcount::Calls("glBlendFunc") << " tex "
                                        << glcount::Calls("glTexParameteri");
}

TEST_F(RenderBatch, ACapabilitySwitchedOnAndOffBeforeADrawSendsNothing)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->SynchronizeVtAndGlStates();
    glcount::Reset();
    bool blend = cache->IsEnabled(GL_BLEND);
    cache->SetAttribute(GL_BLEND, !blend);
    cache->SetAttribute(GL_BLEND, blend);
    cache->SynchronizeVtAndGlStates();
    EXPECT_EQ(glcount::StateCalls(), 0);
    cache->SetAttribute(GL_BLEND, !blend);
    cache->SynchronizeVtAndGlStates();
    EXPECT_EQ(glcount::Calls(blend ? "glDisable" : "glEnable"), 1);
    cache->SetAttribute(GL_BLEND, blend);
    cache->SynchronizeVtAndGlStates();
}

TEST_F(RenderBatch, IndexedSetsBatchWithRebasedIndices)
{
    TTransformedLitVert quad[4] = {
        {0, 0, 0.1f, TColor32(0xFFFFFFFFu), 0, 0},  {10, 0, 0.1f, TColor32(0xFFFFFFFFu), 1, 0},
        {10, 10, 0.1f, TColor32(0xFFFFFFFFu), 1, 1}, {0, 10, 0.1f, TColor32(0xFFFFFFFFu), 0, 1}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    R()->GetDefault2dEffect()->SetTexture(nullptr);
    R()->SetWorldMatrix(TMat4::IDENTITY);   // a transform set: the viewport's batch, not screen runs
    R()->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(quad, 4), idx, 6);
    for (auto& v : quad)
        v.x += 20;
    R()->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(quad, 4), idx, 6);
    // A plain triangle list after an indexed one draws the indexed batch first.
    TTransformedLitVert tri[3] = {quad[0], quad[1], quad[2]};
    R()->DrawVertices(TRenderer::kTriangleList, TVertexSet(tri, 3));
    EXPECT_EQ(glcount::Calls("glDrawElements"), 1);
    EXPECT_EQ(glcount::gDrawSizes[0], 12);
    EndFrame();
    EXPECT_EQ(glcount::Calls("glDrawArrays"), 1);
    // The second quad landed at x 20..30: its indices were rebased onto the batch.
    EXPECT_EQ(ScreenPixel(25, 5), 0xFFFFFFFFu);
    EXPECT_EQ(ScreenPixel(15, 5), 0xFF000000u);
}

// A particle system's quads, drawn by index in a window's viewport, join the screen run of
// the sprites of their texture around them: one draw of plain triangles, each quad where
// its viewport puts it; a system too big for one run takes several.
TEST_F(RenderBatch, IndexedQuadsInTwoDJoinTheSpritesDraw)
{
    auto a = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    Sprite(*a, 0, 0);
    R()->End2d();
    R()->PushViewport(TRect(100, 100, 300, 200));
    ASSERT_TRUE(R()->Begin2d());
    TTransformedLitVert quads[8];
    for (int q = 0; q < 2; ++q) {
        const float x = 40.0f * float(q);
        const TTransformedLitVert corner[4] = {
            {x, 0, 0.1f, TColor32(0xFFFFFFFFu), 0, 0}, {x + 16, 0, 0.1f, TColor32(0xFFFFFFFFu), 1, 0},
            {x + 16, 16, 0.1f, TColor32(0xFFFFFFFFu), 1, 1}, {x, 16, 0.1f, TColor32(0xFFFFFFFFu), 0, 1}};
        std::copy(corner, corner + 4, quads + 4 * q);
    }
    const uint16_t idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    R()->GetDefault2dEffect()->SetTexture(a);
    R()->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(quads, 8), idx, 12);
    R()->End2d();
    R()->PopViewport();
    R()->Begin2d();
    Sprite(*a, 500, 0);
    EndFrame();
    EXPECT_EQ(glcount::Calls("glDrawElements"), 0);
    ASSERT_EQ(glcount::gDraws, 1);
    EXPECT_EQ(glcount::gDrawSizes[0], 24);
    for (int x : {100, 115, 140, 155, 500})
        EXPECT_EQ(ScreenPixel(x, x < 500 ? 108 : 8), 0xFFFF0000u) << x;
    for (int x : {99, 116, 139, 156})
        EXPECT_EQ(ScreenPixel(x, 108), 0xFF000000u) << x;

    // More quads than one screen run holds (a big system) take several runs, every one drawn.
    BeginFrame(0xFF000000u);
    glcount::Reset();
    std::vector<TTransformedLitVert> many;
    std::vector<uint16_t> order;
    for (int q = 0; q < 250; ++q) {
        const float x = 4.0f * float(q % 200), y = 300.0f + 4.0f * float(q / 200);
        const uint16_t first = uint16_t(many.size());
        many.push_back({x, y, 0.1f, TColor32(0xFFFFFFFFu), 0, 0});
        many.push_back({x + 3, y, 0.1f, TColor32(0xFFFFFFFFu), 1, 0});
        many.push_back({x + 3, y + 3, 0.1f, TColor32(0xFFFFFFFFu), 1, 1});
        many.push_back({x, y + 3, 0.1f, TColor32(0xFFFFFFFFu), 0, 1});
        for (int k : {0, 1, 2, 0, 2, 3})
            order.push_back(uint16_t(first + k));
    }
    R()->GetDefault2dEffect()->SetTexture(a);
    R()->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(many.data(), (uint32_t)many.size()),
                             order.data(), (uint32_t)order.size());
    EndFrame();
    EXPECT_EQ(glcount::Calls("glDrawElements"), 0);
    EXPECT_GE(glcount::gDraws, 2);
    for (int q : {0, 199, 200, 249})
        EXPECT_EQ(ScreenPixel(4 * (q % 200) + 1, 300 + 4 * (q / 200) + 1), 0xFFFF0000u) << q;
}

TEST_F(RenderBatch, AFanOfLitVerticesIsDrawnUnbatched)
{
    TLitVert fan[4] = {{0, 0, 0.1f, TColor32(0xFFFFFFFFu), 0, 0},
                       {10, 0, 0.1f, TColor32(0xFFFFFFFFu), 1, 0},
                       {10, 10, 0.1f, TColor32(0xFFFFFFFFu), 1, 1},
                       {0, 10, 0.1f, TColor32(0xFFFFFFFFu), 0, 1}};
    R()->GetDefault2dEffect()->SetTexture(nullptr);
    R()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(fan, 4));
    EXPECT_EQ(glcount::gDraws, 1);
    EXPECT_EQ(glcount::gDrawSizes[0], 4);
}

TEST_F(RenderBatch, SetsLargerThanTheCacheAreDrawnInPiecesNotDropped)
{
    // 1195 lit vertices do not fit the 28672-byte buffer (1194 do).
    std::vector<TLitVert> list = LitTriangles(1197);
    R()->GetDefault2dEffect()->SetTexture(nullptr);
    R()->DrawVertices(TRenderer::kTriangleList, TVertexSet(list.data(), (uint32_t)list.size()));
    EndFrame();
    int total = 0;
    for (auto& d : glcount::gDrawSizes)
        total += d.second;
    EXPECT_GE(glcount::gDraws, 2);
    EXPECT_EQ(total, 1197);

    // A long fan keeps its centre in every piece: every rim triangle is drawn.
    BeginFrame(0xFF000000u);
    glcount::Reset();
    std::vector<TTransformedLitVert> fan(2001);
    fan[0] = TTransformedLitVert{500, 400, 0.1f, TColor32(0xFFFFFFFFu), 0, 0};
    for (int i = 1; i <= 2000; ++i) {
        float a = float(i - 1) / 1999.0f * 6.2831853f;
        fan[i] = TTransformedLitVert{500 + 100 * std::cos(a), 400 + 100 * std::sin(a), 0.1f,
                                     TColor32(0xFFFFFFFFu), 0, 0};
    }
    R()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(fan.data(), 2001));
    EndFrame();
    EXPECT_GE(glcount::gDraws, 2);
    for (int deg = 0; deg < 360; deg += 15) {
        float a = deg * 3.14159265f / 180.0f;
        int x = int(500 + 90 * std::cos(a)), y = int(400 + 90 * std::sin(a));
        EXPECT_EQ(ScreenPixel(x, y), 0xFFFFFFFFu) << "angle " << deg;
    }
}

// A text cache with no glyph in it (an empty label) costs no draw where transparent black
// leaves the screen as it is; once a pixel is written, or under a blend that would change
// the screen, it is drawn.
TEST_F(RenderBatch, AnEmptyTextCacheIsNotDrawnWhereItCouldShowNothing)
{
    std::shared_ptr<TTexture> text = cvCreateTextCacheTexture(64, 32);
    ASSERT_TRUE(text);
    struct Case {
        int32_t blend;
        bool ink;
        int draws;
    } cases[] = {
        {TEffect::kBlendNormal, false, 0},
        {TEffect::kBlendAdditive, false, 0},
        {TEffect::kBlendMultiplicative, false, 1},
        {TEffect::kBlendNormal, true, 1},
    };
    EndFrame();
    for (const Case& c : cases) {
        if (c.ink) {
            TColor32* px = nullptr;
            uint32_t pitch = 0;
            ASSERT_TRUE(text->Lock(&px, &pitch, TTexture::kLockReadWrite));
            px[3 * pitch + 5] = TColor32(0x80FFFFFFu);
            text->Unlock();
        }
        BeginFrame(0xFF000000u);
        glcount::Reset();
        R()->GetDefault2dEffect()->SetBlendMode(c.blend);
        Sprite(*text, 10, 10);
        EndFrame();
        EXPECT_EQ(glcount::gDraws, c.draws) << "blend " << c.blend << (c.ink ? " with ink" : "");
    }
    text->Clear();
    BeginFrame(0xFF000000u);
    glcount::Reset();
    Sprite(*text, 10, 10);
    EndFrame();
    EXPECT_EQ(glcount::gDraws, 0);   // cleared again
}

// A picture without alpha on a backing that has alpha (an atlas area marked opaque) is
// drawn without blending at full alpha, with the very pixels blending gives; at half
// alpha it still blends.
TEST_F(RenderBatch, AnOpaqueAtlasAreaDrawsWithoutBlendingAndTheSamePixels)
{
    std::vector<uint32_t> px(32 * 16);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 32) < 16 ? 0xFF20A040u : 0x80FF0000u;   // left half opaque
    auto backing = TTestTexture::FromPixels(32, 16, px, true);
    std::shared_ptr<TTexture> area = TProxyTexture::Create("opaque-area-test", TRect(0, 0, 16, 16), backing, false);
    ASSERT_TRUE(area);
    std::static_pointer_cast<TProxyTexture>(area)->SetOpaque(true);
    EXPECT_FALSE(area->HasAlpha());
    for (float alpha : {1.0f, 0.5f}) {
        EndFrame();
        BeginFrame(0xFF0000FFu);
        glcount::Reset();
        area->DrawSprite(TDrawSpec(TVec2(100, 100), alpha, 1.0f, TDrawSpec::kUseCenter));
        EndFrame();
        EXPECT_EQ(glcount::gDraws, 1);
        const uint32_t got = ScreenPixel(105, 105);
        if (alpha == 1.0f) {
            EXPECT_EQ(got, 0xFF20A040u);
            EXPECT_GE(glcount::Calls("glDisable"), 1);   // blending off for the draw
        } else {
            EXPECT_LE(ColourDistance(got, 0xBF1050A0u), 2) << std::hex << got;
        }
        BeginFrame(0xFF0000FFu);
    }
}

// Sprites at full white draw their texels unmodulated; the ones after them (or beside them
// in one draw) with any other vertex colour keep their colour's effect. Each sprite covers
// 16 pixels from its x; half alpha over opaque black leaves alpha 0xBF.
TEST_F(RenderBatch, WhiteSpritesDrawTheirTexelsAndTintedOnesStayTinted)
{
    auto a = TTestTexture::Solid(16, 16, 0xFFFF0000u);
    auto b = TTestTexture::Solid(16, 16, 0xFF00FF00u);
    struct Sprite {
        char texture;
        float x, alpha;
    };
    struct Probe {
        int x;
        uint32_t argb;
    };
    struct Case {
        const char* what;
        std::vector<Sprite> sprites;
        std::vector<Probe> probes;
    } cases[] = {
        {"half-alpha b over a white a", {{'a', 20, 1.0f}, {'b', 26, 0.5f}},
         {{22, 0xFFFF0000u}, {30, 0xBF808000u}, {40, 0xBF008000u}}},
        {"white and half-alpha in one draw", {{'a', 20, 0.5f}, {'a', 60, 1.0f}, {'b', 100, 1.0f}},
         {{28, 0xBF800000u}, {68, 0xFFFF0000u}, {108, 0xFF00FF00u}}},
        {"white after half-alpha", {{'b', 20, 0.5f}, {'a', 24, 1.0f}, {'b', 60, 0.5f}},
         {{22, 0xBF008000u}, {30, 0xFFFF0000u}, {68, 0xBF008000u}}},
    };
    EndFrame();
    for (const Case& c : cases) {
        BeginFrame(0xFF000000u);
        for (const Sprite& s : c.sprites)
            (s.texture == 'a' ? *a : *b).DrawSprite(
                TDrawSpec(TVec2(s.x, 20), s.alpha, 1.0f, TDrawSpec::kUseCenter));
        EndFrame();
        for (const Probe& p : c.probes) {
            const uint32_t got = ScreenPixel(p.x, 28);
            EXPECT_LE(ColourDistance(got, p.argb), 2) << c.what << " at " << p.x << ": " << std::hex << got;
        }
    }
    BeginFrame(0xFF000000u);
}
