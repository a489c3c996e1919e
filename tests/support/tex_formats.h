// Fixture writers for the texture formats without a saver in the engine: JPEG 2000 (through
// OpenJPEG's encoder, lossless), PVR version 2 containers, PVRTC blocks, zlib streams and
// ZIP archives (".pvz").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace textest {

// A JPEG 2000 file (".jp2" boxes) of width x height with one plane per component (row
// after row), prec bits per sample; alphaLast marks the last component as opacity.
std::string Jp2Bytes(int width, int height, const std::vector<std::vector<int>>& planes, int prec,
                     bool alphaLast = false, bool sgnd = false);

// A PVR version 2 file: header, the level bytes, and an image-size block when imageW > 0.
std::string PvrBytes(uint32_t pixelType, uint32_t width, uint32_t height, uint32_t alphaMask,
                     const std::string& levels, uint32_t imageW = 0, uint32_t imageH = 0);

// One PVRTC block: modulation word, then the colour word built from colour B (16 bits,
// bit 15 opaque), colour A (15 bits, bit 14 opaque) and the mode flag.
std::string PvrtcBlock(uint32_t modulation, uint32_t colourB16, uint32_t colourA15, bool modeFlag);
// Opaque colours in the block's colour fields from 5-bit channels (A's blue has 4 bits).
uint32_t OpaqueB(int r5, int g5, int b5);
uint32_t OpaqueA(int r5, int g5, int b4);

// A PNG file without an alpha channel (colour type 2), every pixel argb's colour.
std::string PngRgbBytes(int width, int height, uint32_t argb);
// A zlib stream of bytes.
std::string ZlibBytes(const std::string& bytes);
// Writes a ZIP archive at a disk path with the given entries (deflated).
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace textest
