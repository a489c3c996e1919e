// TRendererImpl: the interface of the renderer's fixed-function backend. The front end, the
// draw cache and the effects' Commit call it; the OpenGL ES 1.1 implementation lives in
// engine/src/gles/. Coordinates are engine pixels, top-down.
// Depends on cv/math.h, cv/material.h, cv/renderer.h.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "cv/renderer.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class TRendererData;
class TTexture;
class TVertexSet;

class TRendererImpl {
public:
    // The backend for this platform, working on the front end's data: the GL ES one, or the
    // one drawing in main memory ("render" "cpu", or "auto" on software GL; the environment's
    // VANTREL_RENDER_CPU 1 or 0 overrides the setting).
    static TRendererImpl* Create(TRendererData* data);
    // Names the backend Create makes from now on ("gl" or "cpu"), above the setting and the
    // environment: for callers that depend on one (tests that count GL calls); null or ""
    // gives the choice back.
    static void RequireBackend(const char* name);
    // The one backend, null when none exists.
    static TRendererImpl* GetInstance() { return msRendererImplInstance; }
    // GL's maximum texture size (asked of the current context).
    static int QueryMaxTextureSize();
    // The size of the current context's viewport (the surface before anyone set one).
    static void QuerySurfaceSize(int32_t* width, int32_t* height);

    virtual ~TRendererImpl() = default;

    // State setters; they change desired state and reach GL at the next draw.
    virtual void SetBlendMode(int32_t mode) = 0;
    virtual int32_t GetBlendMode() const = 0;
    virtual void SetCullMode(int32_t mode) = 0;
    virtual void SetZBufferTest(bool on) = 0;
    virtual void SetZBufferWrite(bool on) = 0;
    virtual bool GetZBufferWrite() = 0;
    virtual void SetColorWrite(bool on) = 0;
    virtual void SetAlphaWrite(bool on) = 0;
    virtual void SetAlphaTest(uint8_t reference) = 0;
    virtual void SetShadeMode(int32_t mode) = 0;
    virtual void SetMaterial(const TMaterial& material) = 0;
    virtual void SetAmbientColor(const TColor& colour) = 0;
    virtual void SetLight(int index, const TLight* light) = 0;
    virtual void SetTexture(std::shared_ptr<TTexture> texture) = 0;
    virtual std::shared_ptr<TTexture> GetTexture() const = 0;
    virtual void SetToonEffectTexture(std::shared_ptr<TTexture> texture) = 0;
    virtual void SetFilteringMode(int32_t mode) = 0;
    virtual void SetTextureMapMode(int32_t uMode, int32_t vMode) = 0;

    virtual void SetWorldMatrix(const TMat4& m) = 0;
    virtual void SetViewMatrix(const TMat4& m) = 0;
    virtual void SetProjectionMatrix(const TMat4& m) = 0;
    virtual void GetWorldMatrix(TMat4* m) const = 0;
    virtual void GetViewMatrix(TMat4* m) const = 0;
    virtual void GetProjectionMatrix(TMat4* m) const = 0;
    virtual void SetOrthogonalProjection(float nearZ, float farZ) = 0;
    virtual void PushOrthographicProjection(bool useViewport) = 0;
    virtual void PopOrthographicProjection() = 0;

    virtual void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual TRect GetViewport() const = 0;
    virtual void SetClipRectangle(const TURect& rect) = 0;
    virtual void GetRenderTargetDims(int32_t* width, int32_t* height) const = 0;
    virtual int GetMaxTextureSize() = 0;
    // Size of the surface the context draws to before anyone set a viewport (the starting
    // display size until the display layer reports one).
    virtual void GetSurfaceSize(int32_t* width, int32_t* height) = 0;
    virtual void SetOption(const str& key, const str& value) = 0;
    virtual str GetOption(const str& key) const = 0;

    // Frame and drawing operations.
    virtual bool BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual bool Begin2d() = 0;
    virtual void End2d() = 0;
    virtual void ClearZBuffer() = 0;
    virtual bool BeginRenderTarget(std::shared_ptr<TTexture> texture) = 0;
    virtual void EndRenderTarget() = 0;
    virtual void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set) = 0;
    virtual void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                     const uint16_t* indices, uint32_t count) = 0;
    // A triangle list of transformed vertices in display pixels, drawn on the display with
    // the identity transforms and the default 2D projection over the whole display, cut to
    // scissor (display pixels) when one is given, whatever viewport and clip are current;
    // opaque draws without blending (the caller knows it gives the same pixels). reuse: 0 for
    // a set drawn once; 1 for the first of several draws of one set, 2 for the draws after
    // it (the same vertices, unchanged, with only the scissor changed): a backend may keep
    // the vertices where the driver holds them instead of sending them again.
    virtual void DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque,
                                     int reuse = 0) = 0;
    // Right and bottom inclusive on the current target; exclusive into a texture's pixels.
    virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const TColor& colour, std::shared_ptr<TTexture> texture) = 0;
    virtual void PostEndDraw(bool capture) = 0;
    // For redrawing only what changed. Draws and fills sent to the display since BeginDraw,
    // screen runs not counted.
    virtual uint32_t GetFrameDraws() const { return 1; }
    // Changes whenever pixels may change outside the frame's own draws: a texture's pixels
    // uploaded, drawn into or freed. Equal values: no such change between the two reads.
    virtual uint32_t GetOutsideChanges() const { return 0; }
    // The state the next screen run would draw with (blending, tests, writes, the storage
    // the current texture samples with its filtering and wrapping); 0 when partial redraws
    // are off.
    virtual uint64_t GetScreenRunKey() { return 0; }
    // Sets the display pixels of rect (display pixels, top row first) to colour as an
    // unblended fill would; false when only a drawn quad gives the fill's pixels.
    virtual bool ClearScreenRect(const TRect& rect, TColor32 colour) { return false; }
    // Whether a screen run drawn now leaves the pixels under texels of alpha zero as they
    // are (blended by source alpha onto the destination, no test or write besides colour);
    // *clamped: the current texture is sampled clamped to its edges on both axes.
    virtual bool KeepsPixelsUnderClearTexels(bool* clamped) { return false; }
    // The display's picture when the backend draws it in main memory (rows top first, width
    // pixels apart, 0xAARRGGBB), every draw so far in it; false when GL holds the picture.
    virtual bool GetMemoryFrame(const uint32_t** pixels, int32_t* width, int32_t* height) { return false; }

protected:
    // A render target of w x h pixels begins: the renderer's viewport and clip become
    // the whole target (popped when it ends).
    static void PushTargetView(int32_t w, int32_t h);
    // Writes the alpha-test warning, once a run whichever backend asks.
    static void WarnAlphaTest();
    // The size of the render target, else of the display.
    static void TargetDims(const TRendererData* data, const std::shared_ptr<TTexture>& target, int32_t* width,
                           int32_t* height);
    // The 2D projection of SetOrthogonalProjection for the viewport on a w x h target: one
    // unit a pixel, y down, the part of the viewport outside the target cut off.
    static TMat4 ViewportProjection(const TRect& viewport, int32_t w, int32_t h, float nearZ, float farZ);
    static TRendererImpl* msRendererImplInstance;
};

} // namespace ZI50
