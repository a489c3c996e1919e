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

// Why the picture may not be written at path ("" when it may): only a
// regular file (replaced) or a new name is the program's to write. A folder,
// a FIFO, a device node, a socket or a symbolic link at that name is left as
// it is; the text names the path and what it is.
std::string ScreenshotTargetProblem(const std::string& path);

// Writes RGBA rows (top first) as an 8-bit RGBA PNG. The image goes to a
// new temporary file beside the target that replaces it only when complete,
// so a failed save never destroys an older picture; a target that is not a
// regular file or a new name is refused. False with a debug line on failure.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace ZI50
