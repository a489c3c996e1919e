// TDrawCache: batching of triangle draws between the renderer front end and the backend,
// chunked drawing of sets larger than the buffer, and CreateVertsFromRect.
#include "cv/drawcache.h"

#include "core/render/rendererdata.h"
#include "core/render/rendererimpl.h"
#include "cv/texture.h"
#include "cv/texturetracker.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZI50 {

namespace {

// Texture coordinates of one vertex of a set, whatever its type.
float* UVOf(uint8_t* vertex, TVertexSet::EVertexType type)
{
    // Callers reach v as the float after u, so every vertex type listed here must keep the two
    // adjacent.
    switch (type) {
    case TVertexSet::kVert: return &reinterpret_cast<TVert*>(vertex)->u;
    case TVertexSet::kLitVert: return &reinterpret_cast<TLitVert*>(vertex)->u;
    case TVertexSet::kTransformedLitVert: return &reinterpret_cast<TTransformedLitVert*>(vertex)->u;
    case TVertexSet::kPreScaledTransformedLitVert:
        return &reinterpret_cast<TPreScaledTransformedLitVert*>(vertex)->u;
    default: return nullptr;
    }
}

// A 0..1 channel as a byte, truncated; values outside 0..1 are clamped.
unsigned char ChannelByte(float value)
{
    // Written as a negated test so that NaN also ends up as 0 and never reaches the conversion
    // below.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return (unsigned char)(value * 255.0f);
}

} // namespace

// No buffers are allocated here: the first draw calls CheckBuffer, which also points mBatch at the
// vertex buffer.
TDrawCache::TDrawCache(TRendererData* data, TRendererImpl* backend)
    : mData(data), mBackend(backend), mBatch(TVertexSet::kNoVertexType, nullptr, 0)
{
}

// Frees the buffers and both lists of runs without drawing anything, so whoever wants pending
// triangles on screen must call Flush first.
TDrawCache::~TDrawCache()
{
    delete[] mVertexBuffer;
    delete[] mIndexBuffer;
    for (TScreenRun* run : mRuns)
        delete run;
    for (TScreenRun* run : mSpareRuns)
        delete run;
}

void TDrawCache::CheckBuffer()
{
    // A new vertex buffer starts empty, and the pending counters are reset with it because they
    // describe the old contents.
    if (mVertexBufferSize < kVertexBufferSize) {
        delete[] mVertexBuffer;
        mVertexBuffer = new uint8_t[kVertexBufferSize];
        mVertexBufferSize = kVertexBufferSize;
        mBatch.SetData(mVertexBuffer);
        mUsedBytes = 0;
        mPending = false;
        mPendingVertices = 0;
        // While no vertex size is known there is nothing to divide by, and CheckVertexType sets
        // the capacity later. The cap of 0xFFFF keeps every position in the buffer within a 16-bit
        // index.
        if (mVertexSize)
            mVertexCapacity = std::min<uint32_t>(mVertexBufferSize / mVertexSize, 0xFFFF);
    }
    if (mIndexCapacity == 0) {
        mIndexBuffer = new uint16_t[kIndexCapacity];
        mIndexCapacity = kIndexCapacity;
        mPendingIndices = 0;
    }
}

void TDrawCache::CheckVertexType(TVertexSet::EVertexType type)
{
    FlushRuns();   // whatever comes now is drawn after the screen runs
    if (type == mBatch.GetType())
        return;
    // Pending vertices are laid out in the old type, so they must be drawn before the batch
    // changes to the new one.
    Flush();
    mBatch.SetType(type);
    uint32_t size = TVertexSet::VertexSize(type);
    if (size) {
        mVertexSize = size;
        mVertexCapacity = std::min<uint32_t>(mVertexBufferSize / mVertexSize, 0xFFFF);
    }
}

