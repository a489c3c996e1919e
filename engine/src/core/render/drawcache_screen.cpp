// TDrawCache screen runs: 2D sprites gathered across viewports and clips into one draw per
// GPU texture where the drawing order allows it. A sprite joins the latest run of its
// texture when nothing drawn after that run touches its pixels (so moving it earlier changes
// no pixel); otherwise it starts a run of its own at the end. Depends on the backend's
// DrawScreenTriangles.
#include "cv/drawcache.h"

#include "core/render/contentbounds.h"
#include "core/render/rendererimpl.h"
#include "cv/texturedata.h"
#include "cv/texture.h"
#include "cv/texturetracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {

namespace {

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Meet(const TRect& a, const TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The storage a texture draws with, as the backend finds it: its own, or that of the texture
// it is part of (an animation's current frame, an atlas area).
TTextureData* StorageOf(std::shared_ptr<TTexture> texture)
{
    for (int depth = 0; texture && depth < 4; ++depth) {
        if (TTextureData* data = texture->GetTextureData())
            return data;
        std::shared_ptr<TTexture> backing =
            texture->IsAnimated() ? texture->GetCurrentFrameTexture() : texture->GetBackingTexture();
        if (backing == texture)
            break;
        texture = backing;
    }
    return nullptr;
}

// Trimming a piece costs it a scissor of its own (a draw of its own most often): worth it
// only for this many pixels left out, and an eighth of the piece.
const int64_t kTrimWorth = 1024;

// A new run's room, four sprites.
const size_t kRunStartBytes = 24 * sizeof(TTransformedLitVert);

int64_t AreaOf(const TRect& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); }

} // namespace

bool TDrawCache::Overlaps(const TScreenRun& run, const TRect& box)
{
    if (!Meet(run.bounds, box))
        return false;
    for (const TRect& r : run.rects)
        if (Meet(r, box))
            return true;
    return false;
}

// The run a piece with these bounds may join, made when none may: the latest run of the
// same texture and scissor, unless a run after it (drawn later) touches the piece.
TDrawCache::TScreenRun* TDrawCache::RunFor(const std::shared_ptr<TTexture>& backing,
                                            const TRect& box, bool clipped, const TRect& scissor,
                                            bool opaque, bool fill)
{
    for (size_t i = mRuns.size(); i-- > 0;) {
        TScreenRun& run = *mRuns[i];
        const bool sameScissor = clipped ? run.clipped && run.scissor == scissor
                                         : !run.clipped || Inside(box, run.scissor);
        if (run.backing == backing && sameScissor && run.opaque == opaque && run.fill == fill &&
            run.count + 6 <= mVertexCapacity)
            return &run;
        if (Overlaps(run, box))
            break;
    }
    if (mRuns.size() >= kMaxRuns) {
        ++mFrameLimitFlushes;
        FlushRuns();
    }
    TScreenRun* run = nullptr;
    if (!mSpareRuns.empty()) {
        run = mSpareRuns.back();
        mSpareRuns.pop_back();
    } else {
        // Most runs hold a few sprites: their buffers grow as they need and are kept.
        run = new TScreenRun;
        run->vertices.reserve(kRunStartBytes);
    }
    if (fill)
        run->texture.reset();
    else
        run->texture = mBackend->GetTexture();
    run->backing = backing;
    run->clipped = clipped;
    run->opaque = opaque;
    run->fill = fill;
    run->cover = UINT32_MAX;
    run->scissor = scissor;
    run->bounds = box;
    run->rects.clear();
    run->count = 0;
    mRuns.push_back(run);
    return run;
}

