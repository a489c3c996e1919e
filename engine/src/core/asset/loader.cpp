// TLoader: the background load thread, its queue and urgent slot, the urgent wait, and the
// hand-over of finished assets to the main thread. Depends on cv/thread.h, cv/glcontext.h,
// cv/platform.h (configuration), cv/renderer.h (its lock) and the asset manager.
#include "cv/loader.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "cv/heap.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include <algorithm>
#include <chrono>
#include <thread>

namespace ZI50 {

namespace {

std::atomic<TMutex*> sRendererLock{nullptr};
std::atomic<bool> sGfxNull{false};

// The loader thread, identified by the C++ runtime (engine ids are not required here).
std::atomic<std::thread::id> sLoaderThread{};

// The decoding threads that ProcessAsset claims from. Like mInstance, the destructor
// clears it while the loader thread may still be finishing its last step.
std::atomic<TDecodePool*> sPool{nullptr};

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RemoveFirst(std::deque<std::shared_ptr<TAsset>>& queue, const std::shared_ptr<TAsset>& asset)
{
    auto it = std::find(queue.begin(), queue.end(), asset);
    if (it != queue.end())
        queue.erase(it);
}

} // namespace

std::atomic<TLoader*> TLoader::mInstance{nullptr};

TLoader::TLoader()
{
    // Before the main context exists the loader would find nothing to share with: the
    // thread waits this long first. Read here, on the creating (main) thread. A host that
    // makes its context before the asset manager starts (ours does) can set it to 0;
    // "assetloaderdelay" is the loading screens' poll sleep, not this.
    mStartDelayMs = std::max(0, TPlatform::GetConfig("loaderstartdelay", "1000").to_int(0));
    mReleaseCode = TPlatform::GetConfig("releasecode", "libLLVM");
    const int decoders = TPlatform::GetConfig("decodethreads", "0").to_int(0);
    mPool.reset(new TDecodePool(decoders > 0 ? std::min(decoders, TDecodePool::kMaxWorkers)
                                             : TDecodePool::DefaultWorkers()));
    sPool = mPool.get();
    mInstance = this;
    StartTask();
}

TLoader::~TLoader()
{
    TLoader* self = this;
    mInstance.compare_exchange_strong(self, nullptr);
    // Stop the thread while the queue and semaphore still exist, then the decoding
    // threads (the loader thread claims from them until it ends).
    KillThreadAndWait();
    TDecodePool* expected = mPool.get();
    sPool.compare_exchange_strong(expected, nullptr);
    mPool.reset();
    std::vector<std::shared_ptr<TAsset>> drop;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        drop.swap(mDone);
        if (mUrgent)
            drop.push_back(std::move(mUrgent));
        if (mCurrent)
            drop.push_back(std::move(mCurrent));
        drop.insert(drop.end(), mQueue.begin(), mQueue.end());
        mQueue.clear();
    }
}

TLoader* TLoader::GetInstance()
{
    return mInstance;
}

void TLoader::SetRendererLock(TMutex* lock, bool gfxNull)
{
    sRendererLock = lock;
    sGfxNull = gfxNull;
}

bool TLoader::OnLoaderThread() const
{
    return sLoaderThread.load() == std::this_thread::get_id() && !mThreadDone.load();
}

void TLoader::ProcessAsset(TAsset& asset)
{
    // Prepare and Process never overlap; a result prepared ahead is what Process takes.
    if (TDecodePool* pool = sPool.load()) {
        std::shared_ptr<TAsset> ref = pool->Claim(&asset);
        // The pool's reference must not be the one that destroys the asset here.
        TLoader* loader = mInstance;
        if (ref && loader && loader->OnLoaderThread())
            loader->BackgroundReleaseAsset(std::move(ref));
    }
    int state = asset.mLoadState.load();
    if (state == TAsset::kNotLoaded) {
        bool ok = asset.Process();
        if (ok)
            asset.mLoadState = TAsset::kLoaded;
        else if (asset.mLoadState.load() != TAsset::kLoaded)
            asset.mLoadState = TAsset::kLoadFailed;
    } else if (state != TAsset::kLoaded) {
        asset.mLoadState = TAsset::kLoadFailed;
    }
}

void TLoader::EndDirty()
{
    // A request ends a display change. Assets put back by dirty steps got no wake-up of
    // their own; give them one each now, so that neither they nor this request's asset
    // are left waiting behind them.
    mDirty = false;
    for (; mParked > 0; --mParked)
        mSemaphore.Release();
}

