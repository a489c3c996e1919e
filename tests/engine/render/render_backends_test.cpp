// The renderer drawing in main memory gives the pixels GL gives: one small scene drawn by
// each backend in turn (the renderer made anew with "render" "gl", then "cpu") and compared
// pixel for pixel within the goldens' tolerance, over blend modes, clips, sprites drawn one
// texel to one pixel and scaled, edges through pixel centres, vertex colours, the alpha
// test, lines and points, and render targets; and it lists a frame's draws as GL does.
#include "render_gl.h"

#include "../../../engine/src/core/render/rendererimpl.h"
#include "cv/drawspec.h"
#include "cv/effect.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/vertexset.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace backendstest {

const int kTolerance = 2;   // as the goldens
const int kSize = 96;       // the compared corner of the display

struct Scene {
    std::shared_ptr<TTestTexture> backdrop;   // opaque, 64 x 64
    std::shared_ptr<TTestTexture> sprite;     // alpha ramps, 16 x 16
    std::shared_ptr<TTestTexture> target;     // a render target, 32 x 32
};

std::vector<uint32_t> Pattern(int w, int h, bool alpha)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = alpha ? uint32_t((x * 255) / (w - 1)) : 255u;
            const uint32_t r = uint32_t(x * 37 + y * 11) & 255, g = uint32_t(y * 23) & 255, b = uint32_t(x * y) & 255;
            px[size_t(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return px;
}

// A quad of the texture (or none) at x, y, w x h with one colour per corner.
void Quad(std::shared_ptr<TTexture> tex, float x, float y, float w, float h, const uint32_t colours[4])
{
    TTransformedLitVert v[4];
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        v[i] = TTransformedLitVert{xs[i], ys[i], 0.1f, TColor32(colours[i]), us[i], vs[i]};
    Renderer()->GetDefault2dEffect()->SetTexture(tex);
    Renderer()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

struct Case {
    const char* name;
    int blend;          // the sprite's blend mode
    float x, y, scale;  // where and how large the sprite is drawn
    bool clip;          // a clip rectangle around the middle
    uint32_t tint;      // the sprite's vertex colour
    uint8_t alphaTest;
    bool nearest;
};

void DrawScene(const Scene& s, const Case& c)
{
    TRenderer* r = Renderer();
    BeginFrame(0xFF202020u);
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Quad(s.backdrop, 8, 8, 64, 64, white);   // one texel to one pixel, opaque
    if (c.clip)
        r->PushClippingRectangle(TURect(20, 24, 70, 60));
    auto* effect = r->GetDefault2dEffect().get();
    effect->SetBlendMode(c.blend);
    effect->SetAlphaTest(c.alphaTest);
    effect->SetFilteringMode(c.nearest ? TBasicEffect::kFilterNearest : TBasicEffect::kFilterLinear);
    const uint32_t tint[4] = {c.tint, c.tint, c.tint, c.tint};
    Quad(s.sprite, c.x, c.y, 16 * c.scale, 16 * c.scale, tint);
    // A gradient triangle pair without a texture, then a fill.
    const uint32_t ramp[4] = {0xC0FF0000u, 0x8000FF00u, 0x400000FFu, 0xFFFFFF00u};
    Quad(nullptr, 30.5f, 50.25f, 40, 30, ramp);
    if (c.clip)
        r->PopClippingRectangle();
    effect->SetAlphaTest(0);
    effect->SetBlendMode(0);
    r->FillRect(TURect(80, 2, 90, 12), TColor(0.2f, 0.4f, 0.6f, 0.5f));
    // The render target drawn earlier, as a sprite.
    Quad(s.target, 60, 60, 32, 32, white);
    EndFrame();
}

// The render target's picture: a fill and a blended sprite drawn into it between frames.
void DrawTarget(const Scene& s)
{
    TRenderer* r = Renderer();
    ASSERT_TRUE(r->BeginRenderTarget(s.target));
    r->Begin2d();
    r->FillRect(TURect(0, 0, 31, 31), TColor(0, 0, 0.5f, 1));
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Quad(s.sprite, 4, 4, 24, 24, white);
    r->End2d();
    r->EndRenderTarget();
}

// Makes the renderer anew with the backend asked for.
bool UseBackend(const char* name)
{
    TRenderer::ShutDown();
    TRendererImpl::RequireBackend(name);
    if (!Ready())
        return false;
    const uint32_t* frame = nullptr;
    int32_t w = 0, h = 0;
    const bool memory = TRendererImpl::GetInstance()->GetMemoryFrame(&frame, &w, &h);
    return memory == (std::string(name) == "cpu");
}


class RenderBackends : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* env = getenv("VANTREL_RENDER_CPU");
        mEnv = env ? env : "";
        unsetenv("VANTREL_RENDER_CPU");
        TRendererImpl::RequireBackend(nullptr);
        if (!Ready())
            GTEST_SKIP() << "no GL";
        mScene.backdrop = TTestTexture::FromPixels(64, 64, Pattern(64, 64, false), false);
        mScene.sprite = TTestTexture::FromPixels(16, 16, Pattern(16, 16, true));
        mScene.target = TTestTexture::Blank(32, 32, true);
    }
    void TearDown() override
    {
        mScene = Scene();
        TRenderer::ShutDown();
        TRendererImpl::RequireBackend(nullptr);
        if (!mEnv.empty())
            setenv("VANTREL_RENDER_CPU", mEnv.c_str(), 1);
    }
    std::vector<uint32_t> Draw(const char* backend, const Case& c)
    {
        EXPECT_TRUE(UseBackend(backend)) << backend;
        DrawTarget(mScene);
        DrawScene(mScene, c);
        return ScreenRect(0, 0, kSize, kSize);
    }
    Scene mScene;
    std::string mEnv;
};

