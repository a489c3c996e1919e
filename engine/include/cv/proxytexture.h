// TProxyTexture: a texture that shows a rectangle of another texture (its backing), possibly
// stored turned by 90 degrees. Atlases register one per packed picture and animated textures
// one per frame of a sheet. A proxy owns no pixels: it draws through its backing, and when
// it is an effect's texture the renderer binds the backing and maps texture coordinates
// through GetUV. Depends on cv/texture.h.
#pragma once
#include "cv/texture.h"

#include <memory>

namespace ZI50 {

class TProxyTexture : public TTexture {
    CV_ASSET_RTTI(TProxyTexture, TTexture)

public:
    // A loaded proxy over rect of backing, registered under name, under the name without
    // its "?" options and (unless the name ends in "]") without its last extension; an
    // earlier texture under one of those names is replaced. Empty when backing is empty.
    static std::shared_ptr<TTexture> Create(const str& name, const TRect& rect,
                                            std::shared_ptr<TTexture> backing, bool rotated);
    // The texture registered under the name (any kind); empty when none.
    static std::shared_ptr<TTexture> Get(const str& name);

    TProxyTexture() = default;

    std::shared_ptr<TTexture> GetBackingTexture() override { return mBacking; }
    const TRect& GetRect() const { return mRect; }

    void DrawSprite(const TDrawSpec& spec) override;
    using TTexture::DrawSprite;
    void GetRenderVerts(const TDrawSpec& spec, TVec2* corners, TVec2* texturePoints) override;
    void CopyPixels(int32_t, int32_t, const TRect*, std::shared_ptr<TTexture>) override {}
    bool Lock(TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    str GetName() const override { return mName; }
    bool IsSlow() override { return mBacking && mBacking->IsSlow(); }
    bool IsRenderTarget() const override { return mBacking && mBacking->IsRenderTarget(); }
    bool HasAlpha() override { return !mOpaque && mBacking && mBacking->HasAlpha(); }
    // The area holds a picture without alpha (every texel opaque) although its backing
    // has an alpha channel; such sprites may be drawn without blending.
    void SetOpaque(bool opaque) { mOpaque = opaque; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool IsRotated() const override { return mRotated; }
    bool IsNoRotate() const override { return mNoRotate; }
    bool GetUV(float* transform, bool* rotated) override;
    void GetInternalSize(int32_t* width, int32_t* height) override;
    void MarkMemoryUsed() {}

private:
    std::shared_ptr<TTexture> mBacking;
    float mTransform[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // u offset, v offset, u scale, v scale
    TRect mRect;
    bool mRotated = false;
    bool mOpaque = false;
    bool mNoRotate = false;
    str mName;
};

} // namespace ZI50
