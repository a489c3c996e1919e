// TBandPool: bands handed out by an atomic counter; workers sleep between jobs.
#include "soft/bandpool.h"

namespace ZI50 {
namespace soft {

TBandPool::TBandPool(int threads)
{
    // Starts at 1 because the thread calling Run works too: 4 gives three workers, 1 or less gives
    // none.
    for (int i = 1; i < threads; ++i)
        mWorkers.emplace_back([this] { Work(); });
}

TBandPool::~TBandPool()
{
    {
        std::lock_guard<std::mutex> hold(mLock);
        mStop = true;
    }
    mWake.notify_all();
    for (std::thread& t : mWorkers)
        t.join();
}

void TBandPool::TakeBands()
{
    // Each fetch_add claims one band, so none runs twice; with 3 bands, a thread that gets 3 or
    // more stops.
    for (int band = mNext.fetch_add(1); band < mBands; band = mNext.fetch_add(1))
        (*mJob)(band);
}

void TBandPool::Run(int bands, const std::function<void(int)>& job)
{
    if (mWorkers.empty() || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(mLock);
        mJob = &job;
        mBands = bands;
        mNext = 0;
        // Counts workers, not bands: even one that finds no band left must check in, so none still
        // reads mJob or mNext when Run returns.
        mBusy = int(mWorkers.size());
        ++mJobId;
    }
    mWake.notify_all();
    TakeBands();
    std::unique_lock<std::mutex> hold(mLock);
    mDone.wait(hold, [this] { return mBusy == 0; });
    mJob = nullptr;
}

void TBandPool::Work()
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mLock);
            // The id still shows a job posted before this worker began waiting, and stops it from
            // joining the same job twice.
            mWake.wait(hold, [&] { return mStop || mJobId != seen; });
            if (mStop)
                return;
            seen = mJobId;
        }
        TakeBands();
        std::lock_guard<std::mutex> hold(mLock);
        if (--mBusy == 0)
            mDone.notify_one();
    }
}

} // namespace soft
} // namespace ZI50