TEST_F(RenderBackends, MemoryDrawingMatchesGLPixelForPixel)
{
    const Case cases[] = {
        {"normal 1:1", 0, 24, 28, 1.0f, false, 0xFFFFFFFFu, 0, false},
        {"normal 1:1 tinted", 0, 24, 28, 1.0f, false, 0xC080FF40u, 0, false},
        {"normal scaled, linear", 0, 21.5f, 26.25f, 2.5f, false, 0xFFFFFFFFu, 0, false},
        {"normal scaled, nearest", 0, 21, 26, 3.0f, false, 0xFFFFFFFFu, 0, true},
        {"opaque", 1, 24, 28, 1.0f, false, 0xFFFFFFFFu, 0, false},
        {"additive", 2, 24, 28, 2.0f, false, 0xFFFFFFFFu, 0, false},
        {"subtractive", 3, 24, 28, 2.0f, false, 0xFF8040C0u, 0, false},
        {"multiplicative", 4, 24, 28, 2.0f, false, 0xFFFFFFFFu, 0, false},
        {"one, zero", 5, 24, 28, 2.0f, false, 0xFFFFFFFFu, 0, false},
        {"one, one", 6, 24, 28, 2.0f, false, 0x80FFFFFFu, 0, false},
        {"clipped", 0, 10, 10, 4.0f, true, 0xFFFFFFFFu, 0, false},
        {"alpha test", 0, 24, 28, 2.0f, false, 0xFFFFFFFFu, 128, false},
        {"edges through pixel centres", 0, 24.5f, 28.5f, 2.0f, false, 0xFFFFFFFFu, 0, false},
        {"edges through pixel centres, clipped", 1, 10.5f, 12.5f, 4.0f, true, 0xFFFFFFFFu, 0, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> gl = Draw("gl", c);
        const std::vector<uint32_t> cpu = Draw("cpu", c);
        ASSERT_EQ(gl.size(), cpu.size());
        std::set<uint32_t> colours(gl.begin(), gl.end());
        EXPECT_GT(colours.size(), 200u) << c.name << ": the scene was drawn";
        int worst = 0, wx = 0, wy = 0;
        for (size_t i = 0; i < gl.size(); ++i) {
            const int d = ColourDistance(gl[i], cpu[i]);
            if (d > worst) {
                worst = d;
                wx = int(i % kSize);
                wy = int(i / kSize);
            }
        }
        EXPECT_LE(worst, kTolerance) << c.name << ": at " << wx << "," << wy << " GL " << std::hex
                                     << gl[size_t(wy) * kSize + wx] << ", memory " << cpu[size_t(wy) * kSize + wx];
    }
}

// Lines and points one pixel wide and large, lit pixel for pixel as software GL lights them,
// in colours that run along them: on the display, in a viewport that cuts them, and in a
// render target (whose rows run the other way in GL).
struct LineCase {
    const char* name;
    TRenderer::EDrawType type;
    std::vector<float> xy;   // the vertices' x, y
    bool textured;
};

void DrawLines(const LineCase& c, std::shared_ptr<TTexture> texture, bool viewport)
{
    std::vector<TTransformedLitVert> v;
    const uint32_t colours[] = {0xFFFF4000u, 0xFF2060FFu, 0xFF40FF80u, 0xC0FFFFFFu};
    for (size_t i = 0; i + 1 < c.xy.size(); i += 2)
        v.push_back(TTransformedLitVert{c.xy[i], c.xy[i + 1], 0.1f, TColor32(colours[(i / 2) % 4]),
                                        float(i % 4) / 3.0f, float(i % 3) / 2.0f});
    TRenderer* r = Renderer();
    if (viewport) {
        r->PushViewport(TRect(12, 10, 70, 60));   // the vertices move with it and are cut by it
        r->SetOrthogonalProjection(0.0f, 1.0f);
    }
    r->GetDefault2dEffect()->SetTexture(c.textured ? texture : nullptr);
    r->DrawVertices(c.type, TVertexSet(v.data(), (uint32_t)v.size()));
    if (viewport)
        r->PopViewport();
}

TEST_F(RenderBackends, LinesAndPointsMatchGLPixelForPixel)
{
    const LineCase cases[] = {
        {"spans at pixel centres (glyphs)", TRenderer::kLines, {4.5f, 6.5f, 40.5f, 6.5f, 10.5f, 7.5f, 11.5f, 7.5f, 30.5f, 20.5f, 2.5f, 20.5f}, false},
        {"steep and shallow", TRenderer::kLines, {5.2f, 3.7f, 61.3f, 40.1f, 50.9f, 2.3f, 44.1f, 70.6f, 80.3f, 9.9f, 12.6f, 14.2f}, false},
        {"whole pixels", TRenderer::kLines, {3, 3, 60, 41, 70, 5, 20, 80, 40, 10, 40, 60, 10, 50, 90, 50}, false},
        {"diagonals from pixel centres", TRenderer::kLines, {2.5f, 2.5f, 60.5f, 60.5f, 80.5f, 4.5f, 20.5f, 64.5f, 6.5f, 40.5f, 70.5f, 48.5f}, false},
        {"a strip", TRenderer::kLineStrip, {10.3f, 80.2f, 30.7f, 20.4f, 50.1f, 85.9f, 70.8f, 15.5f, 90.2f, 60.6f}, false},
        {"textured", TRenderer::kLines, {4.2f, 30.3f, 90.6f, 44.8f, 30.1f, 2.7f, 41.3f, 90.2f}, true},
        {"points", TRenderer::kPoints, {3, 3, 10.5f, 10.5f, 20.25f, 7.75f, 33.99f, 12.01f, 40.5f, 40, 50, 60.5f, 61.7f, 70.2f, 80, 80}, false},
    };
    for (const LineCase& c : cases)
        for (int where = 0; where < 3; ++where) {   // display, viewport, render target
            std::vector<uint32_t> px[2];
            int i = 0;
            for (const char* backend : {"gl", "cpu"}) {
                EXPECT_TRUE(UseBackend(backend));
                if (where == 2) {
                    auto target = TTestTexture::Blank(kSize, kSize, true);
                    ASSERT_TRUE(Renderer()->BeginRenderTarget(target));
                    Renderer()->Begin2d();
                    Renderer()->FillRect(TURect(0, 0, kSize - 1, kSize - 1), TColor(TColor32(0xFF101010u)));
                    DrawLines(c, mScene.sprite, false);
                    Renderer()->End2d();
                    Renderer()->EndRenderTarget();
                    px[i++] = target->ReadBack();
                    continue;
                }
                BeginFrame(0xFF101010u);
                DrawLines(c, mScene.sprite, where == 1);
                EndFrame();
                px[i++] = ScreenRect(0, 0, kSize, kSize);
            }
            ASSERT_EQ(px[0].size(), px[1].size());
            int lit = 0, worst = 0, at = 0;
            for (size_t k = 0; k < px[0].size(); ++k) {
                lit += (px[0][k] & 0xFFFFFFu) != 0x101010u;
                const int d = ColourDistance(px[0][k], px[1][k]);
                if (d > worst)
                    worst = d, at = int(k);
            }
            const char* place[] = {"display", "viewport", "render target"};
            EXPECT_GT(lit, 3) << c.name << " on the " << place[where] << ": drawn";
            EXPECT_LE(worst, kTolerance) << c.name << " on the " << place[where] << ": at " << at % kSize << ","
                                         << at / kSize << " GL " << std::hex << px[0][at] << ", memory " << px[1][at];
        }
}

// The level benchmark's listing of a frame's draws answers on both backends, line for
// line the same for the same frame: textures, vertices, pixels covered, how each blends
// and samples, and the sums by layer.
TEST_F(RenderBackends, TheDrawListingOfAFrameIsTheSameOnBothBackends)
{
    const Case c = {"listed", 0, 21.5f, 26.25f, 2.5f, true, 0xFFFFFFFFu, 0, false};
    std::string listing[2];
    int i = 0;
    for (const char* backend : {"gl", "cpu"}) {
        EXPECT_TRUE(UseBackend(backend));
        DrawTarget(mScene);
        Renderer()->SetOption(str("drawlisting"), str("1"));
        DrawScene(mScene, c);
        listing[i] = Renderer()->GetOption(str("drawlisting")).c_str();
        EXPECT_EQ(Renderer()->GetOption(str("drawlisting")), str()) << backend << ": given once";
        ++i;
    }
    EXPECT_NE(listing[0].find("frame (all)"), std::string::npos) << listing[0];
    EXPECT_EQ(listing[1], listing[0]);
}

// A texture whose pixels changed since its main-memory copy was made is read again while
// the frame's draws are being recorded (those so far are drawn first, with the old
// pixels). The draws recorded from then on keep their own corners: the changed texture's
// sprite stands where it was put, and so does every sprite after it.
TEST_F(RenderBackends, ATextureReadAgainMidFrameKeepsEverySpriteInPlace)
{
    ASSERT_TRUE(UseBackend("cpu"));
    const uint32_t green = 0xFF00C000u, red = 0xFFC00000u, blue = 0xFF0000C0u, grey = 0xFF202020u;
    auto plain = TTestTexture::Solid(8, 8, green);
    auto changing = TTestTexture::Solid(8, 8, red);
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    BeginFrame(grey);
    Quad(changing, 0, 40, 8, 8, white);   // its copy is made
    EndFrame();
    // New pixels between frames.
    TColor32* texels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(changing->Lock(&texels, &pitch, TTexture::kLockWriteOnly));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            texels[y * pitch + x] = TColor32(blue);
    changing->Unlock();
    BeginFrame(grey);
    // A row of sprites, each over the one before (so they are drawn in this order), the
    // changed one third.
    const uint32_t expected[] = {green, green, blue, green, green, green};
    for (int i = 0; i < 6; ++i)
        Quad(expected[i] == blue ? changing : plain, float(4 + 6 * i), 4, 8, 8, white);
    EndFrame();
    const std::vector<uint32_t> px = ScreenRect(0, 0, kSize, kSize);
    auto at = [&](int x) { return px[size_t(8) * kSize + x] & 0xFFFFFFu; };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(6 + 6 * i), expected[i] & 0xFFFFFFu) << "sprite " << i;
    EXPECT_EQ(at(4 + 6 * 5 + 8 + 2), grey & 0xFFFFFFu) << "past the row";
}

