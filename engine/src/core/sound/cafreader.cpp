// Core Audio file container reader and the IMA4 ADPCM block decoder.
// Every size read from the file is checked against the file size, so a
// damaged or hostile file is refused instead of read out of bounds.
#include "cv/cafreader.h"
#include <cmath>
#include <cstring>

namespace ZI50 {

// Parses a CAF container to find its packets, and expands 34-byte IMA4 blocks into 64 signed
// 16-bit samples each. Open walks the chunks once and stores the format, data offset and packet
// count; ReadPackets relies on these and returns packets still compressed. The caller then passes
// each channel's block to cvDecodeIma4Block, which keeps no state between calls. The byte source
// given to Open is used again by ReadPackets, so it has to stay alive as long as packets are read.
static const int step_table[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The sign bit of a nibble does not affect the step, so both halves are equal: magnitudes 0 to 3
// move one step down, 4 to 7 move 2 to 8 steps up.
static const int index_table[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

size_t TCafMemorySource::ReadAt(uint64_t position, void* buffer, size_t size)
{
    // Tested first so that the subtraction below cannot wrap. A request running past the end is
    // shortened, and callers notice by comparing the returned count.
    if (position >= mSize)
        return 0;
    size_t left = mSize - (size_t)position;
    if (size > left)
        size = left;
    std::memcpy(buffer, mData + position, size);
    return size;
}

static uint32_t Be32(const unsigned char* p)
{
    // The casts come before the shifts because a byte promotes to signed int, where 0x80 or more
    // shifted by 24 would not fit.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

static uint64_t Be64(const unsigned char* p)
{
    return ((uint64_t)Be32(p) << 32) | Be32(p + 4);
}

bool TCafReader::Open(TCafByteSource* source)
{
    mSource = source;
    mDesc = TCafStreamDescription();
    mDataOffset = mDataSize = mPacketCount = 0;
    mDuration = 0.0;
    if (!source)
        return false;
    const uint64_t fileSize = source->GetSize();
    unsigned char header[8];
    if (source->ReadAt(0, header, 8) != 8 || std::memcmp(header, "caff", 4) != 0)
        return false;
    if (((header[4] << 8) | header[5]) != 1)
        return false;   // only version 1 exists

    bool haveDesc = false, haveData = false;
    int64_t validFrames = -1;
    uint64_t position = 8;
    // A chunk header is a 4-byte type and an 8-byte size. Fewer than 12 bytes left at the end are
    // ignored.
    while (position + 12 <= fileSize) {
        unsigned char chunk[12];
        if (source->ReadAt(position, chunk, 12) != 12)
            return false;
        uint64_t size = Be64(chunk + 4);
        uint64_t body = position + 12;
        bool toEnd = size == 0xFFFFFFFFFFFFFFFFull;
        if (toEnd)
            size = fileSize - body;   // only the data chunk may run to the end
        // Compared by subtraction because body + size could wrap for a huge 64-bit size; the loop
        // condition guarantees body <= fileSize.
        if (size > fileSize - body)
            return false;
        if (std::memcmp(chunk, "desc", 4) == 0) {
            unsigned char d[32];
            if (size < 32 || source->ReadAt(body, d, 32) != 32)
                return false;
            uint64_t rateBits = Be64(d);
            std::memcpy(&mDesc.sampleRate, &rateBits, 8);
            mDesc.formatID = Be32(d + 8);
            mDesc.formatFlags = Be32(d + 12);
            mDesc.bytesPerPacket = Be32(d + 16);
            mDesc.framesPerPacket = Be32(d + 20);
            mDesc.channelsPerFrame = Be32(d + 24);
            mDesc.bitsPerChannel = Be32(d + 28);
            haveDesc = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (size < 4)
                return false;
            mDataOffset = body + 4;   // after the edit count
            mDataSize = size - 4;
            haveData = true;
        } else if (std::memcmp(chunk, "pakt", 4) == 0 && size >= 24) {
            unsigned char p[24];
            // The valid frame count follows the 8-byte packet count. If it cannot be read,
            // validFrames stays -1 and the duration comes from the packets alone.
            if (source->ReadAt(body, p, 24) == 24)
                validFrames = (int64_t)Be64(p + 8);
        } else if (toEnd) {
            return false;
        }
        if (toEnd)
            break;
        position = body + size;
    }
    if (!haveDesc || !haveData)
        return false;
    const TCafStreamDescription& d = mDesc;
    // Matching the packet size exactly also rules out zero, which the divisions here and in
    // ReadPackets depend on.
    if (d.formatID != kFormatIMA4 || d.channelsPerFrame < 1 || d.channelsPerFrame > 2 ||
        d.framesPerPacket != kIma4FramesPerPacket || d.bytesPerPacket != kIma4BlockBytes * d.channelsPerFrame)
        return false;
    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    if (!(d.sampleRate >= 1000.0 && d.sampleRate <= 192000.0))
        return false;
    mPacketCount = mDataSize / d.bytesPerPacket;
    uint64_t frames = mPacketCount * d.framesPerPacket;
    // Padding frames shorten only the duration, not the packet count: 10 packets of 64 frames with
    // 600 valid ones at 1000 Hz last 0.6 s, not 0.64 s.
    if (validFrames >= 0 && (uint64_t)validFrames < frames)
        frames = (uint64_t)validFrames;
    mDuration = (double)frames / d.sampleRate;
    return true;
}

uint32_t TCafReader::ReadPackets(uint64_t start, uint32_t count, void* out)
{
    if (!mSource || start >= mPacketCount || count == 0)
        return 0;
    if (count > mPacketCount - start)
        count = (uint32_t)(mPacketCount - start);
    size_t bytes = (size_t)count * mDesc.bytesPerPacket;
    size_t got = mSource->ReadAt(mDataOffset + start * mDesc.bytesPerPacket, out, bytes);
    // Rounds down, so a packet cut off by a short read is not reported.
    return (uint32_t)(got / mDesc.bytesPerPacket);
}

static inline int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void cvDecodeIma4Block(const unsigned char* block, int16_t* out, int stride)
{
    int header = (block[0] << 8) | block[1];
    // The top 9 bits hold the starting predictor and the low 7 the step index: 0x1234 gives 4608
    // and 52. Seven bits reach 127, hence the clamp to the table's last entry, 88.
    int predictor = (int16_t)(header & 0xFF80);
    int index = Clamp(header & 0x7F, 0, 88);
    int step = step_table[index];
    int n = 0;
    for (int i = 2; i < 34; ++i) {
        for (int half = 0; half < 2; ++half) {
            int nibble = half == 0 ? (block[i] & 0x0F) : (block[i] >> 4);
            index = Clamp(index + index_table[nibble], 0, 88);
            // Uses the step from before this nibble; the new index takes effect only when step is
            // reloaded below. From index 0 (step 7), nibble 7 adds 0 + 7 + 3 + 1 = 11, and the
            // next nibble uses index 8, step 16.
            int diff = step >> 3;
            if (nibble & 4)
                diff += step;
            if (nibble & 2)
                diff += step >> 1;
            if (nibble & 1)
                diff += step >> 2;
            if (nibble & 8)
                predictor -= diff;
            else
                predictor += diff;
            predictor = Clamp(predictor, -32768, 32767);
            step = step_table[index];
            // The stride interleaves channels: in stereo each channel writes every second slot,
            // the right one starting at out + 1.
            out[n * stride] = (int16_t)predictor;
            ++n;
        }
    }
}

} // namespace ZI50
