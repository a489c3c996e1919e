// TThread over POSIX threads: a joinable worker whose exit flag is shared
// (and atomic) between the controlling thread and the worker. Depends on
// pthreads and cvWriteDbg.
#include "cv/thread.h"
#include "cv/dbg.h"
#include "posix/crash_report.h"

#include <memory>
#include <pthread.h>

namespace ZI50 {

class TThreadData {
public:
    // Shared so the worker's reference keeps the flag alive even if the
    // TThread object goes away while Task runs.
    std::shared_ptr<TThread::TExitFlag> mExitFlag = std::make_shared<TThread::TExitFlag>(false);
    pthread_t mHandle{};
    bool mStarted = false;
};

namespace {
struct TThreadStart {
    TThread* mThread;
    std::shared_ptr<TThread::TExitFlag> mFlag;
};

void* ThreadProc(void* arg)
{
    std::unique_ptr<TThreadStart> start(static_cast<TThreadStart*>(arg));
    TCrashStack crashStack; // a stack overflow of the task reports too
    cvSetThreadId();
    start->mThread->Task(start->mFlag.get());
    return nullptr;
}
}  // namespace

TThread::TThread() : mData(new TThreadData) {}

TThread::~TThread()
{
    KillThreadAndWait();
    delete mData;
}

bool TThread::StartTask(EPriority)
{
    if (!mData)
        return false;
    if (mData->mStarted) {
        cvWriteDbg("Warning: TThread::StartTask on a thread that is already running.");
        return false;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
    auto* start = new TThreadStart{this, mData->mExitFlag};
    int err = pthread_create(&mData->mHandle, &attr, ThreadProc, start);
    pthread_attr_destroy(&attr);
    if (err != 0) {
        delete start;
        cvWriteDbg("ERROR: TThread could not create a thread (error %d).", err);
        return false;
    }
    mData->mStarted = true;
    return true;
}

void TThread::ExitRequest()
{
    if (mData)
        mData->mExitFlag->store(true);
}

bool TThread::ExitRequested() const
{
    return mData ? mData->mExitFlag->load() : true;
}

bool TThread::IsStarted() const
{
    return mData && mData->mStarted;
}

void TThread::KillThreadAndWait()
{
    if (!mData)
        return;
    ExitRequest();
    if (mData->mStarted) {
        if (pthread_equal(mData->mHandle, pthread_self())) {
            // Called from the worker itself (it is destroying its own
            // object): joining would deadlock, so let it finish detached.
            // The worker keeps its own (set) flag; the object gets a fresh one.
            pthread_detach(mData->mHandle);
            mData->mExitFlag = std::make_shared<TExitFlag>(false);
            mData->mStarted = false;
            return;
        }
        pthread_join(mData->mHandle, nullptr);
        mData->mStarted = false;
    }
    mData->mExitFlag->store(false);
}

}  // namespace ZI50
