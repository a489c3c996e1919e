// TAnimatedTexture: the texture asset of a 2D animation: a sheet image, frames cut out of
// it (rectangle, registration point, anchors, optional 2D transform, opacity) and named
// timelines. Sprites draw it like any texture; what is drawn is its current frame. Loaded
// in the background: the animation file (".xml", ".ani", or ".anm" in the old-script mode)
// is read, the sheet loaded and one frame texture per frame made over it, registered as
// "base[i]". Depends on cv/texture.h, cv/animation.h, cv/math.h.
#pragma once
#include "cv/animation.h"
#include "cv/math.h"
#include "cv/texture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZI50 {

class TFile;
struct TDecodedPicture;

// What an animation's prepare step made ahead of its load step: the animation file read
// (or found wanting) and its sheet's pixels decoded under the names the load step will
// ask for.
struct TPreparedAnimation {
    TPreparedAnimation();
    ~TPreparedAnimation();
    bool read = false;      // the animation file was read: frames, timelines, image names
    str sheetName, sheetMask;
    std::unique_ptr<TDecodedPicture> sheet; // null when nothing was decoded ahead
};

// A named point of a frame, in the frame's own pixels.
struct TAnimationAnchor {
    str mName;
    int32_t mX = 0;
    int32_t mY = 0;
};

struct TAnimationFrame {
    // t0 of a frame without transform.
    static constexpr float kNoTransform = -10000000.0f;

    str mName;
    int32_t mX = 0, mY = 0, mW = 0, mH = 0;   // rectangle in the sheet
    int32_t mRegX = 0, mRegY = 0;             // registration point: the drawing centre
    std::vector<TAnimationAnchor> mAnchors;
    // Rows (t0, t1, 0), (t2, t3, 0), (t4, t5, 1); (t4, t5) is the translation.
    float mTransform[6] = {kNoTransform, 0, 0, 0, 0, 0};
    float mAlpha = 1.0f;

    bool HasTransform() const { return mTransform[0] != kNoTransform; }
    TMat3 TransformMatrix() const
    {
        return TMat3(mTransform[0], mTransform[1], 0, mTransform[2], mTransform[3], 0,
                     mTransform[4], mTransform[5], 1);
    }
};

class TAnimatedTextureData {
public:
    // Makes one frame texture per frame over the sheet, registered as "base[i]"; without a
    // sheet takes the textures registered under those names (RegisterTextures).
    void CreateProxyTextures();
    // Takes, for every frame, the texture registered as "base[i]" (empty when none).
    void RegisterTextures();
    // The name frame textures are registered under: base name without options.
    str FrameTextureBase() const;

    str mSequenceName;
    str mSource;
    str mName;        // base name: the asset name cut at ".xml", ".anm" or ".ani"
    str mImage;       // sheet image, possibly with options after "?"
    str mMask;        // image giving the sheet its alpha; empty for none
    str mFolder;
    str mLuaScript;   // old-style script text (old-script mode); kept, not run
    int32_t mWidestFrame = 0;
    int32_t mTallestFrame = 0;
    int32_t mCurrentFrame = 0;   // -1 = none
    int32_t mRegX = 0, mRegY = 0;
    int32_t mImageWidth = 0, mImageHeight = 0;
    std::vector<TAnimationFrame> mFrames;
    std::vector<std::shared_ptr<TTexture>> mFrameTextures;
    bool mHasAlpha = false;
    bool mNoRotate = false;
    bool mKeepSurface = false;
    std::shared_ptr<TTexture> mSheet;
    std::map<str, std::shared_ptr<TKeyFramedAnimation>> mTimelines;
};

// What an animated texture needs of the image layer. By default: surface textures find,
// load and mask sheets (a texture already registered under the image's name is taken when
// no file exists), and frames are proxy textures over the sheet. SetImageLayer replaces
// single functions (tests, special hosts).
struct TAnimImageLayer {
    // The name of an existing image file for an image name (options allowed), or "".
    std::function<str(const str& name)> find;
    // The surface texture of an image name with options (not queued with "noqueue").
    std::function<std::shared_ptr<TTexture>(const str& name)> get;
    // A surface texture whose alpha comes from the mask image.
    std::function<std::shared_ptr<TTexture>(const str& name, const str& mask)> getMerged;
    // Runs the texture's load step now on this thread, then marks it loaded so that the
    // background loader never loads it again; false when it failed.
    std::function<bool(const std::shared_ptr<TTexture>& texture)> loadNow;
    // A registered texture showing rect of backing.
    std::function<std::shared_ptr<TTexture>(const str& name, const TRect& rect,
                                            std::shared_ptr<TTexture> backing, bool rotated)>
        createProxy;
};

