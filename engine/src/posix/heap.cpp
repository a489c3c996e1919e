// cvTuneHeap: glibc allocator settings made once at start-up; cvReleaseCodePages: dropping
// the resident code pages of chosen libraries. Depends on cv/heap.h, glibc's <malloc.h>
// and Linux's /proc/self/smaps and madvise; elsewhere both do nothing.
#include "cv/heap.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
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

namespace {

// One code mapping of a chosen library: its range and whether it holds only clean file
// pages (no private copy was ever written, so dropping it loses nothing).
struct TCodeRange {
    unsigned long start = 0, end = 0;
    bool clean = true;
};

bool NameMatches(const char* path, const char* names)
{
    std::string list = names;
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string name = list.substr(from, comma - from);
        if (!name.empty() && strstr(path, name.c_str()))
            return true;
        from = comma + 1;
    }
    return false;
}

// The chosen libraries' code mappings, as /proc/self/smaps lists them.
std::vector<TCodeRange> FindCodeRanges(const char* names)
{
    std::vector<TCodeRange> ranges;
#if defined(__linux__)
    FILE* maps = fopen("/proc/self/smaps", "r");
    if (!maps)
        return ranges;
    TCodeRange* current = nullptr;
    char line[4096];
    while (fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {0};
        int pathAt = 0;
        if (sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) == 3 && pathAt > 0) {
            current = nullptr;
            // Code only: readable and executable, private, not writable.
            if (strcmp(perms, "r-xp") == 0 && line[pathAt] == '/' && NameMatches(line + pathAt, names)) {
                ranges.push_back(TCodeRange{start, end, true});
                current = &ranges.back();
            }
            continue;
        }
        long kb = 0;
        if (!current)
            continue;
        if (sscanf(line, "Anonymous: %ld kB", &kb) == 1 && kb > 0)
            current->clean = false;   // a private copy was written (a debugger's breakpoint)
    }
    fclose(maps);
#else
    (void)names;
#endif
    return ranges;
}

} // namespace

long cvResidentFileKb()
{
#if defined(__linux__)
    // Read after every frame: the file stays open and is read again from its start, which
    // costs one system call instead of a path lookup, an open and a close.
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return -1;
    char text[128];
    const ssize_t n = pread(statm, text, sizeof text - 1, 0);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    long size = 0, resident = 0, shared = 0;
    static const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    return sscanf(text, "%ld %ld %ld", &size, &resident, &shared) == 3 ? shared * pageKb : -1;
#else
    return -1;
#endif
}

long cvReleaseCodePages(const char* names)
{
    if (!names || !*names)
        return 0;
    long released = 0;
#if defined(__linux__)
    // Libraries stay where they were mapped: the ranges are read (and checked clean) once
    // per list of names, so that later calls cost one madvise each, no /proc walk.
    static std::mutex lock;
    static std::string known;
    static std::vector<TCodeRange> ranges;
    std::lock_guard<std::mutex> guard(lock);
    if (known != names || ranges.empty()) {
        known = names;
        ranges.clear();
        for (const TCodeRange& range : FindCodeRanges(names))
            if (range.clean)
                ranges.push_back(range);
    }
    for (const TCodeRange& range : ranges)
        if (madvise(reinterpret_cast<void*>(range.start), range.end - range.start, MADV_DONTNEED) == 0)
            released += long((range.end - range.start) / 1024);
#endif
    return released;
}

} // namespace ZI50
