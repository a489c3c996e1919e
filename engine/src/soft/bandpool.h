// TBandPool: a few threads that run one job over numbered bands, the calling thread
// working beside them; Run returns when every band is done.
// Depends on the C++ standard library only.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ZI50 {
namespace soft {

class TBandPool {
public:
    // threads: how many threads work on a job in all (the caller counts as one).
    explicit TBandPool(int threads = 1);
    ~TBandPool();
    TBandPool(const TBandPool&) = delete;
    TBandPool& operator=(const TBandPool&) = delete;

    int GetThreads() const { return int(mWorkers.size()) + 1; }
    void Run(int bands, const std::function<void(int)>& job);

private:
    void Work();
    void TakeBands();

    std::vector<std::thread> mWorkers;
    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mDone;
    const std::function<void(int)>* mJob = nullptr;
    int mBands = 0;
    std::atomic<int> mNext{0};
    int mBusy = 0;          // workers inside the present job
    uint64_t mJobId = 0;
    bool mStop = false;
};

} // namespace soft
} // namespace ZI50
