// A reader of the Core Audio file container (".caf") for IMA4 sound data:
// the stream description, the packet count, the estimated duration and
// packets read by index, over any byte source. Also the IMA4 ADPCM decoder of
// one 34-byte channel block. No engine dependency.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZI50 {

// Random-access bytes the reader parses (an engine file or memory).
class TCafByteSource {
public:
    virtual ~TCafByteSource() {}
    // Reads up to size bytes at position; returns the bytes read.
    virtual size_t ReadAt(uint64_t position, void* buffer, size_t size) = 0;
    virtual uint64_t GetSize() = 0;
};

class TCafMemorySource : public TCafByteSource {
public:
    TCafMemorySource(const void* data, size_t size) : mData(static_cast<const unsigned char*>(data)), mSize(size) {}
    size_t ReadAt(uint64_t position, void* buffer, size_t size) override;
    uint64_t GetSize() override { return mSize; }

private:
    const unsigned char* mData;
    size_t mSize;
};

// The stream description of a "desc" chunk (values in host order).
struct TCafStreamDescription {
    double sampleRate = 0.0;
    uint32_t formatID = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
};

class TCafReader {
public:
    static const uint32_t kFormatIMA4 = 0x696d6134;   // 'ima4'
    static const uint32_t kIma4BlockBytes = 34;       // per channel and packet
    static const uint32_t kIma4FramesPerPacket = 64;

    // Parses the header and chunks; false when the file is not a CAF file
    // with a usable IMA4 stream (mono or stereo, 34 bytes per channel and
    // packet, 64 frames per packet). The source must outlive the reader.
    bool Open(TCafByteSource* source);
    const TCafStreamDescription& GetDescription() const { return mDesc; }
    uint64_t GetPacketCount() const { return mPacketCount; }
    double GetEstimatedDuration() const { return mDuration; }
    // Reads up to count whole packets from packet start into out; returns
    // the packets read.
    uint32_t ReadPackets(uint64_t start, uint32_t count, void* out);

private:
    TCafByteSource* mSource = nullptr;
    TCafStreamDescription mDesc;
    uint64_t mDataOffset = 0;   // first packet byte
    uint64_t mDataSize = 0;     // packet bytes
    uint64_t mPacketCount = 0;
    double mDuration = 0.0;
};

// Decodes one IMA4 channel block (2 header bytes, 32 bytes of nibbles) into
// 64 samples written every stride samples of out.
void cvDecodeIma4Block(const unsigned char* block, int16_t* out, int stride);

} // namespace ZI50
