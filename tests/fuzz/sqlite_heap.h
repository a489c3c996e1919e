// A heap of SQLite's own for the fuzz targets that open databases: SQLite
// makes and frees hundreds of small blocks for every statement it parses,
// and through AddressSanitizer's allocator (stacks recorded, quarantine)
// those cost more than the SQL. Blocks come in sizes of powers of two from
// fixed chunks; the bytes past the size asked for and every free block are
// poisoned, so a read of ours past a value SQLite hands out, or of a value
// after SQLite freed it, is still reported. A free block waits behind the
// others of its size before it is handed out again.
// LiveBlocks() counts the blocks SQLite holds: once every connection is
// closed it must come back to what it was, or a statement or a connection
// was left open (the leak checker cannot see into the chunks).
// Depends on SQLite and, under AddressSanitizer, its poisoning interface.
#pragma once
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

// The heap is not what is fuzzed: without libFuzzer's coverage hooks (a
// comparison hook at every loop test and branch) it costs a third as much.
#if defined(__clang__)
#define FUZZSQLITE_PLAIN __attribute__((no_sanitize("coverage")))
#else
#define FUZZSQLITE_PLAIN
#endif

namespace fuzzsqlite {

// Before each payload: the queue link, the size class and the size in use.
struct Header {
    Header* next;
    uint32_t sizeClass;
    uint32_t size;
};
static_assert(sizeof(Header) == 16, "payloads stay 16-byte aligned");

constexpr int kClasses = 15;                 // 16 bytes to 256 KB (a cache's first pages)
constexpr uint32_t kBig = kClasses;          // larger blocks: the ordinary heap
constexpr size_t kChunkBytes = size_t(1) << 20;

struct Heap {
    Header* head[kClasses] = {};
    Header* tail[kClasses] = {};
    char* chunk = nullptr;
    size_t chunkLeft = 0;
    long live = 0;
};

FUZZSQLITE_PLAIN inline Heap& TheHeap()
{
    static Heap heap;
    return heap;
}

FUZZSQLITE_PLAIN inline size_t ClassBytes(int c)
{
    return size_t(16) << c;
}

FUZZSQLITE_PLAIN inline int ClassOf(size_t n)
{
    if (n <= 16)
        return 0;
    // The smallest c with 16 << c >= n.
    const int c = 64 - __builtin_clzll((unsigned long long)(n - 1)) - 4;
    return c < kClasses ? c : kClasses;
}

FUZZSQLITE_PLAIN inline Header* Carve(int c)
{
    Heap& h = TheHeap();
    size_t need = sizeof(Header) + ClassBytes(c);
    if (h.chunkLeft < need) {
        // The rest of the old chunk is left unused; chunks are never given back.
        h.chunk = static_cast<char*>(std::malloc(kChunkBytes));
        if (!h.chunk)
            return nullptr;
        h.chunkLeft = kChunkBytes;
    }
    Header* block = reinterpret_cast<Header*>(h.chunk);
    h.chunk += need;
    h.chunkLeft -= need;
    block->sizeClass = uint32_t(c);
    return block;
}

FUZZSQLITE_PLAIN inline void* Malloc(int n)
{
    if (n <= 0)
        return nullptr;
    Heap& h = TheHeap();
    const size_t bytes = size_t(n);
    const int c = ClassOf(bytes);
    Header* block;
    if (c == kClasses) {
        block = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
        if (!block)
            return nullptr;
        block->sizeClass = kBig;
    } else if (h.head[c]) {
        block = h.head[c];
        h.head[c] = block->next;
        if (!h.head[c])
            h.tail[c] = nullptr;
    } else {
        block = Carve(c);
        if (!block)
            return nullptr;
    }
    block->next = nullptr;
    block->size = uint32_t(bytes);
    char* payload = reinterpret_cast<char*>(block + 1);
    if (c < kClasses) {
        ASAN_UNPOISON_MEMORY_REGION(payload, bytes);
        ASAN_POISON_MEMORY_REGION(payload + bytes, ClassBytes(c) - bytes);
    }
    ++h.live;
    return payload;
}

FUZZSQLITE_PLAIN inline Header* HeaderOf(void* p)
{
    return static_cast<Header*>(p) - 1;
}

FUZZSQLITE_PLAIN inline void Free(void* p)
{
    if (!p)
        return;
    Heap& h = TheHeap();
    Header* block = HeaderOf(p);
    --h.live;
    if (block->sizeClass == kBig) {
        std::free(block);
        return;
    }
    const int c = int(block->sizeClass);
    ASAN_POISON_MEMORY_REGION(p, ClassBytes(c));
    block->next = nullptr;
    if (h.tail[c])
        h.tail[c]->next = block;
    else
        h.head[c] = block;
    h.tail[c] = block;
}

FUZZSQLITE_PLAIN inline int Size(void* p)
{
    return p ? int(HeaderOf(p)->size) : 0;
}

FUZZSQLITE_PLAIN inline void* Realloc(void* p, int n)
{
    void* fresh = Malloc(n);
    if (fresh && p) {
        const int keep = Size(p) < n ? Size(p) : n;
        std::memcpy(fresh, p, size_t(keep));
    }
    if (fresh)
        Free(p);
    return fresh;
}

FUZZSQLITE_PLAIN inline int Roundup(int n)
{
    return (n + 7) & ~7;
}

inline int Init(void*)
{
    return SQLITE_OK;
}

inline void Shutdown(void*) {}

// Gives SQLite this heap; false when SQLite was already started (then it
// keeps the ordinary one).
inline bool Install()
{
    static const sqlite3_mem_methods methods = {Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

// Blocks SQLite holds now.
inline long LiveBlocks()
{
    return TheHeap().live;
}

} // namespace fuzzsqlite
