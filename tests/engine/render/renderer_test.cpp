// Renderer front end: bracketing rules, effect chains, statistics and their overlay, the
// texture tracker, the texture store's parameters and most-recently-used list, and the
// silhouette builder.
#include "gl_counter.h"
#include "render_gl.h"

#include "../../../engine/src/gles/glestexturedata.h"
#include "../../../engine/src/gles/glstatecache.h"
#include "cv/dbg.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/specialeffect.h"
#include "cv/texturetracker.h"
#include "cv/thread.h"
#include "cv/vertexset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

std::vector<std::string> gLines;
void Listen(const str& line, void*) { gLines.push_back(line.c_str()); }

bool Logged(const char* text)
{
    for (const std::string& l : gLines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ReadyGL())   // counts GL calls
            GTEST_SKIP() << "no GL";
        gLines.clear();
        cvSetDbgListener(Listen, nullptr);
    }
    void TearDown() override { cvSetDbgListener(nullptr, nullptr); }
    TRenderer* R() { return Renderer(); }
};

void WhiteQuad()
{
    TTransformedLitVert v[4] = {{0, 0, 0.1f, TColor32(0xFFFFFFFFu), 0, 0},
                                {8, 0, 0.1f, TColor32(0xFFFFFFFFu), 1, 0},
                                {8, 8, 0.1f, TColor32(0xFFFFFFFFu), 1, 1},
                                {0, 8, 0.1f, TColor32(0xFFFFFFFFu), 0, 1}};
    Renderer()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

} // namespace

TEST_F(RendererTest, BracketsAreCheckedAndMisuseIsReported)
{
    EXPECT_FALSE(R()->Begin2d());
    EXPECT_TRUE(Logged("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"));
    WhiteQuad();
    EXPECT_TRUE(Logged("DrawVertices called when not in Begin2d or Begin3d state"));

    ASSERT_TRUE(R()->BeginDraw());
    ASSERT_TRUE(R()->Begin2d());
    EXPECT_FALSE(R()->Begin2d());
    EXPECT_TRUE(Logged("Begin2d called when already in Begin2d state"));
    EXPECT_TRUE(R()->In2d());   // the first block stays open
    auto target = TTestTexture::Blank(8, 8, true);
    EXPECT_FALSE(R()->BeginRenderTarget(target));   // not inside a frame
    EXPECT_EQ(R()->GetLock().GetDepth(), 1);         // and the lock was not taken again
    R()->End2d();
    R()->End2d();
    EXPECT_TRUE(Logged("End2d called when not in Begin2d state"));
    R()->EndDraw(false);
    EXPECT_FALSE(R()->GetLock().IsLockedByCurrentThread());
}

TEST_F(RendererTest, SetEffectIsIgnoredIn2dAndBegin2dResetsTheDefaultEffect)
{
    ASSERT_TRUE(R()->BeginDraw());
    ASSERT_TRUE(R()->Begin2d());
    auto mine = T2dEffect::Create();
    R()->SetEffect(mine);
    EXPECT_EQ(R()->GetEffect(), R()->GetDefault2dEffect());
    R()->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendAdditive);
    R()->GetDefault2dEffect()->SetDepthTest(true);
    R()->End2d();
    ASSERT_TRUE(R()->Begin2d());
    EXPECT_EQ(R()->GetDefault2dEffect()->GetBlendMode(), TEffect::kBlendNormal);
    EXPECT_FALSE(R()->GetDefault2dEffect()->GetDepthTest());
    R()->End2d();
    R()->EndDraw(false);
}

TEST_F(RendererTest, AnEffectChainDrawsOncePerEffect)
{
    // Outside 2D an effect can be installed.
    auto mine = T2dEffect::Create();
    R()->SetEffect(mine);
    EXPECT_EQ(R()->GetEffect(), mine);
    // In 2D a chain hangs off the default effect: each effect draws the set once, with a
    // flush between the passes.
    auto second = T2dEffect::Create();
    second->SetBlendMode(TEffect::kBlendAdditive);
    BeginFrame(0xFF000000u);
    R()->GetDefault2dEffect()->SetNext(second);
    glcount::Reset();
    WhiteQuad();
    EXPECT_EQ(glcount::gDraws, 1);
    EndFrame();
    R()->GetDefault2dEffect()->SetNext(nullptr);
    EXPECT_EQ(glcount::gDraws, 2);
}

TEST_F(RendererTest, FramesPerSecondIsMeasuredOverSixtyFrames)
{
    // Twice the window, so that no frame of an earlier test is measured.
    for (int i = 0; i < 120; ++i) {
        R()->BeginDraw();
        TPlatform::Sleep(1);
        R()->EndDraw(false);
    }
    float fps = R()->GetFramesPerSecond();
    EXPECT_GT(fps, 10.0f);
    EXPECT_LT(fps, 1001.0f);
    EXPECT_EQ(R()->GetAverageThrash(), 0.0f);   // the null tracker counts nothing
}

