// TCvTLS over a POSIX thread-specific key, and the engine thread ids kept in
// one such slot. Depends on pthreads and cvWriteDbg.
#include "cv/thread.h"
#include "cv/dbg.h"

#include <cstdint>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ZI50 {

class TCvTLSData {
public:
    pthread_key_t mKey{};
    bool mValid = false;
};

TCvTLS::TCvTLS() : mData(new TCvTLSData)
{
    int err = pthread_key_create(&mData->mKey, nullptr);
    if (err != 0)
        cvWriteDbg("ERROR: TCvTLS failed pthread_key_create.  error code = %d", err);
    else
        mData->mValid = true;
}

TCvTLS::~TCvTLS()
{
    if (mData->mValid) {
        int err = pthread_key_delete(mData->mKey);
        if (err != 0)
            cvWriteDbg("ERROR: TCvTLS failed pthread_key_delete.  error code = %d", err);
    }
    delete mData;
}

int TCvTLS::GetValue() const
{
    if (!mData->mValid)
        return 0;
    return int(reinterpret_cast<intptr_t>(pthread_getspecific(mData->mKey)));
}

void TCvTLS::SetValue(int value)
{
    if (mData->mValid)
        pthread_setspecific(mData->mKey, reinterpret_cast<void*>(intptr_t(value)));
}

TCvTLS* cvGetThreadIdTLS()
{
    // Made once and never destroyed: a worker thread still starting while the
    // process exits (a loader's decoding threads after a failed start-up)
    // sets its id here after the statics' destructors have run.
    static TCvTLS* const slot = new TCvTLS;
    return slot;
}

// The next id for a worker thread. 0 is kept for the main thread.
static std::atomic<int> sNextThreadId{1};

static bool IsProcessMainThread()
{
    return long(syscall(SYS_gettid)) == long(getpid());
}

void cvSetThreadId()
{
    // The main thread always takes 0, even when a worker registered first
    // (tests start threads without running the engine's start-up).
    int id = IsProcessMainThread() ? 0 : sNextThreadId.fetch_add(1);
    cvGetThreadIdTLS()->SetValue(id);
}

int cvThreadId()
{
    return cvGetThreadIdTLS()->GetValue();
}

}  // namespace ZI50
