// IMA4 ".caf" data source: our own container reader over the engine file
// layer and per-packet IMA ADPCM decoding (each channel block restarts from
// its own header, as the format defines), mono or stereo.
#include "cv/ima4datasource.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "core/sound/soundlock.h"
#include <cstring>

using namespace ZI50;

TIma4DataSourceBuilder gIma4Builder;

namespace {
// The container's bytes read through an engine file.
class TFileByteSource : public TCafByteSource {
public:
    explicit TFileByteSource(TFile* file) : mFile(file) {}
    size_t ReadAt(uint64_t position, void* buffer, size_t size) override
    {
        if (position > 0x7FFFFFFFull)
            return 0;   // engine file positions are 32-bit
        mFile->Seek((long)position, kSeekStart);
        long got = (long)mFile->Read(buffer, (unsigned)size);
        return got > 0 ? (size_t)got : 0;
    }
    uint64_t GetSize() override
    {
        long size = (long)mFile->Size();
        return size > 0 ? (uint64_t)size : 0;
    }

private:
    TFile* mFile;
};
}

TIma4DataSource::TIma4DataSource()
{
}

TIma4DataSource::~TIma4DataSource()
{
    mFileSource.reset();
    if (mFile) {
        mFile->Close();
        delete mFile;
    }
}

void TIma4DataSource::Register()
{
    TSoundDataSourceFactory::Register(str("caf"), &gIma4Builder);
}

uint64_t TIma4DataSource::GetRawLength()
{
    return (uint64_t)mPackets * mFramesPerPacket * 2u * (uint64_t)mChannels;
}

bool TIma4DataSource::InitFromSource(TCafByteSource* source)
{
    if (!mReader.Open(source))
        return false;
    const TCafStreamDescription& desc = mReader.GetDescription();
    mRate = (int32_t)desc.sampleRate;
    mChannels = (int32_t)desc.channelsPerFrame;
    mBytesPerPacket = desc.bytesPerPacket;
    mFramesPerPacket = desc.framesPerPacket;
    uint64_t packets = mReader.GetPacketCount();
    // Raw lengths are 32-bit byte offsets for the spooler.
    uint64_t maxPackets = 0xFFFFFFFFull / (2ull * mFramesPerPacket * (uint64_t)mChannels);
    mPackets = (uint32_t)(packets > maxPackets ? maxPackets : packets);
    mSeconds = mReader.GetEstimatedDuration();
    return true;
}

bool TIma4DataSource::InitFromFile(str const& name, bool)
{
    mName = name;
    if (TFile::TranslateResource(name, false).empty()) {
        cvWriteDbg("Error creating URL for audio file: %s", name.get_utf8());
        return false;
    }
    mFile = new TFile();
    if (!mFile->Open(name, kFileRead)) {
        cvWriteDbg("Error opening audio TFile : %s", name.get_utf8());
        delete mFile;
        mFile = nullptr;
        return false;
    }
    mFileSource.reset(new TFileByteSource(mFile));
    if (!InitFromSource(mFileSource.get())) {
        cvWriteDbg("Error opening .ima4 file: %s", name.get_utf8());
        return false;
    }
    return true;
}

unsigned TIma4DataSource::Read(void* buffer, unsigned offset, unsigned size)
{
    TSoundLock lock(mMutex);
    if (mPackets == 0 || mChannels < 1 || size == 0)
        return 0;
    const unsigned channels = (unsigned)mChannels;
    const unsigned outPerPacket = 2u * mFramesPerPacket * channels;
    const uint32_t first = offset / outPerPacket;
    const unsigned skip = offset % outPerPacket;
    if (first >= mPackets)
        return 0;
    // Whole packets covering the request (rounded up, never short).
    uint64_t count = ((uint64_t)size + skip + outPerPacket - 1) / outPerPacket;
    if (count > mPackets - first)
        count = mPackets - first;
    size_t bytes = (size_t)count * mBytesPerPacket;
    if (mBuffer.size() < bytes)
        mBuffer.resize(bytes);
    uint32_t got = mReader.ReadPackets(first, (uint32_t)count, mBuffer.data());

    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned written = 0;
    int16_t samples[2 * TCafReader::kIma4FramesPerPacket];
    unsigned char pcm[4 * TCafReader::kIma4FramesPerPacket];
    for (uint32_t p = 0; p < got && written < size; ++p) {
        const unsigned char* packet = mBuffer.data() + (size_t)p * mBytesPerPacket;
        // Each block starts again from its own header (predictor and step index), as the
        // format defines, rather than from where the previous packet's decoding ended: a
        // sample then reads the same whichever read it falls in (a read starting at any
        // packet, a loop's restart, another instance's position), and any encoder's files
        // decode as it wrote them, with no drift carried from packet to packet.
        for (unsigned ch = 0; ch < channels; ++ch)
            cvDecodeIma4Block(packet + ch * TCafReader::kIma4BlockBytes, samples + ch, (int)channels);
        for (unsigned i = 0; i < outPerPacket / 2; ++i) {
            pcm[2 * i] = (unsigned char)(samples[i] & 0xFF);
            pcm[2 * i + 1] = (unsigned char)((uint16_t)samples[i] >> 8);
        }
        unsigned from = p == 0 ? skip : 0;
        unsigned n = outPerPacket - from;
        if (n > size - written)
            n = size - written;   // an odd size ends with a sample's low byte
        std::memcpy(out + written, pcm + from, n);
        written += n;
    }
    return written;
}

std::shared_ptr<TSoundDataSource> TIma4DataSourceBuilder::Create(str const& name, bool stream)
{
    std::shared_ptr<TIma4DataSource> source = std::make_shared<TIma4DataSource>();
    if (!source->InitFromFile(name, stream))
        return nullptr;
    return source;
}
