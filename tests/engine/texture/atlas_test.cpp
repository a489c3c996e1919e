// Texture atlases on GL: single pictures land where the packing rules put them (grown
// backing, turned pictures) and draw the right pixels through their proxies; many pictures
// built on the loader thread; oversized pictures are left out and the build ends; Restore
// brings the backing's pixels back; asset groups make real atlases.
#include "files_fixture.h"
#include "render_gl.h"
#include "tex_fixtures.h"

#include "cv/assetmap.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/surfacetexture.h"
#include "cv/textureatlas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

using namespace ZI50;
using namespace textest;

namespace {

// Gives each test its own asset manager over one temporary directory that lasts for the whole run.
// Picture files therefore outlive a test, while the manager does not.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so mManager stays null; TearDown still runs and
        // copes with that.
        if (!rendertest::Ready())
            GTEST_SKIP() << "no GL here";
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        // Static, so the directory is made once. In later tests the mkdir below finds its folder
        // already there, and its result is ignored for that reason.
        static std::string root = filestest::MakeTempDir("atlas");
        TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
        ::mkdir((root + "/atl").c_str(), 0755);
        mManager.reset(new TAssetManager);
        mManager->Idle();
    }
    void TearDown() override
    {
        // Puts back the process-wide settings that single tests change (a size limit of 64, kept
        // copies on), which would otherwise carry over into the next test.
        TTexture::SetMaxTextureSize(-1);
        TPlatform::SetConfig("atlaskeepcopies", "0");
        mManager.reset();
    }
    // Draws texture at x, y and checks the four quadrant colours of a w x h quadrant image.
    void ExpectQuadrants(TTexture& texture, int w, int h, int x, int y)
    {
        rendertest::BeginFrame(kBlack);
        DrawAt(texture, (float)x, (float)y);
        rendertest::EndFrame();
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                // Samples the middle of each quadrant, away from the seams where filtering could
                // mix colours. For 100 x 60 these are the columns 25 and 75 and the rows 15 and
                // 45. A flipped or wrongly turned picture would show another quadrant's colour
                // there.
                int px = qx * w / 2 + w / 4, py = qy * h / 2 + h / 4;
                EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(x + px, y + py),
                                                     QuadrantColour(w, h, px, py)),
                          4)
                    << "at " << px << "," << py;
            }
    }
    // Clears every texel of a backing, as a lost context would leave it.
    void Wipe(TTexture& backing)
    {
        TColor32* px = nullptr;
        uint32_t pitch = 0;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(backing.Lock(&px, &pitch, TTexture::kLockWriteOnly));
        for (uint32_t y = 0; y < backing.GetHeight(); ++y)
            for (uint32_t x = 0; x < backing.GetWidth(); ++x)
                px[y * pitch + x].argb = 0;
        // The pitch counts pixels, not bytes, as the indexing above shows; the lock has to be
        // released before the backing is drawn or restored.
        backing.Unlock();
    }
    std::unique_ptr<TAssetManager> mManager;
};

TEST_F(AtlasTest, SinglePicturesArePlacedAndDrawnThroughProxies)
{
    // rect is the place inside the backing, so for the turned 10 x 200 picture it is 200 wide and
    // 10 high, while the proxy still has to report 10 x 200.
    struct Case {
        int w, h;
        uint32_t backingW, backingH;
        TRect rect;
        bool rotated;
    } cases[] = {
        // 128 x 46 first; the height grows 49, 52, 55, 58, 61 until the picture fits.
        {100, 60, 128, 61, TRect(0, 0, 100, 60), false},
        {10, 200, 256, 32, TRect(0, 0, 200, 10), true},
        {40, 40, 64, 32, TRect(0, 0, 40, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        std::string name = "user:atl/single" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        ASSERT_TRUE(SavePng(name, c.w, c.h, Quadrants(c.w, c.h)));
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str());
        // The manager knows the atlas by a name made from its own address in hex.
        EXPECT_EQ(mManager->GetAsset(str::getFormattedUnsafe("atlas:%lx", (unsigned long)(uintptr_t)atlas.get())), atlas);
        atlas->Add(str(name.c_str()));
        EXPECT_EQ(atlas->AmountLoaded(), 0.0f);
        // With true the build is finished on return: the state is checked straight away, without a
        // call to Idle. The background test passes false and has to wait.
        atlas->BuildAtlas(true);
        ASSERT_EQ(atlas->mLoadState.load(), TAsset::kLoaded);
        EXPECT_EQ(atlas->AmountLoaded(), 1.0f);
        ASSERT_EQ(atlas->GetBackingTextures().size(), 1u);
        if (c.h != 40) { // the 40 x 40 case only checks drawing
            EXPECT_EQ(atlas->GetBackingTextures()[0]->GetWidth(), c.backingW);
            EXPECT_EQ(atlas->GetBackingTextures()[0]->GetHeight(), c.backingH);
        }
        // The picture was added with its ".png" ending and is looked up without it, so both
        // spellings have to lead to the same asset.
        std::shared_ptr<TTexture> found = TTexture::Get(str(name.substr(0, name.size() - 4).c_str()));
        // The cast is how these tests tell a packed picture from a plain texture: it comes back
        // empty unless the asset is a proxy.
        std::shared_ptr<TProxyTexture> proxy = cvAssetCast<TProxyTexture>(found);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->GetRect(), c.rect);
        EXPECT_EQ(proxy->IsRotated(), c.rotated);
        EXPECT_EQ(proxy->GetWidth(), (uint32_t)c.w);
        EXPECT_EQ(proxy->GetHeight(), (uint32_t)c.h);
        ExpectQuadrants(*proxy, c.w, c.h, 300, 200);
    }
}

