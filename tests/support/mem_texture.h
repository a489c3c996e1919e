// A texture whose pixels live in memory and that draws nothing: text and
// font code can render into it and read it back without GL. Header-only, so
// fuzz targets and benchmarks use it too.
#pragma once
#include "cv/texture.h"
#include <vector>

namespace memtexture {

class TMemTexture : public ZI50::TTexture {
    CV_ASSET_RTTI(TMemTexture, ZI50::TTexture)
public:
    TMemTexture(uint32_t w, uint32_t h) : mW(w), mH(h), mPixels((size_t)w * h) {}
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
    ZI50::str GetName() const override { return ZI50::str(); }
    bool IsSlow() override { return true; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const ZI50::str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }

    uint32_t mW, mH;
    std::vector<ZI50::TColor32> mPixels;
};

} // namespace memtexture
