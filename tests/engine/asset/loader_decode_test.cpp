// TLoader's decoding threads: queued assets are decoded ahead while the loader thread is
// busy, never twice and never during their own Process; urgent requests keep jumping the
// queue; assets let go of while they decode, a failing one among them, and a loader torn
// down mid-decode all end consistently, the assets dying on the main thread.
#include "asset_fixture.h"
#include "files_fixture.h"
#include "render_gl.h"
#include "cv/animatedtexture.h"
#include "cv/imagecodec.h"
#include "cv/surfacetexture.h"
#include <cstring>
#include <sys/stat.h>

using namespace assettest;

namespace {

// Holds the loader thread inside one Process until opened.
struct THeldLoader {
    TGate gate;
    std::shared_ptr<TTestAsset> asset = std::make_shared<TTestAsset>("held");

    void Hold()
    {
        asset->mOnProcess = gate.Hold();
        asset->QueueToLoad(false);
        gate.WaitEntered();
    }
    void Open() { gate.Open(); }
};

class DecodeAheadTest : public AssetTest {
protected:
    void SetUp() override
    {
        TPlatform::SetConfig("decodethreads", "2");
        AssetTest::SetUp();
    }
    void TearDown() override
    {
        AssetTest::TearDown();
        TPlatform::SetConfig("decodethreads", "0");
    }
    TLoader* Loader() { return mManager->GetLoader(); }
    TDecodePool* Pool() { return Loader()->GetDecodePool(); }

