// TDecodePool: the loader's decoding threads, their queue of assets to prepare (urgent ones
// first), the claim that hands an asset back to the loader thread before its Process, and
// the cap on results prepared ahead. Depends on cv/decodepool.h and cv/thread.h (engine
// thread ids).
#include "cv/decodepool.h"
#include "cv/pixelbuffer.h"
#include "cv/thread.h"
#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ZI50 {

namespace {

int UsableCores()
{
#if defined(__linux__)
    // The cores this process may run on (a benchmark pinned with taskset gets its two),
    // not the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return std::max(1, (int)std::thread::hardware_concurrency());
}

} // namespace

int TDecodePool::DefaultWorkers()
{
    return std::min(kMaxWorkers, std::max(2, UsableCores() - 1));
}

TDecodePool::TDecodePool(int workers)
{
    for (int i = 0; i < std::max(1, workers); ++i)
        mWorkers.emplace_back([this] { Work(); });
}

TDecodePool::~TDecodePool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    for (std::thread& worker : mWorkers)
        worker.join();
    // The references die on the destroying thread, like the loader's own lists.
    mEntries.clear();
}

void TDecodePool::Add(const std::shared_ptr<TAsset>& asset, bool urgent)
{
    if (!asset || !asset->HasPrepare())
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStop)
            return;
        auto found = mEntries.find(asset.get());
        if (found != mEntries.end()) {
            if (!urgent || found->second.stage != kWaiting)
                return;
            mOrder.erase(std::find(mOrder.begin(), mOrder.end(), asset.get()));
        } else {
            mEntries[asset.get()].asset = asset;
        }
        if (urgent)
            mOrder.push_front(asset.get());
        else
            mOrder.push_back(asset.get());
        cvSetPicturesAhead(mOrder.size());
    }
    mWake.notify_one();
}

std::shared_ptr<TAsset> TDecodePool::Claim(const TAsset* asset)
{
    std::shared_ptr<TAsset> ref;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        auto found = mEntries.find(asset);
        if (found == mEntries.end())
            return ref;
        // A Prepare under way is finished, not repeated: Process takes its result.
        mDone.wait(lock, [&] { return found->second.stage != kRunning; });
        if (found->second.stage == kWaiting) {
            mOrder.erase(std::find(mOrder.begin(), mOrder.end(), asset));
            cvSetPicturesAhead(mOrder.size());
        } else {
            --mReady;
        }
        ref = std::move(found->second.asset);
        mEntries.erase(found);
    }
    // A slot for one more result ahead.
    mWake.notify_one();
    return ref;
}

size_t TDecodePool::GetReadyCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mReady;
}

size_t TDecodePool::GetEntryCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size();
}

bool TDecodePool::HasWork() const
{
    return !mOrder.empty() && mReady < kReadyAhead;
}

void TDecodePool::Work()
{
    cvSetThreadId();
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [&] { return mStop || HasWork(); });
        if (mStop)
            return;
        const TAsset* key = mOrder.front();
        mOrder.pop_front();
        // Counted before this one's buffers are made: a buffer kept for it serves it.
        cvSetPicturesAhead(mOrder.size() + 1);
        TEntry& entry = mEntries[key];
        entry.stage = kRunning;
        // The entry keeps its reference while the lock is given up: the asset cannot die
        // here, and the claim that ends the entry waits for this run.
        TAsset* asset = entry.asset.get();
        ++mReady; // counted now, so that the workers together stay within the cap
        lock.unlock();
        if (asset->mLoadState.load() == TAsset::kNotLoaded)
            asset->Prepare();
        lock.lock();
        mEntries[key].stage = kReady;
        mDone.notify_all();
    }
}

} // namespace ZI50
