// TDecodePool: a few worker threads that run the assets' Prepare step (reading and
// decoding files, no graphics context, no renderer lock) ahead of the loader thread, which
// then only uploads. The loader hands each queued asset over once; before it processes an
// asset it claims it back, waiting only when a worker is preparing that very asset, so no
// asset is prepared twice and Prepare never overlaps Process.
// Depends on cv/asset.h.
#pragma once
#include "cv/asset.h"
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ZI50 {

class TDecodePool {
public:
    // The worker count for this machine: the cores this process may run on less one (the
    // main thread builds the scene meanwhile), at least 2, at most kMaxWorkers.
    static int DefaultWorkers();
    static constexpr int kMaxWorkers = 4;

    // Starts workers threads (at least 1).
    explicit TDecodePool(int workers);
    // Stops the workers after their current Prepare; drops what was not claimed.
    ~TDecodePool();
    TDecodePool(const TDecodePool&) = delete;
    TDecodePool& operator=(const TDecodePool&) = delete;

    // Hands asset over for its Prepare step: urgent ones before those already waiting. An
    // asset already handed over and not yet claimed keeps its entry (moved to the front
    // when urgent). Ignored for assets that prepare nothing.
    void Add(const std::shared_ptr<TAsset>& asset, bool urgent);
    // Takes asset back before it is processed: an entry not yet started is dropped (the
    // process step decodes itself), one being prepared is waited for. The pool's
    // reference comes back to the caller (empty when asset had no entry), so that the
    // caller decides on which thread it is dropped.
    std::shared_ptr<TAsset> Claim(const TAsset* asset);
    // Entries prepared and not yet claimed; waiting and running ones. For tests.
    size_t GetReadyCount();
    size_t GetEntryCount();
    int GetWorkerCount() const { return (int)mWorkers.size(); }

private:
    enum EStage { kWaiting, kRunning, kReady };
    struct TEntry {
        std::shared_ptr<TAsset> asset;
        EStage stage = kWaiting;
    };
    // Workers keep at most this many prepared results unclaimed, so a long queue does not
    // hold every picture of a level decoded in memory at once.
    static constexpr size_t kReadyAhead = 4;

    void Work();
    bool HasWork() const; // mMutex held

    std::mutex mMutex;
    std::condition_variable mWake;  // workers: work came, a result was claimed, stop
    std::condition_variable mDone;  // claimers: a Prepare finished
    bool mStop = false;
    size_t mReady = 0;
    std::deque<const TAsset*> mOrder; // waiting entries, in the order they are taken
    std::unordered_map<const TAsset*, TEntry> mEntries;
    std::vector<std::thread> mWorkers;
};

} // namespace ZI50
