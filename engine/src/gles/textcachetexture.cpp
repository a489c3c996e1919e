// The texture behind a text cache: a place on a shared text page (textpage.h) whose pixels
// the glyph rasteriser writes through Lock and Unlock, drawn as a sprite that samples the
// page. Texts of many windows thus share one GPU texture and batch into one draw. Made
// through cvCreateTextCacheTexture. Depends on cv/texture.h, cv/drawcache.h, textpage.h.
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "gles/textpage.h"

#include <algorithm>
#include <vector>

namespace ZI50 {

namespace {

class TTextCacheTexture : public TTexture {
    CV_ASSET_RTTI(TTextCacheTexture, TTexture)

public:
    TTextCacheTexture(uint32_t width, uint32_t height) : mWidth(width), mHeight(height)
    {
        mLoadState = kLoaded;
    }
    ~TTextCacheTexture() override
    {
        if (mPage)
            mPage->GetPacker().Free(mPlace);
    }

    bool Make()
    {
        mPage = cvPlaceOnTextPage((int32_t)mWidth, (int32_t)mHeight, &mPlace);
        if (!mPage)
            return false;
        mInkRect = TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight);
        Clear();
        return true;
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
        if (KeepsDestinationForZero(effect->GetBlendMode()) && !(spec.mFlags & TDrawSpec::kRotatedSource))
            ShrinkToInk(corners, points);
        TTransformedLitVert v[4];
        CreateVertsFromRect(v, corners, points, spec.mAlpha, spec.mColor);
        effect->SetTexture(GetRef());
        r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    }
    using TTexture::DrawSprite;

    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override
    {
        TRect area = source ? *source : TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight);
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, (int32_t)mWidth);
        area.bottom = std::min(area.bottom, (int32_t)mHeight);
        if (area.IsEmpty())
            return;
        TRect onPage(area.left + mPlace.left, area.top + mPlace.top, area.right + mPlace.left,
                     area.bottom + mPlace.top);
        mPage->GetData().CopyPixels(x, y, &onPage, target);
    }

    // The cache's own pixels, mWidth wide; read modes fetch the page's copy first.
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override
    {
        if (mLocked || !pixels || !pitch)
            return false;
        mPixels.assign(size_t(mWidth) * mHeight, TColor32());
        if (mode != kLockWriteOnly) {
            TColor32* page = nullptr;
            uint32_t pagePitch = 0;
            if (!mPage->Lock(&page, &pagePitch, kLockReadOnly))
                return false;
            for (uint32_t row = 0; row < mHeight; ++row) {
                const TColor32* from = page + size_t(mPlace.top + (int32_t)row) * pagePitch + mPlace.left;
                std::copy(from, from + mWidth, mPixels.begin() + (long)(row * mWidth));
            }
            mPage->Unlock();
        }
        mLocked = true;
        mWriting = mode != kLockReadOnly;
        *pixels = mPixels.data();
        *pitch = mWidth;
        return true;
    }
    void Unlock() override
    {
        if (!mLocked)
            return;
        if (mWriting) {
            FindInk();
            mPage->Upload(mPlace.left, mPlace.top, (int32_t)mWidth, (int32_t)mHeight,
                          mPixels.data(), mWidth);
        }
        mLocked = mWriting = false;
        std::vector<TColor32>().swap(mPixels);
    }
    bool IsLocked() const override { return mLocked; }
    uint32_t GetWidth() override { return mWidth; }
    uint32_t GetHeight() override { return mHeight; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    // Clears the place and the gap column to its right, which an earlier, wider cache on
    // the page may have written.
    void Clear() override
    {
        const int32_t w = std::min((int32_t)mWidth + 1, mPage->GetPacker().GetSide() - mPlace.left);
        std::vector<TColor32> clear(size_t(w) * mHeight, TColor32());
        mPage->Upload(mPlace.left, mPlace.top, w, (int32_t)mHeight, clear.data(), (uint32_t)w);
        mInk = false;
        mInkRect = TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight);
    }
    bool Save(const str&, float) override { return false; }
    // The place on the page, in the page's storage coordinates.
    bool GetUV(float* transform, bool* rotated) override
    {
        const float w = (float)mPage->GetData().mInternalWidth;
        const float h = (float)mPage->GetData().mInternalHeight;
        transform[0] = (float)mPlace.left / w;
        transform[1] = (float)mPlace.top / h;
        transform[2] = (float)mWidth / w;
        transform[3] = (float)mHeight / h;
        if (rotated)
            *rotated = false;
        return true;
    }
    std::shared_ptr<TTexture> GetBackingTexture() override { return mPage; }