void TDrawCache::FixUV(const TVertexSet& set, const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return;
    float t[4];
    bool rotated = false;
    if (!texture->GetUV(t, &rotated))
        return;
    uint32_t size = TVertexSet::VertexSize(set.GetType());
    uint8_t* p = static_cast<uint8_t*>(set.GetData());
    for (uint32_t i = 0; i < set.GetCount(); ++i, p += size) {
        float* uv = UVOf(p, set.GetType());
        uv[0] = uv[0] * t[2] + t[0];
        uv[1] = uv[1] * t[3] + t[1];
    }
}

// A batch is either plain or indexed, so a change of kind draws what is pending. The set itself
// must fit the capacity, which DrawVertices and DrawChunked see to. With room for 1000 and 990
// pending, a set of 12 causes a flush and then starts at the front.
void TDrawCache::AppendTriangles(const TVertexSet& set)
{
    if (mIndexed) {
        Flush();
        mIndexed = false;
    }
    if (mPendingVertices + set.GetCount() > mVertexCapacity)
        Flush();
    AppendVertices(set);
}

void TDrawCache::DrawUnbatched(TRenderer::EDrawType type, const TVertexSet& set,
                               const uint16_t* indices, uint32_t count)
{
    // Keeps the drawing order and also empties the buffer, whose start the copy below overwrites.
    Flush();
    // Working on a copy leaves the caller's coordinates untouched by FixUV. The next draw reuses
    // this memory, so the backend must be finished with the vertices when its call returns.
    memcpy(mVertexBuffer, set.GetData(), set.GetCount() * mVertexSize);
    TVertexSet copy(set, mVertexBuffer);
    FixUV(copy, mBackend->GetTexture());
    TTextureTracker::GetInstance()->StartDrawing(mBackend->GetTexture());
    if (indices)
        mBackend->DrawIndexedVertices(type, copy, indices, count);
    else
        mBackend->DrawVertices(type, copy);
}

// A set with more vertices than the buffer holds, drawn piece by piece so that nothing is
// dropped: lists in whole primitives, strips and fans with the vertices they share.
void TDrawCache::DrawChunked(TRenderer::EDrawType type, const TVertexSet& set)
{
    const uint32_t n = set.GetCount();
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
    const uint32_t cap = mVertexCapacity;
    // Six leaves every loop below a positive step. With room for two, a triangle strip would
    // advance by 2 - 2 = 0 and never end.
    if (cap < 6)
        return;
    // A view into the caller's vertices starting at first. The cast only satisfies the
    // constructor: the vertices are copied to the buffer before anything changes them.
    auto sub = [&](uint32_t first) {
        return TVertexSet(set, const_cast<uint8_t*>(src + first * mVertexSize));
    };
    switch (type) {
    case TRenderer::kPoints:
    case TRenderer::kLines:
    case TRenderer::kTriangleList: {
        uint32_t unit = type == TRenderer::kPoints ? 1 : type == TRenderer::kLines ? 2 : 3;
        // Rounded down to whole primitives: with room for 1000, triangles go in steps of 999. A
        // set of 2000 vertices gives two pieces of 999, and the two vertices left over form no
        // triangle.
        uint32_t step = cap - cap % unit;
        for (uint32_t first = 0; first + unit <= n; first += step) {
            TVertexSet part = sub(first);
            part.SetCount(std::min(step, (n - first) - (n - first) % unit));
            if (type == TRenderer::kTriangleList)
                AppendTriangles(part);
            else
                DrawUnbatched(type, part, nullptr, 0);
        }
        break;
    }
    case TRenderer::kLineStrip:
    case TRenderer::kTriangleStrip: {
        // Strips continue where the previous piece ended; triangle strips restart on an even
        // vertex so that every triangle keeps its winding.
        uint32_t overlap = type == TRenderer::kLineStrip ? 1 : 2;
        // With room for 1001 vertices a triangle strip uses pieces of 1000 and advances by 998, so
        // pieces start at 0, 998, 1996, all even. A line strip repeats one vertex and needs no
        // even start.
        uint32_t step = cap - (type == TRenderer::kTriangleStrip ? cap % 2 : 0);
        for (uint32_t first = 0; first + overlap < n; first += step - overlap) {
            TVertexSet part = sub(first);
            part.SetCount(std::min(step, n - first));
            DrawUnbatched(type, part, nullptr, 0);
            if (first + step >= n)
                break;
        }
        break;
    }
    case TRenderer::kTriangleFan: {
        // Each piece is the centre vertex followed by a run of the rim.
        Flush();
        // One place is kept for the centre, and the last rim vertex of a piece is repeated as the
        // first of the next. With room for 6 and 10 vertices, the rims are 1 to 5 and 5 to 9, so
        // the triangle 0, 5, 6 is not lost.
        uint32_t run = cap - 1;
        for (uint32_t first = 1; first + 1 < n; first += run - 1) {
            uint32_t count = std::min(run, n - first);
            // Centre and rim are not neighbours in the source, so the piece is put together
            // directly in the buffer, which the flush above has emptied.
            memcpy(mVertexBuffer, src, mVertexSize);
            memcpy(mVertexBuffer + mVertexSize, src + first * mVertexSize, count * mVertexSize);
            TVertexSet piece(set, mVertexBuffer);
            piece.SetCount(count + 1);
            FixUV(piece, mBackend->GetTexture());
            TTextureTracker::GetInstance()->StartDrawing(mBackend->GetTexture());
            mBackend->DrawVertices(type, piece);
            if (first + count >= n)
                break;
        }
        break;
    }
    }
}

