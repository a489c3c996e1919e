// A texture whose pixels live in memory and that draws nothing: text, font
// and widget code can render into it and read it back without GL.
// Header-only, so fuzz targets and benchmarks use it too.
#pragma once
#include "cv/texture.h"
#include <vector>

namespace memtexture {

class TMemTexture : public ZI50::TTexture {
    CV_ASSET_RTTI(TMemTexture, ZI50::TTexture)
public:
    // Every pixel starts as argb (0: transparent black).
    TMemTexture(uint32_t w, uint32_t h, uint32_t argb = 0) : mW(w), mH(h), mPixels((size_t)w * h, ZI50::TColor32(argb)) {}
    void DrawSprite(const ZI50::TDrawSpec&) override {}
    using ZI50::TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const ZI50::TRect*, std::shared_ptr<ZI50::TTexture>) override {}
    bool Lock(ZI50::TColor32** px, uint32_t* pitch, ELockModes) override
    {
        *px = mPixels.data();
        *pitch = mW;
        return true;
    }
    void Unlock() override {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }
    ZI50::str GetName() const override { return mName; }
    bool IsSlow() override { return true; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }

    uint32_t Alpha(int x, int y) const { return mPixels[(size_t)y * mW + x].Alpha(); }
    uint32_t Argb(int x, int y) const { return mPixels[(size_t)y * mW + x].argb; }
    void Set(uint32_t x, uint32_t y, uint32_t argb) { mPixels[(size_t)y * mW + x] = ZI50::TColor32(argb); }
    // Pixels whose alpha is above zero.
    int Inked() const
    {
        int n = 0;
        for (const ZI50::TColor32& p : mPixels)
            n += p.Alpha() > 0;
        return n;
    }

    uint32_t mW, mH;
    std::vector<ZI50::TColor32> mPixels;
    ZI50::str mName;   // what GetName answers
};

} // namespace memtexture