TEST_F(AtlasTest, ManyPicturesBuildInTheBackgroundAndKeepTheirColours)
{
    const int kCount = 40;
    std::vector<std::string> names;
    std::vector<uint32_t> colours;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < kCount; ++i) {
        // Fixed formulas give varied but repeatable pictures, 12 to 71 wide and 10 to 53 high.
        // Picture 1, for example, is 41 x 27 with colour 0xFF35615F. No two colours are equal, so
        // a proxy that shows its neighbour's area can be noticed.
        int w = 12 + (i * 29) % 60, h = 10 + (i * 17) % 44;
        uint32_t colour = 0xFF000000u | uint32_t((i * 53) % 256) << 16 | uint32_t((i * 97) % 256) << 8 |
                          uint32_t((i * 31 + 64) % 256);
        std::string name = "user:atl/many" + std::to_string(i) + ".png";
        ASSERT_TRUE(SavePng(name, w, h, Solid(w, h, colour)));
        names.push_back(name.substr(0, name.size() - 4));
        colours.push_back(colour);
        sizes.emplace_back(w, h);
    }
    // One name of a frame that no file backs is ignored.
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str("manyatlas"));
    for (const std::string& n : names)
        atlas->Add(str(n.c_str()));
    atlas->Add(str("user:atl/missing"));
    atlas->BuildAtlas(false);
    // The build runs on the loader thread, so nothing about the atlas may be checked before this
    // wait ends.
    WaitLoaded(*mManager, atlas);
    ASSERT_EQ(atlas->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(atlas->AmountLoaded(), 1.0f);
    EXPECT_LE(atlas->GetBackingTextures().size(), 2u);

    std::vector<std::shared_ptr<TProxyTexture>> proxies;
    for (const std::string& n : names) {
        proxies.push_back(cvAssetCast<TProxyTexture>(TTexture::Get(str(n.c_str()))));
        ASSERT_TRUE(proxies.back()) << n;
    }
    for (size_t i = 0; i < proxies.size(); ++i)
        for (size_t j = i + 1; j < proxies.size(); ++j) {
            // Rects in different backings may have equal coordinates without touching.
            if (proxies[i]->GetBackingTexture() != proxies[j]->GetBackingTexture())
                continue;
            const TRect &r = proxies[i]->GetRect(), &s = proxies[j]->GetRect();
            // The right and bottom edges are exclusive (a 100 x 60 picture has right 100), so the
            // strict comparison also asks for a gap: after a picture ending at 41, the next one
            // beside it may start at 42 but not at 41.
            EXPECT_TRUE(r.right < s.left || s.right < r.left || r.bottom < s.top || s.bottom < r.top);
        }
    // Draw every picture in a grid and read its centre back.
    rendertest::BeginFrame(kBlack);
    // Cells of 80 pixels hold even the largest picture, 71 x 53, so no drawing covers another.
    // Picture 39 lands in column 3, row 3, at (240, 240), and its centre is read at (271, 246).
    for (int i = 0; i < kCount; ++i)
        DrawAt(*proxies[(size_t)i], float(80 * (i % 12)), float(80 * (i / 12)));
    rendertest::EndFrame();
    for (int i = 0; i < kCount; ++i) {
        int x = 80 * (i % 12) + sizes[(size_t)i].first / 2, y = 80 * (i / 12) + sizes[(size_t)i].second / 2;
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(x, y), colours[(size_t)i]), 3) << names[(size_t)i];
    }
}