void TLoader::RequestUrgent(const std::shared_ptr<TAsset>& asset)
{
    // The asset being processed right now needs no new request: its run is awaited.
    if (mProcessing && mCurrent == asset)
        return;
    // The slot holds one asset; one displaced from it keeps its turn at the queue's front.
    if (mUrgent && mUrgent != asset)
        mQueue.push_front(std::move(mUrgent));
    mUrgent = asset;
    RemoveFirst(mQueue, asset);
    // Decoded first, should the loader thread be busy with another step meanwhile.
    mPool->Add(asset, true);
}

void TLoader::QueueToLoad(std::shared_ptr<TAsset> asset, bool urgent)
{
    if (!asset)
        return;
    if (!urgent) {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        EndDirty();
        mPool->Add(asset, false);
        mQueue.push_back(std::move(asset));
        mSemaphore.Release();
        return;
    }
    if (OnLoaderThread()) {
        // Loader-thread code (an asset loading its parts) gets its load done at once;
        // the asset this thread is processing right now is finished by its own step.
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            if (mProcessing && mCurrent == asset)
                return;
        }
        ProcessAsset(*asset);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        EndDirty();
        RequestUrgent(asset);
        mSemaphore.Release();
    }
    WaitFor(asset);
}

void TLoader::WaitFor(const std::shared_ptr<TAsset>& asset)
{
    TMutex* rendererLock = sRendererLock.load();
    if (TRenderer* renderer = rendererLock ? nullptr : TRenderer::PeekInstance()) {
        rendererLock = &renderer->GetLock();
        // A renderer without graphics never loads anything: read once per process.
        static const bool gfxNull = renderer->GetOption("gfxnull") == str("1");
        if (gfxNull)
            return;
    }
    if (sGfxNull.load())
        return;
    // The loader thread takes the renderer lock for texture locks and atlas builds, and
    // the main thread holds it for the whole frame: give it up while waiting.
    TReleaseAndGrabMutex grab(rendererLock);
    for (;;) {
        const uint64_t seen = StepsFinished();
        Idle(); // finished loads are released while the caller waits
        if (!KeepWaiting(asset))
            break;
        PauseUntilStepAfter(seen);
    }
}

uint64_t TLoader::StepsFinished()
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mStepsFinished;
}

void TLoader::PauseUntilStepAfter(uint64_t seen)
{
    std::unique_lock<std::mutex> lock(mQueueMutex);
    mStepDone.wait_for(lock, std::chrono::milliseconds(1), [&] { return mStepsFinished != seen; });
}

bool TLoader::WaitUntil(const std::function<bool()>& done, uint32_t limitMs)
{
    if (OnLoaderThread())
        return done();
    TMutex* rendererLock = sRendererLock.load();
    if (!rendererLock)
        if (TRenderer* renderer = TRenderer::PeekInstance())
            rendererLock = &renderer->GetLock();
    TReleaseAndGrabMutex grab(rendererLock);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const uint64_t seen = StepsFinished();
        Idle();
        if (done())
            return true;
        if (mThreadDone.load() || ExitRequested() ||
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        PauseUntilStepAfter(seen);
    }
}

bool TLoader::KeepWaiting(const std::shared_ptr<TAsset>& asset)
{
    if (mThreadDone.load() || ExitRequested()) {
        // The thread takes no more work (shut-down): load here so nobody waits forever.
        std::lock_guard<std::recursive_mutex> process(mProcessMutex);
        if (asset->mLoadState.load() == TAsset::kNotLoaded) {
            {
                std::lock_guard<std::mutex> lock(mQueueMutex);
                if (mUrgent == asset)
                    mUrgent.reset();
                RemoveFirst(mQueue, asset);
            }
            ProcessAsset(*asset);
        }
        return false;
    }
    std::lock_guard<std::mutex> lock(mQueueMutex);
    // While its step runs the state may still be taken back by a display change: the
    // result counts once the step is over.
    if (mProcessing && mCurrent == asset)
        return true;
    if (asset->mLoadState.load() != TAsset::kNotLoaded)
        return false;
    if (mUrgent == asset)
        return true;
    // The request was displaced from the urgent slot, or its result was discarded by a
    // display change: ask again, as a new request would.
    EndDirty();
    RequestUrgent(asset);
    mSemaphore.Release();
    return true;
}

void TLoader::Idle()
{
    if (OnLoaderThread())
        return;
    std::vector<std::shared_ptr<TAsset>> drop;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        drop.swap(mDone);
    }
    // The references go here, outside the queue lock: destructors take the registry lock.
    drop.clear();
    ReleaseIdleCode();
}

