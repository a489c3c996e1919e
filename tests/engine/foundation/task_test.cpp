// Cooperative task lists (deferred removal and deletion during a pass) and
// the MT19937 generator against its reference sequences.
#include "cv/task.h"
#include "sys_dbg_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace ZI50;

namespace {
// A task that logs its runs and deletion and runs a script on each pass.
struct ScriptTask : TTask {
    ScriptTask(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    // The log records runs and deletions in one sequence, so one comparison checks both order and
    // count. The task holds only a pointer to it, so the log has to outlive the task; each test
    // declares it before the list.
    ~ScriptTask() override { mLog->push_back("~" + mName); }
    bool Ready(ETaskContext context) override { return context == kUpdate || mDrawToo; }
    bool DoTask() override
    {
        mLog->push_back(mName);
        // The result decides the task's fate: true keeps it in the list, false marks it finished
        // and the list deletes it. Without a script the task stays.
        return mOnRun ? mOnRun() : true;
    }
    std::string mName;
    std::vector<std::string>* mLog;
    std::function<bool()> mOnRun;
    bool mDrawToo = false;
};

using Log = std::vector<std::string>;
}  // namespace

TEST(TaskList, FinishedTaskIsDeletedInTheSamePass)
{
    Log log;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    auto* b = new ScriptTask("b", &log);
    b->mOnRun = [] { return false; };
    list.AdoptTask(a);
    list.AdoptTask(b);
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a", "b", "~b"}));
    EXPECT_EQ(list.Size(), 1);
    log.clear();
    list.DoAll(TTask::kDraw);  // a is not ready for drawing
    EXPECT_TRUE(log.empty());
}

TEST(TaskList, OrphanedDuringPassIsSkippedThenUnlinkedNotDeleted)
{
    Log log;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    auto* b = new ScriptTask("b", &log);
    auto* c = new ScriptTask("c", &log);
    // The orphaning succeeds and returns true, which also serves as a's own result, so a stays
    // listed.
    a->mOnRun = [&] { return list.OrphanTask(c); };
    list.AdoptTask(a);
    list.AdoptTask(b);
    list.AdoptTask(c);
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_FALSE(list.Contains(c));
    EXPECT_EQ(list.Size(), 2);
    EXPECT_FALSE(list.OrphanTask(c));  // no longer in the list
    delete c;                          // handed back to us
    EXPECT_EQ(log.back(), "~c");
}

TEST(TaskList, DestroyAllFromInsideDeletesEachTaskOnceAfterThePass)
{
    Log log;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    auto* b = new ScriptTask("b", &log);
    auto* c = new ScriptTask("c", &log);
    // b orphans c and destroys everything: c is still deleted (orphaning
    // does not stop a deletion), b itself too.
    b->mOnRun = [&] {
        list.OrphanTask(c);
        list.DestroyAll();
        return true;
    };
    list.AdoptTask(a);
    list.AdoptTask(b);
    list.AdoptTask(c);
    list.DoAll(TTask::kUpdate);
    // c never runs because b marked it before its turn. b's own true result doesn't save it, and
    // the deletions come after the pass in list order.
    EXPECT_EQ(log, (Log{"a", "b", "~a", "~b", "~c"}));
    EXPECT_EQ(list.Size(), 0);
}

TEST(TaskList, FinishingTaskThatAlsoDestroyedAllIsDeletedOnce)
{
    Log log;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    // Two reasons to delete a meet here, the request from DestroyAll and the false result; a
    // second delete of the same pointer would be undefined behaviour.
    a->mOnRun = [&] {
        list.DestroyAll();
        return false;
    };
    list.AdoptTask(a);
    list.AdoptTask(new ScriptTask("b", &log));
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a", "~a", "~b"}));
}

TEST(TaskList, TasksAppendedDuringPass)
{
    Log log;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    bool once = true;
    // a (not the last task) appends x: x runs in the same pass. x, the last
    // task, appends y: y waits for the next pass.
    a->mOnRun = [&] {
        if (once) {
            once = false;
            auto* x = new ScriptTask("x", &log);
            bool xOnce = true;
            // xOnce is copied into the closure, and mutable lets the copy change between runs,
            // because the local is gone once a's script returns. list and log belong to the test
            // and outlive x, so references are enough.
            x->mOnRun = [&list, &log, xOnce]() mutable {
                if (xOnce)
                    list.AdoptTask(new ScriptTask("y", &log));
                xOnce = false;
                return true;
            };
            list.AdoptTask(x);
        }
        return true;
    };
    list.AdoptTask(a);
    list.AdoptTask(new ScriptTask("b", &log));
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a", "b", "x"}));
    log.clear();
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a", "b", "x", "y"}));
}

TEST(TaskList, NestedPassIsRefusedAndOrphanOutsidePassUnlinks)
{
    Log log;
    SysDbgCapture dbg;
    TTaskList list;
    auto* a = new ScriptTask("a", &log);
    a->mOnRun = [&] {
        // If this inner call ran the tasks, it would run a again, which would call DoAll again
        // without end.
        list.DoAll(TTask::kUpdate);
        return true;
    };
    list.AdoptTask(a);
    list.DoAll(TTask::kUpdate);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_EQ(dbg.Count("Warning: TTaskList::DoAll"), 1);
    // With no pass running, the unlink takes effect at once: the size is 0 without another DoAll,
    // and the test must delete a itself.
    EXPECT_TRUE(list.OrphanTask(a));
    EXPECT_EQ(list.Size(), 0);
    delete a;
}

TEST(Random, ReferenceSequences)
{
    TRandom r;
    r.Seed(5489);
    EXPECT_EQ(r.Rand32(), 3499211612u);
    // Matches the standard library's MT19937 across several regenerations.
    for (uint32_t seed : {5489u, 0u, 1u, 0xdeadbeefu}) {
        TRandom mine;
        mine.Seed(seed);
        std::mt19937 ref(seed);
        // MT19937 refills its state every 624 outputs, so 2000 outputs reach into the fourth
        // block.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(mine.Rand32(), ref()) << "seed " << seed << " output " << i;
    }
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    r.SeedArray(key, 4);
    EXPECT_EQ(r.Rand32(), 1067595299u);
    EXPECT_EQ(r.Rand32(), 955945823u);
    EXPECT_EQ(r.Rand32(), 477289528u);
    EXPECT_EQ(r.Rand32(), 4107218783u);
    EXPECT_EQ(r.Rand32(), 4228976476u);
}

TEST(Random, DefaultSeedAndDoubles)
{
    const uint32_t key[4] = {0xd4c4cf4bu, 0x3e2019a7u, 0xe6489797u, 0x5746fcb5u};
    TRandom byDefault, byArray, twin;
    byArray.SeedArray(key, 4);
    twin.SeedArray(key, 4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(byDefault.Rand32(), byArray.Rand32());
    // The loop above drew ten numbers from byArray, so twin must skip ten to line up with it
    // again.
    for (int i = 0; i < 10; ++i)
        twin.Rand32();
    for (int i = 0; i < 1000; ++i) {
        // Each double uses two outputs: the top 27 bits of the first and the top 26 of the second,
        // joined as a * 2^26 + b and divided by 2^53. The largest result is (2^53 - 1) / 2^53,
        // still below 1.
        uint32_t a = twin.Rand32() >> 5, b = twin.Rand32() >> 6;
        double d = byArray.RandDouble();
        EXPECT_EQ(d, (a * 67108864.0 + b) / 9007199254740992.0);
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

TEST(Random, RangeBounds)
{
    TRandom r;
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(r.RandRange(3, 3), 3);
        // With the bounds reversed, the first argument comes back.
        EXPECT_EQ(r.RandRange(5, 3), 5);
        int v = r.RandRange(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
        // This range holds 2^32 values, a count that does not fit in 32 bits, and high - low
        // already overflows a signed int.
        int wide = r.RandRange(INT32_MIN, INT32_MAX);
        (void)wide;  // must not overflow (checked by the sanitizer build)
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}
