// TTexture base behaviour: the five-float sprite draw, corners and texture points of a draw
// spec, the maximum texture size, the registry lookup, and the invalid texture.
#include "cv/texture.h"

#include "core/render/rendererimpl.h"
#include "cv/assetmanager.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/surfacetexture.h"
#include "cv/texturedata.h"

#include <mutex>
#include <utility>

namespace ZI50 {

// Finds or makes textures by name, and turns a draw spec into four corner positions and two
// texture points. Get asks the asset manager first and falls back on TSurfaceTexture, which also
// does the work of Create and GetMerged. The simple DrawSprite packs its arguments into a
// TDrawSpec for the overload that takes one. The size limit and the invalid texture are obtained
// at first use and then kept.
int32_t TTexture::mMaxTextureSize = -1;
bool TTexture::mLegacyFlip = false;

int32_t TTexture::GetMaxTextureSize()
{
    // -1 means not asked yet. The query goes to the current GL context, so the first call needs
    // one; later calls return the kept answer.
    if (mMaxTextureSize == -1)
        mMaxTextureSize = TRendererImpl::QueryMaxTextureSize();
    return mMaxTextureSize;
}

std::shared_ptr<TTexture> TTexture::InternalGet(const str& name)
{
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return {};
    return cvAssetCast<TTexture>(manager->GetAsset(name));
}

std::shared_ptr<TTexture> TTexture::Get(const str& name)
{
    if (std::shared_ptr<TTexture> known = InternalGet(name))
        return known;
    return TSurfaceTexture::Get(name, false);
}

std::shared_ptr<TTexture> TTexture::Create(uint32_t width, uint32_t height, bool alpha,
                                           ETextureTypes type, const str& name)
{
    return TSurfaceTexture::Create(width, height, alpha, type, false, true, name);
}

std::shared_ptr<TTexture> TTexture::GetMerged(const str& name, str mask)
{
    return TSurfaceTexture::GetMerged(name, mask, false);
}

// Image files become textures when the asset manager is asked for them by extension.
static TAssetKindRegistrar sTextureKinds({"jpg", "png", "jp2", "pvr", "pvz"},
                                         [](const str& name) -> std::shared_ptr<TAsset> {
                                             return TTexture::Get(name);
                                         });

// Does nothing without a renderer or outside a 2D section.
void TTexture::DrawSprite(float x, float y, float alpha, float scale, float angle, uint32_t flags)
{
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer || !renderer->In2d())
        return;
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    // With this platform option on, blend mode 0 replaces whatever the spec's constructor chose.
    if (TPlatform::IsEnabled(TPlatform::kFixDrawSprite))
        spec.mBlendMode = 0;
    spec.mMatrix.Rotate(angle);
    DrawSprite(spec);
}

void TTexture::GetRenderVerts(const TDrawSpec& spec, TVec2* corners, TVec2* texturePoints)
{
    ComputeRenderVerts(spec, GetWidth(), GetHeight(), corners, texturePoints);
}

// Either pointer may be null. A texture without texture data reports 0 x 0.
void TTexture::GetInternalSize(int32_t* width, int32_t* height)
{
    uint32_t w = 0, h = 0;
    if (TTextureData* data = GetTextureData())
        data->InternalSize(&w, &h);
    if (width)
        *width = (int32_t)w;
    if (height)
        *height = (int32_t)h;
}

// Fills four corners and, if texturePoints is not null, two opposite points of the source
// rectangle. The corners start top left and go round by way of the top right, before any rotation
// or flip.
void TTexture::ComputeRenderVerts(const TDrawSpec& spec, uint32_t texWidth, uint32_t texHeight,
                                  TVec2* corners, TVec2* texturePoints)
{
    const uint32_t flags = spec.mFlags;
    TRect source(0, 0, (int32_t)texWidth, (int32_t)texHeight);
    float w = (float)texWidth, h = (float)texHeight;
    if (flags & TDrawSpec::kUseSourceRect) {
        source = spec.mSourceRect;
        w = (float)(source.right - source.left);
        h = (float)(source.bottom - source.top);
        // A rotated source lies on its side in the texture: a 20 x 50 rectangle is drawn 50 wide
        // and 20 high.
        if (flags & TDrawSpec::kRotatedSource)
            std::swap(w, h);
    }
    // Without kUseCenter the sprite is centred on its position: 64 x 32 starts at (-32, -16).
    TVec2 origin = (flags & TDrawSpec::kUseCenter) ? -spec.mCenter : TVec2(-w / 2, -h / 2);
    TVec2 c[4] = {origin, origin + TVec2(w, 0), origin + TVec2(w, h), origin + TVec2(0, h)};
    if (flags & TDrawSpec::kRotatedSource) {
        // Moves each corner on by one place, so the source's first corner lands at the drawn top
        // right, a quarter turn.
        TVec2 first = c[0];
        c[0] = c[1];
        c[1] = c[2];
        c[2] = c[3];
        c[3] = first;
    }
    // Flipping in place exchanges the corners and keeps the area covered; the other way mirrors
    // about the origin. A sprite spanning x 0 to 10 stays there in the first case and moves to -10
    // to 0 in the second.
    if ((flags & TDrawSpec::kFlipInPlace) || mLegacyFlip) {
        if (flags & TDrawSpec::kFlipVertical) {
            // Indices 0 and 2, and 1 and 3, are diagonal partners, also after the shift for a
            // rotated source, so the exchange works for both.
            std::swap(c[0].y, c[2].y);
            std::swap(c[1].y, c[3].y);
        }
        if (flags & TDrawSpec::kFlipHorizontal) {
            std::swap(c[0].x, c[2].x);
            std::swap(c[1].x, c[3].x);
        }
    } else {
        for (TVec2& p : c) {
            if (flags & TDrawSpec::kFlipVertical)
                p.y = -p.y;
            if (flags & TDrawSpec::kFlipHorizontal)
                p.x = -p.x;
        }
    }
    for (int i = 0; i < 4; ++i)
        corners[i] = c[i] * spec.mMatrix;
    if (texturePoints) {
        // A texture of size 0 divides by 1 instead. Otherwise a left edge of 16 in a width of 64
        // gives 0.25.
        float tw = texWidth ? (float)texWidth : 1.0f;
        float th = texHeight ? (float)texHeight : 1.0f;
        texturePoints[0] = TVec2((float)source.left / tw, (float)source.top / th);
        texturePoints[1] = TVec2((float)source.right / tw, (float)source.bottom / th);
    }
}

namespace {
std::mutex gNullTextureLock;
std::shared_ptr<TTexture> gNullTexture;
}

// Hands out one shared object, so it can be recognised by comparing pointers. The lock keeps two
// threads from each creating one at first use.
std::shared_ptr<TTexture> GetInvalidTexture()
{
    std::lock_guard<std::mutex> guard(gNullTextureLock);
    if (!gNullTexture)
        gNullTexture = std::make_shared<TNullTexture>();
    return gNullTexture;
}

} // namespace ZI50
