// TAnimTask: a task of the engine's task lists that runs its Animate on a
// millisecond schedule of a TClock (or of the platform time), with four ways
// of handling late runs. Window animations and Lua script tasks build on it.
// Depends on cv/task.h (TTask, TClock) and the platform time.
#pragma once
#include "cv/task.h"
#include <cstdint>
#include <memory>

namespace ZI50 {

class TAnimTask : public TTask {
public:
    // 0: run once after the delay, then at every pass; 1: each next run the
    // delay after the run; 2: fixed rate, late runs dropped; 3: fixed rate,
    // missed runs made up at once.
    enum ERepeatType { kOnceThenEveryPass = 0, kFromNow = 1, kFixedRate = 2, kCatchUp = 3 };

    explicit TAnimTask(std::shared_ptr<TClock> clock = std::shared_ptr<TClock>());
    ~TAnimTask() override;

    bool Ready(ETaskContext context) override;
    bool DoTask() override;
    virtual bool Animate() = 0;

    // The time of the task's clock, or the platform time without one.
    uint32_t GetTime() const;
    void SetDelay(uint32_t delay, ERepeatType type);
    // Never ready again until the next SetDelay.
    void Pause();
    // -1 while paused; otherwise milliseconds until due (0 or less: due).
    int32_t GetTimeUntilReady() const;
    // Moves the task to another clock, keeping the remaining wait.
    void SetClock(std::shared_ptr<TClock> clock);
    std::shared_ptr<TClock> GetClock() const { return mClock; }

protected:
    bool mDrawPass = false;
    uint32_t mNextTime;
    uint32_t mDelay = 0;
    bool mFromNow = false;
    bool mCatchUp = false;
    std::shared_ptr<TClock> mClock;
};

} // namespace ZI50
