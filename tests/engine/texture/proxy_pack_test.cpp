// Proxy textures over a backing (sizes, UV transform, registration names, drawing through
// the backing) and the rectangle packer (turned and exact fits, no-rotate pictures, the
// one-pixel gap), without GL.
#include "cv/assetmanager.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/rectpack.h"
#include "fake_assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZI50;

namespace {

// A loaded backing with a storage size of its own that records its draws.
class TBacking : public fakeassets::TDrawTexture {
public:
    // w and h are the picture's size, iw and ih the size of the storage behind it; keeping them
    // apart lets a test tell which of the two a proxy divides by.
    TBacking(uint32_t w, uint32_t h, int32_t iw, int32_t ih) : TDrawTexture(w, h), mIW(iw), mIH(ih)
    {
        mName = str("backing");
    }
    void GetInternalSize(int32_t* w, int32_t* h) override
    {
        *w = mIW;
        *h = mIH;
    }
    int32_t mIW, mIH;
};

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override { mManager.reset(new TAssetManager); }
    void TearDown() override { mManager.reset(); }
    std::unique_ptr<TAssetManager> mManager;
};

TEST_F(ProxyTest, SizeTransformAndRegistration)
{
    // A 200 x 100 picture in 256 x 128 storage: a left edge of 10 gives 10 / 256 = 0.0390625,
    // where dividing by the picture's width would give 0.05.
    auto backing = std::make_shared<TBacking>(200, 100, 256, 128);
    EXPECT_FALSE(TProxyTexture::Create(str("none"), TRect(0, 0, 1, 1), nullptr, false));

    // All cases use the same 100 x 50 rectangle of the backing. The turned one must report 50 x
    // 100, because its picture lies on its side there.
    struct Case {
        const char* name;
        bool rotated;
        uint32_t w, h;
        const char* alsoFound;    // a shorter name it is registered under
        const char* notFound;     // a name it must not be registered under
    } cases[] = {
        {"frames/run.png?slow", false, 100, 50, "frames/run", "frames/run.png?other"},
        {"frames/turned.png", true, 50, 100, "frames/turned", "frames/turned.pn"},
        {"anims/door[3]", false, 100, 50, "anims/door[3]", "anims/door[3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TTexture> proxy =
            TProxyTexture::Create(str(c.name), TRect(10, 20, 110, 70), backing, c.rotated);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->mLoadState.load(), TAsset::kLoaded);
        EXPECT_EQ(proxy->GetWidth(), c.w);
        EXPECT_EQ(proxy->GetHeight(), c.h);
        float uv[4];
        // Starts as the opposite of the expected value, so the check below fails if GetUV leaves
        // it unwritten.
        bool rotated = !c.rotated;
        ASSERT_TRUE(proxy->GetUV(uv, &rotated));
        EXPECT_EQ(rotated, c.rotated);
        EXPECT_FLOAT_EQ(uv[0], 0.0390625f);
        EXPECT_FLOAT_EQ(uv[1], 0.15625f);
        // The last two values are the extent, not the far corner: 100 / 256 and 50 / 128, both
        // 0.390625. They are the same for the turned proxy, whose UVs describe the rectangle as it
        // lies in the backing.
        EXPECT_FLOAT_EQ(uv[2], 0.390625f);
        EXPECT_FLOAT_EQ(uv[3], 0.390625f);
        EXPECT_EQ(TTexture::Get(str(c.name)), proxy);
        // The shorter name has lost both the options after "?" and the extension. The full name
        // with other options must not lead to this proxy.
        EXPECT_EQ(TTexture::InternalGet(str(c.alsoFound)), proxy);
        EXPECT_NE(TTexture::InternalGet(str(c.notFound)), proxy);
        EXPECT_EQ(proxy->GetBackingTexture(), backing);
        TColor32* px = nullptr;
        uint32_t pitch = 0;
        // A proxy offers no pixels of its own: even a read-only lock is refused, and so is saving.
        EXPECT_FALSE(proxy->Lock(&px, &pitch, TTexture::kLockReadOnly));
        EXPECT_FALSE(proxy->Save(str("user:x.png"), 1.0f));
    }
    // "anims/door[3]" ends in "]": not also registered without its "extension".
    EXPECT_FALSE(TTexture::InternalGet(str("anims/door")));
}