TEST_F(AtlasTest, OversizedPicturesAreLeftOutAndTheBuildEnds)
{
    ASSERT_TRUE(SavePng("user:atl/wide.png", 100, 10, Solid(100, 10, kRed)));
    ASSERT_TRUE(SavePng("user:atl/small.png", 20, 20, Solid(20, 20, kGreen)));
    // Lowered only after both files are saved. The wide picture's 100 pixels exceed 64 whichever
    // way it is turned, while 20 x 20 fits.
    TTexture::SetMaxTextureSize(64);
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str());
    atlas->Add(str("user:atl/wide"));
    atlas->Add(str("user:atl/small"));
    atlas->BuildAtlas(true);
    EXPECT_EQ(atlas->mLoadState.load(), TAsset::kLoaded);
    EXPECT_TRUE(cvAssetCast<TProxyTexture>(TTexture::Get(str("user:atl/small"))));
    // Passes both when the name gives no texture and when it gives one that is not a proxy.
    EXPECT_FALSE(cvAssetCast<TProxyTexture>(TTexture::InternalGet(str("user:atl/wide"))));
}

TEST_F(AtlasTest, RestoreRefillsTheBackingFromItsSavedCopy)
{
    // Has to be set before the build, which is when the copy of the backing is taken.
    TPlatform::SetConfig("atlaskeepcopies", "1");
    ASSERT_TRUE(SavePng("user:atl/restore.png", 16, 16, Quadrants(16, 16)));
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str());
    atlas->Add(str("user:atl/restore.png"));
    atlas->BuildAtlas(true);
    ASSERT_EQ(atlas->GetBackingTextures().size(), 1u);
    // Clears the texture only; the quadrants seen afterwards can come from nowhere but the saved
    // copy.
    Wipe(*atlas->GetBackingTextures()[0]);
    atlas->Restore();
    std::shared_ptr<TTexture> proxy = TTexture::Get(str("user:atl/restore"));
    ASSERT_TRUE(proxy);
    ExpectQuadrants(*proxy, 16, 16, 500, 400);
}

// A turned and a straight picture: both land in the texture and in the copy kept for a lost
// context, which alone refills a wiped backing.
TEST_F(AtlasTest, TurnedAndStraightPicturesLandInTheTextureAndItsKeptCopy)
{
    TPlatform::SetConfig("atlaskeepcopies", "1");
    ASSERT_TRUE(SavePng("user:atl/tall.png", 10, 200, Quadrants(10, 200)));
    ASSERT_TRUE(SavePng("user:atl/wide.png", 100, 60, Quadrants(100, 60)));
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str());
    atlas->Add(str("user:atl/tall.png"));
    atlas->Add(str("user:atl/wide.png"));
    atlas->BuildAtlas(true);
    std::shared_ptr<TTexture> tall = TTexture::Get(str("user:atl/tall"));
    std::shared_ptr<TTexture> wide = TTexture::Get(str("user:atl/wide"));
    ASSERT_TRUE(tall && wide);
    ASSERT_TRUE(tall->IsRotated());
    // The first pass checks the pixels the build wrote, then wipes and restores; the second pass
    // draws what Restore brought back. Checking both pictures in both passes covers the turned and
    // the straight copy on each path.
    for (int wiped = 0; wiped < 2; ++wiped) {
        SCOPED_TRACE(wiped ? "restored" : "built");
        ExpectQuadrants(*tall, 10, 200, 300, 100);
        ExpectQuadrants(*wide, 100, 60, 500, 100);
        for (const std::shared_ptr<TTexture>& backing : atlas->GetBackingTextures())
            Wipe(*backing);
        atlas->Restore();
    }
}