// An indexed set with more vertices than the buffer holds: its primitives are gathered into
// pieces whose vertices fit, with the indices renumbered into each piece.
void TDrawCache::DrawIndexedChunked(const TVertexSet& set, const uint16_t* indices,
                                    uint32_t count)
{
    Flush();
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
    // For each vertex of the set, its place in the current piece, or -1 if it has none yet. The
    // list in used lets drawPiece reset just the entries a piece touched instead of the whole
    // table.
    std::vector<int32_t> remap(set.GetCount(), -1);
    std::vector<uint16_t> local;
    std::vector<uint32_t> used;
    uint32_t pieceVerts = 0;
    auto drawPiece = [&]() {
        if (local.empty())
            return;
        TVertexSet piece(set, mVertexBuffer);
        piece.SetCount(pieceVerts);
        FixUV(piece, mBackend->GetTexture());
        TTextureTracker::GetInstance()->StartDrawing(mBackend->GetTexture());
        mBackend->DrawIndexedVertices(TRenderer::kTriangleList, piece, local.data(),
                                      (uint32_t)local.size());
        for (uint32_t v : used)
            remap[v] = -1;
        used.clear();
        local.clear();
        pieceVerts = 0;
    };
    for (uint32_t t = 0; t + 3 <= count; t += 3) {
        // Counts the corners this triangle would add. A new vertex named twice is counted twice,
        // which can only end a piece early.
        uint32_t fresh = 0;
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            uint32_t v = indices[t + k];
            if (v >= set.GetCount())
                valid = false;
            else if (remap[v] < 0)
                ++fresh;
        }
        if (!valid)
            continue;   // an index past the set would read outside the caller's vertices
        // Tested before anything is added, so a triangle is never split between pieces. With room
        // for 1000, 998 vertices held and 3 new ones, the piece is drawn and the triangle opens
        // the next.
        if (pieceVerts + fresh > mVertexCapacity || local.size() + 3 > mIndexCapacity)
            drawPiece();
        for (int k = 0; k < 3; ++k) {
            uint32_t v = indices[t + k];
            // Looked up again because drawPiece may just have cleared the table, in which case
            // shared corners must be copied once more. In a fresh piece 500, 501, 502 become 0, 1,
            // 2, and a following 502, 501, 503 becomes 2, 1, 3.
            if (remap[v] < 0) {
                remap[v] = (int32_t)pieceVerts;
                memcpy(mVertexBuffer + pieceVerts * mVertexSize, src + v * mVertexSize,
                       mVertexSize);
                used.push_back(v);
                ++pieceVerts;
            }
            local.push_back((uint16_t)remap[v]);
        }
    }
    drawPiece();
}

