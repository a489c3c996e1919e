// TMutex over a recursive POSIX mutex, locked by polling a try-lock every
// 500 microseconds so that a timeout can be honoured. Keeps the depth and
// the holder's engine thread id readable. Depends on pthreads, cv/str.h and
// cvWriteDbg.
#include "cv/thread.h"
#include "cv/dbg.h"
#include "cv/str.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace ZI50 {

namespace {
// A per-thread address that identifies the calling thread exactly (engine
// ids do not: the main thread and foreign threads all read 0).
const void* CurrentThreadToken()
{
    static thread_local char token;
    return &token;
}

uint64_t MonotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}
}  // namespace

class TMutexData {
public:
    TMutexData()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mMutex, &attr);
        pthread_mutexattr_destroy(&attr);
        char name[40];
        std::snprintf(name, sizeof name, "VantrelMutex.%08x", unsigned(uintptr_t(this)));
        mName = name;
    }
    ~TMutexData() { pthread_mutex_destroy(&mMutex); }

    bool Lock(int timeoutMs);
    void Unlock();

    int mLockCount = 0;  // altered only by the holder
    pthread_mutex_t mMutex;
    str mName;
    std::atomic<const void*> mHolder{nullptr};
};

bool TMutexData::Lock(int timeoutMs)
{
    uint64_t start = timeoutMs != -1 ? MonotonicUs() : 0;
    uint64_t limitUs = uint64_t(timeoutMs < 0 ? 0 : timeoutMs) * 1000u;
    for (;;) {
        int err = pthread_mutex_trylock(&mMutex);
        if (err == 0) {
            ++mLockCount;
            return true;
        }
        if (err != EBUSY) {
            // An invalid mutex or too deep a recursion: retrying cannot help.
            cvWriteDbg("ERROR: TMutex %s could not be locked (error %d).", mName.get_utf8(), err);
            return false;
        }
        usleep(500);
        if (timeoutMs != -1 && MonotonicUs() - start >= limitUs)
            break;
    }
    cvWriteDbg("Failed to lock TMutex %s.", mName.get_utf8());
    return false;
}

void TMutexData::Unlock()
{
    if (mLockCount == 0) {
        cvWriteDbg("Attempt to unlock %s by TMutexData 0x%08x that does not have lock.", mName.get_utf8(),
                   unsigned(uintptr_t(this)));
        return;
    }
    --mLockCount;
    int err = pthread_mutex_unlock(&mMutex);
    if (err != 0) {
        const char* what = err == EINVAL ? "Invalid Mutex" : err == EPERM ? "Mutex not locked" : "Unknown";
        cvWriteDbg("TMutex::Unlock : Failed with error code %s(%d)", what, err);
        ++mLockCount;
    }
}

TMutex::TMutex() : mData(new TMutexData) {}

TMutex::~TMutex()
{
    delete mData;
}

bool TMutex::Lock(int timeoutMs)
{
    if (!mData->Lock(timeoutMs))
        return false;
    mData->mHolder.store(CurrentThreadToken());
    mOwner.store(cvThreadId());
    mDepth.fetch_add(1);
    return true;
}

void TMutex::Unlock()
{
    if (!IsLockedByCurrentThread()) {
        // Refused: unlocking on behalf of another holder would corrupt its
        // lock (and the depth other code reads).
        cvWriteDbg("Attempt to unlock %s by TMutexData 0x%08x that does not have lock.", mData->mName.get_utf8(),
                   unsigned(uintptr_t(mData)));
        return;
    }
    // The bookkeeping is cleared before the lock is given up: afterwards
    // another thread may already hold it.
    if (mDepth.fetch_sub(1) == 1) {
        mOwner.store(-1);
        mData->mHolder.store(nullptr);
    }
    mData->Unlock();
}

bool TMutex::IsLockedByCurrentThread() const
{
    return mData->mHolder.load() == CurrentThreadToken() && mDepth.load() > 0;
}

const char* TMutex::GetName() const
{
    return mData->mName.get_utf8();
}

}  // namespace ZI50