void TLoader::ReleaseIdleCode()
{
    std::unique_lock<std::mutex> lock(mCodeMutex, std::try_to_lock);
    if (!lock.owns_lock() || !CodeReleaseDue())
        return;
    const long kb = cvReleaseCodePages(mReleaseCode.get_utf8());
    mCodeBaseKb = cvResidentFileKb();
    if (kb > 0 && !mCodeReleasedOnce)
        cvWriteDbg("TLoader: library code (%s, %ld KB) gives back its resident pages once it grew by %ld KB",
                   mReleaseCode.get_utf8(), kb, kCodeGrowthKb);
    mCodeReleasedOnce = mCodeReleasedOnce || kb > 0;
}

bool TLoader::CodeReleaseDue()
{
    // The software GL driver runs its shader compiler (libLLVM, some 45 MB of code pages)
    // only while frames build new shader variants (a screen's first frames), never while
    // they are drawn: once the process's file-backed pages have grown by kCodeGrowthKb,
    // the compiler's pages are handed back, at the cost of a few page faults from the
    // file cache when a variant is built again. Looked at every kCodeCheckMs.
    if (mReleaseCode.empty())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - mLastCodeCheck < std::chrono::milliseconds(kCodeCheckMs))
        return false;
    mLastCodeCheck = now;
    const long fileKb = cvResidentFileKb();
    if (fileKb < 0)
        return false;
    if (mCodeBaseKb < 0 || fileKb < mCodeBaseKb)
        mCodeBaseKb = fileKb;
    return fileKb - mCodeBaseKb >= kCodeGrowthKb;
}

void TLoader::BackgroundReleaseAsset(std::shared_ptr<TAsset> asset)
{
    if (!asset)
        return;
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mDone.push_back(std::move(asset));
}

void TLoader::SetDirty()
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mDirty = true;
}

size_t TLoader::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueue.size() + (mUrgent ? 1 : 0);
}

void TLoader::ExitRequest()
{
    TThread::ExitRequest();
    mSemaphore.Release();
}

void TLoader::TryBindContext()
{
    // Loader thread only. Without a context the loader still works (assets that need GL
    // fail their own load). With no start delay the main context may come a moment after
    // the thread: during the first second every step tries again, then once a second.
    if (mHasGL.load())
        return;
    auto now = std::chrono::steady_clock::now();
    if (mBindTries > 0 && now - mStarted > std::chrono::seconds(1) &&
        now - mLastBindTry < std::chrono::seconds(1))
        return;
    mLastBindTry = now;
    mHasGL = cvGLBindThreadContext();
    if (!mHasGL.load() && mBindTries++ == 0)
        cvWriteDbg("Warning: TLoader: no GL context for the loader thread; loading without one");
}

void TLoader::Task(TExitFlag* exitFlag)
{
    sLoaderThread = std::this_thread::get_id();
    mThreadId = cvThreadId();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(mStartDelayMs);
    while (!ExitRequested() && std::chrono::steady_clock::now() < until)
        SleepMs(5);
    mStarted = std::chrono::steady_clock::now();
    TryBindContext();
    while (!ExitRequested()) {
        mSemaphore.Acquire();
        if (ExitRequested())
            break;
        // A main context made after the thread started is picked up later.
        TryBindContext();
        std::lock_guard<std::recursive_mutex> process(mProcessMutex);
        LoadNextFile();
    }
    if (mHasGL.load())
        cvGLReleaseThreadContext();
    mHasGL = false;
    mThreadDone = true;
}

void TLoader::LoadNextFile()
{
    std::shared_ptr<TAsset> asset;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        if (mUrgent) {
            asset = std::move(mUrgent);
            mUrgent.reset();
        } else if (!mQueue.empty()) {
            asset = std::move(mQueue.front());
            mQueue.pop_front();
        }
        mCurrent = asset;
        mProcessing = static_cast<bool>(asset);
    }
    if (!asset)
        return;
    ProcessAsset(*asset);
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mProcessing = false;
    mCurrent.reset();
    ++mStepsFinished;
    mStepDone.notify_all();
    if (mDirty) {
        // Produced while the display was being changed: load again after the next request.
        asset->mLoadState = TAsset::kNotLoaded;
        mQueue.push_back(std::move(asset));
        ++mParked;
    } else {
        // Kept until the next Idle on another thread, so the asset dies there.
        mDone.push_back(std::move(asset));
    }
}

TReleaseAndGrabMutex::TReleaseAndGrabMutex(TMutex* mutex) : mMutex(mutex)
{
    if (!mMutex || !mMutex->IsLockedByCurrentThread())
        return;
    mCount = mMutex->GetDepth();
    for (int i = 0; i < mCount; ++i)
        mMutex->Unlock();
}

TReleaseAndGrabMutex::~TReleaseAndGrabMutex()
{
    for (int i = 0; i < mCount; ++i)
        mMutex->Lock(-1);
}

} // namespace ZI50
