// TDrawCache: merges consecutive triangle draws into one backend draw. Vertices are copied
// into a fixed 28672-byte buffer (indices into a 65535-entry one) with their texture
// coordinates mapped into the bound texture's storage; the batch is drawn when the renderer
// flushes it (before any state change) or when it runs full. Four-vertex sprite fans become
// two triangles so that sprites batch. Sets larger than the buffer are drawn in chunks.
// Sprites drawn in 2D with plain transforms go to screen runs instead (drawcache_screen.cpp):
// their vertices are moved by the viewport's corner on the CPU, so that windows with viewports
// of their own share draws, and a sprite may join an earlier run of its texture when it
// overlaps nothing drawn since. Also CreateVertsFromRect, the four vertices of a textured quad.
// Depends on cv/vertexset.h, cv/renderer.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "cv/renderer.h"
#include "cv/vertexset.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

class TRendererData;
class TRendererImpl;
class TTexture;

class TDrawCache {
public:
    static const uint32_t kVertexBufferSize = 0x7000;
    static const uint32_t kIndexCapacity = 0xFFFF;

    TDrawCache(TRendererData* data, TRendererImpl* backend);
    ~TDrawCache();
    TDrawCache(const TDrawCache&) = delete;
    TDrawCache& operator=(const TDrawCache&) = delete;

    // Allocates the buffers (the renderer's "initcache" option); a second call does nothing.
    void CheckBuffer();
    // Flushes and switches the batch to another vertex type.
    void CheckVertexType(TVertexSet::EVertexType type);
    void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set);
    void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                             const uint16_t* indices, uint32_t count);
    // Draws everything pending: the batch, or the screen runs in their order.
    void Flush();
    // Draws only a batch drawn with the current viewport, clip and transforms; screen runs
    // carry their own and stay (called before those change).
    void FlushBound();
    // A triangle list or a four-vertex sprite fan of transformed vertices in pixels of the
    // viewport, drawn with the identity transforms and the default 2D projection on the
    // display: moved by the viewport's corner, cut by clip (display pixels, already within
    // the viewport and the display) only where it reaches past it, and queued in a screen
    // run of backing, the GPU texture it samples; opaqueSource: every texel it samples is
    // opaque. Other sets go to DrawVertices.
    void DrawScreenVertices(TRenderer::EDrawType type, const TVertexSet& set, const TRect& viewport,
                            const TRect& clip, const std::shared_ptr<TTexture>& backing,
                            bool opaqueSource);
    // A fill of display pixels (box, already cut to the clip and the display) with colour,
    // replacing what lies there, queued among the screen runs: a fill that a later opaque
    // picture covers is then never drawn.
    void DrawScreenFill(const TRect& box, TColor32 colour);
    // Maps the texture coordinates of count vertices of set's type at data through the
    // texture's sub-texture transform.
    static void FixUV(const TVertexSet& set, const std::shared_ptr<TTexture>& texture);

    // Frames of the display. BeginFrame starts one; EndFrame draws what is pending. When the
    // display keeps its picture between frames (keptPicture names that picture, 0 when it
    // is not kept) and the whole frame was one set of screen runs over an opaque full-display
    // run, EndFrame compares them with the last frame's and draws them only inside the
    // rectangles that changed (nothing when none did); a run only one of the two frames
    // has (another texture or state) changes the pixels within its bounds. Any doubt (other
    // draws, runs drawn before the frame's end, texture pixels changed, another size)
    // draws the whole frame.
    void BeginFrame();
    void EndFrame(uint32_t keptPicture, int32_t width, int32_t height);
    // Rectangles drawn by the last EndFrame: -1 for the whole frame, 0 when nothing changed.
    int GetLastFrameRects() const { return mLastFrameRects; }
    // Those rectangles (display pixels, right and bottom exclusive) when there were some.
    const std::vector<TRect>& GetLastFrameRectList() const { return mLastRectList; }
    // Drops the kept frame: the next one is drawn whole.
    void ForgetFrame() { mKeptValid = false; }

    // How the frames on a kept picture were drawn since the start, and the first reason
    // found for each frame drawn whole (for benchmarks and tests; nothing is logged).
    struct TFrameStats {
        uint32_t frames = 0;       // frames ended on a kept picture
        uint32_t unchanged = 0;    // nothing sent
        uint32_t partial = 0;      // only changed rectangles sent
        uint32_t whole = 0;        // drawn whole, of which:
        uint32_t runLimit = 0;     //   the queue of runs ran full and was drawn mid-frame
        uint32_t flushed = 0;      //   runs drawn mid-frame for another reason
        uint32_t otherDraws = 0;   //   draws or fills outside the screen runs
        uint32_t notCovered = 0;   //   no opaque piece over the whole display first
        uint32_t outside = 0;      //   texture pixels changed since the kept frame
        uint32_t fresh = 0;        //   nothing to compare with (a new picture, size or state)
        uint32_t large = 0;        //   the changes cover more than half the display
    };
    const TFrameStats& GetFrameStats() const { return mStats; }

    // Draws the queued screen runs now: a draw that reaches GL another way comes after them.
    void FlushScreenRuns() { FlushRuns(); }

    bool IsPending() const { return mPending || !mRuns.empty(); }
    // Screen runs waiting to be drawn (each becomes one draw).
    size_t GetScreenRuns() const { return mRuns.size(); }
    uint32_t GetPendingVertices() const { return mPendingVertices; }
    uint32_t GetVertexCapacity() const { return mVertexCapacity; }

    // At most this many screen runs wait; a further texture flushes them. A level's frame
    // queues some two hundred: drawn before the frame's end they would cost the display
    // that keeps its picture its comparison with the last frame, so the bound is far above
    // that and only stops a runaway frame.
    static const size_t kMaxRuns = 2048;
    // Rectangles kept per run for the overlap test; past it the run keeps their union.
    static const size_t kMaxRunRects = 48;

