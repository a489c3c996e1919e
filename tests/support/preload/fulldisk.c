/* A disk that fills while the program runs, for the whole-program tests:
 * loaded into the game with LD_PRELOAD, it refuses every write that would
 * make a file under one folder (VANTREL_FULL_DIR) longer, as a full file
 * system does (ENOSPC), while the disk is "full"; writes within a file's
 * length go through, as they do on a full disk. The disk fills and frees at
 * the program's own debug lines, so that a run is the same every time:
 * VANTREL_FULL_STEPS is "full@TEXT|free@TEXT|...", each step taken at the
 * first line on standard error holding its TEXT after the step before (an
 * empty TEXT: at once), and told on standard error ("Test disk: full",
 * "Test disk: free").
 * The C library's own writes behind stdio are not seen: files written
 * through stdio are refused at fwrite instead. Linux only (the folder of a
 * descriptor is read from /proc). Not for sanitized programs (their
 * runtime must be loaded first). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int gFull;
static const char* gNextStep; /* the rest of VANTREL_FULL_STEPS */

static void* Real(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

/* True when fd is a regular file under VANTREL_FULL_DIR. */
static int Watched(int fd)
{
    const char* dir = getenv("VANTREL_FULL_DIR");
    struct stat st;
    if (!dir || !*dir || fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    size_t len = strlen(dir);
    return strncmp(path, dir, len) == 0 && path[len] == '/';
}

/* True (errno ENOSPC) when a write of count bytes at offset would grow the file. */
static int Refused(int fd, off_t offset, size_t count)
{
    struct stat st;
    if (!gFull || count == 0 || !Watched(fd) || fstat(fd, &st) != 0)
        return 0;
    if (offset < 0)
        offset = (fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
    if (offset + (off_t)count <= st.st_size)
        return 0;
    errno = ENOSPC;
    return 1;
}

static size_t RealFwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    static size_t (*real)(const void*, size_t, size_t, FILE*);
    if (!real)
        real = (size_t (*)(const void*, size_t, size_t, FILE*))Real("fwrite");
    return real(data, size, count, stream);
}

static void Tell(const char* what)
{
    RealFwrite(what, 1, strlen(what), stderr);
    fflush(stderr);
}

/* Takes the steps whose text the line holds, in order. */
static void Follow(const char* line, size_t length)
{
    if (!gNextStep) {
        gNextStep = getenv("VANTREL_FULL_STEPS");
        if (!gNextStep)
            gNextStep = "";
    }
    while (*gNextStep) {
        const char* at = strchr(gNextStep, '@');
        if (!at)
            return;
        const char* end = strchr(at + 1, '|');
        size_t textLength = end ? (size_t)(end - at - 1) : strlen(at + 1);
        if (textLength > 0 && !memmem(line, length, at + 1, textLength))
            return;
        gFull = strncmp(gNextStep, "full@", 5) == 0;
        gNextStep = end ? end + 1 : at + 1 + textLength;
        Tell(gFull ? "Test disk: full\n" : "Test disk: free\n");
    }
}

__attribute__((constructor)) static void Start(void)
{
    Follow("", 0);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    if (stream != stderr && gFull && size * count > 0 && Watched(fileno(stream))) {
        errno = ENOSPC;
        return 0;
    }
    size_t done = RealFwrite(data, size, count, stream);
    if (stream == stderr)
        Follow((const char*)data, size * count);
    return done;
}

ssize_t write(int fd, const void* data, size_t count)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t (*)(int, const void*, size_t))Real("write");
    return Refused(fd, -1, count) ? -1 : real(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t (*)(int, const void*, size_t, off_t))Real("pwrite");
    return Refused(fd, offset, count) ? -1 : real(fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t (*)(int, const void*, size_t, off_t))Real("pwrite64");
    return Refused(fd, offset, count) ? -1 : real(fd, data, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int n)
{
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real)
        real = (ssize_t (*)(int, const struct iovec*, int))Real("writev");
    size_t count = 0;
    for (int i = 0; i < n; ++i)
        count += parts[i].iov_len;
    return Refused(fd, -1, count) ? -1 : real(fd, parts, n);
}

/* Growing a file by its length or by reserving space. */
static int GrowRefused(int fd, off_t length)
{
    struct stat st;
    if (!gFull || !Watched(fd) || fstat(fd, &st) != 0 || length <= st.st_size)
        return 0;
    errno = ENOSPC;
    return 1;
}

int ftruncate(int fd, off_t length)
{
    static int (*real)(int, off_t);
    if (!real)
        real = (int (*)(int, off_t))Real("ftruncate");
    return GrowRefused(fd, length) ? -1 : real(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    static int (*real)(int, off_t);
    if (!real)
        real = (int (*)(int, off_t))Real("ftruncate64");
    return GrowRefused(fd, length) ? -1 : real(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    static int (*real)(int, int, off_t, off_t);
    if (!real)
        real = (int (*)(int, int, off_t, off_t))Real("fallocate");
    return GrowRefused(fd, offset + length) ? -1 : real(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    static int (*real)(int, off_t, off_t);
    if (!real)
        real = (int (*)(int, off_t, off_t))Real("posix_fallocate");
    /* Returns the error rather than setting errno. */
    return GrowRefused(fd, offset + length) ? ENOSPC : real(fd, offset, length);
}
