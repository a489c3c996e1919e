// TDrawCache frames: a display that keeps its picture between frames is redrawn only where
// this frame's screen runs differ from the last frame's. Exact only when every pixel of the
// frame is first covered by an opaque run (then no pixel depends on the one before), so
// that is required; anything else draws the whole frame. The two frames' runs are matched
// in order (a run only one of them has changes the pixels in its bounds), so that a sprite
// shown or gone costs only its own place. Depends on the backend's DrawScreenTriangles,
// GetFrameDraws, GetOutsideChanges and GetScreenRunKey.
#include "cv/drawcache.h"

#include "core/render/rendererimpl.h"
#include "cv/texture.h"
#include "cv/texturetracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {

namespace {

// More changed rectangles than this are merged (each costs one pass over the runs).
const size_t kMaxChangedRects = 4;

// How far ahead runs are looked for to match the two frames' runs again after one that
// only one of them has.
const size_t kRealignReach = 8;

bool RectsMeet(const TRect& a, const TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int64_t Area(const TRect& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); }

TRect Joined(const TRect& a, const TRect& b)
{
    return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// The pixels a triangle may touch, one pixel wider on each side, within the display.
TRect TriangleBox(const TTransformedLitVert* v, int32_t width, int32_t height)
{
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 3; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (!(x0 >= -1e6f && x1 <= 1e6f && y0 >= -1e6f && y1 <= 1e6f))
        return TRect(0, 0, width, height);   // not a number: take it all
    return TRect(std::max((int32_t)std::floor(x0) - 1, 0), std::max((int32_t)std::floor(y0) - 1, 0),
                 std::min((int32_t)std::ceil(x1) + 1, width),
                 std::min((int32_t)std::ceil(y1) + 1, height));
}

// Adds r to the set, joining it with every rectangle it meets; past the limit the two whose
// join wastes the fewest pixels become one.
void AddRect(std::vector<TRect>* rects, TRect r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    for (size_t i = 0; i < rects->size();) {
        if (RectsMeet((*rects)[i], r)) {
            r = Joined(r, (*rects)[i]);
            rects->erase(rects->begin() + long(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects->push_back(r);
    while (rects->size() > kMaxChangedRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects->size(); ++i)
            for (size_t j = i + 1; j < rects->size(); ++j) {
                const TRect& a = (*rects)[i];
                const TRect& b = (*rects)[j];
                int64_t waste = Area(Joined(a, b)) - Area(a) - Area(b);
                if (waste < best)
                    best = waste, bi = i, bj = j;
            }
        TRect joined = Joined((*rects)[bi], (*rects)[bj]);
        rects->erase(rects->begin() + long(bj));
        rects->erase(rects->begin() + long(bi));
        AddRect(rects, joined);
    }
}

} // namespace

void TDrawCache::BeginFrame()
{
    mFrameFlushes = 0;
    mFrameLimitFlushes = 0;
}

// The first reason the frame cannot be drawn over the kept picture by its screen runs alone
// (null when it can be).
uint32_t* TDrawCache::UncoveredReason(int32_t width, int32_t height)
{
    if (mFrameLimitFlushes)
        return &mStats.runLimit;
    if (mFrameFlushes)
        return &mStats.flushed;
    if (mPending || mBackend->GetFrameDraws() != 0)
        return &mStats.otherDraws;
    if (mRuns.empty() || width <= 0 || height <= 0 || mRuns[0]->cover != 0)
        return &mStats.notCovered;
    return nullptr;
}

void TDrawCache::DropHiddenRuns()
{
    size_t last = mRuns.size();
    for (size_t i = mRuns.size(); i-- > 0 && last == mRuns.size();)
        if (mRuns[i]->cover != UINT32_MAX)
            last = i;
    if (last == mRuns.size())
        return;
    for (size_t i = 0; i < last; ++i) {
        TTextureTracker::GetInstance()->StartDrawing(mRuns[i]->texture);   // still in use
        mRuns[i]->vertices.clear();
        mRuns[i]->texture.reset();
        mRuns[i]->backing.reset();
        mSpareRuns.push_back(mRuns[i]);
    }
    mRuns.erase(mRuns.begin(), mRuns.begin() + long(last));
    TScreenRun& run = *mRuns[0];
    run.vertices.erase(run.vertices.begin(),
                       run.vertices.begin() + long(run.cover * sizeof(TTransformedLitVert)));
    run.count -= run.cover;
    run.cover = 0;
}

bool TDrawCache::AlikeRuns(size_t run, size_t kept) const
{
    const TScreenRun& r = *mRuns[run];
    const TKeptRun& k = mKept[kept];
    return k.texture == r.texture.get() && k.state == mRunStates[run] && k.clipped == r.clipped &&
           k.opaque == r.opaque && k.fill == r.fill;
}

// Two runs that draw alike: their triangles are compared one by one, and a triangle that
// one of them has beyond the other's count changes the pixels under it.
void TDrawCache::CompareRuns(const TScreenRun& run, const TKeptRun& kept, std::vector<TRect>* out,
                             int32_t width, int32_t height)
{
    const size_t triangle = 3 * sizeof(TTransformedLitVert);
    // A clipped run draws nothing outside its scissor: a moved scissor (a trimmed sprite
    // that moved) changes at most the pixels of the old and the new one.
    if (run.clipped && !(kept.scissor == run.scissor)) {
        AddRect(out, kept.scissor);
        AddRect(out, run.scissor);
    }
    const size_t common = std::min(run.vertices.size(), kept.vertices.size());
    for (size_t at = 0; at + triangle <= common; at += triangle)
        if (memcmp(&kept.vertices[at], &run.vertices[at], triangle) != 0) {
            AddRect(out, TriangleBox(reinterpret_cast<const TTransformedLitVert*>(&kept.vertices[at]),
                                     width, height));
            AddRect(out, TriangleBox(reinterpret_cast<const TTransformedLitVert*>(&run.vertices[at]),
                                     width, height));
        }
    for (const std::vector<uint8_t>* longer : {&run.vertices, &kept.vertices})
        for (size_t at = common; at + triangle <= longer->size(); at += triangle)
            AddRect(out, TriangleBox(reinterpret_cast<const TTransformedLitVert*>(&(*longer)[at]),
                                     width, height));
}

// The runs of this frame are matched in order with the kept frame's: runs that draw alike
// are compared piece by piece; a run only one frame has (a sprite shown or gone, another
// animation frame's picture) changes the pixels within its bounds. A pixel outside every
// rectangle found is then touched by the same triangles in the same order in both frames.
bool TDrawCache::ChangedRects(std::vector<TRect>* out, int32_t width, int32_t height)
{
    auto widened = [&](TRect r) {
        return TRect(std::max(r.left - 1, 0), std::max(r.top - 1, 0), std::min(r.right + 1, width),
                     std::min(r.bottom + 1, height));
    };
    const size_t runs = mRuns.size(), kept = mKept.size();
    size_t i = 0, j = 0;
    while (i < runs || j < kept) {
        if (i < runs && j < kept && AlikeRuns(i, j)) {
            CompareRuns(*mRuns[i++], mKept[j++], out, width, height);
            continue;
        }
        // The nearest run ahead on either side that matches again; none near: both runs
        // here are new.
        size_t skipRuns = 0, skipKept = 0;
        for (size_t k = 1; k <= kRealignReach && !skipRuns && !skipKept; ++k) {
            if (i + k < runs && j < kept && AlikeRuns(i + k, j))
                skipRuns = k;
            else if (j + k < kept && i < runs && AlikeRuns(i, j + k))
                skipKept = k;
        }
        if (!skipRuns && !skipKept)
            skipRuns = i < runs ? 1 : 0, skipKept = j < kept ? 1 : 0;
        for (; skipRuns; --skipRuns)
            AddRect(out, widened(mRuns[i++]->bounds));
        for (; skipKept; --skipKept)
            AddRect(out, widened(mKept[j++].bounds));
    }
    // Past half the display one whole pass costs less than several cut ones.
    int64_t area = 0;
    for (const TRect& r : *out)
        area += Area(r);
    if (area * 2 > int64_t(width) * height) {
        ++mStats.large;
        return false;
    }
    return true;
}

void TDrawCache::KeepFrame(uint32_t keptPicture, int32_t width, int32_t height)
{
    mKept.resize(mRuns.size());
    for (size_t i = 0; i < mRuns.size(); ++i) {
        TScreenRun& run = *mRuns[i];
        TKeptRun& kept = mKept[i];
        kept.texture = run.texture.get();
        kept.state = mRunStates[i];
        kept.clipped = run.clipped;
        kept.opaque = run.opaque;
        kept.fill = run.fill;
        kept.scissor = run.scissor;
        kept.bounds = run.bounds;
        kept.vertices.swap(run.vertices);   // the run's buffer is emptied on release anyway
    }
    mKeptPicture = keptPicture;
    mKeptWidth = width;
    mKeptHeight = height;
    mKeptValid = true;
}

void TDrawCache::EndFrame(uint32_t keptPicture, int32_t width, int32_t height)
{
    DropHiddenRuns();
    if (keptPicture)
        ++mStats.frames;
    // A frame that drew nothing at all leaves the kept picture as the last frame left it (and
    // the kept runs still describe it). A picture made anew holds nothing known.
    if (keptPicture && mKeptValid && mKeptPicture == keptPicture && mRuns.empty() && !mPending &&
        mFrameFlushes == 0 && mBackend->GetFrameDraws() == 0) {
        ++mStats.unchanged;
        mLastFrameRects = 0;
        return;
    }
    uint32_t* reason = keptPicture ? UncoveredReason(width, height) : nullptr;
    if (!keptPicture || reason) {
        if (reason)
            ++mStats.whole, ++*reason;
        mKeptValid = false;
        mLastFrameRects = -1;
        Flush();
        return;
    }
    // Drawn after this read, pixels uploaded by the draws themselves count for the next frame.
    const uint32_t changes = mBackend->GetOutsideChanges();
    std::shared_ptr<TTexture> current = mBackend->GetTexture();
    mRunStates.clear();
    bool keys = true;
    for (TScreenRun* run : mRuns) {
        mBackend->SetTexture(run->texture);
        mRunStates.push_back(mBackend->GetScreenRunKey());
        keys = keys && mRunStates.back() != 0;
    }
    std::vector<TRect> rects;
    bool partial = false;
    if (!keys || !mKeptValid || mKeptPicture != keptPicture || mKeptWidth != width ||
        mKeptHeight != height)
        ++mStats.fresh;
    else if (mKeptChanges != changes)
        ++mStats.outside;
    else
        partial = ChangedRects(&rects, width, height);
    if (partial) {
        std::vector<TRect> cuts;
        for (TScreenRun* run : mRuns) {
            cuts.clear();
            for (const TRect& r : rects) {
                TRect cut = r;
                if (run->clipped)
                    cut = TRect(std::max(r.left, run->scissor.left), std::max(r.top, run->scissor.top),
                                std::min(r.right, run->scissor.right),
                                std::min(r.bottom, run->scissor.bottom));
                if (cut.right > cut.left && cut.bottom > cut.top && RectsMeet(cut, run->bounds))
                    cuts.push_back(cut);
            }
            // A run under several rectangles sends its vertices once.
            for (size_t k = 0; k < cuts.size(); ++k)
                DrawRun(*run, &cuts[k], cuts.size() < 2 ? 0 : k == 0 ? 1 : 2);
            const bool drawn = !cuts.empty();
            if (!drawn)   // still in use: the tracker must not take it for idle
                TTextureTracker::GetInstance()->StartDrawing(run->texture);
        }
        mLastFrameRects = int(rects.size());
        mLastRectList.swap(rects);
        ++(mLastRectList.empty() ? mStats.unchanged : mStats.partial);
    } else {
        for (TScreenRun* run : mRuns)
            DrawRun(*run, nullptr);
        mLastFrameRects = -1;
        ++mStats.whole;
    }
    mBackend->SetTexture(current);
    if (keys) {
        KeepFrame(keptPicture, width, height);
        mKeptChanges = changes;
    } else {
        mKeptValid = false;
    }
    ReleaseRuns();
}

} // namespace ZI50
