// Reading the current frame back from GL and saving it as a PNG file
// (host option --screenshot). The GL context must be current.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ZI50 {

// Reads width x height pixels of the bound framebuffer as RGBA rows, top row
// first. False when GL reports an error.
bool ReadFramePixels(int width, int height, std::vector<uint8_t>* rgba);

// Writes RGBA rows (top first) as an 8-bit RGBA PNG. The image goes to a
// temporary file that replaces the target only when complete, so a failed
// save never destroys an older picture. False with a debug line on failure.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace ZI50
