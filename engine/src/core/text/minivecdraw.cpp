// TCvMiniVecDraw: glyph outline decoding, capsule strokes, scan conversion into 4 x 4
// coverage through per-row difference arrays, span output (renderer lines or texture
// pixels) and the span cache. Limits: spans farther than 1600 pixels from the glyph origin
// are clipped; an outline is read only up to the end of its font image and stops at the
// first unknown command. Depends on cv/minivecdraw.h, cv/renderer.h, cv/effect.h.
#include "cv/minivecdraw.h"

#include "cv/effect.h"
#include "cv/font.h"
#include "cv/renderer.h"
#include "cv/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {

TCvMiniVecDraw* TCvMiniVecDraw::mInstance = nullptr;

namespace {
// Number of hash chains in the span cache; Draw picks one by the outline's address modulo this
// prime.
const int kBuckets = 2039;
const int kHalfRow = 1600;     // coverage counters cover pixels -1600..1599
// Room for 3200 pixel counters and two more, because HLineBatch also writes at index 3200 when a
// run closes behind the last pixel.
const int kRowSize = 3202;
// A glyph taller than this many quarter pixels is not drawn (sizes are clamped far below).
const float kMaxRows = 65536.0f;

// Maps a colour slot to one of the four coverage groups. Slots 255 and 254 are what ScanConvert
// uses for stroke layers 0 and 1, and slot 1 has a group of its own. The remaining slots share
// group 2 and so share one colour table.
int GroupOfSlot(int slot)
{
    if (slot == 255)
        return 0;
    if (slot == 254)
        return 1;
    if (slot == 1)
        return 3;
    return 2;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Nearest(float v) { return (int)(v < 0 ? std::ceil(v - 0.5f) : std::floor(v + 0.5f)); }

// Reads a signed 16-bit number, low byte first, at any alignment.
int16_t Read16(const uint8_t* p) { return (int16_t)uint16_t(p[0] | (p[1] << 8)); }
}

// Colour is not part of the key: a span stores a group and a level, and EmitSpan looks the colour
// up at drawing time, so the same spans serve differently coloured text.
bool TCvMiniVecDraw::CacheKey::operator==(const CacheKey& o) const
{
    return outline == o.outline && xPhase == o.xPhase && yPhase == o.yPhase &&
           xScale == o.xScale && yScale == o.yScale && stroke0 == o.stroke0 &&
           stroke1 == o.stroke1 && italic == o.italic && rotCos == o.rotCos &&
           rotSin == o.rotSin;
}

TCvMiniVecDraw* TCvMiniVecDraw::GetInstance()
{
    if (!mInstance)
        mInstance = new TCvMiniVecDraw;
    return mInstance;
}

// Stop comes first so that waiting spans are written and the target is unlocked; the destructor
// itself only unlocks.
void TCvMiniVecDraw::DestroyInstance()
{
    if (mInstance)
        mInstance->Stop();
    delete mInstance;
    mInstance = nullptr;
}

TCvMiniVecDraw::TCvMiniVecDraw()
{
    std::fill(mVerts, mVerts + 256, TPreScaledTransformedLitVert());
    for (int i = 0; i < 256; ++i) {
        mSlotColor[i] = TColor(0, 0, 0, 0);
        mSlotFactor[i] = 1;
    }
    for (auto& g : mGroupColors)
        std::fill(g, g + 32, TColor32());
    // The rows hold differences that are summed up later, so they have to start at zero.
    for (auto& row : mCoverage)
        row.assign(kRowSize, 0);
    // -1 marks an empty chain and also ends one.
    mBuckets.assign(kBuckets, -1);
}

TCvMiniVecDraw::~TCvMiniVecDraw() { ReleasePixelAccess(); }

// Fills the group's table, which is indexed by coverage level minus one. A pixel has 4 x 4
// samples, so the alpha grows in sixteenths up to level 16: with alpha 255, level 8 gives 255 * 16
// * 8 / 256 = 127. Higher levels share one nearly full alpha. Slots outside 0 to 255 are ignored.
void TCvMiniVecDraw::SetColor(int slot, const TColor& color, float alphaFactor)
{
    if (slot < 0 || slot > 255)
        return;
    mSlotColor[slot] = color;
    mSlotFactor[slot] = alphaFactor;
    // The group's table follows the slot set last.
    int group = GroupOfSlot(slot);
    TColor32 c(TColor(color.r, color.g, color.b, 1));
    float af = std::max(0.0f, std::min(1.0f, color.a * alphaFactor));
    int a = (int)(af * 255.0f + 0.5f);
    for (int l = 1; l <= 16; ++l) {
        TColor32 e = c;
        e.SetAlpha((unsigned char)(a * 16 * l / 256));
        mGroupColors[group][l - 1] = e;
    }
    for (int l = 16; l < 32; ++l) {
        TColor32 e = c;
        e.SetAlpha((unsigned char)(a * 255 / 256));
        mGroupColors[group][l] = e;
    }
}

// Splits the position into a whole pixel and a quarter-pixel phase: 10.6 gives origin 10 and phase
// 2, since floor(42.4) & 3 is 2. Rounding down keeps this right below zero, where -0.25 gives
// origin -1 and phase 3. Starting again on the same target keeps its lock open.
bool TCvMiniVecDraw::Start(float x, float y, std::shared_ptr<TTexture> target)
{
    mOriginX = (int)std::floor(x);
    mOriginY = (int)std::floor(y);
    mPhaseX = ((int)std::floor(x * 4)) & 3;
    mPhaseY = ((int)std::floor(y * 4)) & 3;
    if (!target) {
        if (mTarget)
            Stop();
        // Spans drawn to the screen are plain coloured lines, so no texture may remain set on the
        // default effect.
        if (TRenderer* r = TRenderer::PeekInstance()) {
            if (std::shared_ptr<T2dEffect> e = r->GetDefault2dEffect())
                e->SetTexture(std::shared_ptr<TTexture>());
        }
        return true;
    }
    if (target != mTarget) {
        // Waiting spans belong to the old target and have to be written before mTarget changes.
        Stop();
        mTarget = target;
        GetPixelAccess(target, mRenderingToCache ? TTexture::kLockWriteOnly
                                                 : TTexture::kLockReadWrite);
    }
    return true;
}

// On failure mPixels stays null, and FlushToPixelBuffer then drops the spans.
bool TCvMiniVecDraw::GetPixelAccess(std::shared_ptr<TTexture> texture, int lockMode)
{
    mPixels = nullptr;
    if (!texture)
        return false;
    TColor32* px = nullptr;
    uint32_t pitch = 0;
    if (!texture->Lock(&px, &pitch, (TTexture::ELockModes)lockMode) || !px)
        return false;
    mPixels = px;
    mPitch = pitch;  // in pixels
    mPixWidth = texture->GetWidth();
    mPixHeight = texture->GetHeight();
    // A cache texture has to start out blank, as glyphs leave the pixels around them untouched. It
    // is cleared row by row because the pitch may be larger than the width.
    if (mRenderingToCache)
        for (uint32_t row = 0; row < mPixHeight; ++row)
            std::fill(mPixels + size_t(row) * mPitch, mPixels + size_t(row) * mPitch + mPixWidth, TColor32());
    return true;
}

void TCvMiniVecDraw::ReleasePixelAccess()
{
    if (mPixels && mTarget)
        mTarget->Unlock();
    mPixels = nullptr;
}

// The order matters: flushing needs the locked pixels, and unlocking needs mTarget.
void TCvMiniVecDraw::Stop()
{
    Flush();
    if (mTarget) {
        ReleasePixelAccess();
        mTarget.reset();
    }
}

// The buffer is emptied in every case, so spans that arrive without a renderer or outside its 2D
// phase are dropped and not kept for later.
void TCvMiniVecDraw::Flush()
{
    if (mVertCount == 0)
        return;
    if (mTarget) {
        FlushToPixelBuffer();
    } else if (TRenderer* r = TRenderer::PeekInstance()) {
        if (r->In2d())
            r->DrawVertices(TRenderer::kLines, TVertexSet(mVerts, mVertCount));
    }
    mVertCount = 0;
}

// Two vertices make one run of pixels, the end not included. EmitSpan adds 0.5 to each coordinate,
// and the floor here takes it off again. Runs are clipped to the texture, because the row is
// written through a raw pointer.
void TCvMiniVecDraw::FlushToPixelBuffer()
{
    if (!mPixels)
        return;
    for (uint32_t i = 0; i + 1 < mVertCount; i += 2) {
        int y = (int)std::floor(mVerts[i].y);
        int s = (int)std::floor(mVerts[i].x);
        int e = (int)std::floor(mVerts[i + 1].x);
        if (y < 0 || y >= (int)mPixHeight || s >= (int)mPixWidth)
            continue;
        s = std::max(0, s);
        e = std::min(e, (int)mPixWidth);
        const TColor32 c = mVerts[i].color;
        const int a = (int)c.Alpha();
        const int cr = (int)c.Red(), cg = (int)c.Green(), cb = (int)c.Blue();
        TColor32* row = mPixels + size_t(y) * mPitch;
        for (int x = s; x < e; ++x) {
            TColor32& d = row[x];
            if (mBlendReplace) {
                d = c;
            } else if (mBlendAlphaComposite) {
                // Skipping empty spans also keeps the sum of the alphas above zero for the
                // divisions below.
                if (a <= 0)
                    continue;
                int da = (int)d.Alpha();
                int na = std::min(255, a + da);
                int sum = a + da;
                // Colours are weighted by the two alphas, and the alphas are added up to 255: 100
                // over 100 gives the average colour with alpha 200.
                d = TColor32((unsigned char)((da * (int)d.Red() + a * cr) / sum),
                             (unsigned char)((da * (int)d.Green() + a * cg) / sum),
                             (unsigned char)((da * (int)d.Blue() + a * cb) / sum),
                             (unsigned char)na);
            } else {
                // An ordinary blend by source alpha that keeps the destination's own alpha. Red
                // 255 with alpha 127 over red 0 gives 127.
                d = TColor32((unsigned char)(((int)d.Red() * (255 - a) + cr * a) / 255),
                             (unsigned char)(((int)d.Green() * (255 - a) + cg * a) / 255),
                             (unsigned char)(((int)d.Blue() * (255 - a) + cb * a) / 255),
                             (unsigned char)d.Alpha());
            }
        }
    }
}

// Queues one run of equal coverage. The run's coordinates are relative to the glyph's pixel, and
// the origin is added only here, which lets Draw replay a recorded span at another place.
void TCvMiniVecDraw::EmitSpan(int gx, int gy, int x0, int x1, int y, int level, int group)
{
    if (mRecording) {
        Span s;
        s.x0 = (int16_t)x0;
        s.x1 = (int16_t)x1;
        s.y = (int16_t)y;
        // Levels 1 to 32 are stored as 0 to 31, which leaves 0xFF free as the end mark.
        s.level = (uint8_t)(level - 1);
        s.group = (uint8_t)group;
        mSpans.push_back(s);
    }
    // The buffer holds 256 vertices, and a span must not be split between two flushes.
    if (mVertCount + 2 > 256)
        Flush();
    const TColor32 c = mGroupColors[group][std::min(level, 32) - 1];
    const float py = float(mOriginY + gy + y) + 0.5f;
    TPreScaledTransformedLitVert& a = mVerts[mVertCount++];
    TPreScaledTransformedLitVert& b = mVerts[mVertCount++];
    a.x = float(mOriginX + gx + x0) + 0.5f;
    b.x = float(mOriginX + gx + x1) + 0.5f;
    a.y = b.y = py;
    a.z = b.z = 0;
    a.rhw = b.rhw = 1;
    a.color = b.color = c;
    a.u = a.v = b.u = b.v = 0;
}

// Takes x and y in quarter pixels, adds the phase from Start and splits the sum into whole pixels
// and a remainder: 13 with phase 2 is 15, so pixel 3 and remainder 3. The remainders are part of
// the key, so one outline with the same settings can have up to 16 cached forms. A hit replays its
// spans; a miss decodes and scans the outline, drawing and recording it in one pass.
void TCvMiniVecDraw::Draw(const uint8_t* program, size_t size, int x, int y)
{
    if (!program || size == 0)
        return;
    x += mPhaseX;
    y += mPhaseY;
    const int gx = x >> 2, gy = y >> 2;
    const int px = x & 3, py = y & 3;

    CacheKey key;
    std::memset(&key, 0, sizeof(key));
    // The outline is known by its address alone, so its bytes must stay in place and unchanged for
    // as long as the cache entry is in use.
    key.outline = program;
    key.xPhase = (uint8_t)px;
    key.yPhase = (uint8_t)py;
    key.xScale = mXScale;
    key.yScale = mYScale;
    key.stroke0 = (int32_t)mStrokeWidth[0];
    key.stroke1 = (int32_t)mStrokeWidth[1];
    key.italic = mItalic ? 1 : 0;
    key.rotCos = mRotCos;
    key.rotSin = mRotSin;
    const int bucket = int((reinterpret_cast<uintptr_t>(program)) % kBuckets);
    for (int e = mBuckets[bucket]; e >= 0; e = mEntries[e].next) {
        if (mEntries[e].key == key) {
            ++mReplayed;
            // An entry stores only where its spans begin; the end mark shows where they stop.
            for (size_t i = mEntries[e].firstSpan; i < mSpans.size(); ++i) {
                const Span& s = mSpans[i];
                if (s.level == 0xFF)
                    break;
                EmitSpan(gx, gy, s.x0, s.x1, s.y, s.level + 1, s.group);
            }
            return;
        }
    }

    ++mRasterised;
    CacheEntry entry;
    entry.key = key;
    // This glyph's spans are appended from here on, so nothing else may add to mSpans until the
    // end mark is written.
    entry.firstSpan = mSpans.size();
    entry.next = mBuckets[bucket];
    mBuckets[bucket] = (int)mEntries.size();
    mEntries.push_back(entry);

    mEdges.clear();
    // Inverted bounds, so that the first edge sets both.
    mMinY = 1e30f;
    mMaxY = -1e30f;
    Decode(program, size);
    // Edge positions are relative to the glyph's pixel corner, phases included.
    for (Edge& e : mEdges) {
        e.x0 += px;
        e.x1 += px;
        e.y0 += py;
        e.y1 += py;
    }
    // Recording is on only during the scan; otherwise a replay would append its spans to the cache
    // again.
    mRecording = true;
    if (!mEdges.empty() && mMaxY - mMinY < kMaxRows)
        ScanConvert(gx, gy);
    mRecording = false;
    // Written even if nothing was drawn, so that an empty glyph also has a finished entry and
    // replays as nothing.
    Span end;
    std::memset(&end, 0, sizeof(end));
    end.level = 0xFF;
    mSpans.push_back(end);
}

// Runs the outline's commands and turns lines and curves into edges. Each command checks that its
// operands are all there before reading them, so a cut-off outline ends at that point and keeps
// the edges found so far. Coordinates are 16-bit numbers in 1/128 units: 320 means 2.5.
void TCvMiniVecDraw::Decode(const uint8_t* p, size_t size)
{
    const uint8_t* end = p + size;
    // Fill layers start at 2 because 0 and 1 belong to the two strokes.
    int offset = 0, colourCount = 0, layer = 2;
    int leftFill = 0, rightFill = 0;
    float penX = 0, penY = 0;
    auto fillByte = [&]() {
        // The left fill is used if there is one, otherwise the right. The limit of 253 keeps fills
        // apart from 254 and 255, which stand for strokes.
        int f = leftFill ? leftFill : rightFill;
        return (uint8_t)std::min(f, 253);
    };
    while (p < end) {
        uint8_t cmd = *p++;
        switch (cmd) {
        case kMvecNewLayer:
            // A layer numbers its fills from the colours defined before it: if three exist
            // already, fill 1 means slot 4. Zero stays zero and means no fill.
            offset = colourCount;
            layer = std::min(layer + 1, 255);
            leftFill = rightFill = 0;
            break;
        case kMvecLeftFill:
        case kMvecRightFill: {
            if (end - p < 1)
                return;
            int n = *p++;
            if (n != 0)
                n += offset;
            (cmd == kMvecLeftFill ? leftFill : rightFill) = n;
            break;
        }
        case kMvecMoveTo:
            if (end - p < 4)
                return;
            penX = Read16(p) / 128.0f;
            penY = Read16(p + 2) / 128.0f;
            p += 4;
            break;
        case kMvecLineTo: {
            if (end - p < 4)
                return;
            float nx = Read16(p) / 128.0f, ny = Read16(p + 2) / 128.0f;
            p += 4;
            AddSegment(penX, penY, nx, ny, fillByte(), (uint8_t)layer);
            penX = nx;
            penY = ny;
            break;
        }
        case kMvecCurveTo: {
            if (end - p < 8)
                return;
            float cx = Read16(p) / 128.0f, cy = Read16(p + 2) / 128.0f;
            float nx = Read16(p + 4) / 128.0f, ny = Read16(p + 6) / 128.0f;
            p += 8;
            float lx = penX, ly = penY;
            // Replaces the quadratic curve with three straight pieces at t = 1/3, 2/3 and 1. The
            // pen has to keep the start point until the loop ends, since each point is computed
            // from it.
            for (int i = 1; i <= 3; ++i) {
                float t = i / 3.0f, u = 1 - t;
                float qx = u * u * penX + 2 * u * t * cx + t * t * nx;
                float qy = u * u * penY + 2 * u * t * cy + t * t * ny;
                AddSegment(lx, ly, qx, qy, fillByte(), (uint8_t)layer);
                lx = qx;
                ly = qy;
            }
            penX = nx;
            penY = ny;
            break;
        }
        case kMvecColor:
            if (end - p < 3)
                return;
            // Colours past slot 252 are read over but not stored, so the commands after them stay
            // aligned.
            if (colourCount < 252) {
                ++colourCount;
                SetColor(colourCount, TColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1), 1);
            }
            p += 3;
            break;
        case kMvecEnd:
        default:
            // The end, or a byte that is no command: the outline stops here.
            return;
        }
    }
}

