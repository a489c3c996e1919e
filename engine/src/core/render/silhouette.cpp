// TSilhouette: builds outline quads along the silhouette of a mesh on the processor. Each
// vertex gets a facing value (the cosine between its normal and the ray from the eye); edges
// whose ends differ in sign are cut where the value is 0, and a triangle cut twice yields
// one segment, widened in screen space. Buffers are process-wide and only grow; drawing
// thread only.
#include "cv/specialeffect.h"

#include "cv/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {

// Finds where a mesh's surface turns from facing the eye to facing away and lays screen-space
// quads along that line. Build stores one facing value per vertex, ProcessTris interpolates the
// cut points of each triangle, and MakeEdge projects them and writes six vertices per segment.
// Values and vertices sit in static buffers shared by all instances, so a later Build overwrites
// the vertices an earlier one returned.
float* TSilhouette::mDotProducts = nullptr;
unsigned TSilhouette::mNumVerts = 0;
TTransformedLitVert* TSilhouette::mSilhouetteVerts = nullptr;
unsigned TSilhouette::mNumSilhouetteVerts = 0;

// Takes the transform and viewport size from the renderer at construction, while Build reads world
// and view again for the eye. The matrices must therefore stay the same from here to the end of
// Build.
TSilhouette::TSilhouette(float width, const TColor& colour)
    : mWidth(width), mColor(colour)
{
    TMat4 world, view, projection;
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->GetWorldMatrix(&world);
        renderer->GetViewMatrix(&view);
        renderer->GetProjectionMatrix(&projection);
        TRect vp = renderer->GetViewport();
        mViewportWidth = float(vp.right - vp.left);
        mViewportHeight = float(vp.bottom - vp.top);
    }
    mTransform = world * view * projection;
}

void TSilhouette::SetViewportSize(float width, float height)
{
    mViewportWidth = width;
    mViewportHeight = height;
}

void TSilhouette::ReleaseStaticBuffers()
{
    delete[] mDotProducts;
    mDotProducts = nullptr;
    // The capacity has to drop to 0 with the pointer: AllocVerts tests only the capacity and would
    // otherwise leave the pointer null.
    mNumVerts = 0;
    delete[] mSilhouetteVerts;
    mSilhouetteVerts = nullptr;
    mNumSilhouetteVerts = 0;
}

void TSilhouette::AllocVerts(unsigned count)
{
    if (mNumVerts >= count)
        return;
    delete[] mDotProducts;
    unsigned capacity = count * 3 / 2;
    // count * 3 can wrap for huge meshes, which leaves a capacity below count; the exact count is
    // used then.
    if (capacity < count)
        capacity = count;
    mDotProducts = new float[capacity];
    mNumVerts = capacity;
}

// Makes room for needed vertices, keeping those already written. The first segment asks for 6 and
// gets 50; the ninth asks for 54 and grows the buffer to 81.
void TSilhouette::AllocTransformedVerts(unsigned needed)
{
    if (!mSilhouetteVerts) {
        unsigned capacity = needed > 50 ? needed * 3 / 2 : 50;
        mSilhouetteVerts = new TTransformedLitVert[capacity];
        mNumSilhouetteVerts = capacity;
        ClearVerts(0, capacity);
        return;
    }
    if (needed < mNumSilhouetteVerts)
        return;
    unsigned capacity = needed * 3 / 2;
    TTransformedLitVert* grown = new TTransformedLitVert[capacity];
    // Earlier segments of the same Build are already in the old buffer, so they move along; only
    // the new tail is blanked.
    memcpy(grown, mSilhouetteVerts, sizeof(TTransformedLitVert) * mNumSilhouetteVerts);
    unsigned old = mNumSilhouetteVerts;
    delete[] mSilhouetteVerts;
    mSilhouetteVerts = grown;
    mNumSilhouetteVerts = capacity;
    ClearVerts(old, capacity - old);
}

void TSilhouette::ClearVerts(unsigned first, unsigned count)
{
    TTransformedLitVert blank{};
    blank.color = mColor;
    std::fill_n(mSilhouetteVerts + first, count, blank);
}

