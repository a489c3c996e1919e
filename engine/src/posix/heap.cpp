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
    // over 128 KB at the top of the heap), so the driver's per-draw buffers (tens of KB)
    // are reused, not mapped and unmapped each time. Blocks of 256 KB and more (texture
    // storage, decoded images, sound) get mappings of their own and go back to the system
    // when freed: kept in the heap they would hold the peak of every load for good.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace ZI50
