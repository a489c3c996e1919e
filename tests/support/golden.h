// Golden images for whole-frame tests: a frame (or a PNG a run wrote) is
// compared with a PNG kept under tests/golden/, channel by channel with a
// tolerance. Setting VANTREL_UPDATE_GOLDEN=1 rewrites the golden file from
// the frame instead (then the comparison passes), so a deliberate change of
// look is one command away.
#pragma once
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
bool WritePng(const std::string& path, const TImageRGBA& image);

// Compares with tests/golden/<name>.png. A pixel differs when one channel is
// off by more than tolerance; the comparison passes while at most
// maxDifferentFraction of the pixels differ. On failure *why says how, and the
// frame is written beside the build's test output as <name>.actual.png.
bool MatchesGolden(const std::string& name, const TImageRGBA& frame, int tolerance,
                   double maxDifferentFraction, std::string* why);

} // namespace goldentest
