// Threads and locks: the recursive TMutex with timeouts and owner
// bookkeeping, refused foreign unlocks, engine thread ids, TThread's exit
// flag and join, the semaphore and the thread-local slot.
#include "cv/thread.h"
#include "sys_dbg_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ZI50;
using Clock = std::chrono::steady_clock;

namespace {
// Runs fn on a foreign (non-TThread) thread and waits for it.
template <typename F>
void OnOtherThread(F fn)
{
    std::thread t(fn);
    t.join();
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

TEST(ThreadMutex, RecursiveDepthAndOwner)
{
    TMutex m;
    EXPECT_EQ(m.GetOwner(), -1);
    const int self = cvThreadId();
    for (int depth = 1; depth <= 3; ++depth) {
        ASSERT_TRUE(m.Lock(-1));
        EXPECT_EQ(m.GetDepth(), depth);
        EXPECT_EQ(m.GetOwner(), self);
    }
    for (int depth = 2; depth >= 0; --depth) {
        m.Unlock();
        EXPECT_EQ(m.GetDepth(), depth);
    }
    // The owner is forgotten on the last unlock, and the lock is free.
    EXPECT_EQ(m.GetOwner(), -1);
    EXPECT_FALSE(m.IsLockedByCurrentThread());
    bool otherGot = false;
    OnOtherThread([&] {
        otherGot = m.Lock(0);
        if (otherGot)
            m.Unlock();
    });
    EXPECT_TRUE(otherGot);
}

TEST(ThreadMutex, TimeoutsAgainstAnotherHolder)
{
    TMutex m;
    ASSERT_TRUE(m.Lock(-1));
    SysDbgCapture dbg;
    struct Case {
        int timeoutMs;
        double minMs;
    } cases[] = {{0, 0.4}, {30, 30}};
    for (const Case& c : cases) {
        bool got = true;
        double took = 0;
        OnOtherThread([&] {
            auto start = Clock::now();
            got = m.Lock(c.timeoutMs);
            took = MsSince(start);
        });
        EXPECT_FALSE(got) << c.timeoutMs;
        EXPECT_GE(took, c.minMs) << c.timeoutMs;
        EXPECT_LT(took, c.minMs + 5000) << c.timeoutMs;  // gives up, even on a loaded machine
    }
    // The line names the mutex: "VantrelMutex." and eight hex digits.
    EXPECT_EQ(dbg.Count(std::string("Failed to lock TMutex ") + m.GetName() + "."), 2);
    EXPECT_EQ(std::string(m.GetName()).size(), std::string("VantrelMutex.").size() + 8);
    // A failed lock leaves depth and owner alone.
    EXPECT_EQ(m.GetDepth(), 1);
    EXPECT_TRUE(m.IsLockedByCurrentThread());
    m.Unlock();
}

TEST(ThreadMutex, WaitingForeverGetsTheLockOnceReleased)
{
    TMutex m;
    ASSERT_TRUE(m.Lock(-1));
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        got = m.Lock(-1);
        m.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    m.Unlock();
    waiter.join();
    EXPECT_TRUE(got.load());
}

TEST(ThreadMutex, UnlockByNonHolderIsRefused)
{
    TMutex m;
    SysDbgCapture dbg;
    // Nobody holds it: refused, logged, and the mutex stays usable.
    m.Unlock();
    EXPECT_EQ(dbg.Count("Attempt to unlock " + std::string(m.GetName())), 1);
    EXPECT_EQ(m.GetDepth(), 0);
    ASSERT_TRUE(m.Lock(0));

    // Held here: another thread's unlock must not release it.
    OnOtherThread([&] { m.Unlock(); });
    EXPECT_EQ(dbg.Count("Attempt to unlock"), 2);
    EXPECT_EQ(m.GetDepth(), 1);
    bool otherGot = true;
    OnOtherThread([&] { otherGot = m.Lock(0); });
    EXPECT_FALSE(otherGot);
    m.Unlock();
    EXPECT_EQ(m.GetDepth(), 0);
}

TEST(ThreadMutex, ScopedLockReleases)
{
    TMutex m;
    {
        TMutexLock hold(m);
        EXPECT_EQ(m.GetDepth(), 1);
    }
    EXPECT_EQ(m.GetDepth(), 0);
}

namespace {
// Records its engine id, then loops until asked to exit.
class LoopThread : public TThread {
public:
    ~LoopThread() override { KillThreadAndWait(); }
    void Task(TExitFlag* exitFlag) override
    {
        mId = cvThreadId();
        mRunning = true;
        while (!*exitFlag)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mSawExitRequested = ExitRequested();
        ++mRuns;
    }
    void WaitRunning()
    {
        while (!mRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<int> mId{-1};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mSawExitRequested{false};
    std::atomic<int> mRuns{0};
};
}  // namespace

TEST(ThreadIds, MainIsZeroWorkersCountUpForeignReadsZero)
{
    cvSetThreadId();  // what the engine's start-up does on the main thread
    EXPECT_EQ(cvThreadId(), 0);
    LoopThread a, b;
    a.StartTask();
    a.WaitRunning();
    b.StartTask();
    b.WaitRunning();
    EXPECT_GE(a.mId.load(), 1);
    EXPECT_GT(b.mId.load(), a.mId.load());
    int foreign = -1;
    OnOtherThread([&] { foreign = cvThreadId(); });
    EXPECT_EQ(foreign, 0);
}

TEST(ThreadLifecycle, ExitFlagJoinAndRestart)
{
    LoopThread t;
    EXPECT_FALSE(t.ExitRequested());
    EXPECT_TRUE(t.StartTask());
    t.WaitRunning();
    EXPECT_FALSE(t.StartTask());  // already running
    t.KillThreadAndWait();
    EXPECT_TRUE(t.mSawExitRequested.load());
    EXPECT_FALSE(t.ExitRequested());  // cleared after the join
    EXPECT_FALSE(t.IsStarted());
    // The object can run again; destruction ends the second run.
    t.mRunning = false;
    EXPECT_TRUE(t.StartTask());
    t.WaitRunning();
}

TEST(ThreadLifecycle, DestructionEndsTheLoop)
{
    auto* t = new LoopThread;
    t->StartTask();
    t->WaitRunning();
    delete t;  // must return: requests exit and joins
    SUCCEED();
}

TEST(ThreadSemaphore, CountsReleasesAndWakesWaiter)
{
    TCvSemaphore s;
    EXPECT_FALSE(s.TryAcquire());
    s.Release();
    s.Acquire();  // returns at once
    s.Release();
    s.Release();
    s.Acquire();
    EXPECT_TRUE(s.TryAcquire());
    EXPECT_FALSE(s.TryAcquire());

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        s.Acquire();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    s.Release();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(ThreadTLS, ValuesArePerThread)
{
    TCvTLS slot;
    EXPECT_EQ(slot.GetValue(), 0);
    slot.SetValue(42);
    int other = -1;
    OnOtherThread([&] {
        other = slot.GetValue();
        slot.SetValue(7);
    });
    EXPECT_EQ(other, 0);
    EXPECT_EQ(slot.GetValue(), 42);
}
