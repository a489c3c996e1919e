// OpenAL output of one sound instance: a source fed by two buffers that are
// refilled from the spooler through the process-wide 128 KiB streaming
// buffer; volume, fades, pause and stop. Every OpenAL call holds the global
// OpenAL lock; every fill holds the streaming-buffer lock inside it.
#include "cv/soundinstancedata.h"
#include "core/sound/soundlock.h"
#include "posix/openal_output.h"
#include "cv/task.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <cmath>

namespace ZI50 {

// Keeps one sound playing by passing two OpenAL buffers round in a ring: Play creates them with a
// source, StreamHelper fills and queues the free ones, UpdateBufferStates takes played ones back,
// and StopNow deletes everything. The owner has to keep calling Stream and UpdateVolume, since
// refills and the end of a fade happen only there. Without an output, Play marks the sound silent
// and its end is worked out from the clock. Locks are taken in the order mMutex, OpenAL, streaming
// buffer. Methods call each other with mMutex held, so it has to be recursive.
TMutex& cvOpenAlLock()
{
    static TMutex* lock = new TMutex();   // lives until the process ends
    return *lock;
}

static TMutex& StreamingBufferLock()
{
    static TMutex* lock = new TMutex();
    return *lock;
}

// One scratch area serves all instances. That works because alBufferData copies the bytes before
// it returns, so the area is free again once the lock is released.
static unsigned char sStreamingBuffer[TSoundInstanceData::kStreamingBufferSize];

// The fade has a clock of its own, started here, so its time counts from construction.
TSoundInstanceFade::TSoundInstanceFade(float duration, float from, float to, bool killAtEnd, bool pauseAtEnd)
    : mClock(TClock::Create()), mDuration(duration), mFrom(from), mTo(to),
      mKillAtEnd(killAtEnd), mPauseAtEnd(pauseAtEnd)
{
    mClock->Start();
}

// Blends linearly from mFrom to mTo. With a duration of 2 s, from 1 to 0, at 500 ms: t is 0.5, f
// is 0.25 and the factor is 0.75. False means the fade is over, with the factor left at mTo.
bool TSoundInstanceFade::Update(float* factor)
{
    float t = (float)mClock->GetTime() / 1000.0f;
    if (t > mDuration) {
        *factor = mTo;
        return false;
    }
    // A zero duration gets here while the clock still reads 0; taking f as 1 avoids dividing by
    // zero.
    float f = mDuration > 0.0f ? t / mDuration : 1.0f;
    *factor = f * mTo + (1.0f - f) * mFrom;
    return true;
}

TSoundInstanceData::TSoundInstanceData(std::shared_ptr<TClock> clock, std::shared_ptr<TSoundDataSource> source,
                                       std::shared_ptr<TSound> sound, bool loop)
    : mSpooler(source, sound), mLoop(loop), mClock(clock)
{
}

TSoundInstanceData::~TSoundInstanceData()
{
    TSoundLock lock(mMutex);
    StopNow();
    mFade.reset();
}

void TSoundInstanceData::SetInstanceOwner(std::shared_ptr<TSoundInstance> owner)
{
    TSoundLock lock(mMutex);
    mSpooler.SetInstanceOwner(owner);
}

void TSoundInstanceData::SetPosition(float seconds)
{
    TSoundLock lock(mMutex);
    mSpooler.SetPosition(seconds);
}

// A paused sound still counts as playing, so Play leaves it alone. Without restart, the spooler
// carries on from its present position.
void TSoundInstanceData::Play(bool restart, float fadeInSeconds)
{
    TSoundLock lock(mMutex);
    if (mPlaying)
        return;
    if (restart)
        mSpooler.SetPosition(0.0f);
    mDrained = false;
    mSilent = false;
    bool made = false;
    if (cvOpenAlOutputReady()) {
        TSoundLock al(cvOpenAlLock());
        // OpenAL holds an error until it is read, so an old one is cleared here; otherwise it
        // would look like a failure of alGenBuffers.
        alGetError();
        ALuint buffers[2] = {0, 0};
        alGenBuffers(2, buffers);
        if (alGetError() == AL_NO_ERROR) {
            mBuffers[0] = buffers[0];
            mBuffers[1] = buffers[1];
            CreateAudioSource();
            if (mSource == kNoName) {
                alDeleteBuffers(2, buffers);
                alGetError();
                mBuffers[0] = mBuffers[1] = kNoName;
            } else {
                made = true;
            }
        }
    }
    mFade.reset();
    if (fadeInSeconds > 0.0f)
        mFade.reset(new TSoundInstanceFade(fadeInSeconds, 0.0f, 1.0f, false, false));
    if (!made) {
        // No output: play silently so the instance still ends on time.
        mSilent = true;
        mPlaying = true;
        mPaused = false;
        return;
    }
    mBufferFree[0] = mBufferFree[1] = 1;
    // A negative gain makes UpdateVolume write AL_GAIN whatever the source reports. This comes
    // before alSourcePlay, so a fade-in starts quiet instead of with a burst at full volume.
    mGain = -1.0f;
    UpdateVolume(mGroupVolume);
    StreamHelper();
    {
        TSoundLock al(cvOpenAlLock());
        alSourcePlay(mSource);
        alGetError();
    }
    mPlaying = true;
    mPaused = false;
}

// Takes no lock itself; Play already holds the OpenAL one. Failure is reported by leaving mSource
// at kNoName.
void TSoundInstanceData::CreateAudioSource()
{
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        mSource = kNoName;
        return;
    }
    mSource = source;
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alGetError();
}

