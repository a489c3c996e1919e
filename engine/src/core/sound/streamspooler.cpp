// The stream spooler: copies PCM of its queued data sources into a caller's
// buffer, looping seamlessly or moving on to the next source.
// Depends on the sound manager for chained-source notifications.
#include "cv/spooler.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
#include <cstring>

namespace ZI50 {

// Copies PCM from a queue of data sources, each paired with its sound, into buffers supplied by
// the caller. StreamToBuffer reads the front source from mPosition, a byte offset; at the end it
// rewinds for a loop or pops the entry and carries on with the next, so one buffer can hold the
// end of one source and the start of another. A pop also tells the manager which sound the owning
// instance now plays and queues a notification for the listener. The format getters and
// SetPosition look at the front source alone, while GetLength adds up the whole queue.
TSoundSpooler::TSoundSpooler(std::shared_ptr<TSoundDataSource> source, std::shared_ptr<TSound> sound)
{
    // A null source still makes an entry; StreamToBuffer treats it as having length 0.
    mQueue.push_back(TSDSQueueEntry{sound, source});
}

void TSoundSpooler::AddDataSource(std::shared_ptr<TSoundDataSource> source, std::shared_ptr<TSound> sound)
{
    mQueue.push_back(TSDSQueueEntry{sound, source});
}

std::shared_ptr<TSoundDataSource> TSoundSpooler::GetTopDataSource() const
{
    return mQueue.empty() ? nullptr : mQueue.front().source;
}

unsigned TSoundSpooler::GetNumChannels() const
{
    auto source = GetTopDataSource();
    return source ? source->GetChannels() : 0;
}

unsigned TSoundSpooler::GetBitRate() const
{
    auto source = GetTopDataSource();
    return source ? source->GetBitRate() : 0;
}

float TSoundSpooler::GetLength() const
{
    float total = 0.0f;
    for (auto& entry : mQueue)
        if (entry.source)
            total += (float)entry.source->GetSeconds();
    return total;
}

void TSoundSpooler::SetPosition(float seconds)
{
    auto source = GetTopDataSource();
    if (!source)
        return;
    // Written as a negated test so that NaN also goes to the start, along with zero and negative
    // times.
    if (!(seconds > 0.0f)) {
        mPosition = 0;
        return;
    }
    // Whole frames: rate x channels x 2 bytes per second.
    uint64_t frameBytes = 2ull * (source->GetChannels() ? source->GetChannels() : 1);
    // Dropping the fraction here keeps the offset on a frame boundary: 1.5 s of 22050 Hz stereo is
    // 33075 frames, or 132300 bytes.
    uint64_t frames = (uint64_t)((double)seconds * source->GetBitRate());
    uint64_t pos = frames * frameBytes;
    uint64_t length = source->GetRawLength();
    // Past the end, the offset becomes the last whole frame boundary: a length of 1002 with 4-byte
    // frames gives 1000.
    if (pos > length)
        pos = length - length % frameBytes;
    mPosition = (uint32_t)pos;
}

// Returns false once the queue is empty, which can be in the same call that delivers the last
// bytes, so *written must be used even then. Bytes beyond *written are zero.
bool TSoundSpooler::StreamToBuffer(int size, void* buffer, int* written, bool loop)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (size < 0)
        size = 0;
    if (size > 0)
        std::memset(out, 0, (size_t)size);
    *written = 0;
    bool done = mQueue.empty();
    // Bytes produced since the front source last started from 0; a loop
    // restart with nothing produced would otherwise spin for ever.
    bool restartedEmpty = false;
    while (size != 0 && !done) {
        int remaining = size;
        std::shared_ptr<TSoundDataSource> source = mQueue.front().source;
        uint64_t rawLength = source ? source->GetRawLength() : 0;
        // Summed in 64 bits so that a large position plus the size cannot wrap.
        uint64_t end = (uint64_t)mPosition + (uint64_t)size;
        unsigned toRead;
        bool finished;
        // Equality counts as the end, so a source that finishes exactly with the buffer is rewound
        // or popped in this call. With length 1000, position 800 and size 400, 200 bytes are read
        // here and the next turn of the loop fills the other 200.
        if (rawLength <= end) {
            toRead = rawLength > mPosition ? (unsigned)(rawLength - mPosition) : 0;
            finished = true;
        } else {
            toRead = (unsigned)size;
            finished = false;
        }
        unsigned got = 0;
        if (source && toRead > 0) {
            got = source->Read(out + *written, mPosition, toRead);
            if (got > toRead)
                got = toRead;   // a source never writes more than asked
        }
        bool usedUp;
        // A short read ends the source even if its stated length promises more.
        if (got < toRead) {
            usedUp = true;
        } else {
            usedUp = finished;
        }
        if (got > 0)
            restartedEmpty = false;
        else if (restartedEmpty)
            loop = false;   // nothing at all from the start: treat as the end
        mPosition += got;
        *written += (int)got;
        size = remaining - (int)got;
        if (usedUp) {
            if (loop) {
                mPosition = 0;
                finished = false;
                // If the next turn from position 0 also yields nothing, loop is switched off for
                // the rest of the call and the entry is popped.
                restartedEmpty = true;
            } else {
                mQueue.pop_front();
                mPosition = 0;
                finished = mQueue.empty();
                std::shared_ptr<TSoundInstance> owner = mOwner.lock();
                TSoundManager* manager = TSoundManager::GetInstance();
                // Runs before the notification is queued, so the listener finds the instance
                // already on its new sound.
                if (!mQueue.empty() && owner && manager)
                    manager->NextSound(owner, mQueue.front().sound);
                if (mListener && owner && manager) {
                    SoundDataSourceCallbackInfo info;
                    info.instance = owner;
                    info.listener = mListener;
                    if (!mQueue.empty()) {
                        info.time = 0;
                    } else {
                        std::shared_ptr<TSound> sound = owner->GetSound();
                        float seconds = sound ? sound->GetSoundLength() : 0.0f;
                        // The data is used up before it has been heard, so the end is given as
                        // play time in milliseconds and the manager holds the entry until the
                        // instance's clock gets there.
                        info.time = (uint32_t)(seconds * 1000.0f);
                    }
                    manager->CallOnNextUpdate(info);
                }
            }
        }
        // If the source was not used up, the read filled the buffer, and the loop ends because
        // size is 0.
        done = finished;
    }
    return !done;
}

} // namespace ZI50
