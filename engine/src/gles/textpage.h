// Shared pages for text caches: TShelfPacker places power-of-two rectangles on shelves of
// one square page and takes them back; TTextPage is the GL ES texture of one page. Text
// caches of many windows live on one page, so their sprites share one draw.
// Depends on cv/texture.h and the GL ES texture store.
#pragma once
#include "cv/math.h"
#include "cv/texture.h"
#include "glestexturedata.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

// Rectangles on shelves: each shelf is as high as its tallest place (places of one height
// share shelves), places keep one empty column and row to their neighbours so that filtered
// sampling at a cache's edge never reaches another cache. First fit; freed places merge
// with free neighbours and a free last shelf is given back.
class TShelfPacker {
public:
    explicit TShelfPacker(int32_t side) : mSide(side) {}
    // A place of width x height; false when the page has no room for it.
    bool Alloc(int32_t width, int32_t height, TRect* place);
    void Free(const TRect& place);
    bool IsEmpty() const { return mUsed == 0; }
    int32_t GetSide() const { return mSide; }

private:
    struct TSpan {
        int32_t x, width;
        bool used;
    };
    struct TShelf {
        int32_t y, height;
        std::vector<TSpan> spans;   // left to right, covering the page's width
    };
    bool AllocOnShelf(TShelf& shelf, int32_t width, TRect* place);

    int32_t mSide;
    int32_t mNextY = 0;
    int32_t mUsed = 0;
    std::vector<TShelf> mShelves;
};

// One page: a cleared GL ES texture with alpha, side x side, and its packer.
class TTextPage : public TTexture {
    CV_ASSET_RTTI(TTextPage, TTexture)

public:
    explicit TTextPage(int32_t side) : mPacker(side) { mLoadState = kLoaded; }
    bool Make();
    TShelfPacker& GetPacker() { return mPacker; }
    TGLESTextureData& GetData() { return mData; }
    // Sends width x height pixels (rows pitch pixels apart) to the page at x, y. Whatever
    // is waiting to be drawn from the page is drawn first, with the pixels it was given.
    void Upload(int32_t x, int32_t y, int32_t width, int32_t height, const TColor32* pixels,
                uint32_t pitch);

    void DrawSprite(const TDrawSpec&) override {}
    using TTexture::DrawSprite;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override
    {
        mData.CopyPixels(x, y, source, target);
    }
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override
    {
        return mData.Lock(pixels, pitch, mode);
    }
    void Unlock() override { mData.Unlock(); }
    uint32_t GetWidth() override { return mData.mWidth; }
    uint32_t GetHeight() override { return mData.mHeight; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return mData.IsSlow(); }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override { mData.Clear(); }
    bool Save(const str&, float) override { return false; }
    bool GetUV(float*, bool*) override { return false; }
    TTextureData* GetTextureData() const override
    {
        return const_cast<TGLESTextureData*>(&mData);
    }

private:
    TGLESTextureData mData;
    TShelfPacker mPacker;
};

// A place of width x height on a shared page (a page of its own when it is larger than a
// shared page); the page is made when none has room. Empty page pointer when no texture
// could be made.
std::shared_ptr<TTextPage> cvPlaceOnTextPage(int32_t width, int32_t height, TRect* place);

} // namespace ZI50
