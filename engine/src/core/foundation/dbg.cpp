// cvWriteDbg: the engine's debug line writer (standard error), with an
// optional listener for tests. Depends on cv/str.h.
#include "cv/dbg.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTREL_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_SANITIZER_HEAP 1
#endif
#if defined(VANTREL_SANITIZER_HEAP)
// The sanitizers' runtime answers this (its header ships with clang, not gcc).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ZI50 {

namespace {
std::mutex gDbgMutex;
TDbgListener gListener = nullptr;
void* gListenerUser = nullptr;

// VANTREL_DBG_TIMES set: each line on standard error starts with the monotonic clock in
// milliseconds, so that a start-up can be laid out against the time the program was spawned.
bool TimesWanted()
{
    static const bool wanted = getenv("VANTREL_DBG_TIMES") != nullptr;
    return wanted;
}
}  // namespace

void cvWriteDbg(const str& text)
{
    const size_t n = (size_t)text.bytes();
    std::vector<char> line(n + 1);
    if (n)
        memcpy(line.data(), text.get_utf8(), n);
    line[n] = '\n';
    std::lock_guard<std::mutex> lock(gDbgMutex);
    if (TimesWanted()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        fprintf(stderr, "[%.1f] ", (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6);
    }
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
    if (gListener)
        gListener(text, gListenerUser);
}

void cvSetDbgListener(TDbgListener listener, void* user)
{
    std::lock_guard<std::mutex> lock(gDbgMutex);
    gListener = listener;
    gListenerUser = user;
}

namespace {
// The largest heap in use seen by any reading so far.
std::atomic<size_t> gMaxAllocated{0};
} // namespace

size_t cvGetTotalAllocated()
{
#if defined(VANTREL_SANITIZER_HEAP)
    // A sanitizer's allocator stands in for malloc and keeps its own count.
    const size_t total = __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    // Bytes handed out by malloc: the small-block arenas plus the blocks mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    const size_t total = info.uordblks + info.hblkhd;
#else
    const size_t total = 0;
#endif
    size_t seen = gMaxAllocated.load(std::memory_order_relaxed);
    while (total > seen && !gMaxAllocated.compare_exchange_weak(seen, total, std::memory_order_relaxed)) {
    }
    return total;
}

size_t cvGetMaxAllocated()
{
    cvGetTotalAllocated();
    return gMaxAllocated.load(std::memory_order_relaxed);
}

}  // namespace ZI50
