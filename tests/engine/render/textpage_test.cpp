// Shared text pages: where the shelf packer puts caches and gives places back, and text
// caches of several windows drawn from one page in one draw, each showing its own pixels.
#include "gl_counter.h"
#include "render_gl.h"

#include "../../../engine/src/gles/textpage.h"
#include "cv/drawspec.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

bool Meet(const TRect& a, const TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Writes one opaque pixel of colour at x, y of a text cache.
void Ink(TTexture& cache, uint32_t x, uint32_t y, uint32_t argb)
{
    TColor32* px = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(cache.Lock(&px, &pitch, TTexture::kLockWriteOnly));
    for (uint32_t r = 0; r < cache.GetHeight(); ++r)
        for (uint32_t c = 0; c < cache.GetWidth(); ++c)
            px[r * pitch + c] = TColor32(0u);
    px[y * pitch + x] = TColor32(argb);
    cache.Unlock();
}

} // namespace

TEST(ShelfPacker, PlacesKeepAGapFreedPlacesAreTakenAgainAndAFullPageRefuses)
{
    TShelfPacker packer(64);
    struct Want {
        int32_t w, h;
        bool fits;
    } wants[] = {{32, 16, true}, {16, 16, true}, {8, 16, true}, {64, 8, true},
                 {32, 32, true}, {16, 4, true}, {128, 2, false}, {64, 64, false}};
    std::vector<TRect> placed;
    for (const Want& w : wants) {
        TRect r;
        EXPECT_EQ(packer.Alloc(w.w, w.h, &r), w.fits) << w.w << " x " << w.h;
        if (!w.fits)
            continue;
        EXPECT_EQ(r.Width(), w.w);
        EXPECT_EQ(r.Height(), w.h);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 64 && r.bottom <= 64);
        for (const TRect& p : placed) {
            // Neighbours keep one empty column or row between them.
            const TRect grown(p.left, p.top, p.right + 1, p.bottom + 1);
            EXPECT_FALSE(Meet(grown, r)) << "overlaps or touches " << p.left << "," << p.top;
        }
        placed.push_back(r);
    }
    // The 16 x 16 place is given back and taken by the next 16-high cache that fits in it.
    packer.Free(placed[1]);
    TRect again;
    ASSERT_TRUE(packer.Alloc(8, 16, &again));
    EXPECT_EQ(again.left, placed[1].left);
    EXPECT_EQ(again.top, placed[1].top);
    for (size_t i = 0; i < placed.size(); ++i)
        if (i != 1)
            packer.Free(placed[i]);
    packer.Free(again);
    EXPECT_TRUE(packer.IsEmpty());
    TRect whole;
    EXPECT_TRUE(packer.Alloc(64, 64, &whole));   // every shelf was given back
}

class TextPageGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ReadyGL())   // counts GL calls
            GTEST_SKIP() << "no GL";
    }
};

// Texts of two windows: one page, one draw, each text where its window puts it; a cache
// draws only the part around its ink, so a cache wider than its window needs no clip.
TEST_F(TextPageGL, TextsOfTwoWindowsDrawFromOnePageInOneDraw)
{
    std::shared_ptr<TTexture> first = cvCreateTextCacheTexture(256, 32);
    std::shared_ptr<TTexture> second = cvCreateTextCacheTexture(128, 16);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetWidth(), 256u);
    ASSERT_TRUE(first->GetBackingTexture());
    EXPECT_EQ(first->GetBackingTexture(), second->GetBackingTexture());
    Ink(*first, 5, 6, 0xFFFF0000u);
    Ink(*second, 3, 2, 0xFF0000FFu);

    TRenderer* r = Renderer();
    r->BeginDraw();
    r->FillRect(TURect(0, 0, 1023, 767), TColor(TColor32(0xFF000000u)));
    glcount::Reset();
    const TRect windows[2] = {TRect(100, 100, 160, 140), TRect(300, 200, 340, 220)};
    std::shared_ptr<TTexture> caches[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        r->PushViewport(windows[i]);
        r->PushClippingRectangle(TURect(windows[i]));
        ASSERT_TRUE(r->Begin2d());
        caches[i]->DrawSprite(TDrawSpec(TVec2(0, 0), 1.0f, 1.0f, TDrawSpec::kUseCenter));
        r->End2d();
        r->PopViewport();
        r->PopClippingRectangle();
    }
    r->EndDraw(false);
    EXPECT_EQ(glcount::gDraws, 1);
    EXPECT_EQ(ScreenPixel(105, 106), 0xFFFF0000u);
    EXPECT_EQ(ScreenPixel(303, 202), 0xFF0000FFu);
    EXPECT_EQ(ScreenPixel(104, 106), 0xFF000000u);
    EXPECT_EQ(ScreenPixel(304, 202), 0xFF000000u);
}

// A cache given back leaves its place to the next text: the new cache starts clear, with
// nothing of the old text in it or in the gap beside it.
TEST_F(TextPageGL, ANewCacheInAFreedPlaceStartsClear)
{
    TRect place;
    {
        std::shared_ptr<TTexture> old = cvCreateTextCacheTexture(64, 16);
        ASSERT_TRUE(old);
        Ink(*old, 63, 8, 0xFFFFFFFFu);
        Ink(*old, 40, 8, 0xFFFFFFFFu);
    }
    std::shared_ptr<TTexture> fresh = cvCreateTextCacheTexture(32, 16);
    ASSERT_TRUE(fresh);
    TColor32* px = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(fresh->Lock(&px, &pitch, TTexture::kLockReadOnly));
    bool clear = true;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            clear = clear && px[y * pitch + x].argb == 0;
    fresh->Unlock();
    EXPECT_TRUE(clear);
}