void TDrawCache::DrawVertices(TRenderer::EDrawType type, const TVertexSet& set)
{
    // Must come before CheckVertexType, which works out the capacity from the size of the buffer.
    if (!mVertexBuffer)
        CheckBuffer();
    CheckVertexType(set.GetType());
    // Tested after CheckVertexType, so even an empty set flushes the runs and can change the
    // batch's type.
    if (mVertexSize == 0 || set.GetCount() == 0)
        return;
    if (set.GetCount() > mVertexCapacity) {
        DrawChunked(type, set);
        return;
    }
    if (type == TRenderer::kTriangleList) {
        AppendTriangles(set);
    } else if (type == TRenderer::kTriangleFan && set.GetCount() == 4 &&
               set.GetType() == TVertexSet::kTransformedLitVert) {
        // A sprite quad becomes two triangles so that consecutive sprites share one draw.
        const TTransformedLitVert* q = static_cast<const TTransformedLitVert*>(set.GetData());
        // The fan 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3. A local array is enough because
        // AppendTriangles copies the vertices before it returns.
        TTransformedLitVert tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        AppendTriangles(TVertexSet(tri, 6));
    } else {
        DrawUnbatched(type, set, nullptr, 0);
    }
}

void TDrawCache::DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                     const uint16_t* indices, uint32_t count)
{
    if (!mVertexBuffer)
        CheckBuffer();
    CheckVertexType(set.GetType());
    if (mVertexSize == 0 || !indices)
        return;
    if (set.GetCount() > mVertexCapacity) {
        if (type == TRenderer::kTriangleList) {
            DrawIndexedChunked(set, indices, count);
            return;
        }
        // Other indexed primitives: gathered into triangles or lines first.
        std::vector<uint16_t> list;
        TRenderer::EDrawType listType = TRenderer::kTriangleList;
        if (type == TRenderer::kTriangleStrip) {
            // Every second triangle of a strip is wound the other way, so its first two indices
            // are swapped: a, b, c, d gives a, b, c and c, b, d.
            for (uint32_t i = 0; i + 2 < count; ++i) {
                if (i % 2 == 0)
                    list.insert(list.end(), {indices[i], indices[i + 1], indices[i + 2]});
                else
                    list.insert(list.end(), {indices[i + 1], indices[i], indices[i + 2]});
            }
        } else if (type == TRenderer::kTriangleFan) {
            // Each triangle joins the first index to two neighbours on the rim: a, b, c, d gives
            // a, b, c and a, c, d.
            for (uint32_t i = 1; i + 1 < count; ++i)
                list.insert(list.end(), {indices[0], indices[i], indices[i + 1]});
        } else {
            // Points and lines with more vertices than the buffer: the vertices they use,
            // in index order, drawn as a plain set in pieces.
            listType = type;
            std::vector<uint8_t> gathered;
            gathered.reserve(size_t(count) * mVertexSize);
            const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
            uint32_t kept = 0;
            // A vertex named by several indices is copied each time, since the result is drawn
            // without indices. An index past the set is left out so that nothing beyond the
            // caller's vertices is read.
            for (uint32_t i = 0; i < count; ++i) {
                if (indices[i] >= set.GetCount())
                    continue;
                gathered.insert(gathered.end(), src + indices[i] * mVertexSize,
                                src + (indices[i] + 1) * mVertexSize);
                ++kept;
            }
            TVertexSet plain(set, gathered.data());
            plain.SetCount(kept);
            DrawChunked(listType, plain);
            return;
        }
        DrawIndexedChunked(set, list.data(), (uint32_t)list.size());
        return;
    }
    // Only triangle lists can be joined end to end in a batch. Other types, and lists too long for
    // the index buffer, are drawn at once with the caller's own indices.
    if (type != TRenderer::kTriangleList || count > mIndexCapacity) {
        DrawUnbatched(type, set, indices, count);
        return;
    }
    if (!mIndexed) {
        Flush();
        mIndexed = true;
    }
    // Vertices and indices must both fit before either is written, because a batch is drawn from
    // the two buffers together.
    if (mPendingVertices + set.GetCount() > mVertexCapacity ||
        mPendingIndices + count > mIndexCapacity)
        Flush();
    uint16_t* dstIdx = mIndexBuffer + mPendingIndices;
    // The set's vertices will land behind those already pending, so with 100 pending, index 3
    // becomes 103. This has to happen before AppendVertices raises mPendingVertices.
    for (uint32_t i = 0; i < count; ++i)
        dstIdx[i] = (uint16_t)(indices[i] + mPendingVertices);
    mPendingIndices += count;
    AppendVertices(set);
}

