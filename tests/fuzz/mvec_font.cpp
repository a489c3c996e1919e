// Fuzz target: loading an ".mvec" font image and rasterising every glyph it holds into a
// small texture in memory. Counts and offsets beyond the data must be refused and outlines
// must stop at the end of the data.
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "cv/texture.h"

#include <cstdint>
#include <vector>

using namespace ZI50;

namespace {
class TFuzzTexture : public TTexture {
    CV_ASSET_RTTI(TFuzzTexture, TTexture)
public:
    TFuzzTexture() : mPixels(64 * 64) {}
    void DrawSprite(const TDrawSpec&) override {}
    using TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const TRect*, std::shared_ptr<TTexture>) override {}
    bool Lock(TColor32** px, uint32_t* pitch, ELockModes) override
    {
        *px = mPixels.data();
        *pitch = 64;
        return true;
    }
    void Unlock() override {}
    uint32_t GetWidth() override { return 64; }
    uint32_t GetHeight() override { return 64; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return true; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }
    std::vector<TColor32> mPixels;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMvecFont font(data, size);
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    auto tex = std::make_shared<TFuzzTexture>();
    md->mXScale = md->mYScale = 0.5f;
    md->mStrokeWidth[0] = (size & 1) ? 1.5f : 0.0f;
    md->mItalic = (size & 2) != 0;
    md->Start(16, 40, tex);
    for (int i = 0; i < font.GetGlyphCount() && i < 64; ++i)
        md->Draw(font.GetGlyphData(i), font.GetGlyphDataSize(i), 0, 0);
    md->Stop();
    font.GetLeading(true);
    TCvMiniVecDraw::DestroyInstance();
    return 0;
}
