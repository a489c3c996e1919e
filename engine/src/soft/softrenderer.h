// TSoftRendererImpl: the renderer's backend that draws in main memory. The 2D work the
// draw cache hands it (triangle lists, strips and fans of every vertex kind, lines and
// points as GL rasterises them, rectangle fills, the kept frame's screen runs and clears)
// is recorded with its state and drawn at the frame's end (or the render target's) by a
// few threads, each over its own bands of rows. The display's picture is a block of pixels
// that the host presents and reads for screenshots; textures are sampled from main-memory
// copies of the GL store's textures, and what is drawn into a render target goes back to
// GL when the target ends.
// Work that needs GL's 3D stages (lit vertices, depth testing, face culling, clipping in
// depth or perspective) is drawn by the GL backend, which this one keeps beside it and
// hands the frame to at the first such draw (softhandoff.cpp): the picture drawn so far
// goes into GL's framebuffer, the state given so far is given to GL, and GL draws the rest
// of the frame and the frames after it until a run of frames has drawn nothing 3D; its
// picture is then read back and drawing in main memory resumes. A render target meeting
// 3D work is handed over alike until it ends. A program that draws only 2D never makes
// the GL backend.
// Where the pictures still differ from GL's: colours by up to 2 a channel (interpolation,
// filtering and blending round a little differently); a line whose end lies exactly on a
// pixel centre or on the edge of a pixel's diamond may light its first or last pixel
// otherwise (GL's vertex stage is followed to the last bit as llvmpipe computes it on
// x86-64; other processors may round those ends otherwise); GL changing the pixels of the
// very texture a render target draws into while it is open (a copy into it) is undone
// when the target ends.
// Chosen when software GL would do the same work slower (rendererselect.cpp).
// Depends on the GL ES texture store, the GL backend (for 3D), soft/softraster.h and
// soft/softlines.h.
#pragma once
#include "core/render/rendererimpl.h"
#include "gles/drawlisting.h"
#include "soft/bandpool.h"
#include "soft/softlines.h"
#include "soft/softraster.h"
#include "soft/softtextures.h"

#include <memory>
#include <vector>

namespace ZI50 {

class TGLESRendererImpl;
class TGLESTextureData;

class TSoftRendererImpl : public TRendererImpl {
public:
    explicit TSoftRendererImpl(TRendererData* data);
    ~TSoftRendererImpl() override;

    void SetBlendMode(int32_t mode) override;
    int32_t GetBlendMode() const override { return mBlendMode; }
    void SetCullMode(int32_t mode) override;
    void SetZBufferTest(bool on) override;
    void SetZBufferWrite(bool on) override;
    bool GetZBufferWrite() override { return mDepthWrite; }
    void SetColorWrite(bool on) override;
    void SetAlphaWrite(bool on) override;
    void SetAlphaTest(uint8_t reference) override;
    void SetShadeMode(int32_t mode) override;
    void SetMaterial(const TMaterial& material) override;
    void SetAmbientColor(const TColor& colour) override;
    void SetLight(int index, const TLight* light) override;
    void SetTexture(std::shared_ptr<TTexture> texture) override;
    std::shared_ptr<TTexture> GetTexture() const override { return mCurrentTexture; }
    void SetToonEffectTexture(std::shared_ptr<TTexture> texture) override;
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
    int GetMaxTextureSize() override { return QueryMaxTextureSize(); }
    void GetSurfaceSize(int32_t* width, int32_t* height) override;
    // "drawlisting" 1: the next frame's draws are listed (those GL draws for it too);
    // GetOption gives the listing once. "backend" answers "cpu".
    void SetOption(const str& key, const str& value) override;
    str GetOption(const str& key) const override;

