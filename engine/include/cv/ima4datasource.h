// The IMA4 data source: IMA ADPCM sound in a Core Audio file (".caf"),
// read packet by packet from the engine file while it plays and decoded to
// 16-bit PCM. Registered under "caf", tried before "ogg" for a bare name.
// Lives outside the engine namespace. Depends on cv/cafreader.h, cv/file.h.
#pragma once
#include "cv/cafreader.h"
#include "cv/sounddatasource.h"
#include "cv/thread.h"
#include <memory>
#include <vector>

namespace ZI50 {
class TFile;
}

class TIma4DataSource : public ZI50::TSoundDataSource {
public:
    TIma4DataSource();
    ~TIma4DataSource() override;
    static void Register();

    unsigned Read(void* buffer, unsigned offset, unsigned size) override;
    uint64_t GetRawLength() override;
    unsigned GetBitRate() override { return (unsigned)mRate; }
    unsigned GetChannels() override { return (unsigned)mChannels; }
    double GetSeconds() override { return mSeconds; }
    // Opens the unchanged name; the stream flag has no effect (packets are
    // always read from the file while playing).
    virtual bool InitFromFile(ZI50::str const& name, bool stream);
    // Reads the container from any byte source (kept, not owned).
    bool InitFromSource(ZI50::TCafByteSource* source);

private:
    ZI50::str mName;
    int32_t mRate = 0;
    int32_t mChannels = 0;
    double mSeconds = 0.0;
    uint32_t mPackets = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    ZI50::TFile* mFile = nullptr;
    std::unique_ptr<ZI50::TCafByteSource> mFileSource;
    ZI50::TCafReader mReader;
    ZI50::TMutex mMutex;
    // Packets of one read; per source, so sources never share it.
    std::vector<unsigned char> mBuffer;
};

class TIma4DataSourceBuilder : public ZI50::TSoundDataSourceBuilder {
public:
    std::shared_ptr<ZI50::TSoundDataSource> Create(ZI50::str const& name, bool stream) override;
};

extern TIma4DataSourceBuilder gIma4Builder;
