// cvTuneHeap: glibc allocator settings made once at start-up. Depends on cv/heap.h and
// glibc's <malloc.h>; on another C library it does nothing.
#include "cv/heap.h"

#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ZI50 {

void cvTuneHeap()
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
#if defined(__GLIBC__)
    // Up to 64 MB of freed memory stays with the process (the default gives back anything
    // over 128 KB at the top of the heap). Blocks below 32 MB (the largest threshold glibc
    // takes) come from the heap, so the driver's per-draw buffers are reused, not mapped
    // and unmapped each time; only larger blocks get mappings of their own.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace ZI50