private:
    // One draw to come: vertices in display pixels that all sample one GPU texture and
    // share one scissor (or none), with the pixel bounds of each piece for overlap tests.
    struct TScreenRun {
        std::shared_ptr<TTexture> texture;   // bound at the draw (sub-texture maps applied)
        std::shared_ptr<TTexture> backing;   // what the draw samples: runs are told apart by it
        bool clipped = false;
        bool opaque = false;   // every piece covers its pixels fully: drawn without blending
        bool fill = false;     // pieces are fills (axis-aligned, one colour each): cleared
        uint32_t cover = UINT32_MAX;   // first vertex of the last piece hiding the whole display
        TRect scissor;
        TRect bounds;
        std::vector<TRect> rects;
        std::vector<uint8_t> vertices;
        uint32_t count = 0;
    };
    TScreenRun* RunFor(const std::shared_ptr<TTexture>& backing, const TRect& box, bool clipped,
                       const TRect& scissor, bool opaque, bool fill = false);
    // The display pixels a quad piece (six vertices from a fan of four, texture coordinates
    // in storage units) of texture can change within box, when its storage knows where its
    // content lies and leaving out enough pays; false: draw the piece whole.
    bool TrimmedBox(const TTransformedLitVert* piece, const std::shared_ptr<TTexture>& texture,
                    const TRect& box, TRect* out);
    // Switches the batch to screen vertices (flushing a pending batch first).
    void StartScreenPiece();
    // Drops the runs and pieces that the last piece hiding the whole display covers.
    void DropHiddenRuns();
    void FlushRuns();
    // Copies the set's vertices after the pending ones (room checked by the
    // caller), their texture coordinates fixed for the bound texture.
    void AppendVertices(const TVertexSet& set);
    // One run's draw, limited to scissor when given; reuse as the backend's
    // DrawScreenTriangles (the run drawn under several rectangles).
    void DrawRun(TScreenRun& run, const TRect* scissor, int reuse = 0);
    void ReleaseRuns();
    // The rectangles whose pixels differ from the kept frame (false: draw it all).
    bool ChangedRects(std::vector<TRect>* out, int32_t width, int32_t height);
    // Whether this frame's run and the kept frame's one draw with the same texture, state,
    // scissor kind and kind of pieces.
    bool AlikeRuns(size_t run, size_t kept) const;
    // The counter of the first reason the frame needs more than its screen runs over the
    // kept picture; null when they suffice.
    uint32_t* UncoveredReason(int32_t width, int32_t height);
    void KeepFrame(uint32_t keptPicture, int32_t width, int32_t height);
    static bool Overlaps(const TScreenRun& run, const TRect& box);

    void AppendTriangles(const TVertexSet& set);
    void DrawUnbatched(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
                       uint32_t count);
    void DrawChunked(TRenderer::EDrawType type, const TVertexSet& set);
    void DrawIndexedChunked(const TVertexSet& set, const uint16_t* indices, uint32_t count);

    TRendererData* mData;
    TRendererImpl* mBackend;
    uint8_t* mVertexBuffer = nullptr;
    uint32_t mVertexBufferSize = 0;
    uint32_t mVertexSize = 0;
    uint32_t mVertexCapacity = 0;
    uint32_t mUsedBytes = 0;
    bool mPending = false;
    uint32_t mPendingVertices = 0;
    uint16_t* mIndexBuffer = nullptr;
    uint32_t mIndexCapacity = 0;
    uint32_t mPendingIndices = 0;
    bool mIndexed = false;
    TVertexSet mBatch;
    std::vector<TScreenRun*> mRuns;    // in draw order
    std::vector<TScreenRun*> mSpareRuns;

    // The last frame of the display, kept for EndFrame's comparison.
    struct TKeptRun {
        const TTexture* texture = nullptr;
        uint64_t state = 0;   // the backend's state key for the run's draw
        bool clipped = false;
        bool opaque = false;
        bool fill = false;
        TRect scissor;
        TRect bounds;
        std::vector<uint8_t> vertices;
    };
    // Adds the rectangles where two alike runs draw differently.
    static void CompareRuns(const TScreenRun& run, const TKeptRun& kept, std::vector<TRect>* out,
                            int32_t width, int32_t height);
    std::vector<TKeptRun> mKept;
    std::vector<uint64_t> mRunStates;   // this frame's state keys, one per run
    bool mKeptValid = false;
    uint32_t mKeptPicture = 0;
    uint32_t mKeptChanges = 0;
    int32_t mKeptWidth = 0, mKeptHeight = 0;
    uint32_t mFrameFlushes = 0;   // draws sent before the frame's end since BeginFrame
    uint32_t mFrameLimitFlushes = 0;   // of them, because the queue of runs was full
    TFrameStats mStats;
    int mLastFrameRects = -1;
    std::vector<TRect> mLastRectList;
};

// Four vertices for a triangle fan from four corners (top-left, top-right, bottom-right,
// bottom-left) and the top-left and bottom-right texture points; alpha 0..1 becomes the
// vertex alpha (the colour's own alpha is not used).
void CreateVertsFromRect(TTransformedLitVert* out, const TVec2* corners,
                         const TVec2* texturePoints, float alpha, const TColor& colour);
// The same with each corner first transformed by matrix (and written back) and then moved
// by centre.
void CreateVertsFromRect(const TVec2& centre, TTransformedLitVert* out, TVec2* corners,
                         const TVec2* texturePoints, const TMat3& matrix, float alpha,
                         const TColor& colour);

} // namespace ZI50