// Each outline segment gives its fill edge and, for each stroke with a width other than zero, a
// closed capsule around it.
void TCvMiniVecDraw::AddSegment(float x0, float y0, float x1, float y1, uint8_t fill,
                                uint8_t layer)
{
    if (mStrokeWidth[0] != 0)
        AddCapsule(x0, y0, x1, y1, 0);
    if (mStrokeWidth[1] != 0)
        AddCapsule(x0, y0, x1, y1, 1);
    AddEdge(x0, y0, x1, y1, fill, layer);
}

// Builds the capsule as a polygon with two half circles of n points each. That makes 6, 10 or 14
// points, within the 16 of pts. The points are computed in scaled space and divided by the scale
// again, because AddEdge multiplies by it.
void TCvMiniVecDraw::AddCapsule(float x0, float y0, float x1, float y1, int layer)
{
    const float w = mStrokeWidth[layer];
    const int n = w <= 2 ? 3 : (w <= 4 ? 5 : 7);
    // A scale of zero is replaced by 1 to keep the divisions below defined.
    const float sx = mXScale != 0 ? mXScale : 1, sy = mYScale != 0 ? mYScale : 1;
    // Work in quarter pixels so that the caps are round after scaling.
    float ax = x0 * sx, ay = y0 * sy, bx = x1 * sx, by = y1 * sy;
    float dx = bx - ax, dy = by - ay;
    float len = std::sqrt(dx * dx + dy * dy);
    // A segment without length gets a fixed direction, so it becomes a round dot and is not
    // divided by zero.
    if (len > 0) {
        dx /= len;
        dy /= len;
    } else {
        dx = 1;
        dy = 0;
    }
    // Four quarter pixels to a pixel, so the stroke reaches its width in pixels to either side of
    // the line.
    const float r = std::fabs(w) * 4;
    const float base = std::atan2(dy, dx);
    float pts[16][2];
    int count = 0;
    // Half circle behind the start (from +90 to +270 degrees), then beyond the end.
    for (int i = 0; i < n; ++i) {
        float a = base + float(M_PI) / 2 + float(M_PI) * i / (n - 1);
        pts[count][0] = (ax + r * std::cos(a)) / sx;
        pts[count][1] = (ay + r * std::sin(a)) / sy;
        ++count;
    }
    for (int i = 0; i < n; ++i) {
        float a = base - float(M_PI) / 2 + float(M_PI) * i / (n - 1);
        pts[count][0] = (bx + r * std::cos(a)) / sx;
        pts[count][1] = (by + r * std::sin(a)) / sy;
        ++count;
    }
    for (int i = 0; i < count; ++i) {
        // The modulo joins the last point to the first; winding works only on closed shapes.
        int j = (i + 1) % count;
        AddEdge(pts[i][0], pts[i][1], pts[j][0], pts[j][1], 0, (uint8_t)layer);
    }
}

