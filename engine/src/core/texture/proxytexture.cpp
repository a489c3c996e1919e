// TProxyTexture: creation and registration, the UV transform into the backing's storage,
// and drawing through the backing with a shifted source rectangle.
// Depends on cv/proxytexture.h, cv/assetmanager.h.
#include "cv/proxytexture.h"
#include "cv/renderer.h"

#include "cv/assetmanager.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ZI50 {

// Presents a rectangle of a backing texture as a texture of its own. Create fixes the rectangle,
// the UV transform and the rotation flag once, and the size queries, GetUV and the draw calls work
// from those fields. Create also registers the proxy with the asset manager under its name, which
// is how Get finds it later. A rotated proxy lies on its side in the backing, so its width comes
// from the rectangle's height and the reverse.
std::shared_ptr<TTexture> TProxyTexture::Create(const str& name, const TRect& rect,
                                                std::shared_ptr<TTexture> backing, bool rotated)
{
    if (!backing)
        return {};
    std::shared_ptr<TProxyTexture> proxy = std::make_shared<TProxyTexture>();
    std::string full = name.std_str();
    size_t q = full.find('?');
    // Only text after the first '?' counts: "a?norotate" sets the flag, "norotate.png" does not.
    proxy->mNoRotate = q != std::string::npos && full.find("norotate", q) != std::string::npos;
    proxy->mBacking = backing;
    // The transform maps the proxy's 0..1 coordinates into the backing's storage. A backing
    // without storage of its own is taken at its image size.
    int32_t sw = 0, sh = 0;
    backing->GetInternalSize(&sw, &sh);
    if (sw <= 0 || sh <= 0) {
        sw = (int32_t)backing->GetWidth();
        sh = (int32_t)backing->GetHeight();
    }
    const float fw = sw > 0 ? (float)sw : 1.0f, fh = sh > 0 ? (float)sh : 1.0f;
    proxy->mRect = rect;
    // Offset first, then scale: a rectangle from 64 to 128 in storage 256 wide gives 0.25 and
    // 0.25.
    proxy->mTransform[0] = (float)rect.left / fw;
    proxy->mTransform[1] = (float)rect.top / fh;
    proxy->mTransform[2] = (float)(rect.right - rect.left) / fw;
    proxy->mTransform[3] = (float)(rect.bottom - rect.top) / fh;
    proxy->mRotated = rotated;
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(name, proxy, true);
    proxy->mName = name;
    proxy->mLoadState = kLoaded;
    return proxy;
}

std::shared_ptr<TTexture> TProxyTexture::Get(const str& name)
{
    TAssetManager* manager = TAssetManager::GetInstance();
    return manager ? cvAssetCast<TTexture>(manager->GetAsset(name)) : std::shared_ptr<TTexture>();
}

uint32_t TProxyTexture::GetWidth()
{
    // An inverted rectangle counts as 0; cast unclamped, its negative size would become a huge
    // unsigned one.
    return (uint32_t)std::max<int32_t>(mRotated ? mRect.bottom - mRect.top : mRect.right - mRect.left, 0);
}

uint32_t TProxyTexture::GetHeight()
{
    return (uint32_t)std::max<int32_t>(mRotated ? mRect.right - mRect.left : mRect.bottom - mRect.top, 0);
}

void TProxyTexture::DrawSprite(const TDrawSpec& spec)
{
    if (!mBacking)
        return;
    TDrawSpec s = spec;
    if (s.mFlags & TDrawSpec::kUseSourceRect) {
        // The caller's rectangle is in the proxy's own coordinates. With mRect at (100, 200), left
        // 10 and top 20 become 110 and 220, or 120 and 210 when rotated, as the axes swap before
        // the shift.
        TRect& r = s.mSourceRect;
        if (mRotated) {
            std::swap(r.left, r.top);
            std::swap(r.right, r.bottom);
        }
        r.left += mRect.left;
        r.right += mRect.left;
        r.top += mRect.top;
        r.bottom += mRect.top;
    } else {
        s.mSourceRect = mRect;
    }
    s.mFlags |= TDrawSpec::kUseSourceRect;
    if (mRotated)
        s.mFlags |= TDrawSpec::kRotatedSource;
    TRenderer* renderer = mOpaque ? TRenderer::PeekInstance() : nullptr;
    if (renderer)
        renderer->SetOpaqueSource(true);
    mBacking->DrawSprite(s);
    // The flag sits on the shared renderer, so it is cleared before later draws can see it.
    if (renderer)
        renderer->SetOpaqueSource(false);
}

void TProxyTexture::GetRenderVerts(const TDrawSpec& spec, TVec2* corners, TVec2* texturePoints)
{
    if (!mRotated) {
        TTexture::GetRenderVerts(spec, corners, texturePoints);
        return;
    }
    TDrawSpec s = spec;
    s.mFlags |= TDrawSpec::kRotatedSource;
    ComputeRenderVerts(s, GetWidth(), GetHeight(), corners, texturePoints);
}

bool TProxyTexture::GetUV(float* transform, bool* rotated)
{
    std::copy(mTransform, mTransform + 4, transform);
    if (rotated)
        *rotated = mRotated;
    return true;
}

// Zero means no storage of its own, so Create falls back to the image size when a proxy backs
// another proxy.
void TProxyTexture::GetInternalSize(int32_t* width, int32_t* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

} // namespace ZI50
