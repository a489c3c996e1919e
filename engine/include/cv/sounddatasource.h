// Sound data sources: the interface every decoder implements (16-bit signed
// little-endian PCM, channels interleaved, positions in bytes of that PCM),
// the builder interface, the factory that picks a builder by file extension,
// and the data source that holds a whole decoded sound in memory.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZI50 {

class TSoundDataSource {
public:
    virtual ~TSoundDataSource() {}
    // Writes up to size bytes of PCM starting at byte offset of the decoded
    // sound; returns the bytes written, fewer than size only at the end.
    virtual unsigned Read(void* buffer, unsigned offset, unsigned size) = 0;
    virtual uint64_t GetRawLength() = 0;   // total PCM bytes
    virtual unsigned GetBitRate() = 0;     // sample rate in Hz
    virtual unsigned GetChannels() = 0;    // 1 or 2
    virtual double GetSeconds() = 0;
};

class TSoundDataSourceBuilder {
public:
    virtual std::shared_ptr<TSoundDataSource> Create(str const& name, bool stream) = 0;
    virtual ~TSoundDataSourceBuilder() {}
};

// Extension ("ogg", "caf", without the dot) -> builder. Filled at start-up,
// read without a lock afterwards; the map order ("caf" before "ogg") is the
// order in which extensions are tried for a bare name.
class TSoundDataSourceFactory {
public:
    static void Register(str extension, TSoundDataSourceBuilder* builder);
    // The name itself when it exists, else name + "." + the first registered
    // extension that exists, else "".
    static str FindSoundFile(str const& name);
    static std::shared_ptr<TSoundDataSource> Create(str name, bool stream);

private:
    static std::map<str, TSoundDataSourceBuilder*>& BuilderMap();
};

// The whole PCM of a sound, decoded once when it is built.
class TMemDataSource : public TSoundDataSource {
public:
    // Largest sound kept decoded in memory; a longer one is refused.
    static const uint64_t kMaxBytes = 64u * 1024u * 1024u;

    explicit TMemDataSource(std::shared_ptr<TSoundDataSource> source);
    unsigned Read(void* buffer, unsigned offset, unsigned size) override;
    uint64_t GetRawLength() override { return mRawLength; }
    unsigned GetBitRate() override { return mRate; }
    unsigned GetChannels() override { return mChannels; }
    double GetSeconds() override { return mSeconds; }
    // False when the source was too long or could not be read completely.
    bool IsValid() const { return mValid; }

private:
    std::vector<unsigned char> mData;
    uint32_t mRawLength = 0;
    unsigned mChannels = 0;
    unsigned mRate = 0;
    double mSeconds = 0.0;
    bool mValid = false;
};

} // namespace ZI50