    std::shared_ptr<TTestAsset> Picture(const std::string& name, TOrder* order)
    {
        auto a = std::make_shared<TTestAsset>(str(name.c_str()), name.find("broken") == std::string::npos);
        a->mPrepares = true;
        a->mPrepareDelayMs = 2;
        a->mOnProcess = order->Recorder();
        return a;
    }
    // Waits until done answers true or ms have passed.
    static bool Within(int ms, const std::function<bool()>& done)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

} // namespace

TEST_F(DecodeAheadTest, PicturesDecodeAheadOnceEachWhileTheLoaderIsBusy)
{
    ASSERT_EQ(Pool()->GetWorkerCount(), 2);
    THeldLoader held;
    held.Hold();

    // A level's worth: most kept by the caller, some let go of at once (they die whenever
    // the loader is done with them), one that fails to load.
    TOrder order;
    std::vector<std::shared_ptr<TTestAsset>> kept;
    std::vector<std::string> dropped;
    for (int i = 0; i < 24; ++i) {
        std::string name = (i == 9 ? "broken" : "pic") + std::to_string(i);
        std::shared_ptr<TTestAsset> a = Picture(name, &order);
        a->QueueToLoad(false);
        if (i % 6 == 5)
            dropped.push_back(name);
        else
            kept.push_back(a);
    }

    // With the loader held the decoders run ahead, but only so far: a long queue does not
    // become a long list of decoded pictures in memory.
    auto decoded = [&] {
        int n = 0;
        for (auto& a : kept)
            n += a->mDecodeCount.load();
        return n;
    };
    ASSERT_TRUE(Within(5000, [&] { return Pool()->GetReadyCount() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Pool()->GetReadyCount(), 4u);
    EXPECT_LE(decoded(), 4);

    // An urgent request still comes first once the loader is free.
    std::shared_ptr<TTestAsset> urgent = kept[16];
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.Open();
    });
    urgent->InternalLoadNow();
    opener.join();
    EXPECT_EQ(urgent->mLoadState.load(), TAsset::kLoaded);

    for (auto& a : kept)
        ASSERT_TRUE(WaitLoaded(a)) << a->mName;
    ASSERT_TRUE(Within(5000, [&] { return Loader()->GetPendingCount() == 0 && order.Get().size() == 24; }));
    mManager->Idle();

    std::vector<std::string> processed = order.Get();
    ASSERT_FALSE(processed.empty());
    EXPECT_EQ(processed.front(), urgent->mName);
    int aheadOnWorkers = 0;
    for (auto& a : kept) {
        SCOPED_TRACE(a->mName);
        EXPECT_EQ(a->mLoadState.load(), a->mName.find("broken") == 0 ? TAsset::kLoadFailed : TAsset::kLoaded);
        EXPECT_EQ(a->mProcessCount.load(), 1);
        EXPECT_EQ(a->mDecodeCount.load(), 1);
        EXPECT_FALSE(a->mOverlapped.load());
        std::thread::id where = a->mPrepareThread.load();
        if (where != std::thread::id() && where != a->mProcessThread.load() && where != std::this_thread::get_id())
            ++aheadOnWorkers;
    }
    EXPECT_GE(aheadOnWorkers, 4);
    // Nothing is left behind in the pool, and what was let go of died here.
    EXPECT_EQ(Pool()->GetEntryCount(), 0u);
    for (const std::string& name : dropped) {
        std::thread::id where;
        ASSERT_TRUE(TDeathLog::Get().Find(name, &where)) << name;
        EXPECT_EQ(where, std::this_thread::get_id()) << name;
    }
}

// Loaded by another path while it waits for its decoder: the atlas builder runs a source's
// Process directly, and a loader-thread urgent request does the same.
TEST_F(DecodeAheadTest, AnAssetProcessedOutOfTurnIsNeitherDecodedTwiceNorOverlapped)
{
    THeldLoader held;
    held.Hold();
    TOrder order;
    std::vector<std::shared_ptr<TTestAsset>> queued;
    for (int i = 0; i < 6; ++i) {
        queued.push_back(Picture("part" + std::to_string(i), &order));
        queued.back()->mPrepareDelayMs = 15;
        queued.back()->QueueToLoad(false);
    }
    // Some are being decoded, some wait: each kind of entry is taken out of turn.
    ASSERT_TRUE(Within(5000, [&] { return queued[0]->mInPrepare.load() || queued[0]->mPrepared.load(); }));
    for (auto& a : queued)
        TLoader::ProcessAsset(*a);
    held.Open();
    ASSERT_TRUE(Within(5000, [&] { return Loader()->GetPendingCount() == 0; }));
    ASSERT_TRUE(WaitLoaded(held.asset));
    for (auto& a : queued) {
        SCOPED_TRACE(a->mName);
        EXPECT_EQ(a->mLoadState.load(), TAsset::kLoaded);
        EXPECT_EQ(a->mProcessCount.load(), 1);
        EXPECT_EQ(a->mDecodeCount.load(), 1);
        EXPECT_FALSE(a->mOverlapped.load());
    }
    EXPECT_EQ(Pool()->GetEntryCount(), 0u);
}

TEST_F(DecodeAheadTest, TearingDownMidDecodeLeavesNothingBehind)
{
    THeldLoader held;
    held.Hold();
    TOrder order;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        std::shared_ptr<TTestAsset> a = Picture("late" + std::to_string(i), &order);
        a->mPrepareDelayMs = 10;
        a->QueueToLoad(false);
        names.push_back(a->mName);
    }
    ASSERT_TRUE(Within(5000, [&] { return Pool()->GetReadyCount() > 0; }));
    held.Open();
    mManager.reset(); // with decodes under way and results not yet taken
    for (const std::string& name : names) {
        std::thread::id where;
        ASSERT_TRUE(TDeathLog::Get().Find(name, &where)) << name;
        EXPECT_EQ(where, std::this_thread::get_id()) << name;
    }
}

// The real picture path: PNG files decoded on the decoding threads and uploaded by the
// loader thread, each texture holding its own file's texels; a broken file among them
// fails alone, an urgent one is loaded on return, and one let go of mid-load is no loss.
namespace {

uint32_t ColourOf(int i) { return (uint32_t)(0xff000000u | (i * 20u) << 16 | (255u - i * 20u)); }

// Writes count plain-coloured PNG files "user:pic<i>.png", side pixels square.
void WritePictures(int count, int side)
{
    static std::string root = filestest::MakeTempDir("decodeahead");
    TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
    for (int i = 0; i < count; ++i) {
        std::vector<uint32_t> px((size_t)side * side, ColourOf(i));
        std::string name = "user:pic" + std::to_string(i) + ".png";
        ASSERT_EQ(EzPngSaveImage(name.c_str(), 0, side, side, side * 4, (const unsigned char*)px.data()), 1);
    }
}

} // namespace

