// The Ogg Vorbis data source: decodes through vorbisfile straight from an
// engine file while the sound plays, or from a copy of the compressed file in
// memory. Its builder turns short in-memory sounds into decoded PCM.
// Depends on cv/sounddatasource.h and cv/file.h; libvorbisfile underneath.
#pragma once
#include "cv/sounddatasource.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

class TFile;

// The memory image of a compressed file, read by vorbisfile's callbacks.
class TOggMem {
public:
    explicit TOggMem(TFile* file);   // reads the whole file, then closes it
    TOggMem(const void* data, size_t size);
    static size_t ogg_mem_read(void* ptr, size_t size, size_t count, void* mem);
    static int ogg_mem_seek(void* mem, int64_t offset, int whence);
    static int ogg_mem_close(void* mem);
    static long ogg_mem_tell(void* mem);

    std::vector<unsigned char> data;
    long size = 0;
    long position = 0;
};

class TOggDataSource : public TSoundDataSource {
public:
    TOggDataSource();
    ~TOggDataSource() override;
    static void Register();

    unsigned Read(void* buffer, unsigned offset, unsigned size) override;
    uint64_t GetRawLength() override { return mRawLength; }
    unsigned GetBitRate() override { return mRate; }
    unsigned GetChannels() override { return mChannels; }
    double GetSeconds() override { return mSeconds; }
    // Opens name (or name + ".ogg"); stream false copies the compressed file
    // into memory first.
    virtual bool InitFromFile(str const& name, bool stream);
    // Decodes from a copy of the given compressed bytes.
    bool InitFromMemory(const void* data, size_t size);
    uint32_t GetPosition() const { return mPosition; }

private:
    bool OpenDecoder(void* dataSource, bool memory);

    unsigned mRate = 0;
    unsigned mChannels = 0;
    double mSeconds = 0.0;
    uint64_t mRawLength = 0;
    void* mVorbisFile = nullptr;   // OggVorbis_File*
    uint32_t mPosition = 0;
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder {
public:
    // In-memory sounds shorter than this are decoded completely at load.
    static constexpr double kDecodeInMemorySeconds = 2.0;
    std::shared_ptr<TSoundDataSource> Create(str const& name, bool stream) override;
};

extern TOggDataSourceBuilder gOggBuilder;

} // namespace ZI50
