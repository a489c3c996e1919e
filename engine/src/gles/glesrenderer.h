// TGLESRendererImpl: the fixed-function OpenGL ES 1.1 backend. Turns blend, cull, depth,
// mask, alpha-test, light, material, matrix, viewport and clip requests into desired state
// of the calling thread's GL state cache, issues the vertex arrays of a draw, switches
// render targets and fills rectangles. Owns the vertical flip between engine rows (top
// down) and the display's GL rows (bottom up); render targets keep engine row 0 in GL row 0.
// Depends on the GL state cache and the GL ES texture store.
#pragma once
#include "core/render/rendererimpl.h"
#include "gles/drawlisting.h"

#include <GLES/gl.h>

#include <vector>

namespace ZI50 {

class TGLESTextureData;
class TGlStateCache;

class TGLESRendererImpl : public TRendererImpl {
public:
    explicit TGLESRendererImpl(TRendererData* data);
    ~TGLESRendererImpl() override;

    void SetBlendMode(int32_t mode) override;
    int32_t GetBlendMode() const override { return mBlendMode; }
    void SetCullMode(int32_t mode) override;
    void SetZBufferTest(bool on) override;
    void SetZBufferWrite(bool on) override;
    bool GetZBufferWrite() override;
    void SetColorWrite(bool on) override;
    void SetAlphaWrite(bool on) override;
    void SetAlphaTest(uint8_t reference) override;
    void SetShadeMode(int32_t mode) override;
    void SetMaterial(const TMaterial& material) override;
    void SetAmbientColor(const TColor& colour) override;
    void SetLight(int index, const TLight* light) override;
    void SetTexture(std::shared_ptr<TTexture> texture) override { mCurrentTexture = texture; }
    std::shared_ptr<TTexture> GetTexture() const override { return mCurrentTexture; }
    void SetToonEffectTexture(std::shared_ptr<TTexture> t) override { mToonTexture = t; }
    void SetFilteringMode(int32_t mode) override;
    void SetTextureMapMode(int32_t uMode, int32_t vMode) override;

    void SetWorldMatrix(const TMat4& m) override;
    void SetViewMatrix(const TMat4& m) override;
    void SetProjectionMatrix(const TMat4& m) override;
    void GetWorldMatrix(TMat4* m) const override { *m = mWorld; }
    void GetViewMatrix(TMat4* m) const override { *m = mView; }
    void GetProjectionMatrix(TMat4* m) const override { *m = mProjection; }
    void SetOrthogonalProjection(float nearZ, float farZ) override;
    void PushOrthographicProjection(bool useViewport) override;
    void PopOrthographicProjection() override;

    void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    TRect GetViewport() const override { return mViewport; }
    void SetClipRectangle(const TURect& rect) override;
    void GetRenderTargetDims(int32_t* width, int32_t* height) const override;
    int GetMaxTextureSize() override;
    void GetSurfaceSize(int32_t* width, int32_t* height) override;
    // "drawlisting" 1: the next frame's draws are listed; GetOption gives the listing once.
    void SetOption(const str& key, const str& value) override;
    str GetOption(const str& key) const override;

    bool BeginDraw() override;
    void EndDraw() override { mListing.EndFrame(); }
    bool Begin2d() override;
    void End2d() override {}
    void ClearZBuffer() override;
    bool BeginRenderTarget(std::shared_ptr<TTexture> texture) override;
    // Makes texture the render target as BeginRenderTarget does, but leaves the renderer's
    // view alone: for the backend that began the target and hands it over to this one.
    bool AdoptRenderTarget(std::shared_ptr<TTexture> texture);
    void EndRenderTarget() override;
    void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set) override;
    void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                             const uint16_t* indices, uint32_t count) override;
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                  std::shared_ptr<TTexture> texture) override;
    void DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque, int reuse = 0) override;
    void PostEndDraw(bool capture) override;
    uint32_t GetFrameDraws() const override { return mFrameDraws; }
    uint32_t GetOutsideChanges() const override;
    uint64_t GetScreenRunKey() override;
    bool KeepsPixelsUnderClearTexels(bool* clamped) override;
    bool ClearScreenRect(const TRect& rect, TColor32 colour) override;
    // Whether 2D sprites may be gathered across viewports and reordered ("renderfastpaths").
    bool GetFastPaths() const { return mFastPaths; }
    // The listing of the frame's draws ("drawlisting").
    TDrawListing& GetDrawListing() const { return mListing; }

    // The GPU storage behind a texture (loaded first when it is not yet); null for textures
    // without storage of their own.
    static TGLESTextureData* GetGLESTextureData(const std::shared_ptr<TTexture>& texture);