// A render target drawn in main memory keeps its picture there until it ends. GL copying
// one texture into another in the middle of the block (the store counts it as GL drawing
// into a texture, which makes the copies of render targets stale) must not have the open
// target read again from GL over what was drawn into it: both halves are there at its end.
TEST_F(RenderBackends, ARenderTargetKeepsItsDrawingWhileGLChangesOtherTextures)
{
    const uint32_t red = 0xFFC00000u, blue = 0xFF0000C0u, white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (const char* backend : {"gl", "cpu"}) {
        ASSERT_TRUE(UseBackend(backend));
        auto target = TTestTexture::Blank(32, 32, true);
        auto source = TTestTexture::Solid(8, 8, 0xFF00C000u);
        auto other = TTestTexture::Blank(8, 8, true);
        auto left = TTestTexture::Solid(8, 8, red), right = TTestTexture::Solid(8, 8, blue);
        TRenderer* r = Renderer();
        // The sprites' copies first, so that only the target's own copy is read in the block.
        BeginFrame();
        Quad(left, 0, 0, 8, 8, white);
        Quad(right, 8, 0, 8, 8, white);
        EndFrame();
        ASSERT_TRUE(r->BeginRenderTarget(target));
        r->Begin2d();
        r->FillRect(TURect(0, 0, 31, 31), TColor(TColor32(0xFF000000u)));
        Quad(left, 0, 0, 16, 32, white);
        r->FillRect(TURect(0, 0, 0, 0), TColor(TColor32(red)));   // the sprite reaches the backend
        source->CopyPixels(0, 0, nullptr, other);
        Quad(right, 16, 0, 16, 32, white);
        r->End2d();
        r->EndRenderTarget();
        const std::vector<uint32_t> px = target->ReadBack();
        ASSERT_EQ(px.size(), 32u * 32u) << backend;
        EXPECT_EQ(px[size_t(10) * 32 + 4], red) << backend << ": the draw before GL's copy";
        EXPECT_EQ(px[size_t(10) * 32 + 28], blue) << backend << ": the draw after it";
        EXPECT_EQ(other->ReadBack()[0], 0xFF00C000u) << backend << ": GL's copy";
    }
}