private:
    // The bounds of the pixels that are not transparent black, grown by one texel so that a
    // filtered sample that reaches into the ink stays inside.
    void FindInk()
    {
        int32_t x0 = (int32_t)mWidth, y0 = (int32_t)mHeight, x1 = -1, y1 = -1;
        for (uint32_t y = 0; y < mHeight; ++y) {
            const TColor32* row = mPixels.data() + size_t(y) * mWidth;
            for (uint32_t x = 0; x < mWidth; ++x) {
                if (row[x].argb == 0)
                    continue;
                x0 = std::min(x0, (int32_t)x), x1 = std::max(x1, (int32_t)x);
                y0 = std::min(y0, (int32_t)y), y1 = std::max(y1, (int32_t)y);
            }
        }
        mInk = x1 >= 0;
        mInkRect = mInk ? TRect(std::max(x0 - 1, 0), std::max(y0 - 1, 0),
                                std::min(x1 + 2, (int32_t)mWidth), std::min(y1 + 2, (int32_t)mHeight))
                        : TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight);
    }
    // Cuts the quad (fan corners and its two texture points) down to the part that shows
    // ink: the rest is transparent black, which these blend modes leave unseen, and a text
    // cut to its ink seldom reaches past its window, so it needs no clip of its own and
    // batches with other windows' texts.
    void ShrinkToInk(TVec2* corners, TVec2* points) const
    {
        if (mInkRect == TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight))
            return;
        const float du = points[1].x - points[0].x, dv = points[1].y - points[0].y;
        if (du == 0.0f || dv == 0.0f)
            return;
        // Fractions of the quad's width and height that hold the ink.
        float a0 = ((float)mInkRect.left / (float)mWidth - points[0].x) / du;
        float a1 = ((float)mInkRect.right / (float)mWidth - points[0].x) / du;
        float b0 = ((float)mInkRect.top / (float)mHeight - points[0].y) / dv;
        float b1 = ((float)mInkRect.bottom / (float)mHeight - points[0].y) / dv;
        if (a0 > a1)
            std::swap(a0, a1);
        if (b0 > b1)
            std::swap(b0, b1);
        a0 = std::max(a0, 0.0f), a1 = std::min(a1, 1.0f);
        b0 = std::max(b0, 0.0f), b1 = std::min(b1, 1.0f);
        const TVec2 o = corners[0], ex = corners[1] - corners[0], ey = corners[3] - corners[0];
        auto at = [&](float a, float b) { return o + ex * a + ey * b; };
        corners[0] = at(a0, b0), corners[1] = at(a1, b0), corners[2] = at(a1, b1), corners[3] = at(a0, b1);
        const TVec2 p0 = points[0];
        points[0] = TVec2(p0.x + du * a0, p0.y + dv * b0);
        points[1] = TVec2(p0.x + du * a1, p0.y + dv * b1);
    }

    static bool KeepsDestinationForZero(int32_t blend)
    {
        return blend == TEffect::kBlendNormal || blend == TEffect::kBlendAdditiveAlpha ||
               blend == TEffect::kBlendSubtractive || blend == TEffect::kBlendAdditive;
    }

    uint32_t mWidth, mHeight;
    std::shared_ptr<TTextPage> mPage;
    TRect mPlace;
    std::vector<TColor32> mPixels;   // while locked
    bool mLocked = false;
    bool mWriting = false;
    bool mInk = false;   // made cleared; set by each writing lock that leaves a pixel
    TRect mInkRect;      // where the ink is (the whole cache when unknown)
};

} // namespace

std::shared_ptr<TTexture> cvCreateTextCacheTexture(uint32_t width, uint32_t height)
{
    auto t = std::make_shared<TTextCacheTexture>(width, height);
    if (!t->Make())
        return {};
    return t;
}

} // namespace ZI50
