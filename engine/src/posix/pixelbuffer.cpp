// Decoded pixel buffers: large ones mapped directly (their pages populated in one call,
// since the decoder writes every one of them), kept once freed for the pictures still
// waiting to be decoded and unmapped by a releasing thread of their own otherwise, small ones
// from the heap. A small header ahead of each buffer says which it is and
// how large its mapping is. Depends on cv/pixelbuffer.h, cv/dbg.h and POSIX mmap (the
// heap alone elsewhere).
#include "cv/pixelbuffer.h"
#include "cv/dbg.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ZI50 {

namespace {

// Ahead of every buffer: 16 bytes, so the pixels keep the heap's alignment.
struct alignas(16) TPixelHeader {
    size_t mapped;  // the mapping's length; 0 for a heap block
    uint32_t tag;
};
static_assert(sizeof(TPixelHeader) == 16, "pixels start 16 bytes into their block");

const uint32_t kPixelTag = 0x50495853u;

void* Mark(void* block, size_t mapped)
{
    TPixelHeader* header = static_cast<TPixelHeader*>(block);
    header->mapped = mapped;
    header->tag = kPixelTag;
    return header + 1;
}

#if defined(__linux__)
// Unmaps freed buffers on a thread of its own: the loader thread frees a picture's buffer
// as soon as it is uploaded, and taking a few megabytes of pages out of the process costs
// about half a millisecond a megabyte here, which the next upload would wait for. The
// last freed buffers (kKeptBytes at most, and no more of them than pictures wait to be
// decoded) serve the next pictures first: writing a fresh
// mapping's pages costs the decoder more than decoding did (every page faults in on its
// first write, on a virtual machine twice over), and a level's pictures are decoded one
// after the other. A kept buffer serves any picture it holds (its pages are resident
// whether it serves or waits), and the kept ones are unmapped together once no buffer was
// made or freed for kKeptMs: unmapping while a load goes on made its next pictures write
// fresh pages again. Made once and never destroyed, so that buffers freed while the
// process ends are safe.
class TReleaser {
public:
    // A PNG's file bytes and inflated rows are pixel buffers too, beside the pictures
    // waiting for their upload: at 24 MB a load's buffers no longer fitted and every
    // round faulted in about 60 MB afresh.
    static constexpr size_t kKeptBytes = 48u << 20;
    static constexpr int kKeptMs = 1000;

    TReleaser() { std::thread([this] { Run(); }).detach(); }
    void Add(void* block, size_t length)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (length <= kKeptBytes && mKept.size() < mAhead) {
                mKept.push_back({block, length});
                mLastUse = TClock::now();
                mKeptBytes += length;
                while (mKeptBytes > kKeptBytes)
                    DropOldest();
            } else {
                mQueue.emplace_back(block, length);
            }
        }
        mWake.notify_one();
    }
    // The smallest kept mapping of at least length bytes, or nullptr; *mapped gets its
    // length. Either way the load goes on: the kept ones stay a while longer.
    void* Take(size_t length, size_t* mapped)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLastUse = TClock::now();
        size_t best = mKept.size();
        for (size_t i = 0; i < mKept.size(); ++i)
            if (mKept[i].length >= length && (best == mKept.size() || mKept[i].length < mKept[best].length))
                best = i;
        if (best == mKept.size())
            return nullptr;
        void* block = mKept[best].block;
        *mapped = mKept[best].length;
        mKeptBytes -= mKept[best].length;
        mKept.erase(mKept.begin() + long(best));
        return block;
    }
    // No more buffers are kept than pictures wait to be decoded: the rest would only
    // stay resident (at the end of a level's load, beside all of its pictures).
    void SetAhead(size_t pictures)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mAhead = pictures;
            while (mKept.size() > mAhead)
                DropOldest();
        }
        mWake.notify_one();
    }
    void WaitEmpty()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mKept.empty())
            DropOldest();
        mWake.notify_one();
        mIdle.wait(lock, [&] { return mQueue.empty() && !mBusy; });
    }

private:
    using TClock = std::chrono::steady_clock;
    struct TKept {
        void* block;
        size_t length;
    };
    // Called with the mutex held.
    void DropOldest()
    {
        mQueue.emplace_back(mKept.front().block, mKept.front().length);
        mKeptBytes -= mKept.front().length;
        mKept.erase(mKept.begin());
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            if (mKept.empty())
                mWake.wait(lock, [&] { return !mQueue.empty() || !mKept.empty(); });
            else
                mWake.wait_until(lock, mLastUse + std::chrono::milliseconds(kKeptMs),
                                 [&] { return !mQueue.empty(); });
            if (TClock::now() - mLastUse >= std::chrono::milliseconds(kKeptMs))
                while (!mKept.empty())
                    DropOldest();
            if (mQueue.empty())
                continue;
            std::vector<std::pair<void*, size_t>> taken;
            taken.swap(mQueue);
            mBusy = true;
            lock.unlock();
            for (const auto& block : taken)
                munmap(block.first, block.second);
            lock.lock();
            mBusy = false;
            mIdle.notify_all();
        }
    }
    std::mutex mMutex;
    std::condition_variable mWake, mIdle;
    std::vector<std::pair<void*, size_t>> mQueue;
    std::vector<TKept> mKept;   // oldest first
    size_t mKeptBytes = 0;
    size_t mAhead = 0;   // pictures waiting to be decoded (cvSetPicturesAhead)
    TClock::time_point mLastUse;   // the last buffer made or freed
    bool mBusy = false;
};

TReleaser& Releaser()
{
    static TReleaser* releaser = new TReleaser;
    return *releaser;
}

void* MapPixels(size_t bytes)
{
    static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t length = (bytes + sizeof(TPixelHeader) + page - 1) / page * page;
    size_t kept = 0;
    if (void* block = Releaser().Take(length, &kept))
        return Mark(block, kept);
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : Mark(block, length);
}
#endif

} // namespace

void* cvAllocPixels(size_t bytes)
{
    if (bytes > SIZE_MAX / 2) {
        cvWriteDbg("ERROR: pixel buffer of %zu bytes refused", bytes);
        return nullptr;
    }
    void* pixels = nullptr;
#if defined(__linux__)
    if (bytes >= kMappedPixelBytes)
        pixels = MapPixels(bytes);
#endif
    if (!pixels) {
        void* block = malloc(bytes + sizeof(TPixelHeader));
        pixels = block ? Mark(block, 0) : nullptr;
    }
    if (!pixels)
        cvWriteDbg("ERROR: no memory for a pixel buffer of %zu bytes", bytes);
    return pixels;
}

void cvFreePixels(void* pixels)
{
    if (!pixels)
        return;
    TPixelHeader* header = static_cast<TPixelHeader*>(pixels) - 1;
    if (header->tag != kPixelTag) {
        cvWriteDbg("ERROR: a pixel buffer freed that was not made as one (%p); left alone", pixels);
        return;
    }
    header->tag = 0;
#if defined(__linux__)
    if (header->mapped) {
        Releaser().Add(header, header->mapped);
        return;
    }
#endif
    free(header);
}

void cvSetPicturesAhead(size_t pictures)
{
#if defined(__linux__)
    Releaser().SetAhead(pictures);
#else
    (void)pictures;
#endif
}

void cvWaitFreedPixels()
{
#if defined(__linux__)
    Releaser().WaitEmpty();
#endif
}

} // namespace ZI50
