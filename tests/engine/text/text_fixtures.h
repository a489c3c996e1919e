// Helpers for the text tests: a texture with pixels in memory (no GL), the font image the
// engine carries built in, a hand-made ".mvec" image, and PNG golden images.
#pragma once
#include "cv/texture.h"
#include "mem_texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace texttest {

// A memory texture that counts as loaded.
class TMemTexture : public memtexture::TMemTexture {
public:
    TMemTexture(uint32_t w, uint32_t h) : memtexture::TMemTexture(w, h) { mLoadState = kLoaded; }
};

// An ".mvec" image with the given glyphs: each a square outline from (x0, y0) to (x1, y1)
// in font units (y down), advance adv.
struct Box {
    uint32_t cp;
    int x0, y0, x1, y1, adv;
};
std::vector<uint8_t> MakeBoxFont(const std::vector<Box>& boxes);

// Reads or writes an 8-bit RGBA PNG (pixels 0xAARRGGBB, rows top first).
bool ReadPng(const std::string& path, uint32_t* w, uint32_t* h, std::vector<uint32_t>* px);
bool WritePng(const std::string& path, uint32_t w, uint32_t h, const std::vector<uint32_t>& px);

// Compares with a golden PNG in tests/engine/text/golden; writes the golden when it is
// missing (and answers false so the first run is noticed) or VANTREL_UPDATE_GOLDEN is set.
// Counts pixels whose channels differ by more than tolerance.
bool MatchGolden(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint32_t>& px,
                 int tolerance, int maxBadPixels, std::string* why);

} // namespace texttest