TEST_F(ProxyTest, DrawsTheBackingsRectangle)
{
    auto backing = std::make_shared<TBacking>(256, 128, 256, 128);
    auto plain = TProxyTexture::Create(str("p"), TRect(10, 20, 110, 70), backing, false);
    // The rectangle is 50 wide and 100 high in the backing, so the upright picture is 100 x 50
    // like the plain one.
    auto turned = TProxyTexture::Create(str("t"), TRect(10, 20, 60, 120), backing, true);
    struct Case {
        std::shared_ptr<TTexture> proxy;
        bool withSource;
        // Given in the proxy's own upright coordinates. For the plain proxy it is only moved by
        // (10, 20); for the turned one x and y also change places: (1, 2, 5, 9) becomes left 10 +
        // 2, top 20 + 1, right 10 + 9, bottom 20 + 5.
        TRect source;
        TRect expected;
        bool rotatedFlag;
    } cases[] = {
        {plain, false, TRect(), TRect(10, 20, 110, 70), false},
        {plain, true, TRect(0, 0, 5, 5), TRect(10, 20, 15, 25), false},
        {turned, false, TRect(), TRect(10, 20, 60, 120), true},
        // A source rectangle inside a turned proxy is turned with it.
        {turned, true, TRect(1, 2, 5, 9), TRect(12, 21, 19, 25), true},
    };
    for (const Case& c : cases) {
        // The cases share one backing, so its record is emptied for the count below to cover this
        // draw alone.
        backing->mDraws.clear();
        TDrawSpec spec(TVec2(3, 4), 1.0f, 1.0f, c.withSource ? (uint32_t)TDrawSpec::kUseSourceRect : 0u);
        spec.mSourceRect = c.source;
        c.proxy->DrawSprite(spec);
        ASSERT_EQ(backing->mDraws.size(), 1u);
        const TDrawSpec& drawn = backing->mDraws[0];
        EXPECT_EQ(drawn.mSourceRect, c.expected);
        // Set even when the caller gave no source rectangle, since otherwise the whole backing
        // would be drawn instead of the proxy's part.
        EXPECT_TRUE(drawn.mFlags & TDrawSpec::kUseSourceRect);
        EXPECT_EQ((drawn.mFlags & TDrawSpec::kRotatedSource) != 0, c.rotatedFlag);
    }
}

// mRect serves both ways: it brings the picture's size to the packer and holds its place
// afterwards, with mRotated telling whether it was turned.
struct Info : TImageInfo {
    Info(int w, int h, bool noRotate = false)
    {
        mRect = TRect(0, 0, w, h);
        mNoRotate = noRotate;
    }
};

TEST(RectPack, SinglePictures)
{
    // 100 x 60 fails in 128 x 46 either way up, as both its sides exceed 46. The 64 x 64 picture
    // filling its area shows that the gap is not demanded at the area's edges.
    struct Case {
        int w, h;
        bool noRotate;
        int areaW, areaH;
        bool placed;
        TRect rect;
        bool rotated;
    } cases[] = {
        {100, 60, false, 128, 61, true, TRect(0, 0, 100, 60), false},
        {100, 60, false, 128, 46, false, TRect(), false},
        {10, 200, false, 256, 32, true, TRect(0, 0, 200, 10), true},
        // A no-rotate picture is never turned, even when only that would fit.
        {10, 200, true, 256, 32, false, TRect(), false},
        {64, 64, false, 64, 64, true, TRect(0, 0, 64, 64), false},
        {32, 64, true, 64, 64, true, TRect(0, 0, 32, 64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH);
        Info info(c.w, c.h, c.noRotate);
        std::vector<TImageInfo*> images{&info};
        EXPECT_EQ(cvPackRects(TRect(0, 0, c.areaW, c.areaH), images), c.placed ? 1 : 0);
        if (c.placed) {
            EXPECT_EQ(info.mRect, c.rect);
            EXPECT_EQ(info.mRotated, c.rotated);
        }
    }
}

TEST(RectPack, ManyPicturesKeepAGapAndStayInside)
{
    std::vector<Info> infos;
    // Widths run from 8 to 57 and heights from 6 to 45, the same on each run; i = 2 gives 32 x 12.
    // Every seventh picture must not be turned.
    for (int i = 0; i < 60; ++i)
        infos.emplace_back(8 + (i * 37) % 50, 6 + (i * 23) % 40, i % 7 == 0);
    // Collected only once infos is complete, because a growing vector moves its elements and would
    // leave earlier pointers dangling.
    std::vector<TImageInfo*> images;
    for (Info& info : infos)
        images.push_back(&info);
    const TRect area(0, 0, 256, 256);
    int32_t placed = cvPackRects(area, images);
    ASSERT_GT(placed, 30);
    // The packer may reorder the list, placed pictures first, but must not drop any; the loops
    // below rely on that split at placed.
    ASSERT_EQ(images.size(), infos.size());
    for (int32_t i = 0; i < placed; ++i) {
        const TImageInfo* a = images[(size_t)i];
        EXPECT_TRUE(a->mRect.left >= 0 && a->mRect.top >= 0 && a->mRect.right <= 256 && a->mRect.bottom <= 256);
        if (a->mNoRotate) {
            EXPECT_FALSE(a->mRotated);
        }
        for (int32_t j = i + 1; j < placed; ++j) {
            // right and bottom are exclusive, so a picture ending at 10 and another starting at 10
            // touch, and the strict comparison rejects them; a start at 11 leaves column 10 empty.
            const TRect& r = a->mRect;
            const TRect& s = images[(size_t)j]->mRect;
            // At least one empty column or row between any two pictures.
            EXPECT_TRUE(r.right < s.left || s.right < r.left || r.bottom < s.top || s.bottom < r.top)
                << i << " and " << j;
        }
    }
    // The pictures that did not fit follow, unchanged in size.
    for (size_t i = (size_t)placed; i < images.size(); ++i)
        EXPECT_FALSE(images[i]->mRotated);
}

} // namespace
