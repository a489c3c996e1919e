// TCvMiniVecDraw: the scan-line rasteriser of ".mvec" glyph outlines. Fills with 4 x 4
// supersampled coverage (16 levels), adds rounded strokes (outlines, bold), shears for
// italic, rotates, and emits one-pixel horizontal spans: drawn as coloured lines through the
// renderer, or blended into a locked texture. Every glyph's spans are kept in a span cache
// keyed by glyph, sub-pixel phase, scales, strokes, italic and rotation, so a repeat is
// replayed without scan conversion. Main thread only.
// Depends on cv/vertexset.h, cv/renderer.h, cv/texture.h.
#pragma once
#include "cv/math.h"
#include "cv/vertexset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZI50 {

class TTexture;

class TCvMiniVecDraw {
public:
    static TCvMiniVecDraw* GetInstance();
    static void DestroyInstance();
    // The instance when it exists (tests read the cache statistics through it).
    static TCvMiniVecDraw* PeekInstance() { return mInstance; }
    virtual ~TCvMiniVecDraw();

    // Slot colours: 1 is the text fill, 254 and 255 the stroke colours of stroke layers 1
    // and 0. All slots of one colour group share the colour set last.
    void SetColor(int slot, const TColor& color, float alphaFactor);
    // Sets the origin (pixels) and the target (empty: the current render target).
    bool Start(float x, float y, std::shared_ptr<TTexture> target);
    // Rasterises one glyph program of size bytes at x, y in quarter pixels from the origin.
    void Draw(const uint8_t* program, size_t size, int x, int y);
    void Stop();
    void Flush();
    bool GetPixelAccess(std::shared_ptr<TTexture> texture, int lockMode);
    void ReleasePixelAccess();

    // Settings the client writes before Draw.
    float mXScale = 1, mYScale = 1;     // quarter pixels per font unit
    float mStrokeWidth[2] = {0, 0};     // pixels, stroke layers 0 and 1
    bool mItalic = false;
    float mRotCos = 1, mRotSin = 0;
    bool mBlendReplace = false;         // texture drawing: write colour and alpha as they are
    bool mBlendAlphaComposite = false;  // texture drawing: combine alphas
    bool mRenderingToCache = false;     // texture targets are locked write-only and cleared

    // Statistics: glyphs scan-converted and glyphs replayed from the span cache.
    uint64_t GetRasterisedCount() const { return mRasterised; }
    uint64_t GetReplayedCount() const { return mReplayed; }

private:
    TCvMiniVecDraw();

    struct Edge {
        float x0, y0, x1, y1;
        uint8_t fill;
        uint8_t layer;
        float x, step;
    };
    struct Span {
        int16_t x0, x1, y;
        uint8_t level;  // coverage level - 1; 0xFF ends a glyph's spans
        uint8_t group;
    };
    struct CacheKey {
        const uint8_t* outline;
        uint8_t xPhase, yPhase;
        float xScale, yScale;
        int32_t stroke0, stroke1;
        uint8_t italic;
        float rotCos, rotSin;
        bool operator==(const CacheKey& o) const;
    };
    struct CacheEntry {
        CacheKey key;
        size_t firstSpan;
        int next;
    };

    void Decode(const uint8_t* program, size_t size);
    void AddEdge(float x0, float y0, float x1, float y1, uint8_t fill, uint8_t layer);
    void AddSegment(float x0, float y0, float x1, float y1, uint8_t fill, uint8_t layer);
    void AddCapsule(float x0, float y0, float x1, float y1, int layer);
    void ScanConvert(int gx, int gy);
    void HLineBatch(int group, int s, int e);
    void HLineBatchFlush(int gx, int gy, int pixelRow);
    void EmitSpan(int gx, int gy, int x0, int x1, int y, int level, int group);
    void FlushToPixelBuffer();
    void RebuildGroup(int group);

    static TCvMiniVecDraw* mInstance;

    TPreScaledTransformedLitVert mVerts[256];
    uint32_t mVertCount = 0;
    TColor mSlotColor[256];
    float mSlotFactor[256];
    TColor32 mGroupColors[4][32];
    std::vector<int16_t> mCoverage[4];
    bool mDirty[4] = {false, false, false, false};
    int mTouchedMin = 0, mTouchedMax = -1;

    std::vector<Edge> mEdges;
    std::vector<int> mOrder;
    std::vector<int> mActive;
    float mMinY = 0, mMaxY = 0;

    int mOriginX = 0, mOriginY = 0;
    int mPhaseX = 0, mPhaseY = 0;

    std::shared_ptr<TTexture> mTarget;
    TColor32* mPixels = nullptr;
    uint32_t mPixWidth = 0, mPixHeight = 0, mPitch = 0;

    // Span cache: spans in one growing array, entries chained in 2039 buckets.
    std::vector<Span> mSpans;
    std::vector<CacheEntry> mEntries;
    std::vector<int> mBuckets;
    bool mRecording = false;

    uint64_t mRasterised = 0, mReplayed = 0;
};

} // namespace ZI50