// The caller has already made room and settled whether the batch is indexed. Coordinates are
// fitted to the texture bound now, while FlushBound draws with the one bound then, so a batch must
// be flushed before the texture changes.
void TDrawCache::AppendVertices(const TVertexSet& set)
{
    uint32_t bytes = set.GetCount() * mVertexSize;
    uint8_t* dst = mVertexBuffer + mUsedBytes;
    memcpy(dst, set.GetData(), bytes);
    FixUV(TVertexSet(set, dst), mBackend->GetTexture());
    mUsedBytes += bytes;
    mPendingVertices += set.GetCount();
    mPending = true;
}

void TDrawCache::Flush()
{
    FlushRuns();
    FlushBound();
}

// Draws just the pending triangles and leaves the screen runs alone; Flush deals with both, runs
// first.
void TDrawCache::FlushBound()
{
    if (!mPending)
        return;
    // Cleared before the draw, so a nested call from the tracker or backend would return at once
    // instead of drawing the batch twice.
    mPending = false;
    mBatch.SetCount(mPendingVertices);
    TTextureTracker::GetInstance()->StartDrawing(mBackend->GetTexture());
    if (mIndexed) {
        mBackend->DrawIndexedVertices(TRenderer::kTriangleList, mBatch, mIndexBuffer,
                                      mPendingIndices);
        mPendingIndices = 0;
    } else {
        mBackend->DrawVertices(TRenderer::kTriangleList, mBatch);
    }
    // The next batch is written from the start of the buffer again, over the vertices just drawn.
    mUsedBytes = 0;
    mPendingVertices = 0;
}

void CreateVertsFromRect(TTransformedLitVert* out, const TVec2* corners,
                         const TVec2* texturePoints, float alpha, const TColor& colour)
{
    // Gives a defined value to any vertex field that is not set below.
    std::fill_n(out, 4, TTransformedLitVert{});
    // Opacity comes from the alpha argument; the colour's own alpha is not read.
    TColor32 packed(ChannelByte(colour.r), ChannelByte(colour.g), ChannelByte(colour.b),
                    ChannelByte(alpha));
    // Which texture point gives u and v for each corner (fan order TL, TR, BR, BL).
    static const int kU[4] = {0, 1, 1, 0};
    static const int kV[4] = {0, 0, 1, 1};
    // Two texture points, top left and bottom right, serve four corners. Points (0, 0) and (0.5,
    // 1) give u as 0, 0.5, 0.5, 0 and v as 0, 0, 1, 1.
    for (int i = 0; i < 4; ++i) {
        out[i].x = corners[i].x;
        out[i].y = corners[i].y;
        out[i].z = 0.1f;
        out[i].color = packed;
        out[i].u = texturePoints[kU[i]].x;
        out[i].v = texturePoints[kV[i]].y;
    }
}

void CreateVertsFromRect(const TVec2& centre, TTransformedLitVert* out, TVec2* corners,
                         const TVec2* texturePoints, const TMat3& matrix, float alpha,
                         const TColor& colour)
{
    TVec2 moved[4];
    for (int i = 0; i < 4; ++i) {
        // Corners are relative to the centre, so the matrix turns or scales them about it before
        // the centre is added. The caller's array keeps the transformed corners, so passing it in
        // again applies the matrix a second time.
        corners[i] = corners[i] * matrix;
        moved[i] = corners[i] + centre;
    }
    CreateVertsFromRect(out, moved, texturePoints, alpha, colour);
}

} // namespace ZI50