// Transforms an edge in a fixed order: slant, scale, rotate. The slant is a third of y in outline
// units, so a point at y = -30 moves 10 to the right.
void TCvMiniVecDraw::AddEdge(float x0, float y0, float x1, float y1, uint8_t fill, uint8_t layer)
{
    if (mItalic) {
        x0 -= y0 / 3;
        x1 -= y1 / 3;
    }
    x0 *= mXScale;
    x1 *= mXScale;
    y0 *= mYScale;
    y1 *= mYScale;
    if (mRotSin != 0) {
        float rx0 = mRotCos * x0 - mRotSin * y0, ry0 = mRotSin * x0 + mRotCos * y0;
        float rx1 = mRotCos * x1 - mRotSin * y1, ry1 = mRotSin * x1 + mRotCos * y1;
        x0 = rx0;
        y0 = ry0;
        x1 = rx1;
        y1 = ry1;
    }
    // ScanConvert needs y0 to be the smaller end, so the ends are swapped if necessary and the
    // original direction is remembered for the winding.
    bool up = false;
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        up = true;
    }
    // This also removes edges with no height, which have no slope to compute.
    if (std::floor(y0) == std::floor(y1))
        return;  // horizontal within one quarter row: adds nothing
    // An infinite or undefined coordinate would spoil the sorting and the row bounds.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    Edge e;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    e.layer = layer;
    // Strokes have no fill number of their own, so the field carries the edge's direction.
    e.fill = layer < 2 ? (up ? 1 : 0) : fill;
    e.x = 0;
    e.step = 0;
    mEdges.push_back(e);
    mMinY = std::min(mMinY, y0);
    mMaxY = std::max(mMaxY, y1);
}

