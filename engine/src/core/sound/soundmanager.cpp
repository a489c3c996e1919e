// The sound manager singleton and the sound thread. Everything the sound
// thread reads (registry, volumes, group factors, system-pause flag, the
// instances' own flags) is read and written under the manager's mutex.
// Depends on cv/thread.h, cv/sound.h and the platform half (TSoundManagerData).
#include "cv/soundmanager.h"
#include "cv/platform.h"
#include "cv/sound.h"
#include "core/sound/soundcputime.h"
#include "core/sound/soundlock.h"
#include "core/sound/soundmanagerdata.h"
#include <vector>

namespace ZI50 {

// Keeps the registry of playing sound instances and serves them from a background thread. After
// each sleep the thread runs UpdateSoundInstances, which drops finished instances, then gives the
// others their current volume and refills their data. Volume changes, pauses and kills from other
// threads walk the same registry under the same mutex; it is recursive, so the instances can lock
// it again through GetInstance. Notifications take a separate path: CallOnNextUpdate queues a
// copy, and OnFrameUpdate later delivers it with the mutex released.
static TSoundManager* sSoundManager = nullptr;

void TSoundThread::Task(TExitFlag* exitFlag)
{
    // Sleep first, in short steps so that shutting down never waits a whole
    // period; the first pass runs one period after the start.
    const unsigned step = 20;
    while (!*exitFlag) {
        // The sleep is rounded up to whole steps: a period of 50 would take three steps, 60 ms. An
        // exit request is noticed after one step at the latest.
        for (unsigned slept = 0; slept < TSoundManager::kThreadPeriodMs && !*exitFlag; slept += step)
            TPlatform::Sleep(step);
        // The inner loop also ends on an exit request, so without this second test one more pass
        // would run during shutdown.
        if (*exitFlag)
            break;
        mManager->UpdateSoundInstances();
    }
}

TSoundManager::TSoundManager()
{
    // Set before the thread starts, because the instances find the mutex through GetInstance.
    sSoundManager = this;
    mMutex = new TMutex();
    mData = new TSoundManagerData();
    mThread = new TSoundThread(this);
    // Comes last: the first pass needs the mutex, and the thread must not see a half-built
    // manager.
    mThread->StartTask(TThread::EPriority(0));
}

TSoundManager::~TSoundManager()
{
    // The thread ends first, so no refill runs against a stopped instance.
    delete mThread;
    mThread = nullptr;
    // Needs the mutex and GetInstance still in place, since Kill locks through them.
    KillAllSounds(-1);
    {
        // The inner block releases the lock before the mutex itself is deleted below.
        TSoundLock lock(mMutex);
        while (!mCallbackQueue.empty()) {
            delete mCallbackQueue.back();
            mCallbackQueue.pop_back();
        }
        mInstances.clear();
    }
    delete mData;
    mData = nullptr;
    delete mMutex;
    mMutex = nullptr;
    // From here on GetInstance returns null, so an instance that outlives the manager locks
    // nothing.
    sSoundManager = nullptr;
}

TSoundManager* TSoundManager::GetInstance()
{
    return sSoundManager;
}

// Group -1 asks for the master volume alone. Otherwise the factors multiply: master 0.5 and group
// 0.4 give 0.2, and a group without an entry counts as 1.
float TSoundManager::GetVolume(int32_t group)
{
    TSoundLock lock(mMutex);
    if (group == -1)
        return mMasterVolume;
    auto it = mGroupVolumes.find(group);
    return it == mGroupVolumes.end() ? mMasterVolume : mMasterVolume * it->second;
}

// Unlike GetVolume, this gives -1 no special meaning; it is looked up like any other group.
float TSoundManager::GetVolumeForSoundGroup(int32_t group)
{
    TSoundLock lock(mMutex);
    auto it = mGroupVolumes.find(group);
    return it == mGroupVolumes.end() ? mMasterVolume : mMasterVolume * it->second;
}

float TSoundManager::GetMasterVolume()
{
    TSoundLock lock(mMutex);
    return mMasterVolume;
}

void TSoundManager::SetVolume(float volume)
{
    {
        TSoundLock lock(mMutex);
        mMasterVolume = volume;
    }
    // Pushes the change to the instances at once instead of leaving it to the next pass of the
    // sound thread.
    UpdateAllVolumes();
}

void TSoundManager::SetTypeVolume(int32_t group, float volume)
{
    {
        TSoundLock lock(mMutex);
        mGroupVolumes[group] = volume;
    }
    UpdateAllVolumes();
}

void TSoundManager::UpdateAllVolumes()
{
    TSoundLock lock(mMutex);
    // A copy: an instance whose fade ends here may be killed, which does not
    // touch the registry, but keep the walk independent of it anyway.
    std::vector<std::shared_ptr<TSoundInstance>> instances(mInstances.begin(), mInstances.end());
    for (auto& instance : instances)
        if (instance)
            instance->UpdateVolume(GetVolumeForSoundGroup(instance->GetGroupId()));
}

// The registry shares ownership, so a registered instance stays alive until a pass finds it done
// or a kill removes it.
void TSoundManager::RegisterNewSoundInstance(std::shared_ptr<TSoundInstance> instance)
{
    if (!instance)
        return;
    TSoundLock lock(mMutex);
    mInstances.insert(instance);
}

void TSoundManager::KillAllSounds(int32_t group)
{
    TSoundLock lock(mMutex);
    for (auto it = mInstances.begin(); it != mInstances.end();) {
        // This copy keeps the instance alive through the erase, which may drop the last other
        // reference.
        std::shared_ptr<TSoundInstance> instance = *it;
        if (instance && (group == -1 || instance->GetGroupId() == group)) {
            instance->Kill(0.0f);
            it = mInstances.erase(it);
        } else {
            ++it;
        }
    }
}

void TSoundManager::KillSound(std::shared_ptr<TSound> sound)
{
    if (!sound)
        return;
    TSoundLock lock(mMutex);
    for (auto it = mInstances.begin(); it != mInstances.end();) {
        std::shared_ptr<TSoundInstance> instance = *it;
        // GetSound can return null once the owner is gone; as the argument is not null, such an
        // instance never matches.
        if (instance && instance->GetSound() == sound) {
            instance->Kill(0.0f);
            it = mInstances.erase(it);
        } else {
            ++it;
        }
    }
}

void TSoundManager::PauseSound(bool pause, std::shared_ptr<TSound> sound)
{
    if (!sound)
        return;
    TSoundLock lock(mMutex);
    for (auto& instance : mInstances)
        if (instance && instance->GetSound() == sound)
            instance->Pause(pause, 0.0f);
}

void TSoundManager::SystemPause(bool pause)
{
    TSoundLock lock(mMutex);
    // Pauses do not nest: after two calls with true, a single call with false resumes.
    if (mSystemPaused == pause)
        return;
    // Set before the walk; an instance played later reads it through IsSystemPaused and waits for
    // the resume.
    mSystemPaused = pause;
    for (auto& instance : mInstances)
        if (instance)
            instance->SystemPause(pause);
}

bool TSoundManager::IsSystemPaused()
{
    TSoundLock lock(mMutex);
    return mSystemPaused;
}

void TSoundManager::UpdateSoundInstances()
{
    TSoundLock lock(mMutex);
    const uint64_t cpuStart = cvSoundThreadCpuMicros();
    for (auto it = mInstances.begin(); it != mInstances.end();) {
        std::shared_ptr<TSoundInstance> instance = *it;
        if (!instance) {
            ++it;
            continue;
        }
        // This test can itself kill an instance whose owner has gone, so it comes before any
        // volume or refill work.
        if (instance->IsDonePlaying()) {
            it = mInstances.erase(it);
            continue;
        }
        // The group is asked for again on each pass because NextSound may have given the instance
        // a sound of another group.
        instance->UpdateVolume(GetVolumeForSoundGroup(instance->GetGroupId()));
        instance->Stream();
        ++it;
    }
    // Counts CPU time of this thread, so time spent blocked does not show up in the figures.
    const uint64_t cost = cvSoundThreadCpuMicros() - cpuStart;
    ++mPassStats.passes;
    mPassStats.cpuMicros += cost;
    if (cost > mPassStats.maxPassMicros)
        mPassStats.maxPassMicros = cost;
}

TSoundManager::TPassStats TSoundManager::GetPassStats()
{
    TSoundLock lock(mMutex);
    return mPassStats;
}

void TSoundManager::OnFrameUpdate()
{
    // Delivers on one call in six: five calls raise the counter from 0 to 5, and the next one
    // delivers and resets it.
    if (mFrameCounter == 5) {
        CallQueuedCallbacks();
        mFrameCounter = 0;
    } else {
        ++mFrameCounter;
    }
}

void TSoundManager::CallOnNextUpdate(SoundDataSourceCallbackInfo const& info)
{
    TSoundLock lock(mMutex);
    // The queue owns this heap copy until CallQueuedCallbacks or the destructor deletes it.
    mCallbackQueue.push_back(new SoundDataSourceCallbackInfo(info));
}

// Listeners run without the mutex, so they can call back into the manager while the sound thread
// goes on. The caller must not hold the mutex: it is recursive, and the single Unlock below would
// then not free it.
void TSoundManager::CallQueuedCallbacks()
{
    mMutex->Lock(-1);
    // Fixes the number of entries for this round. Entries that are put back, or added by a
    // listener, wait for the next round; otherwise one that is not yet due would keep the loop
    // running.
    size_t count = mCallbackQueue.size();
    size_t taken = 0;
    while (!mCallbackQueue.empty() && taken < count) {
        SoundDataSourceCallbackInfo* info = mCallbackQueue.front();
        mCallbackQueue.pop_front();
        ++taken;
        mMutex->Unlock();
        bool keep = false;
        std::shared_ptr<TSound> sound = info->instance ? info->instance->GetSound() : nullptr;
        if (!info->instance || !sound || !info->listener) {
            // dropped without a message
        } else if (info->time == 0) {
            // Time 0 marks a move to the next queued source; other values are the play time at
            // which the sound ends.
            info->listener->OnNextDataSource(info->instance);
        } else if (info->time > info->instance->GetTime()) {
            // Not due yet: an entry for 2500 is put back while the instance's clock shows 2499 and
            // is delivered at 2500.
            keep = true;
        } else {
            info->listener->OnSoundFinished(info->instance);
        }
        mMutex->Lock(-1);
        if (keep)
            mCallbackQueue.push_back(info);
        else
            delete info;
    }
    mMutex->Unlock();
}

void TSoundManager::NextSound(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> sound)
{
    if (!instance || !sound)
        return;
    // Takes the mutex itself, and from then on the instance reports the new sound and its group.
    instance->SetOwningSound(sound);
}

size_t TSoundManager::GetInstanceCount()
{
    TSoundLock lock(mMutex);
    return mInstances.size();
}

bool TSoundManager::HasOutput() const
{
    return mData && mData->HasOutput();
}

} // namespace ZI50
