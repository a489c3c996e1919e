// TTaskList: the owning list of cooperative tasks with removals and
// deletions deferred while a pass runs. Depends on cv/task.h, cvWriteDbg.
#include "cv/task.h"
#include "cv/dbg.h"

#include <algorithm>
#include <iterator>

namespace ZI50 {

TTaskList::~TTaskList()
{
    DestroyAll();
}

bool TTaskList::Holds(const std::vector<TTask*>& v, const TTask* task)
{
    return std::find(v.begin(), v.end(), task) != v.end();
}

void TTaskList::Drop(std::vector<TTask*>& v, const TTask* task)
{
    v.erase(std::remove(v.begin(), v.end(), task), v.end());
}

bool TTaskList::Contains(const TTask* task) const
{
    return std::find(mTasks.begin(), mTasks.end(), task) != mTasks.end();
}

void TTaskList::AdoptTask(TTask* task)
{
    if (task)
        mTasks.push_back(task);
}

bool TTaskList::OrphanTask(TTask* task)
{
    auto it = std::find(mTasks.begin(), mTasks.end(), task);
    if (it == mTasks.end())
        return false;
    if (mRunning) {
        if (!Holds(mPendingRemovals, task))
            mPendingRemovals.push_back(task);
    } else {
        mTasks.erase(it);
    }
    return true;
}

void TTaskList::DoAll(TTask::ETaskContext context)
{
    if (mRunning) {
        // A nested pass would unlink tasks under the outer pass's feet.
        cvWriteDbg("Warning: TTaskList::DoAll called again during a pass; ignored.");
        return;
    }
    mRunning = true;
    // Only the task being run is ever unlinked during a pass (everything else
    // is deferred), so the link to the next task stays valid.
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        auto next = std::next(it);
        TTask* task = *it;
        if (!Holds(mPendingRemovals, task) && task->Ready(context) && !task->DoTask()) {
            mTasks.erase(it);
            Drop(mPendingDeletions, task);
            Drop(mPendingRemovals, task);
            delete task;
        }
        it = next;
    }
    mRunning = false;

    std::vector<TTask*> removals;
    removals.swap(mPendingRemovals);
    for (TTask* task : removals)
        OrphanTask(task);
    std::vector<TTask*> deletions;
    deletions.swap(mPendingDeletions);
    for (TTask* task : deletions)
        delete task;
}

void TTaskList::DestroyAll()
{
    if (mRunning) {
        for (TTask* task : mTasks) {
            if (!Holds(mPendingRemovals, task))
                mPendingRemovals.push_back(task);
            if (!Holds(mPendingDeletions, task))
                mPendingDeletions.push_back(task);
        }
        return;
    }
    // Deleting a task may run code that touches this list: take everything
    // out first.
    std::list<TTask*> tasks;
    tasks.swap(mTasks);
    std::vector<TTask*> removals, deletions;
    removals.swap(mPendingRemovals);
    deletions.swap(mPendingDeletions);
    for (TTask* task : tasks)
        if (!Holds(removals, task) && !Holds(deletions, task))
            delete task;
    for (TTask* task : deletions)
        delete task;
}

}  // namespace ZI50