// By default no main-memory copy of a backing is kept: the pictures draw from the texture
// alone, and a Restore without a copy leaves the backing as it is.
TEST_F(AtlasTest, BackingsKeepNoMainMemoryCopyUnlessAskedTo)
{
    ASSERT_TRUE(SavePng("user:atl/nocopy.png", 16, 16, Quadrants(16, 16)));
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str());
    atlas->Add(str("user:atl/nocopy.png"));
    atlas->BuildAtlas(true);
    ASSERT_EQ(atlas->GetBackingTextures().size(), 1u);
    // The list still has one entry per backing; without a copy that entry is just empty.
    ASSERT_EQ(atlas->GetData()->mSavedPixels.size(), 1u);
    EXPECT_TRUE(atlas->GetData()->mSavedPixels[0].empty());
    std::shared_ptr<TTexture> proxy = TTexture::Get(str("user:atl/nocopy"));
    ASSERT_TRUE(proxy);
    ExpectQuadrants(*proxy, 16, 16, 500, 400);
    // No wipe comes before this, so the check is that Restore does not blank a backing it has no
    // copy for.
    atlas->Restore();
    ExpectQuadrants(*proxy, 16, 16, 500, 400);
}

TEST_F(AtlasTest, AssetGroupsPackTheirAtlasMembers)
{
    // Holds the file bytes through shared pointers, so the addresses given to AddMemoryFile stay
    // valid while the vector grows and until the test ends.
    std::vector<std::shared_ptr<std::string>> blocks;
    const char* members[] = {"grp/a.png", "grp/b.png", "grp/c.png"};
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(std::make_shared<std::string>(PngBytes(20 + i * 10, 16, Solid(20 + i * 10, 16, kBlue))));
        ASSERT_FALSE(blocks.back()->empty());
        TFile::AddMemoryFile(str(members[i]), blocks.back()->data(), (unsigned)blocks.back()->size());
    }
    {
        TAssetLoader group;
        // The order matters: files added between StartAtlas and EndAtlas become members of the
        // atlas, and loading starts only after the group is complete.
        group.StartAtlas(str("grpatlas"));
        group.AddFiles(str("grp/"), false, false);
        group.EndAtlas();
        group.StartLoading();
        // Idle has to be called again and again for the group to progress. The loop gives up after
        // 2500 rounds of 2 ms, about 5 seconds, and the check below then reports the failure.
        for (int i = 0; i < 2500 && group.AmountLoaded() < 1.0f; ++i) {
            mManager->Idle();
            TPlatform::Sleep(2);
        }
        EXPECT_EQ(group.AmountLoaded(), 1.0f);
        for (const char* m : members) {
            std::shared_ptr<TTexture> t = TTexture::Get(str(m));
            EXPECT_TRUE(cvAssetCast<TProxyTexture>(t)) << m;
            if (t) {
                EXPECT_EQ(t->GetHeight(), 16u);
            }
        }
    }
    // Done after the loader's scope has closed and while blocks still owns the bytes.
    for (const char* m : members)
        TFile::AddMemoryFile(str(m), nullptr, 0);
}

} // namespace

// Backings live in power-of-two storage: 24 pictures of 63 x 63 fit one 512 x 197 backing,
// which would leave over a quarter of its 512 x 256 storage empty; they are packed into
// backings whose storage they fill instead, every picture still placed once.
TEST_F(AtlasTest, BackingsFillTheirPowerOfTwoStorage)
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        std::string name = "user:atl/tile" + std::to_string(i) + ".png";
        ASSERT_TRUE(SavePng(name, 63, 63, Solid(63, 63, 0xFF102030u + uint32_t(i))));
        names.push_back(name.substr(0, name.size() - 4));
    }
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str("tiles"));
    for (const std::string& n : names)
        atlas->Add(str(n.c_str()));
    atlas->BuildAtlas(true);
    uint64_t storage = 0;
    for (const auto& b : atlas->GetBackingTextures()) {
        int32_t iw = 0, ih = 0;
        // Asks for the storage size, not GetWidth and GetHeight, because the unused part of the
        // storage is what this test measures.
        b->GetInternalSize(&iw, &ih);
        storage += uint64_t(iw) * uint64_t(ih);
    }
    ASSERT_GT(storage, 0u);
    // The tiles cover 24 * 63 * 63 = 95256 texels. One 512 x 256 storage would give 0.73 and fail;
    // 256 x 256 plus 256 x 128 would give 0.97 and pass.
    EXPECT_GE(24.0 * 63 * 63 / double(storage), 0.9);
    for (const std::string& n : names)
        EXPECT_TRUE(cvAssetCast<TProxyTexture>(TTexture::Get(str(n.c_str())))) << n;
}
