// TRendererData: all state of the renderer front end (flags, stacks, statistics rings, the
// current and default effects, the bound textures, the lock, the draw cache, a scratch list) and its texture
// resolution step; TRenderState, the fixed-function record whose scene lights and ambient
// colour 3D effects read. Internal to the renderer; depends on cv/renderer.h, cv/thread.h.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "cv/renderer.h"
#include "cv/thread.h"
#include "cv/vertexset.h"

#include <memory>
#include <vector>

namespace ZI50 {

class T2dEffect;
class TDrawCache;
class TEffect;
class TTextGraphic;
class TTexture;

class TRenderState {
public:
    TRenderState();
    // Marks every cached value unknown (the texture becomes the invalid texture).
    void ForceInvalid();

    std::vector<TLight> mLights;
    TColor mAmbientColor;
    TMaterial mMaterial;
    int32_t mBlendMode = -1;
    int32_t mCullMode = -1;
    float mAlphaReference = -1.0f;
    float mDepthBias = -100.0f;
    TURect mClipRect;
    std::shared_ptr<TTexture> mTexture;
};

class TRendererData {
public:
    static const int kRingSize = 60;

    TRendererData();
    ~TRendererData();

    // The renderer's texture step: loads a texture that is not loaded yet, replaces slow
    // textures by none and animated textures by their current frame, and flushes the batch
    // when the GPU texture behind the draw changes. Returns the texture to draw with.
    std::shared_ptr<TTexture> SetTexture(std::shared_ptr<TTexture> texture);

    static TRendererData* mRendererData;

    int32_t mThrashRing[kRingSize] = {};
    int32_t mRingIndex = 0;
    float mFramesPerSecond = 0.0f;
    float mAverageThrash = 0.0f;
    uint32_t mMaxThrash = 0;
    uint32_t mLastFrameTime = 0;
    uint32_t mFrameTimeRing[kRingSize] = {};
    bool mOverlayOn = false;   // follows the "fps" option
    std::unique_ptr<TTextGraphic> mOverlayText;   // made at the overlay's first frame
    std::shared_ptr<TTexture> mLastTexture;
    std::shared_ptr<TTexture> mBoundBackingTexture;
    std::shared_ptr<TTexture> mCaptureTexture;
    std::vector<TURect> mClipStack;
    std::vector<TRect> mViewportStack;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mIn2d = false;
    bool mIn3d = false;
    bool mInDraw = false;
    bool mInRenderTarget = false;
    bool mFpsOption = false;
    bool mTextureSwitchLog = false;
    bool mViewIsDefault = true;
    bool mWorldIsDefault = true;
    bool mProjectionIsDefault = false;
    bool mBackend2dReady = false;
    bool mScreenBatching = true;
    bool mKeptFrames = true;   // a display that keeps its picture is redrawn where it changed
    bool mOpaqueSource = false;    // the next draw samples only opaque texels (SetOpaqueSource)   // 2D sprites gathered across viewports ("renderfastpaths")
    TRenderState mRenderState;
    TDrawCache* mDrawCache = nullptr;
    std::vector<TTransformedLitVert> mScreenList;   // an indexed 2D set as a plain list
    TMutex mLock;
    std::shared_ptr<TEffect> mCurrentEffect;
    std::shared_ptr<T2dEffect> mDefault2dEffect;
    int32_t mLoggedFrames = 0;
    uint32_t mLastStatsTime = 0;
};

} // namespace ZI50
