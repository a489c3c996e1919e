// The sound manager: master and group volumes, the registry of playing sound
// instances, main-thread notifications of the spoolers, the system pause and
// the sound thread that refills streams every 300 ms.
// Lock order: manager mutex, instance mutex, OpenAL lock, streaming-buffer
// lock, data-source lock. Depends on cv/thread.h and cv/sound.h.
#pragma once
#include "cv/thread.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace ZI50 {

class TSound;
class TSoundInstance;
class TSoundManagerData;

// Listener of spooler notifications; both calls run on the main thread
// without the manager's mutex held.
class SoundDataSourceCallback {
public:
    virtual ~SoundDataSourceCallback() {}
    virtual void OnNextDataSource(std::shared_ptr<TSoundInstance> instance) = 0;
    virtual void OnSoundFinished(std::shared_ptr<TSoundInstance> instance) = 0;
};

struct SoundDataSourceCallbackInfo {
    std::shared_ptr<TSoundInstance> instance;
    SoundDataSourceCallback* listener = nullptr;
    // 0: deliver at the next dispatch; otherwise wait until the instance's
    // play clock has reached this many milliseconds.
    uint32_t time = 0;
};

class TSoundManager;

class TSoundThread : public TThread {
public:
    // Serves its own manager: another made meanwhile (and the global instance then)
    // may be going while this thread still runs.
    explicit TSoundThread(TSoundManager* manager) : mManager(manager) {}
    // Joins the thread while this object is still whole.
    ~TSoundThread() override { KillThreadAndWait(); }
    void Task(TExitFlag* exitFlag) override;

private:
    TSoundManager* mManager;
};

class TSoundManager {
public:
    // Period of the sound thread's pass.
    static const unsigned kThreadPeriodMs = 300;

    TSoundManager();
    virtual ~TSoundManager();
    static TSoundManager* GetInstance();

    // Master volume alone for -1 or a group without a factor.
    float GetVolume(int32_t group);
    // Master x group factor; the master alone for a group without a factor.
    float GetVolumeForSoundGroup(int32_t group);
    float GetMasterVolume();
    void SetVolume(float volume);
    void SetTypeVolume(int32_t group, float volume);
    void UpdateAllVolumes();

    void RegisterNewSoundInstance(std::shared_ptr<TSoundInstance> instance);
    void KillAllSounds(int32_t group);   // -1: every group
    void KillSound(std::shared_ptr<TSound> sound);
    void PauseSound(bool pause, std::shared_ptr<TSound> sound);
    // Application deactivation (true) and activation (false).
    void SystemPause(bool pause);
    bool IsSystemPaused();

    // The sound thread's pass: drops finished instances, applies volumes and
    // fades, refills streams. Tests may call it directly.
    void UpdateSoundInstances();
    // Once per frame on the main thread; every sixth call delivers the
    // queued notifications.
    void OnFrameUpdate();
    void CallOnNextUpdate(SoundDataSourceCallbackInfo const& info);
    void CallQueuedCallbacks();
    void NextSound(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> sound);

    // The manager's recursive mutex (the sound thread's lock).
    TMutex* GetMutex() { return mMutex; }
    // Number of registered (playing) instances.
    size_t GetInstanceCount();
    // True when the output device opened; false means silent instances that
    // still finish on time.
    bool HasOutput() const;

    // CPU cost of the passes (UpdateSoundInstances) so far, for diagnostics
    // and benchmarks.
    struct TPassStats {
        uint64_t passes = 0;
        uint64_t cpuMicros = 0;      // total
        uint64_t maxPassMicros = 0;  // the most expensive pass
    };
    TPassStats GetPassStats();

private:
    std::deque<SoundDataSourceCallbackInfo*> mCallbackQueue;
    TSoundManagerData* mData = nullptr;
    bool mSystemPaused = false;
    TSoundThread* mThread = nullptr;
    float mMasterVolume = 1.0f;
    std::map<int32_t, float> mGroupVolumes;
    std::set<std::shared_ptr<TSoundInstance>> mInstances;
    TMutex* mMutex = nullptr;
    int mFrameCounter = 0;
    TPassStats mPassStats;   // guarded by the mutex
};

} // namespace ZI50