    bool BeginDraw() override;
    void EndDraw() override;
    bool Begin2d() override { return true; }
    void End2d() override {}
    void ClearZBuffer() override;
    bool BeginRenderTarget(std::shared_ptr<TTexture> texture) override;
    void EndRenderTarget() override;
    void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set) override;
    void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                             const uint16_t* indices, uint32_t count) override;
    void DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque, int reuse = 0) override;
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                  std::shared_ptr<TTexture> texture) override;
    void PostEndDraw(bool capture) override;
    uint32_t GetFrameDraws() const override;
    uint32_t GetOutsideChanges() const override;
    uint64_t GetScreenRunKey() override;
    bool ClearScreenRect(const TRect& rect, TColor32 colour) override;
    bool KeepsPixelsUnderClearTexels(bool* clamped) override;
    // False while GL holds the display's picture (3D drawn lately).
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
    // What the state setters gave that only GL's 3D stages use, kept to be given to GL
    // when it takes over.
    struct TKept3d {
        int32_t shadeMode = -1;   // -1: never set
        bool hasMaterial = false, hasAmbient = false;
        TMaterial material;
        TColor ambient;
        int8_t lightSet[4] = {0, 0, 0, 0};   // 0 never set, 1 off, 2 on
        TLight lights[4];
        std::shared_ptr<TTexture> toonTexture;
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
    // The target pixel (or, for lines and points, GL's window position) of each vertex into
    // mScratch.
    void PlaceVertices(const TVertexSet& set, bool screenPixels, bool lines);
    void Record(const TCommand& command);
    // Draws every recorded command.
    void Execute();
    TRect TargetClip(const TRect& clip, const soft::TSurface& target) const;
    TGLESTextureData* CurrentData() const;
    // Lists a recorded draw while the frame is listed.
    void ListDraw(TRenderer::EDrawType type, const TCommand& c, uint32_t vertices, bool blended);

    // ---- GL for 3D (softhandoff.cpp) ----
    // Frames in a row drawn without 3D after which the display comes back to main memory.
    // Measured on llvmpipe (1024 x 768, two threads): carrying the picture into GL costs
    // about 6 ms, reading it back about 17 ms (GL finishes its frames first), and each 2D
    // frame drawn here rather than by GL saves about 5 ms; half a second keeps a program
    // that draws 3D now and then from paying both ways often.
    static const uint32_t kFramesBeforeMemory = 30;
    // Whether the draw needs GL's 3D stages with the present state.
    bool NeedsGL(const TVertexSet& set) const;
    // GL draws now (the display's picture or the open render target is GL's).
    bool OnGL() const { return mRenderTarget ? mTargetOnGL : mDisplayOnGL; }
    // The GL backend, made with the state given so far at the first call.
    TGLESRendererImpl* GL();
    // Gives GL every state given so far.
    void GiveStateToGL();
    // Hands the display (drawn so far) or the open render target over to GL.
    void HandDisplayToGL();
    void HandTargetToGL();
    // The display's picture drawn so far into GL's framebuffer, and back.
    void CarryFrameToGL();
    void TakeFrameFromGL();

    TRendererData* mData;
    int32_t mBlendMode = 0;
    int32_t mKnownBlendMode = 0;   // the last of the modes 0..6 (others change nothing)
    bool mBlendOn = true;          // GL's blending is enabled (every mode but 1)
    soft::TRasterState mState;
    bool mDepthTest = false;
    bool mDepthWrite = false;
    int32_t mCullMode = 1;
    TKept3d mKept;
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
    soft::TLineSpace mLineSpace;   // where GL placed the lines and points of the draw
    std::vector<TCommand> mCommands;
    soft::TSoftTextures mTextures;
    soft::TBandPool mPool;
    uint32_t mFrameDraws = 0;
    mutable TDrawListing mListing;

    std::unique_ptr<TGLESRendererImpl> mGL;
    std::unique_ptr<TGLESTextureData> mCarry;   // the picture on its way into GL
    bool mInFrame = false;       // between BeginDraw and EndDraw
    bool mDisplayOnGL = false;   // GL holds the display's picture
    bool mTargetOnGL = false;    // GL draws the open render target
    bool mFrameDrew3d = false;   // this frame met work for GL
    uint32_t mFramesWithout3d = 0;
};

} // namespace ZI50