private:
    void Draw(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
              uint32_t indexCount, bool indexed);
    // Points the arrays at the set and issues the draw with the state cache's present state;
    // data is the texture storage the draw samples.
    // reuse as DrawScreenTriangles's.
    void IssueArrays(TRenderer::EDrawType type, const TVertexSet& set, TGLESTextureData* data,
                     const uint16_t* indices, uint32_t indexCount, bool indexed, int reuse = 0);
    // Points the arrays of transformed vertices (stride 24) at the set: the caller's memory,
    // or the vertex buffer that holds it (filled when reuse is 1).
    void PointLitArrays(const TVertexSet& set, int reuse);
    // The clip rectangle and viewport in display GL rows for the duration of a draw.
    bool ClearRect(TGlStateCache* cache, const TRect& glRect, TColor32 colour, int32_t w, int32_t h);
    void SetFlippedClip(TGlStateCache* cache, int32_t width, int32_t height);
    void SetFlippedViewport(TGlStateCache* cache, int32_t width, int32_t height);
    void ApplyScissor(TGlStateCache* cache, const TRect& glRect, bool enable);
    void ClearDepthNow();
    void ClearDepthIfUsed();
    const uint8_t* ConvertColours(const TVertexSet& set, uint32_t stride, uint32_t offset);
    // Lists a draw about to be issued (while the frame is listed).
    void ListDraw(GLenum mode, const TVertexSet& set, const uint16_t* indices, uint32_t indexCount,
                  bool nearest, bool plain);

    TRendererData* mData;
    bool mOutlineOn = false;
    bool mToonTextureOn = false;
    TColor mOutlineColor = TColor(0, 0, 0, 1);
    float mOutlineWidth = 3.0f;
    std::shared_ptr<TTexture> mToonTexture;
    TURect mClipRect;
    std::shared_ptr<TTexture> mRenderTarget;
    std::shared_ptr<TTexture> mCurrentTexture;
    int32_t mBlendMode = 0;
    TMat4 mWorld;
    TMat4 mView;
    TMat4 mProjection;
    TRect mViewport;
    float mOrthoFar = 1.0f;
    float mOrthoNear = -1.0f;
    std::vector<uint8_t> mColourBuffer;   // vertex colours as red, green, blue, alpha bytes
    bool mAllWhite = false;               // every colour ConvertColours last saw was 0xFFFFFFFF
    // Values sent straight to GL (not part of the state cache), to skip repeats.
    int mDepthMask = -1;
    int mFrontFace = -1;
    int mShadeModel = -1;
    bool mDepthClearPending = false;   // the display's depth buffer awaits its clear
    // Nearest sampling of texel-exact draws and fills as clears (configuration
    // "renderfastpaths", default 1; 0 draws every quad as it comes, for comparisons).
    bool mFastPaths = true;
    uint32_t mFrameDraws = 0;   // draws and fills on the display since BeginDraw, runs aside
    mutable TDrawListing mListing;
    // A set drawn several times in a frame (a screen run under several changed rectangles)
    // is sent once into this buffer and drawn from it ("rendervertexbuffers", default 1).
    bool mVertexBuffers = true;
    GLuint mVertexBuffer = 0;
};

} // namespace ZI50