TEST_F(DecodeAheadTest, PicturesFromFilesLoadWithTheirOwnTexels)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    // The loader made by SetUp may have started before the context existed: start afresh.
    mManager.reset();
    mManager.reset(new TAssetManager);
    mManager->Idle();
    const int kCount = 12, kSide = 64;
    ASSERT_NO_FATAL_FAILURE(WritePictures(kCount, kSide));
    { // a file that starts as a PNG and then stops
        TFile* f = cv_open(str("user:pic_broken.png"), kFileWrite);
        ASSERT_NE(f, nullptr);
        const unsigned char head[16] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        cv_write(f, head, sizeof head);
        cv_close(f);
    }
    std::vector<std::shared_ptr<TSurfaceTexture>> textures;
    for (int i = 0; i + 1 < kCount; ++i)
        textures.push_back(TSurfaceTexture::Get(str(("user:pic" + std::to_string(i)).c_str()), false));
    std::shared_ptr<TSurfaceTexture> broken = TSurfaceTexture::Get(str("user:pic_broken"), false);
    textures[3].reset(); // let go of while it loads
    // The last one asked for at once, behind a full queue.
    textures.push_back(TSurfaceTexture::Get(str(("user:pic" + std::to_string(kCount - 1)).c_str()), true));
    ASSERT_TRUE(textures.back());
    EXPECT_EQ(textures.back()->mLoadState.load(), TAsset::kLoaded);
    ASSERT_TRUE(broken);
    ASSERT_TRUE(WaitLoaded(broken));
    EXPECT_EQ(broken->mLoadState.load(), TAsset::kLoadFailed);
    for (int i = 0; i < kCount; ++i) {
        if (!textures[i])
            continue;
        SCOPED_TRACE(i);
        ASSERT_TRUE(WaitLoaded(textures[i]));
        ASSERT_EQ(textures[i]->mLoadState.load(), TAsset::kLoaded);
        EXPECT_EQ(textures[i]->GetWidth(), (uint32_t)kSide);
        TColor32* texels = nullptr;
        uint32_t pitch = 0;
        ASSERT_TRUE(textures[i]->Lock(&texels, &pitch, TTexture::kLockReadOnly));
        uint32_t first, last;
        memcpy(&first, &texels[0], 4);
        memcpy(&last, &texels[(size_t)(kSide - 1) * pitch + kSide - 1], 4);
        textures[i]->Unlock();
        EXPECT_EQ(first, ColourOf(i));
        EXPECT_EQ(last, ColourOf(i));
    }
    mManager->Idle();
    EXPECT_EQ(Pool()->GetEntryCount(), 0u);
}

// A game frame asks for sizes and names while the loader thread uploads the same textures
// (a sprite's rectangle, a texture's name): each answer is whole and nothing a reader holds
// is freed under it. Run under the thread checker, this fails if an upload rewrites a name.
TEST_F(DecodeAheadTest, SizesAndNamesReadWhileTexturesUploadAreWhole)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager.reset();
    mManager.reset(new TAssetManager);
    mManager->Idle();
    const int kCount = 16, kSide = 32;
    ASSERT_NO_FATAL_FAILURE(WritePictures(kCount, kSide));
    std::vector<std::shared_ptr<TSurfaceTexture>> textures;
    std::vector<str> names;
    for (int i = 0; i < kCount; ++i) {
        names.push_back(str(("user:pic" + std::to_string(i)).c_str()));
        textures.push_back(TSurfaceTexture::Get(names.back(), false));
        ASSERT_TRUE(textures.back());
    }
    // Read every name while they load, and ask for sizes from the back, as drawing does.
    for (int i = kCount - 1; i >= 0; --i) {
        for (int j = 0; j < kCount; ++j)
            EXPECT_EQ(textures[j]->GetName(), names[j]);
        EXPECT_EQ(textures[i]->GetWidth(), (uint32_t)kSide) << i;
    }
    for (auto& t : textures)
        EXPECT_EQ(t->mLoadState.load(), TAsset::kLoaded);
    mManager->Idle();
}

namespace {

// Three frames of 10 x 8 side by side in the named 30 x 8 sheet, with an optional mask.
std::string AnimationFile(const std::string& sheet, const std::string& mask)
{
    std::string img = "<img w=\"30\" h=\"8\" name=\"" + sheet + "\"";
    if (!mask.empty())
        img += " mask=\"" + mask + "\"";
    return "<sequence name=\"seq\">" + img + "/><framelist>"
           "<frame x=\"0\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "<frame x=\"10\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "<frame x=\"20\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "</framelist></sequence>";
}

void WriteText(const std::string& name, const std::string& text)
{
    TFile* f = cv_open(str(name.c_str()), kFileWrite);
    ASSERT_NE(f, nullptr);
    cv_write(f, text.data(), text.size());
    cv_close(f);
}

// The sheet texel at x, y (blue, green, red, alpha in a word), read through the animation.
uint32_t SheetTexel(TAnimatedTexture& animation, int x, int y)
{
    TColor32* texels = nullptr;
    uint32_t pitch = 0;
    if (!animation.Lock(&texels, &pitch, TTexture::kLockReadOnly))
        return 0;
    uint32_t texel;
    memcpy(&texel, &texels[(size_t)y * pitch + x], 4);
    animation.Unlock();
    return texel;
}

} // namespace

