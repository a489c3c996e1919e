// Golden images for whole-frame tests: a frame (or a PNG a run wrote) is
// compared with a golden PNG, channel by channel with a tolerance. Setting VANTREL_UPDATE_GOLDEN=1 rewrites the golden file from
// the frame instead (then the comparison passes), so a deliberate change of
// look is one command away.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace goldentest {

struct TImageRGBA
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // rows top to bottom, 4 bytes a pixel
};

bool ReadPng(const std::string& path, TImageRGBA* image);
// An image from read-back pixels (0xAARRGGBB, rows top to bottom).
TImageRGBA FromArgb(const std::vector<uint32_t>& pixels, int width, int height);
bool WritePng(const std::string& path, const TImageRGBA& image);
// The w x h part of the image whose top left is (x, y); the box must lie inside.
TImageRGBA Crop(const TImageRGBA& image, int x, int y, int w, int h);
// How many pixels of the box x0 <= x < x1, y0 <= y < y1 (clipped to the
// image) are less than tolerance off (r, g, b) on every colour channel.
int CountColour(const TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1, int tolerance);

// Compares frame with the golden PNG at goldenPath, colour channel by colour
// channel (a frame's alpha is never seen). A pixel differs when a channel is
// off by more than tolerance; the comparison passes while at most
// maxDifferentFraction of the pixels differ. On failure *why says how, and
// the frame is written to actualPath. With VANTREL_UPDATE_GOLDEN set the
// frame becomes the golden image instead.
bool MatchesGoldenFile(const std::string& goldenPath, const TImageRGBA& frame, int tolerance,
                       double maxDifferentFraction, const std::string& actualPath, std::string* why);

// The same with tests/golden/<name>.png, the frame written beside the
// build's test output as <name>.actual.png.
bool MatchesGolden(const std::string& name, const TImageRGBA& frame, int tolerance,
                   double maxDifferentFraction, std::string* why);

} // namespace goldentest
