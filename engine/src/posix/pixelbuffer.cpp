// Decoded pixel buffers: large ones mapped directly (their pages populated in one call,
// since the decoder writes every one of them), kept a moment once freed for the next
// pictures and then unmapped by a releasing thread of their own, small ones from the heap. A small header ahead of each buffer says which it is and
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
// last freed buffers (kKeptBytes at most) are kept a moment for the next pictures first:
// writing a fresh mapping's pages costs the decoder more than decoding did (every page
// faults in on its first write, on a virtual machine twice over), and a level's pictures
// are decoded one after the other. A kept buffer unused for kKeptMs is unmapped. Made
// once and never destroyed, so that buffers freed while the process ends are safe.
class TReleaser {
public:
    static constexpr size_t kKeptBytes = 24u << 20;
    static constexpr int kKeptMs = 1000;

    TReleaser() { std::thread([this] { Run(); }).detach(); }
    void Add(void* block, size_t length)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (length <= kKeptBytes) {
                mKept.push_back({block, length, TClock::now()});
                mKeptBytes += length;
                while (mKeptBytes > kKeptBytes)
                    DropOldest();
            } else {
                mQueue.emplace_back(block, length);
            }
        }
        mWake.notify_one();
    }
    // A kept mapping of at least length bytes and less than twice that (the smallest such),
    // or nullptr; *mapped gets its length.
    void* Take(size_t length, size_t* mapped)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t best = mKept.size();
        for (size_t i = 0; i < mKept.size(); ++i)
            if (mKept[i].length >= length && mKept[i].length < 2 * length &&
                (best == mKept.size() || mKept[i].length < mKept[best].length))
                best = i;
        if (best == mKept.size())
            return nullptr;
        void* block = mKept[best].block;
        *mapped = mKept[best].length;
        mKeptBytes -= mKept[best].length;
        mKept.erase(mKept.begin() + long(best));
        return block;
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
        TClock::time_point freed;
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
                mWake.wait_until(lock, mKept.front().freed + std::chrono::milliseconds(kKeptMs),
                                 [&] { return !mQueue.empty(); });
            const TClock::time_point now = TClock::now();
            while (!mKept.empty() && now - mKept.front().freed >= std::chrono::milliseconds(kKeptMs))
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

void cvWaitFreedPixels()
{
#if defined(__linux__)
    Releaser().WaitEmpty();
#endif
}

} // namespace ZI50
