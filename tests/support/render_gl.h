// Helpers for GL tests: a headless context with the renderer on it, a texture filled from
// pixels in memory (or blank, or a render target), a sub-texture of another texture, and
// read-back of screen pixels in engine coordinates.
#pragma once
#include "cv/math.h"
#include "cv/renderer.h"
#include "cv/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

class TGLESTextureData;

namespace rendertest {

// Makes the headless GL context current and the renderer exist, with a 1024 x 768 display
// and its draw cache allocated. False when there is no GL.
bool Ready();
// The same on the GL backend whatever the setting or VANTREL_RENDER_CPU say, for tests that
// count GL calls or read GL's own state: a renderer of another backend is made anew.
bool ReadyGL();
TRenderer* Renderer();

// Reads the display pixel at engine x, y (y down) as 0xAARRGGBB.
uint32_t ScreenPixel(int x, int y);
// The display rows top..bottom-1 as 0xAARRGGBB, row after row.
std::vector<uint32_t> ScreenRect(int left, int top, int right, int bottom);

// Channel distance of two 0xAARRGGBB colours (largest of the four).
int ColourDistance(uint32_t a, uint32_t b);

// A texture with pixels of its own in the GL ES store.
class TTestTexture : public TTexture {
    CV_ASSET_RTTI(TTestTexture, TTexture)

public:
    // width x height pixels, 0xAARRGGBB row after row (top row first).
    static std::shared_ptr<TTestTexture> FromPixels(uint32_t width, uint32_t height,
                                                    const std::vector<uint32_t>& pixels,
                                                    bool alpha = true, const char* name = "");
    // A blank texture (transparent black); renderTarget makes a drawable target.
    static std::shared_ptr<TTestTexture> Blank(uint32_t width, uint32_t height,
                                               bool renderTarget, bool alpha = true);
    static std::shared_ptr<TTestTexture> Solid(uint32_t width, uint32_t height, uint32_t argb);

    TTestTexture();
    ~TTestTexture() override;

    void DrawSprite(const TDrawSpec& spec) override;
    using TTexture::DrawSprite;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override;
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override;
    void Unlock() override;
    bool IsLocked() const override { return mLocked; }
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    str GetName() const override { return mName; }
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const str&, float) override { return false; }
    bool GetUV(float* transform, bool* rotated) override;
    TTextureData* GetTextureData() const override;

    // Reads the whole image back (0xAARRGGBB rows, top first).
    std::vector<uint32_t> ReadBack();

private:
    std::unique_ptr<TGLESTextureData> mData;
    str mName;
    bool mLocked = false;
};

// A rectangle of another texture, as an atlas frame is.
class TTestSubTexture : public TTexture {
    CV_ASSET_RTTI(TTestSubTexture, TTexture)

public:
    static std::shared_ptr<TTestSubTexture> Create(std::shared_ptr<TTexture> backing,
                                                   const TRect& rect);
    void DrawSprite(const TDrawSpec& spec) override;
    using TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const TRect*, std::shared_ptr<TTexture>) override {}
    bool Lock(TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override { return (uint32_t)mRect.Width(); }
    uint32_t GetHeight() override { return (uint32_t)mRect.Height(); }
    str GetName() const override { return str("sub"); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool GetUV(float* transform, bool* rotated) override;
    std::shared_ptr<TTexture> GetBackingTexture() override { return mBacking; }

private:
    std::shared_ptr<TTexture> mBacking;
    TRect mRect;
    float mTransform[4] = {0, 0, 1, 1};
};

// Draws texture's sprite quad with a draw spec through the renderer (as surface textures do).
void DrawTextureSprite(TTexture& texture, const TDrawSpec& spec);

// One frame: BeginDraw, the screen cleared to colour, Begin2d; EndFrame closes it.
void BeginFrame(uint32_t clearArgb = 0xFF000000u);
void EndFrame();

} // namespace rendertest
} // namespace ZI50
