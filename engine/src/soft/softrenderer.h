// TSoftRendererImpl: the renderer's backend that draws in main memory. The 2D work the
// draw cache hands it (triangle lists, strips and fans of every vertex kind, rectangle
// fills, the kept frame's screen runs and clears) is recorded with its state and drawn at
// the frame's end (or the render target's) by a few threads, each over its own bands of
// rows. The display's picture is a block of pixels that the host presents and reads for
// screenshots; textures are sampled from main-memory copies of the GL store's textures,
// and what is drawn into a render target goes back to GL when the target ends.
// Chosen when software GL would do the same work slower (rendererselect.cpp). 3D models
// draw unlit; depth and culling are left out.
// Depends on the GL ES texture store (textures stay in GL) and soft/softraster.h.
#pragma once
#include "core/render/rendererimpl.h"
#include "soft/bandpool.h"
#include "soft/softraster.h"
#include "soft/softtextures.h"

#include <vector>

namespace ZI50 {

class TGLESTextureData;

class TSoftRendererImpl : public TRendererImpl {
public:
    explicit TSoftRendererImpl(TRendererData* data);
    ~TSoftRendererImpl() override;

    void SetBlendMode(int32_t mode) override;
    int32_t GetBlendMode() const override { return mBlendMode; }
    void SetCullMode(int32_t mode) override {}
    void SetZBufferTest(bool on) override { mDepthTest = on; }
    void SetZBufferWrite(bool on) override { mDepthWrite = on; }
    bool GetZBufferWrite() override { return mDepthWrite; }
    void SetColorWrite(bool on) override { mState.colourWrite = on; }
    void SetAlphaWrite(bool on) override { mState.alphaWrite = on; }
    void SetAlphaTest(uint8_t reference) override;
    void SetShadeMode(int32_t mode) override {}
    void SetMaterial(const TMaterial& material) override {}
    void SetAmbientColor(const TColor& colour) override {}
    void SetLight(int index, const TLight* light) override {}
    void SetTexture(std::shared_ptr<TTexture> texture) override { mCurrentTexture = texture; }
    std::shared_ptr<TTexture> GetTexture() const override { return mCurrentTexture; }
    void SetToonEffectTexture(std::shared_ptr<TTexture> t) override {}
    void SetFilteringMode(int32_t mode) override;
    void SetTextureMapMode(int32_t uMode, int32_t vMode) override;

    void SetWorldMatrix(const TMat4& m) override { mWorld = m; }
    void SetViewMatrix(const TMat4& m) override { mView = m; }
    void SetProjectionMatrix(const TMat4& m) override { mProjection = m; }
    void GetWorldMatrix(TMat4* m) const override { *m = mWorld; }
    void GetViewMatrix(TMat4* m) const override { *m = mView; }
    void GetProjectionMatrix(TMat4* m) const override { *m = mProjection; }
    void SetOrthogonalProjection(float nearZ, float farZ) override;
    void PushOrthographicProjection(bool useViewport) override;
    void PopOrthographicProjection() override;

    void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    TRect GetViewport() const override { return mViewport; }
    void SetClipRectangle(const TURect& rect) override { mClipRect = rect; }
    void GetRenderTargetDims(int32_t* width, int32_t* height) const override;
    int GetMaxTextureSize() override { return QueryMaxTextureSize(); }
    void GetSurfaceSize(int32_t* width, int32_t* height) override;
    void SetOption(const str& key, const str& value) override {}
    str GetOption(const str& key) const override;

    bool BeginDraw() override;
    void EndDraw() override;
    bool Begin2d() override { return true; }
    void End2d() override {}
    void ClearZBuffer() override {}
    bool BeginRenderTarget(std::shared_ptr<TTexture> texture) override;
    void EndRenderTarget() override;
    void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set) override;
    void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                             const uint16_t* indices, uint32_t count) override;
    void DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque, int reuse = 0) override;
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                  std::shared_ptr<TTexture> texture) override;
    void PostEndDraw(bool capture) override;
    uint32_t GetFrameDraws() const override { return mFrameDraws; }
    uint32_t GetOutsideChanges() const override;
    uint64_t GetScreenRunKey() override;
    bool ClearScreenRect(const TRect& rect, TColor32 colour) override;
    bool KeepsPixelsUnderClearTexels(bool* clamped) override;
    bool GetMemoryFrame(const uint32_t** pixels, int32_t* width, int32_t* height) override;

private:
    struct TCommand {
        soft::TSurface target;
        soft::TRasterState state;
        soft::TSampler sampler;
        uint32_t first = 0, count = 0;   // vertices in mVerts; count 0: a fill
        TRect rect;                       // the fill's pixels
        uint32_t colour = 0;
        int32_t top = 0, bottom = 0;      // the rows it may touch
    };
    void Draw(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
              uint32_t indexCount);
    // The surface drawn into now (the display's picture or the render target's copy).
    bool CurrentTarget(soft::TSurface* out);
    bool OnDisplay() const { return !mRenderTarget; }
    // A draw or fill to record: the draw cache's queued runs go first; on the display it
    // is counted, and false when the display's draws are dropped.
    bool CountDraw();
    // Transforms the set into target pixels and appends it as a triangle list.
    bool AppendTriangles(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
                         uint32_t indexCount, bool screenPixels, uint32_t* first, uint32_t* count);
    // Appends the quad of a line from scratch vertex a to b (a point when a == b).
    void PushLine(uint32_t a, uint32_t b, uint32_t n);
    void Record(const TCommand& command);
    // Draws every recorded command.
    void Execute();
    TRect TargetClip(const TRect& clip, const soft::TSurface& target) const;
    TGLESTextureData* CurrentData() const;

    TRendererData* mData;
    int32_t mBlendMode = 0;
    soft::TRasterState mState;
    bool mDepthTest = false;
    bool mDepthWrite = false;
    bool mFastPaths = true;
    std::shared_ptr<TTexture> mCurrentTexture;
    std::shared_ptr<TTexture> mRenderTarget;
    TGLESTextureData* mTargetData = nullptr;
    TURect mClipRect;
    TRect mViewport;
    TMat4 mWorld, mView, mProjection;
    std::vector<TMat4> mProjectionStack;   // pushed orthographic projections
    std::vector<uint32_t> mFrame;          // the display's picture, rows top first
    int32_t mFrameWidth = 0, mFrameHeight = 0;
    std::vector<soft::TRasterVert> mVerts;
    std::vector<soft::TRasterVert> mScratch;
    std::vector<TCommand> mCommands;
    soft::TSoftTextures mTextures;
    soft::TBandPool mPool;
    uint32_t mFrameDraws = 0;
};

} // namespace ZI50
