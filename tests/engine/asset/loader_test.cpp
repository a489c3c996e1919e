// TLoader: urgent and background loads, hand-over on the main thread, queue order,
// duplicates, display changes, the renderer lock during urgent waits, several waiting
// threads and shut-down. Runs without a GL context (none exists in these tests).
#include "asset_fixture.h"

using namespace assettest;

namespace {

class LoaderTest : public AssetTest {
protected:
    TLoader* Loader() { return mManager->GetLoader(); }
};

} // namespace

TEST_F(LoaderTest, UrgentLoadFinishesOnReturnOnTheLoaderThread)
{
    auto ok = std::make_shared<TTestAsset>("ok");
    ok->InternalLoadNow();
    EXPECT_EQ(ok->mLoadState.load(), TAsset::kLoaded);
    EXPECT_NE(ok->mProcessThread.load(), std::this_thread::get_id());

    auto bad = std::make_shared<TTestAsset>("bad", false);
    bad->InternalLoadNow();
    EXPECT_EQ(bad->mLoadState.load(), TAsset::kLoadFailed);
}

TEST_F(LoaderTest, BackgroundLoadsAreHandedOverAndDieOnTheMainThread)
{
    auto a = std::make_shared<TTestAsset>("background");
    a->mDelayMs = 20;
    a->QueueToLoad(false);
    EXPECT_EQ(a->mLoadState.load(), TAsset::kNotLoaded);
    ASSERT_TRUE(WaitLoaded(a));
    EXPECT_EQ(a->mLoadState.load(), TAsset::kLoaded);

    // An asset whose holders all let go while it was queued dies at the next Idle.
    auto orphan = std::make_shared<TTestAsset>("orphan");
    orphan->mDelayMs = 20;
    orphan->QueueToLoad(false);
    orphan.reset();
    std::thread::id where;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!TDeathLog::Get().Find("orphan", &where) && std::chrono::steady_clock::now() < until) {
        mManager->Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(TDeathLog::Get().Find("orphan", &where));
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(LoaderTest, QueueRunsInOrderUrgentFirstAndDuplicatesOnce)
{
    TGate gate;
    TOrder order;
    auto blocker = std::make_shared<TTestAsset>("blocker");
    blocker->mOnProcess = gate.Hold();
    blocker->QueueToLoad(false);
    gate.WaitEntered();

    auto x = std::make_shared<TTestAsset>("x");
    auto y = std::make_shared<TTestAsset>("y");
    auto z = std::make_shared<TTestAsset>("z");
    for (auto& a : {x, y, z})
        a->mOnProcess = order.Recorder();
    x->QueueToLoad(false);
    y->QueueToLoad(false);
    x->QueueToLoad(false); // the same asset twice
    z->QueueToLoad(false);

    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    z->InternalLoadNow(); // jumps ahead of x and y, and its queue entry is removed
    opener.join();
    EXPECT_EQ(z->mLoadState.load(), TAsset::kLoaded);
    ASSERT_TRUE(WaitLoaded(x));
    ASSERT_TRUE(WaitLoaded(y));
    while (Loader()->GetPendingCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(order.Get(), (std::vector<std::string>{"z", "x", "y"}));
    EXPECT_EQ(x->mProcessCount.load(), 1);
    EXPECT_EQ(z->mProcessCount.load(), 1);
}

TEST_F(LoaderTest, UrgentRequestForTheAssetInProcessAwaitsThatRun)
{
    TGate gate;
    auto a = std::make_shared<TTestAsset>("busy");
    a->mOnProcess = gate.Hold();
    a->QueueToLoad(false);
    gate.WaitEntered();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    a->InternalLoadNow();
    opener.join();
    EXPECT_EQ(a->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(a->mProcessCount.load(), 1);
}

TEST_F(LoaderTest, DisplayChangeDuringALoadQueuesItAgain)
{
    TGate gate;
    auto a = std::make_shared<TTestAsset>("during");
    a->mOnProcess = gate.Hold();
    a->QueueToLoad(false);
    gate.WaitEntered();
    Loader()->SetDirty();
    gate.Open();
    while (Loader()->GetPendingCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(a->mLoadState.load(), TAsset::kNotLoaded);

    // The next request (any asset) ends the display change; the discarded load reruns.
    a->mOnProcess = nullptr;
    auto b = std::make_shared<TTestAsset>("after");
    b->QueueToLoad(false);
    ASSERT_TRUE(WaitLoaded(b));
    ASSERT_TRUE(WaitLoaded(a));
    EXPECT_EQ(a->mProcessCount.load(), 2);
}

TEST_F(LoaderTest, UrgentWaitAfterADiscardedResultDoesNotHang)
{
    TGate gate;
    auto a = std::make_shared<TTestAsset>("urgent-dirty");
    a->mOnProcess = gate.Hold();
    std::thread changer([&] {
        gate.WaitEntered();
        Loader()->SetDirty(); // from another thread, while the urgent load runs
        gate.Open();
    });
    a->InternalLoadNow();
    changer.join();
    EXPECT_NE(a->mLoadState.load(), TAsset::kNotLoaded);
}

TEST_F(LoaderTest, UrgentRequestOnTheLoaderThreadLoadsAtOnce)
{
    auto part = std::make_shared<TTestAsset>("part");
    auto whole = std::make_shared<TTestAsset>("whole");
    std::atomic<int> partStateInside{-1};
    whole->mOnProcess = [&](TTestAsset& self) {
        part->InternalLoadNow();
        partStateInside = part->mLoadState.load();
        self.InternalLoadNow(); // its own run: nothing to do, the step finishes it
    };
    whole->InternalLoadNow();
    EXPECT_EQ(whole->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(partStateInside.load(), TAsset::kLoaded);
    EXPECT_EQ(part->mProcessThread.load(), whole->mProcessThread.load());
    EXPECT_EQ(whole->mProcessCount.load(), 1);
}

TEST_F(LoaderTest, UrgentWaitGivesUpTheRendererLock)
{
    TMutex rendererLock;
    TLoader::SetRendererLock(&rendererLock);
    auto a = std::make_shared<TTestAsset>("locked");
    a->mOnProcess = [&](TTestAsset&) {
        // A texture lock on the loader thread takes the renderer lock.
        rendererLock.Lock(-1);
        rendererLock.Unlock();
    };
    ASSERT_TRUE(rendererLock.Lock(-1));
    ASSERT_TRUE(rendererLock.Lock(-1)); // the frame and a nested block
    a->InternalLoadNow();
    EXPECT_EQ(a->mLoadState.load(), TAsset::kLoaded);
    {
        TReleaseAndGrabMutex probe(&rendererLock);
        EXPECT_EQ(probe.GetCount(), 2); // both levels were taken back
    }
    rendererLock.Unlock();
    rendererLock.Unlock();
    TLoader::SetRendererLock(nullptr);
}

TEST_F(LoaderTest, SeveralThreadsQueueAndWaitAtOnce)
{
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::shared_ptr<TTestAsset>> assets;
    for (int i = 0; i < kThreads * kEach * 2; ++i)
        assets.push_back(std::make_shared<TTestAsset>(str(("s" + std::to_string(i)).c_str()), i % 7 != 3));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                assets[(t * kEach + i) * 2]->QueueToLoad(false);
                assets[(t * kEach + i) * 2 + 1]->InternalLoadNow();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 1) {
            EXPECT_NE(assets[i]->mLoadState.load(), TAsset::kNotLoaded); // waited for
        }
        ASSERT_TRUE(WaitLoaded(assets[i]));
        EXPECT_EQ(assets[i]->mLoadState.load(), i % 7 != 3 ? TAsset::kLoaded : TAsset::kLoadFailed);
        EXPECT_EQ(assets[i]->mProcessCount.load(), 1);
    }
}

TEST_F(LoaderTest, UrgentLoadAfterTheThreadStoppedRunsOnTheCaller)
{
    Loader()->ExitRequest();
    auto a = std::make_shared<TTestAsset>("late");
    a->InternalLoadNow();
    EXPECT_EQ(a->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(a->mProcessThread.load(), std::this_thread::get_id());
}

TEST_F(LoaderTest, WithoutGraphicsUrgentRequestsDoNotWait)
{
    TGate gate;
    auto blocker = std::make_shared<TTestAsset>("blocker");
    blocker->mOnProcess = gate.Hold();
    blocker->QueueToLoad(false);
    gate.WaitEntered();
    TLoader::SetRendererLock(nullptr, true);
    auto a = std::make_shared<TTestAsset>("nowait");
    a->InternalLoadNow();
    EXPECT_EQ(a->mLoadState.load(), TAsset::kNotLoaded);
    TLoader::SetRendererLock(nullptr, false);
    gate.Open();
    EXPECT_TRUE(WaitLoaded(a));
}

// The loader thread's start delay and the loading screens' poll sleep are two settings:
// a long poll sleep does not hold back the loader, and the start delay does. (The
// margins are wide: the tests share the machine with others.)
TEST_F(LoaderTest, StartDelayAndPollSleepAreSeparateSettings)
{
    struct TCase {
        const char* startDelay;
        const char* pollSleep;
        bool loadedEarly;  // within 4 s with the long poll sleep; not within 150 ms with the delay
    } cases[] = {
        // The poll sleep is long enough that a loaded machine (sanitizers, parallel
        // tests) still tells "loaded at once" from "loaded after one poll sleep".
        {"0", "8000", true},
        {"2000", "0", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.startDelay);
        mManager.reset();
        TPlatform::SetConfig("loaderstartdelay", c.startDelay);
        TPlatform::SetConfig("assetloaderdelay", c.pollSleep);
        mManager.reset(new TAssetManager);
        mManager->Idle();
        auto a = std::make_shared<TTestAsset>("delayed");
        a->QueueToLoad(false);
        const auto start = std::chrono::steady_clock::now();
        const auto window = std::chrono::milliseconds(c.loadedEarly ? 4000 : 150);
        while (a->mLoadState.load() != TAsset::kLoaded && std::chrono::steady_clock::now() - start < window)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(a->mLoadState.load() == TAsset::kLoaded, c.loadedEarly);
        EXPECT_TRUE(WaitLoaded(a));
    }
    TPlatform::SetConfig("loaderstartdelay", "0");
    TPlatform::SetConfig("assetloaderdelay", "0");
}