void TDrawCache::DrawScreenVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                    const TRect& viewport, const TRect& clip,
                                    const std::shared_ptr<TTexture>& backing, bool opaqueSource)
{
    const bool quad = type == TRenderer::kTriangleFan && set.GetCount() == 4;
    if (set.GetType() != TVertexSet::kTransformedLitVert ||
        !(quad || (type == TRenderer::kTriangleList && set.GetCount() % 3 == 0))) {
        DrawVertices(type, set);
        return;
    }
    if (!mVertexBuffer)
        CheckBuffer();
    const uint32_t count = quad ? 6 : set.GetCount();
    const uint32_t capacity = kVertexBufferSize / sizeof(TTransformedLitVert);
    if (count == 0 || clip.IsEmpty())
        return;
    if (count > capacity) {
        DrawVertices(type, set);
        return;
    }
    StartScreenPiece();

    TTransformedLitVert piece[6];
    const TTransformedLitVert* src = static_cast<const TTransformedLitVert*>(set.GetData());
    std::vector<TTransformedLitVert> list;
    TTransformedLitVert* v = piece;
    if (quad) {
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            piece[i] = src[order[i]];
    } else if (count <= 6) {
        std::copy(src, src + count, piece);
    } else {
        list.assign(src, src + count);
        v = list.data();
    }
    const float dx = (float)viewport.left, dy = (float)viewport.top;
    float x0 = v[0].x + dx, y0 = v[0].y + dy, x1 = x0, y1 = y0;
    for (uint32_t i = 0; i < count; ++i) {
        v[i].x += dx;
        v[i].y += dy;
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (!(x0 >= -1e6f && x1 <= 1e6f && y0 >= -1e6f && y1 <= 1e6f))
        return;   // not a number, or far off any display
    // Every pixel whose centre the piece covers lies in these bounds.
    TRect box((int32_t)std::floor(x0), (int32_t)std::floor(y0), (int32_t)std::ceil(x1),
              (int32_t)std::ceil(y1));
    bool clipped = !Inside(box, clip);
    if (clipped) {
        box.left = std::max(box.left, clip.left);
        box.top = std::max(box.top, clip.top);
        box.right = std::min(box.right, clip.right);
        box.bottom = std::min(box.bottom, clip.bottom);
        if (box.IsEmpty())
            return;
    }
    // Under the normal blend a piece of an opaque picture at full vertex alpha gives its
    // own colour whatever lies below: it needs no blending (the same bytes, for less work).
    const std::shared_ptr<TTexture>& texture = mBackend->GetTexture();
    bool opaque = (opaqueSource || (texture && !texture->HasAlpha())) && mBackend->GetBlendMode() == 0;
    for (uint32_t i = 0; opaque && i < count; ++i)
        opaque = v[i].color.Alpha() == 255;
    FixUV(TVertexSet(v, count), texture);
    // A quad of a picture with transparent margins (a door frame, a shaft at one side of its
    // image) changes only the pixels under its content: the scissor leaves the rest out, and
    // so the pixels drawn are the very pixels the whole quad would give.
    TRect scissor = clip;
    if (quad && !opaque) {
        TRect trimmed;
        if (TrimmedBox(v, texture, box, &trimmed)) {
            if (trimmed.IsEmpty()) {
                TTextureTracker::GetInstance()->StartDrawing(texture);   // shown, if as nothing
                return;
            }
            box = scissor = trimmed;
            clipped = true;
        }
    }
    TScreenRun* run = RunFor(backing, box, clipped, scissor, opaque);
    int32_t w = 0, h = 0;
    mBackend->GetRenderTargetDims(&w, &h);
    // An opaque upright rectangle over the whole display hides all drawn before it.
    if (quad && opaque && !clipped && box.left <= 0 && box.top <= 0 && box.right >= w &&
        box.bottom >= h && ((v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[5].y && v[5].x == v[0].x) ||
                            (v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[5].x && v[5].y == v[0].y)))
        run->cover = run->count;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(v);
    run->vertices.insert(run->vertices.end(), bytes, bytes + count * sizeof(TTransformedLitVert));
    run->count += count;
    run->bounds.Union(run->bounds, box);
    if (run->rects.size() < kMaxRunRects) {
        run->rects.push_back(box);
    } else {
        run->rects.resize(1);
        run->rects[0] = run->bounds;
    }
}

bool TDrawCache::TrimmedBox(const TTransformedLitVert* piece, const std::shared_ptr<TTexture>& texture,
                            const TRect& box, TRect* out)
{
    TTextureData* data = StorageOf(texture);
    const std::shared_ptr<const TContentMap> map = data ? data->GetContent() : nullptr;
    bool clamped = false;
    if (!map || !mBackend->KeepsPixelsUnderClearTexels(&clamped))
        return false;
    const TTransformedLitVert quad[4] = {piece[0], piece[1], piece[2], piece[5]};
    const int32_t w = (int32_t)data->mWidth, h = (int32_t)data->mHeight;
    const int32_t iw = (int32_t)data->mInternalWidth, ih = (int32_t)data->mInternalHeight;
    // A frame of a strip or an area of a sheet reads only its own texels and those within
    // the filter's reach; repeated sampling at the image's edge reads the far side too.
    TRect content = map->Bounds(), read;
    if (QuadTexels(quad, w, h, iw, ih, &read) &&
        (clamped || (read.left > 0 && read.top > 0 && read.right < w && read.bottom < h)))
        content = map->Within(read);
    TRect shown;
    if (!QuadContentBox(quad, content, w, h, iw, ih, clamped, &shown))
        return false;
    out->Intersect(box, shown);
    if (out->IsEmpty()) {
        *out = TRect();
        return true;
    }
    const int64_t saved = AreaOf(box) - AreaOf(*out);
    return saved >= kTrimWorth && saved * 8 >= AreaOf(box);
}

void TDrawCache::StartScreenPiece()
{
    if (!mVertexBuffer)
        CheckBuffer();
    if (mPending)
        Flush();   // a batch of the current viewport comes first
    mVertexSize = sizeof(TTransformedLitVert);
    mVertexCapacity = kVertexBufferSize / sizeof(TTransformedLitVert);
    mBatch.SetType(TVertexSet::kTransformedLitVert);
}

void TDrawCache::DrawScreenFill(const TRect& box, TColor32 colour)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    StartScreenPiece();
    TTransformedLitVert v[6] = {};
    const float x[6] = {(float)box.left, (float)box.right, (float)box.right,
                        (float)box.left, (float)box.right, (float)box.left};
    const float y[6] = {(float)box.top, (float)box.top, (float)box.bottom,
                        (float)box.top, (float)box.bottom, (float)box.bottom};
    for (int i = 0; i < 6; ++i) {
        v[i].x = x[i];
        v[i].y = y[i];
        v[i].z = 0.1f;
        v[i].color = colour;
    }
    TScreenRun* run = RunFor(std::shared_ptr<TTexture>(), box, false, box, true, true);
    int32_t w = 0, h = 0;
    mBackend->GetRenderTargetDims(&w, &h);
    if (box.left <= 0 && box.top <= 0 && box.right >= w && box.bottom >= h)
        run->cover = run->count;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(v);
    run->vertices.insert(run->vertices.end(), bytes, bytes + sizeof v);
    run->count += 6;
    run->bounds.Union(run->bounds, box);
    if (run->rects.size() < kMaxRunRects) {
        run->rects.push_back(box);
    } else {
        run->rects.resize(1);
        run->rects[0] = run->bounds;
    }
}

