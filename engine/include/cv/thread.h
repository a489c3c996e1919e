// The engine's threading layer: worker threads with a shared exit flag,
// small engine thread ids, a recursive mutex with a timeout, a counting
// semaphore and a thread-local integer slot. Platform handles live in
// separately allocated data records (engine/src/posix/), so this header
// carries no platform types.
#pragma once
#include <atomic>

namespace ZI50 {

class TThreadData;
class TMutexData;
class TCvSemaphoreData;
class TCvTLSData;

// One thread-local integer slot; a thread that never set it reads 0.
class TCvTLS {
public:
    TCvTLS();
    virtual ~TCvTLS();
    TCvTLS(const TCvTLS&) = delete;
    TCvTLS& operator=(const TCvTLS&) = delete;

    int GetValue() const;
    void SetValue(int value);

private:
    TCvTLSData* mData;
};

// Engine thread ids. The main thread has id 0 (it registers at engine
// start); every thread started through TThread takes the next number
// (1, 2, ...) as its first action. A thread that never took an id reads 0.
TCvTLS* cvGetThreadIdTLS();
void cvSetThreadId();
int cvThreadId();

// A joinable worker thread. Subclasses implement Task, which must poll
// *exitFlag at least once per unit of work and return when it is true.
// A subclass whose Task uses its own members must call KillThreadAndWait in
// its own destructor: by the time ~TThread runs, the subclass is gone.
class TThread {
public:
    // The exit flag is shared between the controlling and the worker thread.
    using TExitFlag = std::atomic<bool>;
    // Accepted for compatibility; thread priorities have no effect here.
    enum EPriority { kPriorityLowest, kPriorityLow, kPriorityNormal, kPriorityHigh, kPriorityHighest };

    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the thread, which takes its engine id and then runs Task. False
    // when the thread is already running or could not be created.
    bool StartTask(EPriority priority = kPriorityNormal);
    // The work of the thread.
    virtual void Task(TExitFlag* exitFlag) = 0;
    // Sets the exit flag; overrides may also wake their thread.
    virtual void ExitRequest();
    // The exit flag (true when the object has no data record).
    bool ExitRequested() const;
    // Requests exit, joins the thread, then clears the exit flag so the
    // object could be started again. Does nothing when not started.
    void KillThreadAndWait();
    // True between StartTask and the join.
    bool IsStarted() const;

private:
    TThreadData* mData;
};

// A recursive lock. Waiting polls a try-lock every 500 microseconds.
// The lock depth and the owner's engine thread id are readable (the owner is
// -1 while nobody holds the lock). An Unlock by a thread that does not hold
// the lock is refused with a debug line.
class TMutex {
public:
    TMutex();
    virtual ~TMutex();
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    // timeoutMs -1 waits forever; otherwise gives up (with a debug line) once
    // that many milliseconds have passed; 0 makes a single attempt.
    bool Lock(int timeoutMs = -1);
    void Unlock();

    // Number of Lock calls of the holding thread not yet matched by Unlock.
    int GetDepth() const { return mDepth.load(); }
    // Engine thread id of the holder, -1 when free.
    int GetOwner() const { return mOwner.load(); }
    // True when the calling thread holds the lock (exact even for threads
    // that share engine id 0).
    bool IsLockedByCurrentThread() const;
    // The name used in debug lines, "VantrelMutex.%08x".
    const char* GetName() const;

private:
    TMutexData* mData;
    std::atomic<int> mDepth{0};
    std::atomic<int> mOwner{-1};
};

// Holds a TMutex (waiting without limit) for the lifetime of the object.
class TMutexLock {
public:
    explicit TMutexLock(TMutex& mutex) : mMutex(mutex) { mLocked = mMutex.Lock(-1); }
    ~TMutexLock()
    {
        if (mLocked)
            mMutex.Unlock();
    }
    TMutexLock(const TMutexLock&) = delete;
    TMutexLock& operator=(const TMutexLock&) = delete;

private:
    TMutex& mMutex;
    bool mLocked;
};

// A counting semaphore starting at 0.
class TCvSemaphore {
public:
    TCvSemaphore();
    virtual ~TCvSemaphore();
    TCvSemaphore(const TCvSemaphore&) = delete;
    TCvSemaphore& operator=(const TCvSemaphore&) = delete;

    // Waits until the count is positive, then decrements it.
    void Acquire();
    // Decrements the count when it is positive; false otherwise (no wait).
    bool TryAcquire();
    // Increments the count, waking one waiter.
    void Release();

private:
    TCvSemaphoreData* mData;
};

}  // namespace ZI50