// Goes down the glyph in quarter rows, keeping the edges that cross the current row sorted by x.
// The colour seen in each gap between neighbouring edges goes to HLineBatch, and after four rows
// HLineBatchFlush turns the sums into spans.
void TCvMiniVecDraw::ScanConvert(int gx, int gy)
{
    mOrder.resize(mEdges.size());
    for (size_t i = 0; i < mEdges.size(); ++i)
        mOrder[i] = (int)i;
    // Ordered by upper end, the edges can be taken up in a single pass, with next only moving
    // forward.
    std::sort(mOrder.begin(), mOrder.end(),
              [this](int a, int b) { return mEdges[a].y0 < mEdges[b].y0; });
    mActive.clear();
    size_t next = 0;
    const int first = (int)std::floor(mMinY);
    const int last = (int)std::floor(mMaxY);
    // Rows run in whole pixels of four quarter rows so that flushes align with pixel rows.
    const int rowStart = first & ~3;
    const int rowEnd = last | 3;
    int layerColour[256];
    int winding[2];
    for (int row = rowStart; row <= rowEnd; ++row) {
        const float ry = (float)row;
        // Drop finished edges, add the ones that start above this row.
        size_t keep = 0;
        for (size_t i = 0; i < mActive.size(); ++i)
            if (mEdges[mActive[i]].y1 > ry)
                mActive[keep++] = mActive[i];
        mActive.resize(keep);
        // An edge covers the quarter rows y0 <= row < y1.
        while (next < mOrder.size() && mEdges[mOrder[next]].y0 <= ry) {
            Edge& e = mEdges[mOrder[next]];
            if (e.y1 > ry) {
                // The divisor is above zero here, because y0 <= ry < y1.
                e.step = (e.x1 - e.x0) / (e.y1 - e.y0);
                mActive.push_back(mOrder[next]);
            }
            ++next;
        }
        for (int idx : mActive) {
            Edge& e = mEdges[idx];
            // Computed afresh from the edge's start, so rounding errors do not add up from row to
            // row.
            e.x = e.x0 + e.step * (ry - e.y0);
        }
        // Insertion sort by x: the order barely changes from row to row.
        for (size_t i = 1; i < mActive.size(); ++i) {
            int v = mActive[i];
            size_t j = i;
            while (j > 0 && mEdges[mActive[j - 1]].x > mEdges[v].x) {
                mActive[j] = mActive[j - 1];
                --j;
            }
            mActive[j] = v;
        }
        if (!mActive.empty()) {
            int top = -1;
            std::memset(layerColour, 0, sizeof(layerColour));
            winding[0] = winding[1] = 0;
            // Stops before the last edge, as there is no gap to its right.
            for (size_t i = 0; i + 1 < mActive.size(); ++i) {
                const Edge& e = mEdges[mActive[i]];
                // Strokes count windings: a point is inside as long as the sum is not zero, so
                // overlapping capsules that run the same way merge without holes.
                if (e.layer < 2) {
                    winding[e.layer] += e.fill ? 1 : -1;
                    layerColour[e.layer] = winding[e.layer] ? 255 - e.layer : 0;
                } else {
                    // In a fill layer an edge switches its colour on, or off if that colour is
                    // already on; a different colour replaces the current one.
                    layerColour[e.layer] = layerColour[e.layer] == e.fill ? 0 : e.fill;
                }
                top = std::max(top, (int)e.layer);
                int visible = 0;
                // The highest layer with a colour wins, so fills cover strokes and stroke 1 covers
                // stroke 0.
                for (int l = top; l >= 0; --l)
                    if (layerColour[l]) {
                        visible = layerColour[l];
                        break;
                    }
                if (visible) {
                    int s = Nearest(e.x);
                    int t = Nearest(mEdges[mActive[i + 1]].x);
                    // Runs that round to no width are left out. HLineBatch takes the last quarter
                    // pixel inclusively, hence t - 1.
                    if (t > s)
                        HLineBatch(GroupOfSlot(visible), s, t - 1);
                }
            }
        }
        if ((row & 3) == 3)
            HLineBatchFlush(gx, gy, row >> 2);
    }
}

