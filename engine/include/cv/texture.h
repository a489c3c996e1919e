// TTexture: the abstract base of every image the engine draws (an asset), the process-wide
// maximum texture size and legacy mirroring switch, and the invalid texture. Concrete
// kinds: surface textures (own pixels), proxy textures (a part of another texture) and
// animated textures. Depends on cv/asset.h, cv/math.h, cv/drawspec.h.
#pragma once
#include "cv/asset.h"
#include "cv/drawspec.h"
#include "cv/math.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class TTextureData;

class TTexture : public TAsset {
    CV_ASSET_RTTI(TTexture, TAsset)

public:
    // How Lock hands out pixels: 0 read and write, 1 read only (nothing is written back),
    // 2 write only (the current contents need not be read).
    enum ELockModes { kLockReadWrite = 0, kLockReadOnly = 1, kLockWriteOnly = 2 };
    // Kinds of blank textures.
    enum ETextureTypes {
        kNormalTexture = 0,       // plain GPU texture
        kRenderTargetTexture = 1, // can be drawn into (TRenderer::BeginRenderTarget)
        kTextTexture = 2,         // behaves as 0
        kSlowTexture = 3,         // memory-only, never uploaded
        kNoReloadTexture = 4,     // not reloaded from a file when the context is restored
        kNoReloadTexture2 = 5,    // behaves as 4
    };

    // Largest texture side the GL accepts; asked once (on a thread with a GL context).
    static int32_t GetMaxTextureSize();
    // Overrides the cached maximum (tests use it to exercise the oversized paths).
    static void SetMaxTextureSize(int32_t size) { mMaxTextureSize = size; }
    // Turns mirror-in-place on for every draw; there is no way back.
    static void SetLegacyFlip() { mLegacyFlip = true; }
    static bool GetLegacyFlip() { return mLegacyFlip; }

    // The texture registered under exactly this name; otherwise a surface texture for the
    // image file the name resolves to (extension search, loading options after "?"), queued
    // for background loading. Empty when neither exists.
    static std::shared_ptr<TTexture> Get(const str& name);
    // A blank texture of that size and kind, registered under the name (a made-up unique
    // name when it is empty), cleared, loaded; empty on failure.
    static std::shared_ptr<TTexture> Create(uint32_t width, uint32_t height, bool alpha,
                                            ETextureTypes type, const str& name = str());
    // A texture whose alpha comes from a separate mask image, registered under
    // name + "?mask=" + mask and not loaded yet; empty when either file is missing.
    static std::shared_ptr<TTexture> GetMerged(const str& name, str mask);
    // The registry's entry for exactly this name taken as a texture; empty when there is
    // none, it expired, or it is not a texture.
    static std::shared_ptr<TTexture> InternalGet(const str& name);

    // A shared pointer to this texture (it must already be owned by one).
    std::shared_ptr<TTexture> GetRef()
    {
        return std::static_pointer_cast<TTexture>(shared_from_this());
    }

    // Draws at x, y with alpha, scale, rotation (radians) and draw-spec flags; only in 2D.
    virtual void DrawSprite(float x, float y, float alpha, float scale, float angle,
                            uint32_t flags);
    virtual void DrawSprite(const TDrawSpec& spec) = 0;
    // Copies the source rectangle (whole texture when null) into target at x, y.
    virtual void CopyPixels(int32_t x, int32_t y, const TRect* source,
                            std::shared_ptr<TTexture> target) = 0;
    virtual bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const { return false; }
    // Size of the image as drawn (not of the storage behind it).
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual str GetName() const = 0;
    // Memory-only texture: never drawn.
    virtual bool IsSlow() = 0;
    virtual bool IsRenderTarget() const = 0;
    virtual bool HasAlpha() = 0;
    virtual void Clear() = 0;
    virtual bool Save(const str& fileName, float quality) = 0;
    // Four screen corners (fan order) and, when texturePoints is not null, the top-left and
    // bottom-right texture points of a draw with spec.
    virtual void GetRenderVerts(const TDrawSpec& spec, TVec2* corners, TVec2* texturePoints);
    virtual bool IsRotated() const { return false; }
    virtual bool IsNoRotate() const { return false; }
    // For a texture that is part of a larger storage: u offset, v offset, u scale, v scale
    // and the rotated flag; false when coordinates need no mapping.
    virtual bool GetUV(float* transform, bool* rotated) = 0;

    // Resolution hooks of the renderer and the texture tracker.
    // The storage of a texture that owns pixels (surface textures); null otherwise.
    virtual TTextureData* GetTextureData() const { return nullptr; }
    // The texture this one shows a part of (proxy textures); empty otherwise.
    virtual std::shared_ptr<TTexture> GetBackingTexture() { return {}; }
    // Animated textures answer true and draw with their current frame's texture.
    virtual bool IsAnimated() const { return false; }
    virtual std::shared_ptr<TTexture> GetCurrentFrameTexture() { return {}; }
    // Storage size behind the texture; 0, 0 for textures without storage of their own.
    virtual void GetInternalSize(int32_t* width, int32_t* height);

protected:
    // Corners and texture points for an image of texWidth x texHeight (the rules of the
    // draw-spec flags); shared by every kind of texture.
    static void ComputeRenderVerts(const TDrawSpec& spec, uint32_t texWidth, uint32_t texHeight,
                                   TVec2* corners, TVec2* texturePoints);

private:
    static int32_t mMaxTextureSize;
    static bool mLegacyFlip;
};

// The invalid texture: a value that differs from every real texture; draws nothing.
class TNullTexture : public TTexture {
    CV_ASSET_RTTI(TNullTexture, TTexture)

public:
    void DrawSprite(const TDrawSpec&) override {}
    using TTexture::DrawSprite;
    void CopyPixels(int32_t, int32_t, const TRect*, std::shared_ptr<TTexture>) override {}
    bool Lock(TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override { return 0; }
    uint32_t GetHeight() override { return 0; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return false; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool IsRotated() const override { return false; }
    bool IsNoRotate() const override { return true; }
    bool GetUV(float*, bool*) override { return false; }
};

// The process-wide invalid texture, created on the first call.
std::shared_ptr<TTexture> GetInvalidTexture();

} // namespace ZI50
