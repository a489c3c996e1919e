// The sound asset (one sound file, found by name with options "group=N" and
// "inmemory") and its sound instances (one object per playback).
// Depends on cv/asset.h, cv/task.h (TClock) and cv/sounddatasource.h.
#pragma once
#include "cv/asset.h"
#include "cv/sounddatasource.h"
#include "cv/str.h"
#include <atomic>
#include <cstdint>
#include <memory>

namespace ZI50 {

class TClock;
class TSoundInstance;
class TSoundInstanceData;

class TSound : public TAsset {
public:
    TSound(str const& path, int group, bool inMemory);
    ~TSound() override;

    CV_ASSET_RTTI(TSound, TAsset)
    bool Process() override;

    // Finds or creates the sound for a name such as "audio/theme?group=1";
    // null for an empty name or when no file exists for it. A name without
    // extension is tried with "caf" before "ogg".
    static std::shared_ptr<TSound> Get(str const& name, bool loadNow);
    static std::shared_ptr<TSound> InternalGet(str const& name);
    static std::shared_ptr<TSound> InternalNew(str const& name, str path, int group, bool inMemory);
    // Lets the asset manager make sounds for the extensions "ogg", "caf" and
    // "spx" (through Get, not loaded at once).
    static void RegisterAssetKinds();

    // Starts a new instance at the group's volume; null when loading failed.
    std::shared_ptr<TSoundInstance> Play(bool loop, float fadeInSeconds);
    void Pause(bool pause);   // every playing instance of this sound
    void Kill();              // every playing instance, at once
    std::shared_ptr<TSound> GetRef();
    float GetSoundLength();

    int GetGroup() const { return mGroup; }
    str const& GetPath() const { return mPath; }
    bool IsInMemory() const { return mInMemory; }
    std::shared_ptr<TSoundDataSource> GetDataSource() const { return mDataSource; }

private:
    int mGroup = 0;
    str mPath;
    bool mInMemory = false;
    std::shared_ptr<TSoundDataSource> mDataSource;
};

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
public:
    TSoundInstance(std::shared_ptr<TSound> sound, bool loop);
    virtual ~TSoundInstance();

    void PostConstruct();
    void Play(float fadeInSeconds);
    void Pause(bool pause, float fadeSeconds);
    void SystemPause(bool pause);
    // 0 or less stops at once; more fades out over that time, then stops.
    void Kill(float fadeSeconds);
    void UpdateVolume(float groupVolume);
    void Stream();
    int32_t GetGroupId();
    std::shared_ptr<TSound> GetSound();
    // True once everything was played, or once the instance was stopped by a
    // kill; the next sound-thread pass then unregisters it.
    bool IsDonePlaying();

    // Milliseconds of play; stands still while the instance is paused.
    uint32_t GetTime();
    // Makes another sound the owner (a spooler moving to its next source).
    void SetOwningSound(std::shared_ptr<TSound> sound);
    bool IsPaused() const { return mPaused; }
    bool IsSystemPaused() const { return mSystemPaused; }
    bool IsKilled() const { return mKilled; }
    bool IsLooping() const { return mLoop; }
    TSoundInstanceData* GetData() { return mData; }

private:
    void StartData(float fadeInSeconds);

    std::atomic<bool> mPaused{false};
    std::atomic<bool> mSystemPaused{false};
    std::atomic<bool> mKilled{false};
    bool mLoop = false;
    int32_t mGroup = 0;
    std::shared_ptr<TClock> mPlayClock;
    std::weak_ptr<TSound> mWeakSound;
    str mName;
    std::shared_ptr<TSound> mStrongSound;
    TSoundInstanceData* mData = nullptr;
    // "warnondeadsound", read once at construction.
    bool mWarnOnDeadSound = false;
    // The data was started; false while a start waits for the end of a
    // system pause or of the owner's pause.
    std::atomic<bool> mStarted{false};
    float mPendingFadeIn = 0.0f;
};

} // namespace ZI50
