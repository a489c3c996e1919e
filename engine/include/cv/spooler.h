// The stream spooler of one playing sound instance: a queue of data sources
// whose PCM it copies into the streaming buffer when the output asks for more.
// Guarded by the owning instance's mutex. Depends on cv/sounddatasource.h.
#pragma once
#include "cv/sounddatasource.h"
#include <deque>
#include <memory>

namespace ZI50 {

class TSound;
class TSoundInstance;
class SoundDataSourceCallback;

class TSoundSpooler {
public:
    struct TSDSQueueEntry {
        std::shared_ptr<TSound> sound;
        std::shared_ptr<TSoundDataSource> source;
    };

    TSoundSpooler(std::shared_ptr<TSoundDataSource> source, std::shared_ptr<TSound> sound);
    virtual ~TSoundSpooler() {}

    void AddDataSource(std::shared_ptr<TSoundDataSource> source, std::shared_ptr<TSound> sound);
    void SetInstanceOwner(std::shared_ptr<TSoundInstance> owner) { mOwner = owner; }
    // Listener of end-of-source notifications (delivered on the main thread);
    // not owned, null for none.
    void SetListener(SoundDataSourceCallback* listener) { mListener = listener; }

    std::shared_ptr<TSoundDataSource> GetTopDataSource() const;
    unsigned GetNumChannels() const;
    unsigned GetBitRate() const;
    float GetLength() const;   // seconds of all queued sources
    void SetPosition(float seconds);
    uint32_t GetPosition() const { return mPosition; }

    // Fills the first size bytes of buffer (zeros after the data), reports the
    // bytes written; true while data remains. A looping source restarts from
    // its start within the same call; one that yields nothing from its start
    // ends the fill instead of restarting for ever.
    bool StreamToBuffer(int size, void* buffer, int* written, bool loop);

private:
    std::deque<TSDSQueueEntry> mQueue;
    uint32_t mPosition = 0;
    SoundDataSourceCallback* mListener = nullptr;
    std::weak_ptr<TSoundInstance> mOwner;
};

} // namespace ZI50
