// TRenderer: the engine's immediate-mode renderer front end. Frames are bracketed with
// BeginDraw/EndDraw, 2D drawing with Begin2d/End2d; vertex sets go through the current
// effect chain into the draw cache, which batches them for the GL ES backend. Keeps the
// viewport and clip stacks, render-target blocks, frame statistics and the renderer lock.
// 2D coordinates: one unit is one pixel of the current target, origin at the viewport's
// top-left corner, y down. Depends on cv/math.h, cv/str.h, cv/material.h.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class T2dEffect;
class TEffect;
class TMutex;
class TRendererData;
class TRendererImpl;
class TTexture;
class TVertexSet;

class TRenderer {
public:
    enum EDrawType {
        kPoints = 1,
        kLines = 2,
        kLineStrip = 3,
        kTriangleList = 4,
        kTriangleStrip = 5,
        kTriangleFan = 6,
    };

    // The renderer, created on first call (a GL context must be current).
    static TRenderer* GetInstance();
    // The renderer when it exists, else null (never creates it).
    static TRenderer* PeekInstance();
    static void ShutDown();

    // Starts a frame: takes the renderer lock and clears the depth buffer.
    bool BeginDraw();
    // Ends a frame: flushes, updates the statistics, releases the lock; capture runs the
    // one-shot screen capture when a capture texture is set.
    void EndDraw(bool capture = true);
    bool Begin2d();
    void End2d();
    bool In2d() const;
    // 3D drawing inside a frame or render target, on a depth buffer cleared for the pass:
    // the caller installs the projection, view and world matrices and an effect; End3d
    // flushes what was drawn. Refused in 2D.
    bool Begin3d();
    void End3d();
    bool In3d() const;
    bool InDraw() const;
    bool RenderTargetIsScreen() const;
    // Draws into texture until EndRenderTarget; refused inside a frame or another target.
    bool BeginRenderTarget(std::shared_ptr<TTexture> texture);
    void EndRenderTarget();

    // Ignored in 2D (2D code adjusts the default 2D effect instead).
    void SetEffect(std::shared_ptr<TEffect> effect);
    std::shared_ptr<TEffect> GetEffect() const;
    std::shared_ptr<T2dEffect> GetDefault2dEffect() const;

    void DrawVertices(EDrawType type, const TVertexSet& set);
    void DrawIndexedVertices(EDrawType type, const TVertexSet& set, const uint16_t* indices,
                             uint32_t count);
    // Fills rect (right and bottom included) with colour, ignoring the current effect.
    // Without a texture the rectangle is viewport-relative; a render-target texture is drawn
    // into, any other texture has its pixels filled.
    void FillRect(const TURect& rect, const TColor& colour,
                  std::shared_ptr<TTexture> texture = std::shared_ptr<TTexture>());

    void PushViewport(const TRect& rect);
    void PopViewport();
    void SetViewport(const TRect& rect);
    TRect GetViewport() const;
    // Clip rectangles are in target pixels (not viewport-relative); the base is never popped.
    void PushClippingRectangle(const TURect& rect);
    void PopClippingRectangle();
    TURect GetClippingRectangle() const;

    void SetViewMatrix(const TMat4& m);
    void SetWorldMatrix(const TMat4& m);
    void SetProjectionMatrix(const TMat4& m);
    void GetViewMatrix(TMat4* m) const;
    void GetWorldMatrix(TMat4* m) const;
    void GetProjectionMatrix(TMat4* m) const;
    void SetOrthogonalProjection(float nearZ, float farZ);
    void ClearZBuffer(float depth);
    TColor GetAmbientColor() const;

    void SetCaptureTexture(std::shared_ptr<TTexture> texture);
    std::shared_ptr<TTexture> GetCaptureTexture() const;

    // Options: "fps", "textureswitches", "initcache", "width", "height"; every key also
    // reaches the backend. "fps" non-zero shows the frame statistics over the top-left
    // corner of every frame (frames per second, frame time, sprites, memory, texture
    // uploads).
    void SetOption(const str& key, const str& value);
    str GetOption(const str& key) const;

    // While set, draws sample only opaque texels (a picture without alpha on a backing that
    // has alpha); under the normal blend they may then be drawn without blending. Set around
    // one sprite's draw and cleared right after it.
    void SetOpaqueSource(bool opaque);

    // Frame statistics.
    float GetFramesPerSecond() const;
    uint32_t GetLastFrameTime() const;
    float GetAverageThrash() const;
    uint32_t GetMaxThrash() const;

    // The lock held from BeginDraw to EndDraw and over render-target blocks; texture locks,
    // saves, copies and atlas fills take it too.
    TMutex& GetLock();

    TRendererData* GetData() const { return mData; }
    TRendererImpl* GetImpl() const { return mImpl; }

private:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    void FlushCache();
    void UpdateFrameStatistics();
    void DrawStatisticsOverlay();
    bool InScreenSpace2d() const;
    void DrawInScreenSpace(EDrawType type, const TVertexSet& set);

    TRendererData* mData;
    TRendererImpl* mImpl;
    static TRenderer* mInstance;
};

} // namespace ZI50