// "render" chooses the backend; "auto", also what nothing set means, draws in main memory
// where GL is a software rasteriser; VANTREL_RENDER_CPU 1 or 0 wins over the setting; an
// unknown value keeps GL.
TEST_F(RenderBackends, TheSettingAndTheEnvironmentChooseTheBackend)
{
    const char* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool softwareGL = glName && (strstr(glName, "llvmpipe") || strstr(glName, "softpipe"));
    struct Choice {
        const char* setting;
        const char* env;   // null: unset
        bool memory;
    };
    const Choice choices[] = {
        {"gl", nullptr, false},    {"cpu", nullptr, true}, {"auto", nullptr, softwareGL},
        {"fast", nullptr, false},  {"gl", "1", true},      {"cpu", "0", false},
        {"auto", "0", false},      {"", nullptr, softwareGL},   // nothing set: "auto"
    };
    for (const Choice& c : choices) {
        TRenderer::ShutDown();
        TPlatform::SetConfig(str("render"), str(c.setting));
        if (c.env)
            setenv("VANTREL_RENDER_CPU", c.env, 1);
        else
            unsetenv("VANTREL_RENDER_CPU");
        ASSERT_TRUE(Ready());
        const uint32_t* frame = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_EQ(TRendererImpl::GetInstance()->GetMemoryFrame(&frame, &w, &h), c.memory)
            << c.setting << " " << (c.env ? c.env : "(unset)");
    }
    unsetenv("VANTREL_RENDER_CPU");
    TPlatform::SetConfig(str("render"), str("gl"));
}

} // namespace backendstest
