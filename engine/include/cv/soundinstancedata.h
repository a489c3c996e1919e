// The platform half of one sound instance: one output source fed by a queue
// of two buffers refilled from the instance's spooler through one streaming
// buffer shared by all instances, plus volume, fades, pause and stop.
// Implemented with OpenAL in engine/src/posix/; no OpenAL type appears here.
// Public for its state queries (playing, paused, gain), which tests use.
#pragma once
#include "cv/spooler.h"
#include "cv/thread.h"
#include <cstdint>
#include <memory>

namespace ZI50 {

class TClock;
class TSound;
class TSoundInstance;

// A linear volume ramp over a duration, on its own clock.
class TSoundInstanceFade {
public:
    TSoundInstanceFade(float duration, float from, float to, bool killAtEnd, bool pauseAtEnd);
    // factor receives the current value; false once the duration has passed
    // (factor then holds the end value).
    bool Update(float* factor);
    bool KillAtEnd() const { return mKillAtEnd; }
    bool PauseAtEnd() const { return mPauseAtEnd; }

private:
    std::shared_ptr<TClock> mClock;
    float mDuration;
    float mFrom;
    float mTo;
    bool mKillAtEnd;
    bool mPauseAtEnd;
};

class TSoundInstanceData {
public:
    // Size of the streaming buffer shared by every instance.
    static const int kStreamingBufferSize = 131072;
    static const uint32_t kNoName = 0xFFFFFFFFu;

    TSoundInstanceData(std::shared_ptr<TClock> clock, std::shared_ptr<TSoundDataSource> source,
                       std::shared_ptr<TSound> sound, bool loop);
    ~TSoundInstanceData();

    void SetInstanceOwner(std::shared_ptr<TSoundInstance> owner);
    void Play(bool restart, float fadeInSeconds);
    void Pause(bool pause, float fadeSeconds);
    void Kill(float fadeSeconds);
    void UpdateVolume(float groupVolume);
    bool Stream(bool unused = false);
    void SetPosition(float seconds);

    // Everything queued has been played (or, without an output source, the
    // sound's length has passed on the play clock).
    bool IsDrained();
    bool IsPlaying();
    bool IsPaused();
    bool HasSource();
    float GetGain();   // the gain last given to the source
    TSoundSpooler& GetSpooler() { return mSpooler; }

private:
    void StreamHelper();
    void UpdateBufferStates();
    void CreateAudioSource();
    void FreeSource();
    void StopNow();

    TSoundSpooler mSpooler;
    TMutex mMutex;
    float mGroupVolume = 1.0f;
    std::unique_ptr<TSoundInstanceFade> mFade;
    bool mLoop = false;
    bool mPlaying = false;
    bool mDrained = false;
    bool mPaused = false;
    int32_t mBufferFree[2] = {1, 1};
    uint32_t mBuffers[2] = {kNoName, kNoName};
    uint32_t mSource = kNoName;
    float mGain = -1.0f;
    // Without an output source the instance plays silently: it is drained
    // once the play clock passes the sound's length (never when looping).
    bool mSilent = false;
    std::shared_ptr<TClock> mClock;
};

} // namespace ZI50
