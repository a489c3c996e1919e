// Cooperative tasks run once per frame pass (TTask, TTaskList), the pausable
// millisecond clock TClock, and the engine's random number generator TRandom
// (MT19937). None of them locks: task lists and clocks belong to the main
// thread, and each generator to its owner.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace ZI50 {

// A unit of work the frame loop calls while it reports more work to do.
class TTask {
public:
    enum ETaskContext { kUpdate = 0, kDraw = 1 };

    virtual ~TTask() = default;
    // Whether the task wants to run in this context (the base: always).
    virtual bool Ready(ETaskContext context) { return true; }
    // True: keep me; false: I am done (the list deletes the task).
    virtual bool DoTask() = 0;
};

// An owning list of tasks in adoption order. Tasks may adopt, orphan or
// destroy tasks of the same list while a pass runs: removals and deletions
// asked for during a pass are carried out when the pass ends.
class TTaskList {
public:
    TTaskList() = default;
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends the task; the list owns it from then on (no duplicate check).
    void AdoptTask(TTask* task);
    // Hands the task back to its caller without deleting it; false when it is
    // not in the list. During a pass the task is skipped for the rest of the
    // pass and unlinked when the pass ends.
    bool OrphanTask(TTask* task);
    // One pass: runs every task that is Ready for the context; a task whose
    // DoTask answers false is deleted at once. A task appended during the
    // pass runs in the same pass unless the last task appended it. A nested
    // DoAll on the same list (from inside a task) is refused.
    void DoAll(TTask::ETaskContext context);
    // Deletes every task. During a pass the tasks are only marked; they are
    // unlinked and deleted, each exactly once, when the pass ends.
    void DestroyAll();

    bool IsRunning() const { return mRunning; }
    int Size() const { return int(mTasks.size()); }
    bool Contains(const TTask* task) const;

private:
    static bool Holds(const std::vector<TTask*>& v, const TTask* task);
    static void Drop(std::vector<TTask*>& v, const TTask* task);

    bool mRunning = false;
    std::list<TTask*> mTasks;
    std::vector<TTask*> mPendingRemovals;
    std::vector<TTask*> mPendingDeletions;
};

// A pausable millisecond clock on the platform clock. Created paused at 0;
// Start starts it at 0 (the first time) or resumes it where it was paused.
class TClock : public std::enable_shared_from_this<TClock> {
public:
    // The platform time in milliseconds that clocks read.
    using TTimeSource = uint32_t (*)();

    static std::shared_ptr<TClock> Create();
    static intptr_t ClassId();

    TClock() = default;
    virtual ~TClock() = default;

    virtual const char* GetTypeName() const { return "TClock"; }
    virtual bool IsKindOf(intptr_t classId) const { return classId == ClassId(); }
    virtual bool _IsKindOf(intptr_t classId) const { return IsKindOf(classId); }

    virtual void Start();
    virtual void Pause();
    // Shows 0 and stands still until Start (which then resumes from 0).
    virtual void Reset();
    virtual uint32_t GetTime() const;
    // Shows t from now on; the paused state is kept.
    virtual void SetTime(uint32_t t);

    bool IsPaused() const { return mPaused; }

    // Replaces the platform time (TPlatform::GetTime, so every clock and the
    // scripts' GetTimer: tests use a fake time); null restores the platform's
    // own clock.
    static void SetTimeSource(TTimeSource source);
    static TTimeSource GetTimeSource();
    static uint32_t GetPlatformTime();

private:
    bool mPaused = true;
    bool mStarted = false;
    uint32_t mStartTime = 0;    // platform ms at the last SetTime
    uint32_t mBaseTime = 0;     // clock value at the last SetTime
    uint32_t mPausedTime = 0;   // value shown while paused
    uint32_t mTotalPaused = 0;  // ms spent paused since the last SetTime
};

// The 32-bit Mersenne Twister MT19937 with the reference implementation's
// seeding, tempering and 53-bit double.
class TRandom {
public:
    // Seeds with the array 0xd4c4cf4b, 0x3e2019a7, 0xe6489797, 0x5746fcb5.
    TRandom();

    void Seed(uint32_t seed);
    void SeedArray(const uint32_t* key, int count);
    uint32_t Rand32();
    // A double in [0, 1) with 53 random bits (uses two outputs).
    double RandDouble();
    // lo + trunc(RandDouble() * (hi - lo + 1)): lo..hi with both included
    // when lo <= hi (RandRange(5, 3) is 5).
    int RandRange(int lo, int hi);

private:
    static const int N = 624;
    uint32_t mState[N];
    int mIndex = N + 1;  // N + 1: not seeded
};

}  // namespace ZI50
