// Scoped locking of the engine's recursive mutexes for the sound code; a null
// mutex (no manager) locks nothing. Depends on cv/thread.h.
#pragma once
#include "cv/thread.h"

namespace ZI50 {

class TSoundLock {
public:
    explicit TSoundLock(TMutex* mutex) : mMutex(mutex)
    {
        if (mMutex)
            mMutex->Lock(-1);
    }
    explicit TSoundLock(TMutex& mutex) : TSoundLock(&mutex) {}
    ~TSoundLock()
    {
        if (mMutex)
            mMutex->Unlock();
    }
    TSoundLock(TSoundLock const&) = delete;
    TSoundLock& operator=(TSoundLock const&) = delete;

private:
    TMutex* mMutex;
};

} // namespace ZI50