class TAnimatedTexture : public TTexture {
    CV_ASSET_RTTI(TAnimatedTexture, TTexture)

public:
    // The texture of an animation name; reuses the registered one. Empty when no ".xml" or
    // ".ani" file exists for the name.
    static std::shared_ptr<TAnimatedTexture> Get(const str& name, bool loadNow);
    // The resolved asset name (lower-cased base, ".xml" or ".ani", options), or "".
    static str Find(const str& name);
    static std::shared_ptr<TAnimatedTexture> InternalGet(const str& resolvedName);
    static std::shared_ptr<TAnimatedTexture> InternalNew(const str& resolvedName, bool loadNow);
    // Installs the image layer's functions (any left empty keep their fallback).
    static void SetImageLayer(const TAnimImageLayer& layer);
    // The installed image-layer functions (empty ones are not installed).
    static TAnimImageLayer GetImageLayer();
    // Whether ".anm" files and old-style scripts are read ("animreadoldscript", read once).
    static bool OldScriptMode();
    // Forgets the cached old-script setting (tests).
    static void ResetOldScriptMode();

    explicit TAnimatedTexture(const str& name);
    ~TAnimatedTexture() override;

    std::shared_ptr<TAnimatedTexture> GetRef()
    {
        return std::static_pointer_cast<TAnimatedTexture>(shared_from_this());
    }
    // Loads synchronously when not loaded yet (a failed texture is not loaded again).
    void LoadNow();
    // The timeline of that exact name; empty when none.
    std::shared_ptr<T2dAnimation> Get2dAnimation(const str& timeline);
    std::shared_ptr<TTexture> GetCurrentFrameTexture() override;
    bool IsAnimated() const override { return true; }
    // Ignores values below -1 and from the frame count up.
    void SetCurrentFrame(int frame);
    int GetCurrentFrame() const { return mData->mCurrentFrame; }
    int GetNumFrames();
    // (x, y, x + w, y + h); all 0 for an index outside the frames.
    TRect GetFrameRect(int frame);
    TPoint GetRegistrationPoint();
    TPoint GetRegistrationPoint(int frame);
    bool GetAnchorPoint(int frame, const str& anchor, int* x, int* y);
    bool GetAnchorPoint(const str& anchor, int* x, int* y);
    // The frame record; null for an index outside the frames.
    const TAnimationFrame* GetFrame(int frame);

    void DrawSprite(const TDrawSpec& spec) override;
    void DrawSprite(float x, float y, float alpha, float scale, float rotation,
                    uint32_t flags) override;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override;
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override;
    void Unlock() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    str GetName() const override { return mData->mName; }
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const str& fileName, float quality) override;
    bool IsRotated() const override;
    bool IsNoRotate() const override { return mData->mNoRotate; }
    bool GetUV(float*, bool*) override { return false; }

    // The load step (loader thread): reads the file, loads the sheet, makes frame textures.
    // What Prepare did ahead is taken, not done again.
    bool Process() override;
    // On a decoding thread ahead of Process: reads the animation file and decodes the sheet
    // the load step will load (handed to the sheet's texture there).
    bool HasPrepare() const override { return true; }
    void Prepare() override;
    // Chooses the animation file for the base name and reads it.
    bool ParseAnimation(const str& image, const str& mask);
    bool LoadTextures();
    // The timeline "main": one keyframe per frame, 50 ms each.
    void SetDefaultTimeline();

    // Readers of the three formats; each takes a file name.
    bool ParseFromXML(const str& fileName);
    bool ParseFromANI(const str& fileName);
    bool ParseFromANM(const str& fileName);

    TAnimatedTextureData* GetData() const { return mData.get(); }

private:
    // Stores a finished timeline under its name (replacing one of that name) with a link
    // back to this texture.
    void StoreTimeline(const std::shared_ptr<TKeyFramedAnimation>& timeline);
    // The texture of the current frame; empty when there is none.
    std::shared_ptr<TTexture> FrameTexture() const;
    // Lock, Clear and Save go to the sheet, else to the current frame's texture.
    std::shared_ptr<TTexture> ForwardTarget() const;
    // Reads the animation file, then takes the folder and the image and mask named in the
    // asset's options; false when no file could be read.
    bool ReadAnimation();
    // The sheet's image and mask names as LoadTextures asks for them, the folder's first
    // when their files exist; false when the sheet is another's (registered frames).
    bool SheetNames(str* name, str* mask);
    // The sheet's names in the order they are tried: in the animation's folder, then as
    // named; the masks empty for a sheet without one.
    void SheetCandidates(str names[2], str masks[2]) const;
    // Frame textures "base[i]" registered by someone else (an atlas): no sheet of our own.
    bool FramesRegistered() const;
    // LoadTextures handing the sheet's texture the pixels Prepare decoded (prepared may be
    // null).
    bool LoadTextures(TPreparedAnimation* prepared);

    std::unique_ptr<TPreparedAnimation> mPrepared; // Prepare's result until Process

    std::unique_ptr<TAnimatedTextureData> mData;
    std::shared_ptr<TTexture> mLockedTexture;
};

} // namespace ZI50