// The caller holds the OpenAL lock. Setting AL_BUFFER to 0 detaches the queue, as OpenAL will not
// delete buffers that a source still uses.
void TSoundInstanceData::FreeSource()
{
    if (mSource == kNoName)
        return;
    ALuint source = mSource;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alGetError();
    mSource = kNoName;
}

// Played buffers come off in the order they were queued, which need not be slot order, so the
// returned name decides which slot becomes free.
void TSoundInstanceData::UpdateBufferStates()
{
    if (mSource == kNoName)
        return;
    TSoundLock al(cvOpenAlLock());
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    alGetError();
    for (ALint i = 0; i < processed && i < 2; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            break;
        if (buffer == mBuffers[0])
            mBufferFree[0] = 1;
        else
            mBufferFree[1] = 1;
    }
}

void TSoundInstanceData::StreamHelper()
{
    if (mSource == kNoName)
        return;
    UpdateBufferStates();
    for (int i = 0; i < 2; ++i) {
        if (mBufferFree[i] != 1)
            continue;
        unsigned channels = mSpooler.GetNumChannels();
        // This value goes to alBufferData as the sampling frequency in Hz.
        unsigned rate = mSpooler.GetBitRate();
        TSoundLock al(cvOpenAlLock());
        TSoundLock buf(StreamingBufferLock());
        int written = 0;
        mSpooler.StreamToBuffer(kStreamingBufferSize, sStreamingBuffer, &written, mLoop);
        // OpenAL takes whole frames only.
        int frame = channels == 1 ? 2 : 4;
        // Example: 1002 bytes of stereo are cut by 1002 % 4 = 2 to 1000, or 250 frames.
        written -= written % frame;
        // With nothing to queue, the slot stays marked free, while the other buffer may still be
        // playing.
        if (written <= 0 || rate == 0)
            break;
        alBufferData(mBuffers[i], channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     sStreamingBuffer, written, (ALsizei)rate);
        ALuint name = mBuffers[i];
        alSourceQueueBuffers(mSource, 1, &name);
        alGetError();
        mBufferFree[i] = 0;
    }
    // The sound has run out only when both slots are free after the refill attempt.
    mDrained = mBufferFree[0] == 1 && mBufferFree[1] == 1;
}

// Returns true while there is more to play. A paused sound only gets its played buffers back and
// is not refilled, so mDrained keeps its value.
bool TSoundInstanceData::Stream(bool)
{
    TSoundLock lock(mMutex);
    if (mSilent)
        return !IsDrained();
    if (mPlaying && !mPaused)
        StreamHelper();
    else
        UpdateBufferStates();
    if (mPlaying && !mPaused && !mDrained && mSource != kNoName) {
        TSoundLock al(cvOpenAlLock());
        ALint state = 0;
        alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(mSource);   // it ran dry before the refill: resume
        alGetError();
    }
    return !mDrained;
}