void TDrawCache::FlushRuns()
{
    if (mRuns.empty())
        return;
    ++mFrameFlushes;
    std::shared_ptr<TTexture> current = mBackend->GetTexture();
    for (TScreenRun* run : mRuns)
        DrawRun(*run, nullptr);
    ReleaseRuns();
    mBackend->SetTexture(current);
}

void TDrawCache::DrawRun(TScreenRun& run, const TRect* scissor, int reuse)
{
    TTransformedLitVert* all = reinterpret_cast<TTransformedLitVert*>(run.vertices.data());
    if (run.fill) {
        // Each piece is cleared; where the backend cannot (tests that drop fragments), its
        // quad is drawn without blending.
        mBackend->SetTexture(std::shared_ptr<TTexture>());
        for (uint32_t at = 0; at + 6 <= run.count; at += 6) {
            const TTransformedLitVert* v = all + at;
            TRect box((int32_t)v[0].x, (int32_t)v[0].y, (int32_t)v[2].x, (int32_t)v[2].y);
            if (scissor)
                box = TRect(std::max(box.left, scissor->left), std::max(box.top, scissor->top),
                            std::min(box.right, scissor->right), std::min(box.bottom, scissor->bottom));
            if (box.right <= box.left || box.bottom <= box.top)
                continue;
            if (!mBackend->ClearScreenRect(box, v[0].color))
                mBackend->DrawScreenTriangles(TVertexSet(all + at, 6), &box, true);
        }
        return;
    }
    TVertexSet set(all, run.count);
    mBackend->SetTexture(run.texture);
    TTextureTracker::GetInstance()->StartDrawing(run.texture);
    mBackend->DrawScreenTriangles(set, scissor ? scissor : run.clipped ? &run.scissor : nullptr,
                                  run.opaque, reuse);
}

void TDrawCache::ReleaseRuns()
{
    for (TScreenRun* run : mRuns) {
        run->vertices.clear();
        run->texture.reset();
        run->backing.reset();
        mSpareRuns.push_back(run);
    }
    mRuns.clear();
}

} // namespace ZI50
