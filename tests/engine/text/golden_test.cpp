// Drawing on GL (headless llvmpipe): golden images of a marked-up paragraph in each
// alignment, the cached graphic drawing unchanged text without rendering it again, and
// the direct-drawing fallback when a cache would be too large.
#include "cv/minivecdraw.h"
#include "cv/textgraphic.h"
#include "render_gl.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZI50;
namespace rt = ZI50::rendertest;

namespace {

// Draws text graphics through GL and reads the screen back, comparing pixels with stored images or
// simply counting dark ones. The caching tests instead watch the graphic's render count and the
// shared drawer's glyph counters, which show whether a draw reused the cached texture. Each draw
// sits between a begin and an end of frame, and the fixture skips a test when GL is not available.
const char* kParagraph =
    "The <b>quick</b> brown <font color='cc2200' size='22'>fox</font> jumps over the "
    "<outline color='000000' size='2'><font color='ffd000'>lazy</font></outline> dog, "
    "<i>twice</i> and <u>again</u>.";

class TextGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rt::Ready())
            GTEST_SKIP() << "no GL";
    }
    std::unique_ptr<TCachedTextGraphic> Make(const char* text, uint32_t w, uint32_t h,
                                             uint32_t flags)
    {
        // The cast is unchecked, so Create must return a cached graphic here for the render count
        // and cache texture to be readable.
        return std::unique_ptr<TCachedTextGraphic>(static_cast<TCachedTextGraphic*>(
            TTextGraphic::Create(str(text), w, h, flags, str(), 18, TColor(0.1f, 0.1f, 0.3f, 1))));
    }
};

TEST_F(TextGLTest, ParagraphGoldenImagesPerAlignment)
{
    struct { const char* name; uint32_t flags; } cases[] = {
        {"paragraph_left.png", kHAlignLeft},
        {"paragraph_center.png", kHAlignCenter | kVAlignCenter},
        {"paragraph_right.png", kHAlignRight | kVAlignBottom},
    };
    for (auto& c : cases) {
        auto g = Make(kParagraph, 200, 140, c.flags);
        EXPECT_GE(g->GetLineCount(), 3) << c.name;
        rt::BeginFrame(0xFFFFFFFFu);
        g->Draw(TVec2(20, 10), 140, 1.0f, 1.0f, nullptr);
        rt::EndFrame();
        std::vector<uint32_t> px = rt::ScreenRect(0, 0, 300, 160);
        int dark = 0;
        // One byte is enough to tell text from background: white has 0xFF there, while the default
        // text colour has every channel below 128 (0.3 * 255 is about 77).
        for (uint32_t p : px)
            dark += (p & 0xFF) < 128;
        EXPECT_GT(dark, 400) << c.name;
        std::string why;
        EXPECT_TRUE(texttest::MatchGolden(c.name, 300, 160, px, 24, 40, &why)) << why;
    }
}

TEST_F(TextGLTest, UnchangedTextIsNotRenderedAgain)
{
    auto g = Make("Score: 1200", 200, 30, 0);
    rt::BeginFrame();
    g->Draw(TVec2(10, 10), 30, 1, 1, nullptr);
    rt::EndFrame();
    EXPECT_EQ(g->GetRenderCount(), 1u);
    // A glyph may be rasterised afresh or replayed. The sum of both counters rises either way, so
    // an equal sum after the next frame shows that no glyph was drawn again.
    const uint64_t glyphs = TCvMiniVecDraw::GetInstance()->GetRasterisedCount() +
                            TCvMiniVecDraw::GetInstance()->GetReplayedCount();
    rt::BeginFrame();
    g->Draw(TVec2(10, 10), 30, 1, 1, nullptr);
    g->Draw(TVec2(10, 50), 30, 1, 0.5f, nullptr);  // a new alpha alone: no new render
    rt::EndFrame();
    EXPECT_EQ(g->GetRenderCount(), 1u);
    EXPECT_EQ(TCvMiniVecDraw::GetInstance()->GetRasterisedCount() +
                  TCvMiniVecDraw::GetInstance()->GetReplayedCount(), glyphs);
    EXPECT_EQ(rt::ColourDistance(rt::ScreenPixel(5, 5), 0xFF000000u), 0);
    // The count goes from 1 to 2 for scale 2, then to 3 for the changed text, although both draws
    // share one frame.
    rt::BeginFrame();
    g->Draw(TVec2(10, 10), 30, 2, 1, nullptr);  // a new scale renders again
    g->SetText(str("Score: 1300"));
    g->Draw(TVec2(10, 10), 30, 2, 1, nullptr);
    rt::EndFrame();
    EXPECT_EQ(g->GetRenderCount(), 3u);
    // The text and scale stay as they were, so only the released cache can explain the fourth
    // render.
    TCachedTextGraphic::ReleaseCaches();
    rt::BeginFrame();
    g->Draw(TVec2(10, 10), 30, 2, 1, nullptr);
    rt::EndFrame();
    EXPECT_EQ(g->GetRenderCount(), 4u);
    g->SetRotation(30, 0, 0);
    rt::BeginFrame();
    g->Draw(TVec2(10, 10), 30, 1, 1, nullptr);
    rt::EndFrame();
    EXPECT_EQ(g->GetRenderCount(), 4u);  // rotated text is drawn directly
}

TEST_F(TextGLTest, CacheTextureIsPowerOfTwo)
{
    auto g = Make("x", 300, 20, 0);
    rt::BeginFrame();
    g->Draw(TVec2(0, 0), 20, 1, 1, nullptr);
    rt::EndFrame();
    ASSERT_TRUE(g->GetCacheTexture());
    // The box is 300 by 20, and each side goes up to the next power of two: 256 is too narrow, so
    // 512, and 16 is too low, so 32.
    EXPECT_EQ(g->GetCacheTexture()->GetWidth(), 512u);
    EXPECT_EQ(g->GetCacheTexture()->GetHeight(), 32u);
}

TEST_F(TextGLTest, OversizedCacheFallsBackToDirectDrawing)
{
    const int32_t old = TTexture::GetMaxTextureSize();
    // A limit of 64 cannot hold a cache for a box 300 wide. The limit is shared by all textures,
    // so the old value is put back before the checks below, and later tests see it unchanged.
    TTexture::SetMaxTextureSize(64);
    auto g = Make("<font size='40'>WWWW</font>", 300, 60, 0);
    testing::internal::CaptureStderr();
    rt::BeginFrame(0xFFFFFFFFu);
    g->Draw(TVec2(10, 10), 60, 1, 1, nullptr);
    rt::EndFrame();
    std::string log = testing::internal::GetCapturedStderr();
    TTexture::SetMaxTextureSize(old);
    EXPECT_FALSE(g->GetCacheTexture());
    EXPECT_NE(log.find("larger cache"), std::string::npos);
    int dark = 0;
    // The rectangle contains the whole box, which spans 10 to 310 across and 10 to 70 down.
    for (uint32_t p : rt::ScreenRect(0, 0, 320, 80))
        dark += (p & 0xFF) < 128;
    EXPECT_GT(dark, 200);
}

} // namespace
