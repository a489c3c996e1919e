// One playback of a sound: owner pause, system pause, kill with or without
// fade, and the done test the sound thread uses to unregister it. The flags
// change under the sound manager's mutex, the lock the sound thread holds.
// Depends on the platform half TSoundInstanceData and TClock.
#include "cv/sound.h"
#include "cv/dbg.h"
#include "cv/soundmanager.h"
#include "cv/task.h"
#include "core/sound/soundconfig.h"
#include "cv/soundinstancedata.h"
#include "core/sound/soundlock.h"

namespace ZI50 {

static TMutex* ManagerMutex()
{
    TSoundManager* manager = TSoundManager::GetInstance();
    return manager ? manager->GetMutex() : nullptr;
}

TSoundInstance::TSoundInstance(std::shared_ptr<TSound> sound, bool loop)
{
    mStrongSound = sound;
    mPlayClock = TClock::Create();
    mWarnOnDeadSound = cvSoundConfigEnabled("warnondeadsound");
    std::shared_ptr<TSound> spoolerSound = sound;
    if (mWarnOnDeadSound) {
        mWeakSound = sound;
        if (sound)
            mName = sound->GetPath();
        mStrongSound.reset();
        // The spooler must not keep the sound alive either, or a dropped
        // owner could never be noticed.
        spoolerSound.reset();
    }
    mData = new TSoundInstanceData(mPlayClock, sound ? sound->GetDataSource() : nullptr, spoolerSound, loop);
    mLoop = loop;
    mGroup = sound ? sound->GetGroup() : 0;
}

TSoundInstance::~TSoundInstance()
{
    delete mData;
}

void TSoundInstance::PostConstruct()
{
    mData->SetInstanceOwner(shared_from_this());
}

void TSoundInstance::StartData(float fadeInSeconds)
{
    mData->Play(true, fadeInSeconds);
    mStarted = true;
    mPlayClock->Reset();
    mPlayClock->Start();
}

void TSoundInstance::Play(float fadeInSeconds)
{
    TSoundLock lock(ManagerMutex());
    TSoundManager* manager = TSoundManager::GetInstance();
    SystemPause(manager ? manager->IsSystemPaused() : false);
    mPaused = false;
    if (!mSystemPaused) {
        StartData(fadeInSeconds);
    } else {
        // Started when the system pause ends.
        mStarted = false;
        mPendingFadeIn = fadeInSeconds;
        mPlayClock->Reset();
    }
}

void TSoundInstance::Pause(bool pause, float fadeSeconds)
{
    TSoundLock lock(ManagerMutex());
    if (mKilled) {
        if (pause)
            mData->Kill(0.0f);
        return;
    }
    if (mPaused == pause)
        return;
    mPaused = pause;
    if (mSystemPaused)
        return;
    if (!mStarted) {
        if (!pause)
            StartData(mPendingFadeIn);
        return;
    }
    mData->Pause(pause, fadeSeconds);
    if (pause)
        mPlayClock->Pause();
    else
        mPlayClock->Start();
}

void TSoundInstance::SystemPause(bool pause)
{
    TSoundLock lock(ManagerMutex());
    if (mKilled) {
        // An instance still fading out ends when the system pauses.
        if (pause)
            mData->Kill(0.0f);
        return;
    }
    if (mSystemPaused == pause)
        return;
    mSystemPaused = pause;
    if (mPaused)
        return;
    if (!mStarted) {
        if (!pause)
            StartData(mPendingFadeIn);
        return;
    }
    mData->Pause(pause, 0.0f);
    if (pause)
        mPlayClock->Pause();
    else
        mPlayClock->Start();
}

void TSoundInstance::Kill(float fadeSeconds)
{
    TSoundLock lock(ManagerMutex());
    mKilled = true;
    mData->Kill(fadeSeconds);
}

void TSoundInstance::UpdateVolume(float groupVolume)
{
    TSoundLock lock(ManagerMutex());
    mData->UpdateVolume(groupVolume);
}

void TSoundInstance::Stream()
{
    TSoundLock lock(ManagerMutex());
    if (mStarted)
        mData->Stream();
}

int32_t TSoundInstance::GetGroupId()
{
    std::shared_ptr<TSound> sound = GetSound();
    return sound ? sound->GetGroup() : mGroup;
}

std::shared_ptr<TSound> TSoundInstance::GetSound()
{
    if (std::shared_ptr<TSound> sound = mWeakSound.lock())
        return sound;
    return mStrongSound;
}

bool TSoundInstance::IsDonePlaying()
{
    TSoundLock lock(ManagerMutex());
    if ((GetGroupId() != 0 || mLoop) && mWarnOnDeadSound && mWeakSound.expired()) {
        cvWriteDbg("TSoundInstance[%p:%s]::IsDonePlaying() notices no owner - calls Kill.",
                   (void*)this, mName.get_utf8());
        Kill(0.0f);
        return true;
    }
    // Stopped by a kill (at once or at the end of its fade-out).
    if (mKilled && !mData->IsPlaying())
        return true;
    if (!mStarted)
        return false;   // waits for the end of a pause before it starts
    return mData->IsDrained();
}

uint32_t TSoundInstance::GetTime()
{
    return mPlayClock->GetTime();
}

void TSoundInstance::SetOwningSound(std::shared_ptr<TSound> sound)
{
    if (!sound)
        return;
    TSoundLock lock(ManagerMutex());
    if (mWarnOnDeadSound)
        mWeakSound = sound;
    else
        mStrongSound = sound;
}

} // namespace ZI50
