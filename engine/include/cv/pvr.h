// PowerVR texture containers (version 2 header, 52 bytes) and their zipped form ".pvz":
// reading the bytes (a ZIP archive when the file is loose on disk, a bare zlib stream
// inside a pack), checking the header against the bytes present, the "VT_PVR_SIZE" block
// that gives a smaller image size, level sizes, the alpha-mask merge into the first level,
// and conversion of a level to blue, green, red, alpha pixels (PVRTC 2 and 4 bits per pixel
// are decoded in software). Depends on cv/str.h.
#pragma once
#include "cv/str.h"

#include <cstdint>
#include <vector>

namespace ZI50 {

enum EPvrPixelType : uint32_t {
    kPvrRgba4444 = 0x10,
    kPvrRgba5551 = 0x11,
    kPvrRgba8888 = 0x12,
    kPvrRgb565 = 0x13,
    kPvrtc2 = 0x18,
    kPvrtc4 = 0x19,
};

const uint32_t kPvrHeaderSize = 52;

// The fields of a version 2 header the engine uses, checked against the file's bytes.
struct TPvrHeader {
    uint32_t height = 0, width = 0;   // of the largest level
    uint32_t pixelType = 0;           // low byte of the flags
    uint32_t dataLength = 0;          // level bytes after the header
    uint32_t alphaMask = 0;
    uint32_t imageWidth = 0, imageHeight = 0; // from the size block, else width x height

    // Parses and checks data: tag, a known pixel type, sizes within the caps, data length
    // within the bytes present. False (with a reason in *why when given) otherwise.
    bool Parse(const std::vector<uint8_t>& data, const char** why = nullptr);
    bool HasAlpha() const;
    bool IsPvrtc() const { return pixelType == kPvrtc2 || pixelType == kPvrtc4; }
};

// Bytes of one level of w x h pixels of a pixel type; 0 for a type that is not known.
uint64_t cvPvrLevelSize(uint32_t pixelType, uint32_t width, uint32_t height);

// The bytes of a PVR file: loose ".pvz" files are ZIP archives (first entry), ".pvz" entries
// of packs are zlib streams, anything else is read as it is. False with a debug line.
bool cvGetPvrDataFromFile(const str& name, std::vector<uint8_t>* data);

// Merges the red channel of a mask file (types 0x10 to 0x13, same size) into the alpha of
// the first level of data (types 0x10 to 0x12): a mask value at its maximum gives full
// alpha, any smaller value none. False when the mask is unusable.
bool cvPvrMergeMask(const TPvrHeader& header, std::vector<uint8_t>* data, const std::vector<uint8_t>& mask);

// Converts the level of width x height pixels at payload (levelBytes long) to blue, green,
// red, alpha pixels (width x height). alpha false makes every pixel opaque (formats without
// alpha). False when the level is too short or the size is not usable.
bool cvPvrLevelToBgra(uint32_t pixelType, const uint8_t* payload, uint64_t levelBytes, uint32_t width,
                      uint32_t height, bool alpha, uint8_t* bgra);

// Decodes PVRTC (2 or 4 bits per pixel) of a power-of-two width x height into blue, green,
// red, alpha pixels. blocks holds max(w / 8 or 4, 2) x max(h / 4, 2) blocks of 8 bytes.
bool cvDecodePvrtc(const uint8_t* blocks, uint64_t bytes, uint32_t width, uint32_t height, bool twoBpp,
                   uint8_t* bgra);
// The block index of block x, y in a grid of blocksX x blocksY (both powers of two).
uint32_t cvPvrtcBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);

} // namespace ZI50
