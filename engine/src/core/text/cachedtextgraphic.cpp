// TCachedTextGraphic: renders its text once into a private texture and then draws that
// texture as one sprite while the text, style, box, clip, scale and scroll stay the same.
// A cache larger than the GL can hold is not made: such text is drawn directly.
// Depends on cv/textgraphic.h, cv/minivecdraw.h, cv/renderer.h, cv/drawspec.h.
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/minivecdraw.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/textgraphic.h"

#include <cmath>

namespace ZI50 {

// The set is created on first use and not deleted, so graphics destroyed during program exit can
// still remove themselves from it.
std::set<TCachedTextGraphic*>& TCachedTextGraphic::AllInstances()
{
    static auto* all = new std::set<TCachedTextGraphic*>;
    return *all;
}

namespace {
// Gives the smallest power of two that is at least v, starting from 2: 0 and 1 give 2, 100 gives
// 128, and 128 stays 128. The upper limit stops the shift from reaching zero, which would loop
// forever.
uint32_t PowerOfTwo(uint32_t v)
{
    uint32_t p = 2;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}
}

// Callers work with a TTextGraphic but receive the caching subclass. The object comes from new,
// and AllInstances merely lists it without owning it.
TTextGraphic* TTextGraphic::Create(const str& text, uint32_t boxWidth, uint32_t boxHeight,
                                   uint32_t flags, const str& fontName, uint32_t lineHeight,
                                   const TColor& color)
{
    return new TCachedTextGraphic(text, boxWidth, boxHeight, flags, fontName, lineHeight, color);
}

TCachedTextGraphic::TCachedTextGraphic(const str& text, uint32_t boxWidth, uint32_t boxHeight,
                                       uint32_t flags, const str& fontName, uint32_t lineHeight,
                                       const TColor& color)
    : TTextGraphic(text, boxWidth, boxHeight, flags, fontName, lineHeight, color)
{
    SetAlphaBlend();
    AllInstances().insert(this);
}

TCachedTextGraphic::~TCachedTextGraphic()
{
    // Must happen before the object is gone, or ReleaseCaches would call into a destroyed graphic.
    AllInstances().erase(this);
    mCache.reset();
}

// Compares the values RenderToCache copied with the present ones. A new field that changes the
// rendered text has to be added in both places. A stored maxY of 0xFFFFFFFF means nothing usable
// is cached. The angle is not stored, because text is cached only while unrotated.
bool TCachedTextGraphic::IsCacheValid(uint32_t maxY, float scale) const
{
    return mCache && mCacheMaxY != 0xFFFFFFFFu && mCacheLinePadding == mLinePadding &&
           mCacheScroll == mScroll && mCacheText == mText && mCacheColor == mColor &&
           mCacheFont == mFontName && mCacheLineHeight == mLineHeight &&
           mCacheFlags == mFlags && mCacheBoxWidth == mBoxWidth &&
           mCacheBoxHeight == mBoxHeight && mCacheMaxY == maxY && mCacheScale == scale &&
           std::fabs(GetAngleOfRotation()) < 0.001f;
}

// The texture is kept as long as the box fits, so a shrinking box causes no new allocation. A box
// of 300 x 50 gets a texture of 512 x 64. A false return means that the caller has to draw the
// text directly.
bool TCachedTextGraphic::RenderToCache(uint32_t maxY, float scale)
{
    if (!mCache || mCache->GetWidth() < mBoxWidth || mCache->GetHeight() < mBoxHeight) {
        const uint32_t w = PowerOfTwo(mBoxWidth), h = PowerOfTwo(mBoxHeight);
        const int32_t most = TTexture::GetMaxTextureSize();
        // A reported maximum of zero or less skips this check.
        if (most > 0 && (w > (uint32_t)most || h > (uint32_t)most)) {
            cvWriteDbg("Warning: TCachedTextGraphic needs a larger cache (%dx%d) than the "
                       "device can create; drawing without it", (int)w, (int)h);
            ReleaseCache();
            return false;
        }
        mCache = cvCreateTextCacheTexture(w, h);
        if (!mCache) {
            ReleaseCache();
            return false;
        }
    }
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    // While this flag is set, GetPixelAccess locks for writing only and clears the texture. It has
    // to be off again afterwards, or the next target texture would lose its contents.
    md->mRenderingToCache = true;
    // Drawn at the origin with full alpha: position and alpha are applied when the cache itself is
    // drawn, so moving or fading the text leaves the cache valid.
    TTextGraphic::Draw(TVec2(0, 0), maxY, scale, 1.0f, mCache);
    md->mRenderingToCache = false;
    ++mRenderCount;
    mCacheLinePadding = mLinePadding;
    mCacheScroll = mScroll;
    mCacheText = mText;
    mCacheColor = mColor;
    mCacheFont = mFontName;
    mCacheLineHeight = mLineHeight;
    mCacheFlags = mFlags;
    mCacheBoxWidth = mBoxWidth;
    mCacheBoxHeight = mBoxHeight;
    mCacheMaxY = maxY;
    mCacheScale = scale;
    return true;
}

// A valid cache serves both the screen and a target texture, but a stale one is rebuilt only when
// drawing to the screen.
void TCachedTextGraphic::Draw(const TVec2& position, uint32_t maxY, float scale, float alpha,
                              std::shared_ptr<TTexture> target)
{
    if (IsCacheValid(maxY, scale)) {
        if (target)
            RenderCacheToTexture(position, alpha, target);
        else
            RenderCacheToRT(position, alpha);
        return;
    }
    // RenderToCache stands last because it changes the cache; the cheaper conditions must hold
    // before it runs.
    if (!target && std::fabs(GetAngleOfRotation()) < 0.001f && scale >= 0 &&
        TRenderer::PeekInstance() && RenderToCache(maxY, scale)) {
        RenderCacheToRT(position, alpha);
        return;
    }
    // Rotated text, a target texture with a stale cache, or no cache possible.
    TTextGraphic::Draw(position, maxY, scale, alpha, target);
}

void TCachedTextGraphic::RenderCacheToRT(const TVec2& position, float alpha)
{
    if (mCache)
        mCache->DrawSprite(position.x, position.y, alpha, 1.0f, 0.0f, TDrawSpec::kUseCenter);
}

// EndRenderTarget is reached only after BeginRenderTarget has succeeded, which keeps the two
// paired.
void TCachedTextGraphic::RenderCacheToTexture(const TVec2& position, float alpha,
                                              std::shared_ptr<TTexture> target)
{
    TRenderer* r = TRenderer::PeekInstance();
    if (!r || !mCache || !r->BeginRenderTarget(target)) {
        cvWriteDbg("Failed to lock destination texture in TCachedTextGraphic::RenderCacheToTexture");
        return;
    }
    TDrawSpec spec(position, alpha, 1.0f, TDrawSpec::kUseCenter);
    mCache->DrawSprite(spec);
    r->EndRenderTarget();
}

// The marker makes IsCacheValid fail, so the next Draw renders the text again or draws it
// directly.
void TCachedTextGraphic::ReleaseCache()
{
    mCacheMaxY = 0xFFFFFFFFu;
    mCache.reset();
}

// Drops the textures but keeps the graphics registered and usable; each builds a new cache when it
// is next drawn to the screen.
void TCachedTextGraphic::ReleaseCaches()
{
    for (TCachedTextGraphic* g : AllInstances())
        g->ReleaseCache();
}

} // namespace ZI50
