// TCvSemaphore over an unnamed POSIX semaphore (count starts at 0).
// Depends on POSIX semaphores only.
#include "cv/thread.h"

#include <cerrno>
#include <semaphore.h>

namespace ZI50 {

class TCvSemaphoreData {
public:
    sem_t mSem;
};

TCvSemaphore::TCvSemaphore() : mData(new TCvSemaphoreData)
{
    sem_init(&mData->mSem, 0, 0);
}

TCvSemaphore::~TCvSemaphore()
{
    sem_destroy(&mData->mSem);
    delete mData;
}

void TCvSemaphore::Acquire()
{
    // A signal handler may interrupt the wait; only a real count ends it.
    while (sem_wait(&mData->mSem) != 0 && errno == EINTR) {
    }
}

bool TCvSemaphore::TryAcquire()
{
    while (sem_trywait(&mData->mSem) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void TCvSemaphore::Release()
{
    sem_post(&mData->mSem);
}

}  // namespace ZI50
