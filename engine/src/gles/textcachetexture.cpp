// The texture behind a text cache: a blank GL ES texture with alpha whose pixels the glyph
// rasteriser writes through Lock and Unlock, drawn as a sprite. Made through
// cvCreateTextCacheTexture. Depends on cv/texture.h, cv/drawcache.h and the GL ES store.
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "gles/glestexturedata.h"

namespace ZI50 {

namespace {

class TTextCacheTexture : public TTexture {
    CV_ASSET_RTTI(TTextCacheTexture, TTexture)

public:
    TTextCacheTexture() { mLoadState = kLoaded; }

    bool Make(uint32_t width, uint32_t height)
    {
        mData.SetFlag(TTextureData::kAlpha, true);
        return mData.CreateTexture(width, height, true);
    }

    void DrawSprite(const TDrawSpec& spec) override
    {
        TRenderer* r = TRenderer::PeekInstance();
        if (!r || !r->In2d() || mLocked)
            return;
        std::shared_ptr<T2dEffect> effect = r->GetDefault2dEffect();
        // A text with no glyph (an empty label) is all transparent black: under the blend
        // modes that keep the destination for such a source it would cost a draw and a
        // texture switch for no pixel.
        if (!mInk && KeepsDestinationForZero(effect->GetBlendMode()))
            return;
        TVec2 corners[4], points[2];
        GetRenderVerts(spec, corners, points);
        TTransformedLitVert v[4];
        CreateVertsFromRect(v, corners, points, spec.mAlpha, spec.mColor);
        effect->SetTexture(GetRef());
        r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    }
    using TTexture::DrawSprite;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override
    {
        mData.CopyPixels(x, y, source, target);
    }
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override
    {
        if (mLocked)
            return false;
        mLocked = mData.Lock(pixels, pitch, mode);
        mWriting = mLocked && mode != kLockReadOnly;
        mLockPixels = mLocked ? *pixels : nullptr;
        mLockPitch = mLocked ? *pitch : 0;
        return mLocked;
    }
    void Unlock() override
    {
        if (mLocked && mWriting)
            mInk = AnyInk();
        if (mLocked)
            mData.Unlock();
        mLocked = mWriting = false;
        mLockPixels = nullptr;
    }
    bool IsLocked() const override { return mLocked; }
    uint32_t GetWidth() override { return mData.mWidth; }
    uint32_t GetHeight() override { return mData.mHeight; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return mData.IsSlow(); }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override
    {
        mData.Clear();
        mInk = false;
    }
    bool Save(const str&, float) override { return false; }
    bool GetUV(float* transform, bool* rotated) override
    {
        if (mData.mWidth == mData.mInternalWidth && mData.mHeight == mData.mInternalHeight)
            return false;
        transform[0] = 0;
        transform[1] = 0;
        transform[2] = (float)mData.mWidth / (float)mData.mInternalWidth;
        transform[3] = (float)mData.mHeight / (float)mData.mInternalHeight;
        if (rotated)
            *rotated = false;
        return true;
    }
    TTextureData* GetTextureData() const override { return const_cast<TGLESTextureData*>(&mData); }

private:
    static bool KeepsDestinationForZero(int32_t blend)
    {
        return blend == TEffect::kBlendNormal || blend == TEffect::kBlendAdditiveAlpha ||
               blend == TEffect::kBlendSubtractive || blend == TEffect::kBlendAdditive;
    }
    // Any pixel of the visible part that is not transparent black (a scan of the locked
    // copy, once per change of the text).
    bool AnyInk() const
    {
        if (!mLockPixels)
            return true;
        for (uint32_t y = 0; y < mData.mHeight; ++y) {
            const TColor32* row = mLockPixels + size_t(y) * mLockPitch;
            for (uint32_t x = 0; x < mData.mWidth; ++x)
                if (row[x].argb != 0)
                    return true;
        }
        return false;
    }

    TGLESTextureData mData;
    bool mLocked = false;
    bool mWriting = false;
    bool mInk = false;   // made cleared; set by each writing lock that leaves a pixel
    TColor32* mLockPixels = nullptr;
    uint32_t mLockPitch = 0;
};

} // namespace

std::shared_ptr<TTexture> cvCreateTextCacheTexture(uint32_t width, uint32_t height)
{
    auto t = std::make_shared<TTextCacheTexture>();
    if (!t->Make(width, height))
        return {};
    return t;
}

} // namespace ZI50
