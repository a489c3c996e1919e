// TAssetManager: name grammar, extension search order, kinds by extension, the weak
// registry with its short names, Release/Restore over live assets, and freed memory
// handed back.
#include "asset_fixture.h"
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <unistd.h>

using namespace assettest;

namespace {

struct TResolveCase {
    const char* request;
    const char* made;       // name handed to the kind ("" = no asset made)
    const char* registered; // other names the result must be found under ("" = none)
};

} // namespace

TEST_F(AssetTest, NamesResolveThroughTheExtensionTableInOrder)
{
    mFiles.Add("images/a.xml");
    mFiles.Add("images/a.png");
    mFiles.Add("images/b.png");
    mFiles.Add("images/c.jpg");
    mFiles.Add("images/c.png");
    mFiles.Add("images/raw.bin");
    mFiles.Add("images/up.PNG");
    mFiles.Add("music/song.ogg");
    mFiles.Add("models/m.png");

    const TResolveCase cases[] = {
        {"images/a", "images/a.xml", "images/a"},                  // ".xml" before ".png"
        {"images/b", "images/b.png", "images/b"},
        {"images/c", "images/c.jpg", ""},                          // ".jpg" before ".png"
        {"images/b?alpha", "images/b.png?alpha", "images/b"},      // options kept for the kind
        {"images/b.png?slow,alpha", "images/b.png?slow,alpha", "images/b.png"},
        {"music/song?group=1", "music/song.ogg?group=1", "music/song"},
        {"models/m<part>?x", "models/m.png?x", ""},                // sub-asset before options
        {"images/raw.bin", "", ""},                                // exists, but no kind
        {"images/up.PNG", "", ""},                                 // extensions are case-sensitive
    };
    std::vector<std::shared_ptr<TAsset>> held; // registered names live while held
    for (const TResolveCase& c : cases) {
        SCOPED_TRACE(c.request);
        mMade.clear();
        std::shared_ptr<TAsset> a = mManager->LoadAsset(c.request, false, true);
        held.push_back(a);
        if (c.made[0] == 0) {
            EXPECT_FALSE(a);
            EXPECT_TRUE(mMade.empty());
            continue;
        }
        ASSERT_EQ(mMade.size(), 1u);
        EXPECT_EQ(mMade[0], c.made);
        // A test asset has no parts: a sub-asset request gives nothing.
        if (std::string(c.request).find('<') != std::string::npos) {
            EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(mManager->GetAsset(c.request), a);
        if (c.registered[0]) {
            EXPECT_EQ(mManager->GetAsset(c.registered), a);
        }
    }
    // A picture kind for ".xml": the animation, not the image, answered images/a.
    EXPECT_TRUE(mManager->GetAsset("images/a")->GetCast<TTestPicture>());
}

TEST_F(AssetTest, MissingFilesReportUnlessQuietAndAreSearchedAgain)
{
    TDbgCapture dbg;
    EXPECT_FALSE(mManager->LoadAsset("nothing/here", false, true));
    EXPECT_FALSE(dbg.Contains("Failed to find assetName"));
    EXPECT_FALSE(mManager->LoadAsset("nothing/here", false, false));
    EXPECT_TRUE(dbg.Contains("TAssetManager::LoadAsset: Failed to find assetName nothing/here with any "
                             "standard extension (jpg/jp2/png/anm/ani/xml/ogg/mod/v3d/dae)"));
    // Nothing was registered, so the file is found once it exists.
    mFiles.Add("nothing/here.png");
    EXPECT_TRUE(mManager->LoadAsset("nothing/here", false, true));
}

TEST_F(AssetTest, OneNameSharesOneAssetWhileHeldAndReloadsAfterRelease)
{
    mFiles.Add("ui/button.png");
    std::shared_ptr<TAsset> first = mManager->LoadAsset("ui/button", true, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mLoadState.load(), TAsset::kLoaded);
    std::shared_ptr<TAsset> second = mManager->LoadAsset("ui/button", false, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(mMade.size(), 1u);

    first.reset();
    second.reset();
    mManager->Idle(); // the loader drops its own reference to the finished load
    EXPECT_FALSE(mManager->GetAsset("ui/button"));

    std::shared_ptr<TAsset> third = mManager->LoadAsset("ui/button", true, false);
    ASSERT_TRUE(third);
    EXPECT_EQ(mMade.size(), 2u);
    EXPECT_EQ(third->mLoadState.load(), TAsset::kLoaded);
}

TEST_F(AssetTest, FailedLoadStaysRegisteredWhileHeld)
{
    mFiles.Add("ui/broken.png");
    std::shared_ptr<TAsset> a = mManager->LoadAsset("ui/broken", true, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mLoadState.load(), TAsset::kLoadFailed);
    EXPECT_EQ(mManager->LoadAsset("ui/broken", true, false), a); // not retried
    EXPECT_EQ(mMade.size(), 1u);
}

TEST_F(AssetTest, ShortNamesCutOptionsAndExtensionButKeepFrameIndexes)
{
    auto a = std::make_shared<TTestAsset>("a");
    mManager->AddAsset("images/a.png?slow", a, true);
    EXPECT_EQ(mManager->GetAsset("images/a.png?slow"), a);
    EXPECT_EQ(mManager->GetAsset("images/a.png"), a);
    EXPECT_EQ(mManager->GetAsset("images/a"), a);

    auto frame = std::make_shared<TTestAsset>("f");
    mManager->AddAsset("anims/hero.png[3]", frame, true);
    EXPECT_EQ(mManager->GetAsset("anims/hero.png[3]"), frame);
    EXPECT_FALSE(mManager->GetAsset("anims/hero"));

    auto exact = std::make_shared<TTestAsset>("e");
    mManager->AddAsset("x/y.png", exact, false);
    EXPECT_FALSE(mManager->GetAsset("x/y"));

    mManager->RemoveAsset("images/a");
    EXPECT_FALSE(mManager->GetAsset("images/a"));
    EXPECT_EQ(mManager->GetAsset("images/a.png"), a);
}

TEST_F(AssetTest, ReleaseAndRestoreReachEachLiveAssetOnce)
{
    auto a = std::make_shared<TTestAsset>("a");
    auto b = std::make_shared<TTestAsset>("b");
    mManager->AddAsset("a.png?x", a, true); // three names, one asset
    mManager->AddAsset("b.png", b, false);
    {
        auto gone = std::make_shared<TTestAsset>("gone");
        mManager->AddAsset("gone.png", gone, false);
    }
    mManager->ReleaseAssets();
    mManager->RestoreAssets();
    EXPECT_EQ(a->mReleaseCount.load(), 1);
    EXPECT_EQ(a->mRestoreCount.load(), 1);
    EXPECT_EQ(b->mReleaseCount.load(), 1);
    EXPECT_EQ(b->mRestoreCount.load(), 1);
}

namespace {

// A container kind whose parts are found by the text after "<".
class TTestContainer : public TTestAsset {
    CV_ASSET_RTTI(TTestContainer, TTestAsset)
public:
    using TTestAsset::TTestAsset;
    std::shared_ptr<TAsset> GetSubAsset(const str& part) override
    {
        return std::string(part.get_utf8()) == "<mesh>" ? mMesh : nullptr;
    }
    std::shared_ptr<TAsset> mMesh = std::make_shared<TTestAsset>("mesh");
};

} // namespace

TEST_F(AssetTest, SubAssetRequestsGiveTheContainersPartEveryTime)
{
    mFiles.Add("models/ship.v3d");
    std::shared_ptr<TTestContainer> container;
    TAssetManager::RegisterAssetKind("v3d", [&container](const str& name) {
        container = std::make_shared<TTestContainer>(name);
        return container;
    });
    std::shared_ptr<TAsset> part = mManager->LoadAsset("models/ship<mesh>", false, false);
    ASSERT_TRUE(part && container);
    EXPECT_EQ(part, container->mMesh);
    // The container itself stands under the requested text.
    EXPECT_EQ(mManager->GetAsset("models/ship<mesh>"), container);
    EXPECT_EQ(mManager->LoadAsset("models/ship<mesh>", false, false), part);
    TAssetManager::RegisterAssetKind("v3d", nullptr);
}

// What a screen let go of stays with the process until it is handed back: blocks freed
// between blocks still in use are not returned by free itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ASSET_TEST_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ASSET_TEST_SANITIZED_HEAP 1
#endif


TEST(AssetManagerMemory, FreedHeapBlocksLeaveTheResidentSetWhenHandedBack)
{
#if defined(ASSET_TEST_SANITIZED_HEAP)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the heap and keeps freed blocks itself";
#elif defined(__GLIBC__) && defined(__linux__)
    // Each freed block lies between two small blocks still in use, so free cannot hand it
    // back by shrinking the heap's top. Whatever the heap did with them before (earlier
    // tests leave it in any state), once handed back they are no longer resident.
    std::vector<char*> blocks, kept;
    for (int i = 0; i < 384; ++i) {
        blocks.push_back(static_cast<char*>(malloc(64 * 1024)));
        memset(blocks.back(), i + 1, 64 * 1024);
        kept.push_back(static_cast<char*>(malloc(64)));
    }
    const long holding = ResidentKbNow();
    for (char* block : blocks)
        free(block);
    TAssetManager::GiveBackFreedMemory();
    const long handedBack = ResidentKbNow();
    for (char* block : kept)
        free(block);
    EXPECT_LE(handedBack, holding - 12 * 1024) << "KB resident holding 24 MB, then after giving it back";
    EXPECT_LT(TAssetManager::GiveBackFreedMemory(), 4 * 1024) << "nothing left to give a second time";
#else
    EXPECT_EQ(TAssetManager::GiveBackFreedMemory(), 0);
#endif
}
