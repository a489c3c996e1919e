// TTextureAtlas: an asset filled with the names of images and animated textures that, when
// loaded on the background loader, packs all their pictures (every frame of every
// animation) into as few GPU backing textures as possible and registers one proxy texture
// per picture under the picture's name, so that later lookups draw from the shared backing.
// Pictures may be stored turned by 90 degrees. With "atlaskeepcopies" 1 a copy of each
// backing stays in main memory to rebuild it after the GL context is lost (off by default:
// contexts are not lost here). Depends on cv/asset.h, cv/rectpack.h,
// cv/texture.h, cv/thread.h.
#pragma once
#include "cv/asset.h"
#include "cv/rectpack.h"
#include "cv/texture.h"
#include "cv/thread.h"

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <vector>

namespace ZI50 {

class TAnimatedTexture;
class TAssetGroupAtlas;

// A picture to pack and where it comes from.
class TTextureImageInfo : public TImageInfo {
public:
    // Clamps a source rectangle reaching outside the source texture (with a debug line).
    void Validate();

    std::shared_ptr<TTexture> mSourceTexture;
    TRect mSourceRect;   // all zero: the whole source texture
    str mName;           // name the picture's proxy is registered under (options removed)
};

// The build state of an atlas.
class TTextureAtlasData {
public:
    struct TTextureRect {
        std::shared_ptr<TTexture> mTexture;
        TRect mRect;
        str mName;
    };
    struct TAnimationSource {
        std::shared_ptr<TAnimatedTexture> mAnimation;
        bool mKeepSurface = false;   // asked for with "keepsurface": the sheet is kept
    };

    ~TTextureAtlasData();

    bool Process();
    // True when the loader thread has been asked to exit.
    static bool Abort();
    void BuildTextures();
    // Fills one backing texture with as many of the images to place as fit; false when
    // the build must stop (abort, or a texture that cannot be made).
    bool FillBackingTexture();
    // Writes the source area of source turned 90 degrees counter-clockwise into target at p.
    static void CopyPixelsRotated(const TPoint& p, const std::shared_ptr<TTexture>& target,
                                  const TRect& sourceArea, const std::shared_ptr<TTexture>& source);

    std::deque<TTextureRect> mRectangleSources;
    std::deque<std::shared_ptr<TTexture>> mTextureSources;
    std::deque<TAnimationSource> mAnimationSources;
    std::vector<std::shared_ptr<TAnimatedTexture>> mKeptAnimations;
    std::vector<std::shared_ptr<TTexture>> mProxies;
    std::vector<TTextureImageInfo*> mImagesToPlace;   // owned
    std::list<std::pair<TTextureImageInfo*, TTextureImageInfo*>> mDuplicates; // (dup, first)
    std::vector<std::shared_ptr<TTexture>> mBackingTextures;
    std::vector<std::vector<TColor32>> mSavedPixels;   // one per backing; empty when not kept
    TMutex mLock;
    // Progress, read by the main thread while the loader builds.
    std::atomic<int32_t> mTotalSteps{0};
    std::atomic<int32_t> mStepsDone{0};
    std::atomic<bool> mStarted{false};

private:
    void Step(int32_t limitBelowTotal);
    void AddImage(TTextureImageInfo* image);
    int32_t FitPowerOfTwoStorage(std::vector<TImageInfo*>& images, int64_t width, int64_t* height,
                                 int32_t placed);
    // A backing's pixels while its pictures are put in (width x height, rows of width), and
    // the pictures whose sources had no pixels to read (copied onto the texture afterwards).
    // The source being read stays locked until another is read or Release is called.
    struct TPixelArea {
        TColor32* pixels;
        uint32_t width, height;
        std::vector<TTextureImageInfo> unread;
        std::shared_ptr<TTexture> source;
        TColor32* sourcePixels;
        uint32_t sourcePitch;
        // Locks texture for reading (unlocking the one before); false when it has no pixels.
        bool Read(const std::shared_ptr<TTexture>& texture);
        void Release();
    };
    // Copies the picture's pixels to its place on the canvas.
    void CopyImage(TTextureImageInfo* image, TPixelArea& canvas);
    // Registers the picture's proxies (and its duplicates') over its place on backing.
    void PlaceImage(TTextureImageInfo* image, const std::shared_ptr<TTexture>& backing);
    static bool CopyIntoCanvas(TPixelArea& canvas, const TPoint& p, bool rotated,
                               const TRect& area, const std::shared_ptr<TTexture>& source);
};

class TTextureAtlas : public TAsset {
    CV_ASSET_RTTI(TTextureAtlas, TAsset)

public:
    // A new atlas registered under the name ("atlas:%x" of its address when empty).
    static std::shared_ptr<TTextureAtlas> Create(str name);
    // The adapter the asset groups use to make atlases (installed at start-up).
    static std::shared_ptr<TAssetGroupAtlas> MakeGroupAtlas(const str& name);

    TTextureAtlas();
    ~TTextureAtlas() override;

    // Adds an animated texture or an image by name before the build; other names are
    // ignored. Sources load memory-only.
    void Add(str name);
    // Only the first call does anything: queues the build (now: builds before returning).
    void BuildAtlas(bool now);
    bool Process() override;
    // 0 until the build has started or while there is nothing to count; then done / total.
    virtual float AmountLoaded();
    void Release() override;
    void Restore() override;

    TTextureAtlasData* GetData() const { return mData.get(); }
    const std::vector<std::shared_ptr<TTexture>>& GetBackingTextures() const
    {
        return mData->mBackingTextures;
    }

private:
    std::unique_ptr<TTextureAtlasData> mData;
};

} // namespace ZI50