// The gain is the group volume times the fade factor, for example 0.8 * 0.75 = 0.6. A finished
// fade applies its end value in this call; later calls use a factor of 1.
void TSoundInstanceData::UpdateVolume(float groupVolume)
{
    TSoundLock lock(mMutex);
    mGroupVolume = groupVolume;
    float factor = 1.0f;
    if (mFade) {
        if (!mFade->Update(&factor)) {
            // Take the finished fade out first: Kill and Pause drop any
            // running fade, and this one must be deleted exactly once.
            std::unique_ptr<TSoundInstanceFade> ended = std::move(mFade);
            if (ended->KillAtEnd())
                Kill(0.0f);
            else if (ended->PauseAtEnd())
                Pause(true, 0.0f);
        }
    }
    if (mSource == kNoName)
        return;
    float gain = groupVolume * factor;
    TSoundLock al(cvOpenAlLock());
    ALfloat current = 0.0f;
    alGetSourcef(mSource, AL_GAIN, &current);
    if (current != gain || mGain < 0.0f)
        alSourcef(mSource, AL_GAIN, gain);
    alGetError();
    mGain = gain;
}

// Any running fade is replaced, so resuming also cancels a fade that was to end in a pause. A
// faded pause only installs the fade here; UpdateVolume calls back with no fade time when it ends,
// and that call stops the source.
void TSoundInstanceData::Pause(bool pause, float fadeSeconds)
{
    TSoundLock lock(mMutex);
    mFade.reset();
    if (fadeSeconds > 0.0f) {
        if (pause)
            mFade.reset(new TSoundInstanceFade(fadeSeconds, 1.0f, 0.0f, false, true));
        else
            mFade.reset(new TSoundInstanceFade(fadeSeconds, 0.0f, 1.0f, false, false));
    }
    TSoundLock al(cvOpenAlLock());
    if (pause) {
        if (mPaused || fadeSeconds > 0.0f)
            return;
        if (mSource != kNoName)
            alSourcePause(mSource);
        alGetError();
        mPaused = true;
    } else {
        if (!mPaused)
            return;
        if (mSource != kNoName)
            alSourcePlay(mSource);
        alGetError();
        mPaused = false;
    }
}

// With a fade, the sound plays on until UpdateVolume finds the fade over and calls Kill(0).
void TSoundInstanceData::Kill(float fadeSeconds)
{
    TSoundLock lock(mMutex);
    mFade.reset();
    if (fadeSeconds > 0.0f) {
        mFade.reset(new TSoundInstanceFade(fadeSeconds, 1.0f, 0.0f, true, false));
        return;
    }
    StopNow();
}

// Callers hold mMutex. The source goes before the buffers it uses, and the kNoName checks make a
// second call harmless.
void TSoundInstanceData::StopNow()
{
    TSoundLock al(cvOpenAlLock());
    if (mSource != kNoName) {
        mBufferFree[0] = mBufferFree[1] = 1;
        FreeSource();
    }
    if (mBuffers[0] != kNoName) {
        ALuint buffers[2] = {mBuffers[0], mBuffers[1]};
        alDeleteBuffers(2, buffers);
        alGetError();
        mBuffers[0] = mBuffers[1] = kNoName;
    }
    mPlaying = false;
    mPaused = false;
    mSilent = false;
}

// A silent sound ends when mClock reaches its length, so 2.5 s means 2500 ms. It never ends while
// looping, paused or without a clock.
bool TSoundInstanceData::IsDrained()
{
    TSoundLock lock(mMutex);
    if (mSilent) {
        if (mLoop || mPaused || !mClock)
            return false;
        double lengthMs = (double)mSpooler.GetLength() * 1000.0;
        return (double)mClock->GetTime() >= lengthMs;
    }
    return mDrained;
}

bool TSoundInstanceData::IsPlaying()
{
    TSoundLock lock(mMutex);
    return mPlaying;
}

bool TSoundInstanceData::IsPaused()
{
    TSoundLock lock(mMutex);
    return mPaused;
}

bool TSoundInstanceData::HasSource()
{
    TSoundLock lock(mMutex);
    return mSource != kNoName;
}

float TSoundInstanceData::GetGain()
{
    TSoundLock lock(mMutex);
    return mGain;
}

} // namespace ZI50