// The "fps" option puts the frame statistics over the top-left corner of every
// frame: a black box with red text; switched off, the frame is left as drawn.
// The configuration key "fps" (settings, or the option --fps) reaches it.
TEST_F(RendererTest, TheFpsOptionShowsTheFrameStatisticsInTheCorner)
{
    const uint32_t grey = 0xFF606060u;
    TPlatformData platform(nullptr, nullptr, nullptr);
    struct Case {
        const char* how;
        std::function<void()> set;
        bool shown;
    } cases[] = {
        {"the configuration key on", [&] { platform.HandleSetConfig(str("fps"), str("1")); }, true},
        {"the option off", [&] { R()->SetOption(str("fps"), str("0")); }, false},
        {"the option on", [&] { R()->SetOption(str("fps"), str("1")); }, true},
        {"the configuration key off", [&] { platform.HandleSetConfig(str("fps"), str("0")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.set();
        BeginFrame(grey);
        EndFrame();
        int black = 0, red = 0, other = 0;
        for (uint32_t p : ScreenRect(0, 0, 320, 64)) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 8 && g < 8 && b < 8)
                ++black;
            else if (r > 120 && g < 80 && b < 80)
                ++red;
            else if ((p & 0xFFFFFFu) != (grey & 0xFFFFFFu))
                ++other;
        }
        if (c.shown) {
            EXPECT_GT(black, 320 * 64 / 2) << "the box";
            EXPECT_GT(red, 200) << "its text";
        } else {
            EXPECT_EQ(black + red + other, 0);
        }
        EXPECT_EQ(ScreenPixel(330, 30), grey) << "nothing beside the box";
        EXPECT_EQ(ScreenPixel(100, 70), grey) << "nothing below it";
    }
}

TEST_F(RendererTest, TrackerCountsEachTextureOncePerFrameAndEvictsPastTheCapacity)
{
    TTextureTracker::SetInstance(new TTextureTracker);
    TPlatform::SetConfig(str("virtualvram"), str("20000"));   // room for one 64 x 64
    auto a = TTestTexture::Solid(64, 64, 0xFFFF0000u);
    auto b = TTestTexture::Solid(64, 64, 0xFF00FF00u);
    TTextureTracker* t = TTextureTracker::GetInstance();
    t->StartFrame();
    t->StartDrawing(a);
    t->StartDrawing(a);
    EXPECT_EQ(t->GetFrameThrash(), 64 * 64 * 4);
    t->StartDrawing(b);   // a is evicted
    EXPECT_EQ(t->GetFrameThrash(), 2 * 64 * 64 * 4);
    EXPECT_EQ(t->GetResidentCount(), 1u);
    t->StartDrawing(a);
    EXPECT_EQ(t->GetFrameThrash(), 3 * 64 * 64 * 4);
    // A sub-texture occupies its backing's memory.
    auto sub = TTestSubTexture::Create(a, TRect(0, 0, 8, 8));
    t->StartDrawing(sub);
    EXPECT_EQ(t->GetFrameThrash(), 3 * 64 * 64 * 4);
    // A new capacity empties the memory at the next frame.
    TPlatform::SetConfig(str("virtualvram"), str("0"));
    t->StartFrame();
    EXPECT_EQ(t->GetResidentCount(), 0u);
    t->StartDrawing(a);
    t->StartDrawing(a);
    EXPECT_EQ(t->GetFrameThrash(), 2 * 64 * 64 * 4);   // capacity 0: every draw thrashes
    TTextureTracker::SetInstance(nullptr);
    TPlatform::SetConfig(str("virtualvram"), str("54525952"));
}

TEST_F(RendererTest, TextureParametersReachGlOnlyAtBindingAndOnlyOnce)
{
    auto tex = TTestTexture::Solid(4, 4, 0xFFFFFFFFu);
    auto* data = static_cast<TGLESTextureData*>(tex->GetTextureData());
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->SynchronizeVtAndGlStates();
    glcount::Reset();
    data->SetFilteringMode(0);
    data->SetTextureMapMode(2, 1);
    EXPECT_EQ(glcount::Calls("glTexParameteri"), 0);
    EXPECT_EQ(data->GetDesiredParameter(GL_TEXTURE_WRAP_S), 0x8370);   // mirrored repeat
    cache->mDesiredTexture = data;
    cache->SynchronizeVtAndGlStates();
    EXPECT_EQ(glcount::Calls("glTexParameteri"), 4);
    data->SetFilteringMode(0);
    cache->SynchronizeVtAndGlStates();
    EXPECT_EQ(glcount::Calls("glTexParameteri"), 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    cache->mDesiredTexture = nullptr;
    cache->SynchronizeVtAndGlStates();
    data->SetTexParameter(GL_TEXTURE_2D, 1);
    EXPECT_TRUE(Logged("Illegal enum 3553 requested in GlTexParamToIdx"));
}

TEST_F(RendererTest, MostRecentlyUsedListFollowsBindingsAndDeaths)
{
    auto a = TTestTexture::Solid(4, 4, 0xFFFFFFFFu);
    auto b = TTestTexture::Solid(4, 4, 0xFFFFFFFFu);
    auto* da = static_cast<TGLESTextureData*>(a->GetTextureData());
    auto* db = static_cast<TGLESTextureData*>(b->GetTextureData());
    TGlStateCache* cache = TGlStateCache::GetInstance();
    for (TGLESTextureData* d : {da, db, da}) {
        cache->mDesiredTexture = d;
        cache->SynchronizeVtAndGlStates();
    }
    EXPECT_EQ(TGLESTextureData::GetMostRecentTexture(), da);
    EXPECT_EQ(da->GetOlder(), db);
    a.reset();   // the bound texture dies: no cache keeps its address
    EXPECT_EQ(TGLESTextureData::GetMostRecentTexture(), db);
    EXPECT_NE(cache->GetAppliedTexture(), da);
    cache->mDesiredTexture = nullptr;
    cache->SynchronizeVtAndGlStates();
}

TEST_F(RendererTest, SizesAndStoragesOfTheTextureStore)
{
    struct Case {
        uint32_t side, storage;
    };
    for (Case c : {Case{1, 2}, Case{64, 64}, Case{100, 128}, Case{60, 64}})
        EXPECT_EQ(TGLESTextureData::StorageSize(c.side), c.storage) << c.side;
    // Past the maximum size a texture keeps its pixels in memory only.
    TTexture::SetMaxTextureSize(32);
    auto big = TTestTexture::Solid(40, 8, 0xFF112233u);
    TTexture::SetMaxTextureSize(-1);
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->IsSlow());
    std::vector<uint32_t> px = big->ReadBack();
    ASSERT_EQ(px.size(), 320u);
    EXPECT_EQ(px[319], 0xFF112233u);
    // Lock, change, unlock on the GPU storage; without alpha every alpha byte becomes 255.
    auto opaque = TTestTexture::FromPixels(2, 2, std::vector<uint32_t>(4, 0xFF000000u), false);
    TColor32* p = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(opaque->Lock(&p, &pitch, TTexture::kLockReadWrite));
    EXPECT_EQ(pitch, 2u);
    p[1] = TColor32(0x00ABCDEFu);
    opaque->Unlock();
    px = opaque->ReadBack();
    EXPECT_EQ(px[1], 0xFFABCDEFu);
    EXPECT_EQ(px[0], 0xFF000000u);
}

TEST_F(RendererTest, SilhouetteOfAFacetedShapeGivesOutlineQuads)
{
    // Camera at the origin looking down -z (identity view); a pyramid side facing the eye
    // and one facing away share an edge, so one triangle of each is cut.
    TVert mesh[6] = {
        {-1, 0, -5, 0, 0, 1, 0, 0},  {1, 0, -5, 0, 0, 1, 0, 0},   {0, 1, -5, 0, 0, -1, 0, 0},
        {-1, 0, -5, 0, 0, 1, 0, 0},  {1, 0, -5, 0, 0, 1, 0, 0},   {0, 1, -5, 0, 0, 1, 0, 0},
    };
    TSilhouette s(3.0f, TColor(0, 0, 0, 1));
    s.SetViewportSize(100, 100);
    unsigned count = 0;
    TTransformedLitVert* v = s.Build(mesh, 6, nullptr, 0, &count);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(count, 6u);   // only the first triangle mixes the two sides
    // The two cut points lie on the edges 1-2 and 2-0 at half height, so the segment is
    // horizontal and the quad around it is 3 pixels tall.
    float top = v[0].y, bottom = v[0].y;
    for (unsigned i = 0; i < count; ++i) {
        top = std::min(top, v[i].y);
        bottom = std::max(bottom, v[i].y);
        EXPECT_EQ(v[i].color.argb, 0xFF000000u);
    }
    EXPECT_NEAR(bottom - top, 3.0f, 1e-3f);
    // Every vertex facing the eye (or away): nothing.
    TVert flat[3] = {mesh[3], mesh[4], mesh[5]};
    EXPECT_EQ(s.Build(flat, 3, nullptr, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    // Indices past the mesh are skipped.
    const unsigned short bad[3] = {0, 1, 9};
    EXPECT_EQ(s.Build(mesh, 6, bad, 3, &count), nullptr);
    TSilhouette::ReleaseStaticBuffers();
}