// Returns the shared vertex buffer, which the caller must not delete, or null for an empty mesh or
// one without a silhouette. outCount receives vertices, not segments: 10 segments give 60.
TTransformedLitVert* TSilhouette::Build(const TVert* vertices, unsigned vertexCount,
                                        const unsigned short* indices, unsigned indexCount,
                                        unsigned* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!vertices || vertexCount == 0)
        return nullptr;
    AllocVerts(vertexCount);

    // The eye in model space: the origin seen through the inverse of world x view.
    TMat4 world, view;
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->GetWorldMatrix(&world);
        renderer->GetViewMatrix(&view);
    }
    TVec3 eye = TVec3(0, 0, 0) * (world * view).Inverse();
    for (unsigned i = 0; i < vertexCount; ++i) {
        const TVert& v = vertices[i];
        TVec3 d(v.x - eye.x, v.y - eye.y, v.z - eye.z);
        float len = d.Length();
        float dot = d.x * v.nx + d.y * v.ny + d.z * v.nz;
        // Negative means the normal points towards the eye: eye (0,0,5), vertex at the origin and
        // normal (0,0,1) give -1. Dividing by the distance keeps near and far vertices comparable
        // when a cut is interpolated. A vertex at the eye gets 0.
        mDotProducts[i] = len > 0.0f ? dot / len : 0.0f;
    }
    unsigned count = ProcessTris(vertices, vertexCount, indices, indexCount);
    if (outCount)
        *outCount = count;
    return count ? mSilhouetteVerts : nullptr;
}

unsigned TSilhouette::ProcessTris(const TVert* vertices, unsigned vertexCount,
                                  const unsigned short* indices, unsigned indexCount)
{
    unsigned written = 0;
    unsigned total = indices ? indexCount : vertexCount;
    // Without indices, consecutive vertices form the triangles. One or two left over at the end
    // are ignored: 8 entries make 2 triangles.
    for (unsigned t = 0; t + 3 <= total; t += 3) {
        unsigned idx[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            idx[k] = indices ? indices[t + k] : t + k;
            valid = valid && idx[k] < vertexCount;
        }
        if (!valid)
            continue;   // an index past the mesh is skipped, never read
        TVec3 cut[2];
        int cuts = 0;
        static const int kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (const auto& e : kEdges) {
            unsigned a = idx[e[0]], b = idx[e[1]];
            float va = mDotProducts[a], vb = mDotProducts[b];
            // A value of exactly 0 counts with the positive side.
            if ((va >= 0.0f) == (vb >= 0.0f))
                continue;
            float wa = std::fabs(va), wb = std::fabs(vb);
            float sum = wa + wb;
            const TVert& pa = vertices[a];
            const TVert& pb = vertices[b];
            // Each end is weighted by the other's value, so the cut lies nearer the end closer to
            // 0. With va = -0.2 and vb = 0.6 the point is 0.75 of a plus 0.25 of b.
            TVec3 p(pa.x * wb / sum + pb.x * wa / sum, pa.y * wb / sum + pb.y * wa / sum,
                    pa.z * wb / sum + pb.z * wa / sum);
            if (cuts < 2)
                cut[cuts] = p;
            ++cuts;
        }
        // Going round three vertices the sign changes either twice or not at all, so a triangle
        // gives one segment or none.
        if (cuts == 2) {
            MakeEdge(written, cut[0], cut[1]);
            written += 6;
        }
    }
    return written;
}

void TSilhouette::MakeEdge(unsigned first, const TVec3& a, const TVec3& b)
{
    // This may move the buffer, so no pointer into it may be held from one segment to the next.
    AllocTransformedVerts(first + 6);
    auto project = [this](const TVec3& p) {
        TVec4 c = TVec4(p, 1.0f) * mTransform;
        if (c.w != 0.0f)
            c /= c.w;
        // Maps -1..1 to pixels counted from the viewport's own corner, with y turned to point
        // down. In a 640 x 480 viewport, (0, 0.5) becomes (320, 120).
        return TVec3(mViewportWidth * (c.x + 1.0f) * 0.5f, mViewportHeight * (1.0f - c.y) * 0.5f,
                     c.z);
    };
    TVec3 sa = project(a), sb = project(b);
    TVec2 dir(sb.x - sa.x, sb.y - sa.y);
    dir.Normalize();
    // Half the width, at right angles to the segment: a horizontal one of width 4 reaches 2 pixels
    // to each side.
    TVec3 o(-dir.y * mWidth * 0.5f, dir.x * mWidth * 0.5f, 0.0f);
    // Two triangles sharing the diagonal from sa - o to sb + o.
    const TVec3 corners[6] = {sa - o, sa + o, sb + o, sb + o, sb - o, sa - o};
    for (int i = 0; i < 6; ++i) {
        TTransformedLitVert& v = mSilhouetteVerts[first + i];
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.z = corners[i].z;
        v.u = v.v = 0.0f;
        v.color = mColor;   // each outline has its own colour
    }
}

} // namespace ZI50
