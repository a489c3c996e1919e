// TLoader: the background thread that loads assets one at a time (queue first in, first
// out, plus one urgent slot that jumps ahead), with a GL context shared with the main one.
// A small pool of decoding threads reads and decodes the queued assets' files ahead of it
// (TAsset::Prepare), so the loader thread mostly uploads. Finished assets are kept until
// the next Idle on another thread, so they die there.
// Depends on cv/asset.h, cv/decodepool.h, cv/thread.h (TThread, TMutex, TCvSemaphore),
// cv/glcontext.h.
#pragma once
#include "cv/asset.h"
#include "cv/decodepool.h"
#include "cv/thread.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ZI50 {

// Gives up every level of a recursive TMutex that the calling thread holds, and takes them
// all back when it goes out of scope. Does nothing for a mutex the thread does not hold.
class TReleaseAndGrabMutex {
public:
    explicit TReleaseAndGrabMutex(TMutex* mutex);
    ~TReleaseAndGrabMutex();
    TReleaseAndGrabMutex(const TReleaseAndGrabMutex&) = delete;
    TReleaseAndGrabMutex& operator=(const TReleaseAndGrabMutex&) = delete;
    int GetCount() const { return mCount; }

private:
    TMutex* mMutex;
    int mCount = 0;
};

class TLoader : public TThread {
public:
    // Made by the asset manager; starts the thread at once. The thread waits the start
    // delay (configuration "loaderstartdelay", default 1000 ms) before it binds its GL
    // context and takes work; requests made meanwhile wait in the queue (their files may
    // already be decoded). Configuration "decodethreads" sets the decoding threads
    // (0 or unset: from the cores, TDecodePool::DefaultWorkers).
    TLoader();
    ~TLoader() override;

    static TLoader* GetInstance();

    // Queues asset (any thread). Urgent: into the urgent slot (an asset displaced from it
    // goes to the front of the queue) and the calling thread waits until the state is not
    // 0, giving up the renderer lock meanwhile. On the loader thread an urgent request
    // processes the asset at once.
    void QueueToLoad(std::shared_ptr<TAsset> asset, bool urgent);
    // On any thread but the loader's: drops the loader's references to finished assets,
    // then hands back quiet library code (ReleaseIdleCode).
    void Idle();
    // Hands back the code pages of the libraries named by "releasecode" when due: the
    // process's resident file pages grew by kCodeGrowthKb since the last time. Any thread;
    // the platform also calls it after every frame is drawn, since a screen's first frame
    // builds its shader variants and the next frames may upload tens of megabytes.
    void ReleaseIdleCode();
    // Keeps asset until the next Idle drops it (lets loader-thread code let go of an
    // asset without destroying it there).
    void BackgroundReleaseAsset(std::shared_ptr<TAsset> asset);
    // The display is being changed: results produced until the next request are
    // discarded and their assets queued again in state 0.
    void SetDirty();
    // Asks the thread to stop and wakes it.
    void ExitRequest() override;

    // Engine thread id of the loader thread; -1 until it has started.
    int GetThreadId() const { return mThreadId.load(); }
    // True once the loader thread has bound a GL context of its own.
    bool HasGLContext() const { return mHasGL.load(); }
    // Number of assets waiting (queue plus urgent slot); for diagnostics and tests.
    size_t GetPendingCount();

    // The lock that urgent waiters give up, and whether to skip waiting (no graphics).
    // Without one set, the renderer's own lock and its option "gfxnull" are used when a
    // renderer exists. For tests and special hosts.
    static void SetRendererLock(TMutex* lock, bool gfxNull = false);

    // Waits on the calling thread (not the loader thread) until done answers true, the
    // loader thread has ended or limitMs have passed, giving up the renderer lock and
    // releasing finished loads like an urgent wait; false when it stopped without done.
    bool WaitUntil(const std::function<bool()>& done, uint32_t limitMs);

    // The state change of one load step: Process when the state is 0, then 1 on success
    // and 2 on failure (unless Process set 1 itself); a state other than 0 or 1 becomes 2.
    // The asset is first taken back from the decoding threads (waiting while one of them
    // is preparing it).
    static void ProcessAsset(TAsset& asset);
    // The decoding threads; null only while the loader is being destroyed.
    TDecodePool* GetDecodePool() { return mPool.get(); }

protected:
    void Task(TExitFlag* exitFlag) override;

private:
    void LoadNextFile();
    void RequestUrgent(const std::shared_ptr<TAsset>& asset); // queue mutex held
    void EndDirty();                                          // queue mutex held
    void WaitFor(const std::shared_ptr<TAsset>& asset);
    bool KeepWaiting(const std::shared_ptr<TAsset>& asset);
    // A waiting thread sleeps until the loader finishes a step (or 1 ms at most, for
    // changes that come without one): a waiter is woken the moment its asset is done.
    uint64_t StepsFinished();
    void PauseUntilStepAfter(uint64_t seen);
    bool OnLoaderThread() const;
    void TryBindContext();
    bool CodeReleaseDue();   // mCodeMutex held
    static constexpr long kCodeGrowthKb = 4096;
    static constexpr int kCodeCheckMs = 5;

    // Read by the loader thread while the destructor clears it.
    static std::atomic<TLoader*> mInstance;

    std::recursive_mutex mProcessMutex; // held by the loader thread around each step
    std::mutex mQueueMutex;             // guards the fields below
    TCvSemaphore mSemaphore;            // one release per request
    std::condition_variable mStepDone;  // notified at the end of every loader step
    uint64_t mStepsFinished = 0;
    std::atomic<int> mThreadId{-1};
    std::atomic<bool> mThreadDone{false};
    std::atomic<bool> mHasGL{false};
    int mStartDelayMs = 1000;
    int mBindTries = 0;                                  // loader thread only
    std::chrono::steady_clock::time_point mLastBindTry;  // loader thread only
    std::chrono::steady_clock::time_point mStarted;      // end of the start delay
    bool mDirty = false;
    int mParked = 0;          // assets re-queued by dirty steps, not yet woken for
    bool mProcessing = false; // mCurrent is being processed right now
    std::shared_ptr<TAsset> mCurrent;
    std::shared_ptr<TAsset> mUrgent;
    std::deque<std::shared_ptr<TAsset>> mQueue;
    std::vector<std::shared_ptr<TAsset>> mDone;
    // Made before the thread starts and ended after it stopped. Entries are added under
    // mQueueMutex, so an asset is handed to the pool before the loader thread can take it.
    std::unique_ptr<TDecodePool> mPool;
    // Idle, under mCodeMutex: the resident file pages after the last hand-back, when
    // they were last looked at.
    std::mutex mCodeMutex;
    long mCodeBaseKb = -1;
    std::chrono::steady_clock::time_point mLastCodeCheck;
    bool mCodeReleasedOnce = false;
    str mReleaseCode;
};

} // namespace ZI50
