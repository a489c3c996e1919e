// TLoader's decoding threads: queued assets are decoded ahead while the loader thread is
// busy, never twice and never during their own Process; urgent requests keep jumping the
// queue; assets let go of while they decode, a failing one among them, and a loader torn
// down mid-decode all end consistently, the assets dying on the main thread.
#include "asset_fixture.h"

using namespace assettest;

namespace {

// Holds the loader thread inside one Process until opened.
struct THeldLoader {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<bool> entered{false};
    std::shared_ptr<TTestAsset> asset = std::make_shared<TTestAsset>("held");

    void Hold()
    {
        asset->mOnProcess = [this](TTestAsset&) {
            entered = true;
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [this] { return open; });
        };
        asset->QueueToLoad(false);
        while (!entered.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

// The order of Process calls, written on the loader thread.
struct TProcessOrder {
    std::mutex mutex;
    std::vector<std::string> names;
    void Record(TTestAsset& a)
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(a.mName);
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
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

    std::shared_ptr<TTestAsset> Picture(const std::string& name, TProcessOrder* order)
    {
        auto a = std::make_shared<TTestAsset>(str(name.c_str()), name.find("broken") == std::string::npos);
        a->mPrepares = true;
        a->mPrepareDelayMs = 2;
        a->mOnProcess = [order](TTestAsset& self) { order->Record(self); };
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
    TProcessOrder order;
    std::vector<std::shared_ptr<TTestAsset>> kept;
    std::vector<std::string> dropped;
    for (int i = 0; i < 24; ++i) {
        std::string name = (i == 9 ? "broken" : "pic") + std::to_string(i);
        std::shared_ptr<TTestAsset> a = Picture(name, &order);
        a->QueueToLoad(false);
        if (i % 5 == 2)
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
    TProcessOrder order;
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
    TProcessOrder order;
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
