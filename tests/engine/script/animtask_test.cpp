// Clock-scheduled tasks: repeat types, late runs and clock changes.
#include "cv/animtask.h"
#include "lua_testutil.h"
#include <gtest/gtest.h>

using namespace ZI50;

namespace {

// Steps scheduled tasks through hand-moved time and counts how often they run. Pass asks Ready
// before calling DoTask, and a single DoTask may call Animate several times when a task is late,
// so runs counts calls of Animate, not passes.
struct Counter : TAnimTask {
    int runs = 0;
    explicit Counter(std::shared_ptr<TClock> c = {}) : TAnimTask(c) {}
    bool Animate() override
    {
        ++runs;
        return true;
    }
};

// Runs the task as a task list would: once per pass when ready.
static void Pass(Counter& t)
{
    if (t.Ready(TTask::kUpdate))
        t.DoTask();
}

TEST(AnimTask, RepeatTypes)
{
    luatest::FakeTime time(1000);
    Counter fromNow;
    fromNow.SetDelay(15, TAnimTask::kFromNow);
    Pass(fromNow);
    EXPECT_EQ(0, fromNow.runs);
    time.Advance(15);
    Pass(fromNow);
    EXPECT_EQ(1, fromNow.runs);
    // The run due at 1030 happens at 1035, which makes the next one due at 1050, so the pass at
    // 1049 must skip it. Counting from the missed due time would give 1045 and a third run.
    time.Advance(20);
    Pass(fromNow);
    time.Advance(14);
    Pass(fromNow);
    EXPECT_EQ(2, fromNow.runs) << "the next run is counted from the late run";

    Counter once;
    once.SetDelay(500, TAnimTask::kOnceThenEveryPass);
    time.Advance(499);
    Pass(once);
    EXPECT_EQ(0, once.runs);
    time.Advance(1);
    Pass(once);
    Pass(once);
    Pass(once);
    EXPECT_EQ(3, once.runs) << "after the first run, every pass";
}

TEST(AnimTask, LateRuns)
{
    luatest::FakeTime time(1000);
    Counter catchUp;
    catchUp.SetDelay(10, TAnimTask::kCatchUp);
    // Runs were due at 1010, 1020, 1030 and 1040, and one DoTask makes up for all four.
    time.Advance(45);
    Pass(catchUp);
    EXPECT_EQ(4, catchUp.runs) << "35 ms late at 10 ms: four runs";

    Counter dropped;
    dropped.SetDelay(10, TAnimTask::kCatchUp);
    time.Advance(1500);
    Pass(dropped);
    EXPECT_EQ(1, dropped.runs) << "more than a second late: the backlog is dropped";

    Counter everyPass;
    everyPass.SetDelay(0, TAnimTask::kCatchUp);
    time.Advance(50);
    Pass(everyPass);
    EXPECT_EQ(1, everyPass.runs) << "catching up with a period of 0 runs once, never without end";
}

TEST(AnimTask, PauseAndClockChanges)
{
    luatest::FakeTime time(1000);
    Counter t;
    t.Pause();
    EXPECT_EQ(-1, t.GetTimeUntilReady());
    EXPECT_FALSE(t.Ready(TTask::kUpdate));
    t.SetClock(TClock::Create());
    EXPECT_EQ(-1, t.GetTimeUntilReady());

    std::shared_ptr<TClock> ahead = TClock::Create();
    ahead->Start();
    ahead->SetTime(10000);
    t.SetDelay(40, TAnimTask::kFromNow);
    // The new clock reads 10000, so the task must carry over its remaining 40 ms, not an absolute
    // due time.
    t.SetClock(ahead);
    EXPECT_EQ(40, t.GetTimeUntilReady());
    EXPECT_FALSE(t.Ready(TTask::kDraw));
}

} // namespace