// Adds quarter pixels s to e to the row as differences, which costs the same for any length. For s
// = 1 and e = 6 the changes from pixel 0 on are +3, then +1 and -1, then -3; the running sums 3,
// 3, 0 are the quarters covered in each pixel.
void TCvMiniVecDraw::HLineBatch(int group, int s, int e)
{
    const int S = s + kHalfRow * 4, E = e + kHalfRow * 4 + 1;
    int sp = S >> 2, ep = E >> 2;
    if (ep < 0 || sp >= kHalfRow * 2)
        return;
    std::vector<int16_t>& c = mCoverage[group];
    // A run that begins left of the range counts as covering the first pixel fully.
    if (sp < 0) {
        c[0] += 4;
    } else {
        c[sp] += (int16_t)(4 - (S & 3));
        c[sp + 1] += (int16_t)(S & 3);
    }
    if (ep > kHalfRow * 2 - 1) {
        ep = kHalfRow * 2;  // runs past the right end: close after the last pixel
        c[ep] -= 4;
    } else {
        c[ep] -= (int16_t)(4 - (E & 3));
        c[ep + 1] -= (int16_t)(E & 3);
    }
    mDirty[group] = true;
    int lo = std::max(0, sp), hi = std::min(ep + 1, kRowSize - 1);
    // A maximum below the minimum means that nothing has been touched since the last flush.
    if (mTouchedMax < mTouchedMin) {
        mTouchedMin = lo;
        mTouchedMax = hi;
    } else {
        mTouchedMin = std::min(mTouchedMin, lo);
        mTouchedMax = std::max(mTouchedMax, hi);
    }
}

// Sums the differences of four quarter rows, so a fully covered pixel reaches 16. A span is
// emitted whenever the level changes: levels 0, 16, 16, 0 give one span of two pixels.
void TCvMiniVecDraw::HLineBatchFlush(int gx, int gy, int pixelRow)
{
    for (int g = 0; g < 4; ++g) {
        if (!mDirty[g])
            continue;
        mDirty[g] = false;
        std::vector<int16_t>& c = mCoverage[g];
        int sum = 0, runStart = 0, runLevel = 0;
        for (int i = mTouchedMin; i <= mTouchedMax + 1 && i < kRowSize; ++i) {
            sum += c[i];
            // Cleared while reading, which leaves the row at zero for the next pixel row.
            c[i] = 0;
            // The limit of 32 is the length of a group's colour table.
            int level = std::max(0, std::min(sum, 32));
            if (level != runLevel) {
                if (runLevel > 0)
                    EmitSpan(gx, gy, runStart - kHalfRow, i - kHalfRow, pixelRow, runLevel, g);
                runStart = i;
                runLevel = level;
            }
        }
    }
    // The groups share this range, so it is reset only after all four have been read.
    mTouchedMin = 0;
    mTouchedMax = -1;
}

} // namespace ZI50
