// Golden images for whole-frame tests: a frame (or a PNG a run wrote) is
// compared with a golden PNG, channel by channel with a tolerance, and what
// the level's HUD showed in it (its texts and frames, beside the PNG as
// <name>.hud.txt) exactly: a tolerance that forgives the edges of scaled
// text also forgives a goal or a score one digit off. Setting
// VANTREL_UPDATE_GOLDEN=1 rewrites the golden files from the frame instead
// (then the comparison passes), so a deliberate change of look is one
// command away; VANTREL_UPDATE_GOLDEN=hud rewrites only those whose frame
// shows a HUD (or whose golden did), and compares the others as usual.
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
    // What the HUD showed in the frame, a "what: value" line each (see
    // gamerun::HudShown); empty when the frame shows no HUD or nobody said.
    std::string hud;
};

// The file beside a PNG that holds what its HUD showed: name.png ->
// name.hud.txt.
std::string HudPath(const std::string& pngPath);
// Reads the PNG and, when one lies beside it, what its HUD showed.
bool ReadPng(const std::string& path, TImageRGBA* image);
// An image from read-back pixels (0xAARRGGBB, rows top to bottom).
TImageRGBA FromArgb(const std::vector<uint32_t>& pixels, int width, int height);
// Writes the PNG and beside it what its HUD showed (an older such file is
// removed when the image says nothing of a HUD).
bool WritePng(const std::string& path, const TImageRGBA& image);
// The w x h part of the image whose top left is (x, y); the box must lie
// inside. The part says nothing of the HUD.
TImageRGBA Crop(const TImageRGBA& image, int x, int y, int w, int h);
// How many pixels of the box x0 <= x < x1, y0 <= y < y1 (clipped to the
// image) are less than tolerance off (r, g, b) on every colour channel.
int CountColour(const TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1, int tolerance);

// Whether VANTREL_UPDATE_GOLDEN asks for golden files to be written.
bool UpdatingGoldens();
// Whether the golden file at goldenPath is written from frame rather than
// compared with it.
bool UpdatingGolden(const std::string& goldenPath, const TImageRGBA& frame);

// Compares frame with the golden PNG at goldenPath, colour channel by colour
// channel (a frame's alpha is never seen). A pixel differs when a channel is
// off by more than tolerance; the comparison passes while at most
// maxDifferentFraction of the pixels differ and the HUD showed exactly what
// the golden's did (both nothing when neither says). On failure *why says
// how, and the frame is written to actualPath. With VANTREL_UPDATE_GOLDEN set
// the frame becomes the golden image instead.
bool MatchesGoldenFile(const std::string& goldenPath, const TImageRGBA& frame, int tolerance,
                       double maxDifferentFraction, const std::string& actualPath, std::string* why);

// The same with tests/golden/<name>.png, the frame written beside the
// build's test output as <name>.actual.png.
bool MatchesGolden(const std::string& name, const TImageRGBA& frame, int tolerance,
                   double maxDifferentFraction, std::string* why);

} // namespace goldentest
