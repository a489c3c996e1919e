// TRendererData and TRenderState: construction, and the renderer's texture resolution step.
#include "core/render/rendererdata.h"

#include "cv/dbg.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/textgraphic.h"
#include "cv/texture.h"

namespace ZI50 {

TRendererData* TRendererData::mRendererData = nullptr;

TRenderState::TRenderState() { ForceInvalid(); }

void TRenderState::ForceInvalid()
{
    mBlendMode = -1;
    mCullMode = -1;
    mAlphaReference = -1.0f;
    mDepthBias = -100.0f;
    mClipRect = TURect(-1, -1, -1, -1);
    mTexture = GetInvalidTexture();
    mLights.clear();
}

TRendererData::TRendererData() { mRendererData = this; }

TRendererData::~TRendererData()
{
    delete mDrawCache;
    mDrawCache = nullptr;
    if (mRendererData == this)
        mRendererData = nullptr;
}

std::shared_ptr<TTexture> TRendererData::SetTexture(std::shared_ptr<TTexture> texture)
{
    if (texture) {
        if (texture->mLoadState.load() == TAsset::kNotLoaded)
            texture->InternalLoadNow();
        if (texture->IsSlow())
            texture.reset();   // memory-only textures are never bound
    }
    if (texture == mLastTexture)
        return texture;
    if (mTextureSwitchLog)
        cvWriteDbg("\tTexture switch: %s", texture ? texture->GetName().c_str() : "");
    if (texture && texture->IsAnimated())
        texture = texture->GetCurrentFrameTexture();
    std::shared_ptr<TTexture> backing = texture ? texture->GetBackingTexture() : nullptr;
    if (!backing)
        backing = texture;   // a texture with pixels of its own (or none) is its own backing
    // A batch is drawn with one GPU texture: flush when it changes. Screen runs keep
    // their own texture and stay.
    if (backing != mBoundBackingTexture) {
        if (mDrawCache)
            mDrawCache->FlushBound();
        mBoundBackingTexture = backing;
    }
    mLastTexture = texture;
    return texture;
}

} // namespace ZI50
