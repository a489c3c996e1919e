// Helpers for the text tests: a texture with pixels in memory (no GL), the font image the
// engine carries built in, a hand-made ".mvec" image, and PNG golden images.
#pragma once
#include "cv/texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace texttest {

class TMemTexture : public ZI50::TTexture {
    CV_ASSET_RTTI(TMemTexture, ZI50::TTexture)

public:
    TMemTexture(uint32_t w, uint32_t h) : mW(w), mH(h), mPixels(size_t(w) * h) { mLoadState = kLoaded; }
    void DrawSprite(const ZI50::TDrawSpec&) override {}
    using ZI50::TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const ZI50::TRect*, std::shared_ptr<ZI50::TTexture>) override {}
    bool Lock(ZI50::TColor32** px, uint32_t* pitch, ELockModes) override
    {
        *px = mPixels.data();
        *pitch = mW;
        ++mLocks;
        return true;
    }
    void Unlock() override {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }
    ZI50::str GetName() const override { return ZI50::str(); }
    bool IsSlow() override { return true; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }

    uint32_t Alpha(int x, int y) const { return mPixels[size_t(y) * mW + x].Alpha(); }
    uint32_t Argb(int x, int y) const { return mPixels[size_t(y) * mW + x].argb; }
    // Pixels whose alpha is above zero.
    int Inked() const;

    uint32_t mW, mH;
    std::vector<ZI50::TColor32> mPixels;
    int mLocks = 0;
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