// Animations queued behind a busy loader have their files read and their sheets decoded
// ahead; what they load is what they loaded before: the sheet's texels (a mask's alpha
// merged in), and a failed load wherever the animation file or its sheet cannot be read.
TEST_F(DecodeAheadTest, AnimationSheetsDecodeAheadAndFailAsBefore)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager.reset();
    mManager.reset(new TAssetManager);
    mManager->Idle();
    static std::string root = filestest::MakeTempDir("animahead");
    TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
    ::mkdir((root + "/anims").c_str(), 0755);
    // Sheet: red, green, blue thirds; mask: the middle third half transparent.
    const uint32_t kThirds[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    std::vector<uint32_t> sheet(30 * 8), mask(30 * 8, 0xFFFFFFFFu);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 30; ++x) {
            sheet[(size_t)y * 30 + x] = kThirds[x / 10];
            if (x / 10 == 1)
                mask[(size_t)y * 30 + x] = 0xFF808080u;
        }
    ASSERT_EQ(EzPngSaveImage("user:anims/sheet.png", 0, 30, 8, 120, (const unsigned char*)sheet.data()), 1);
    ASSERT_EQ(EzPngSaveImage("user:anims/sheetmask.png", 0, 30, 8, 120, (const unsigned char*)mask.data()), 1);
    { // starts as a PNG and then stops
        TFile* f = cv_open(str("user:anims/broken.png"), kFileWrite);
        ASSERT_NE(f, nullptr);
        const unsigned char head[16] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        cv_write(f, head, sizeof head);
        cv_close(f);
    }
    struct Case {
        const char* name;
        std::string file;
        int state;
        uint32_t middle; // the texel at (15, 4) of a loaded sheet
    } cases[] = {
        {"walk", AnimationFile("sheet.png", ""), TAsset::kLoaded, 0xFF00FF00u},
        {"masked", AnimationFile("sheet.png", "sheetmask.png"), TAsset::kLoaded, 0x8000FF00u},
        {"brokensheet", AnimationFile("broken.png", ""), TAsset::kLoadFailed, 0},
        {"brokenmask", AnimationFile("sheet.png", "broken.png"), TAsset::kLoadFailed, 0},
        {"nosheet", AnimationFile("missing.png", ""), TAsset::kLoadFailed, 0},
        {"garbled", "<sequence name=\"seq\"><img w=", TAsset::kLoadFailed, 0},
    };
    for (const Case& c : cases)
        WriteText(std::string("user:anims/") + c.name + ".xml", c.file);

    THeldLoader held;
    held.Hold();
    std::vector<std::shared_ptr<TAnimatedTexture>> animations;
    for (const Case& c : cases) {
        animations.push_back(TAnimatedTexture::Get(str("user:anims/") + c.name, false));
        ASSERT_TRUE(animations.back()) << c.name;
    }
    // The first ones are read and decoded while the loader is still held.
    ASSERT_TRUE(Within(5000, [&] { return Pool()->GetReadyCount() >= 4; }));
    held.Open();
    for (size_t i = 0; i < animations.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitLoaded(animations[i]));
        ASSERT_EQ(animations[i]->mLoadState.load(), c.state);
        if (c.state != TAsset::kLoaded)
            continue;
        EXPECT_EQ(animations[i]->GetNumFrames(), 3);
        EXPECT_EQ(SheetTexel(*animations[i], 5, 4) | 0xFF000000u, 0xFFFF0000u);
        EXPECT_EQ(SheetTexel(*animations[i], 15, 4), c.middle);
        EXPECT_EQ(SheetTexel(*animations[i], 25, 4), 0xFF0000FFu);
    }
    mManager->Idle();
    EXPECT_EQ(Pool()->GetEntryCount(), 0u);
}
