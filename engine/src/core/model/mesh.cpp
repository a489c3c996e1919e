// TMeshImpl: static meshes built in code, from COLLADA or from v3d Mesh messages; normal
// completion and the indexed draw. Depends on the renderer, the asset manager and the
// generated v3d messages.
#include "cv/mesh.h"

#include "core/model/v3dconvert.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "mesh.pb.h"

#include <cmath>

namespace ZI50 {

// Takes ownership of verts, which must come from new[] because the destructor releases it with
// delete[]; the indices are copied. This vertex type carries a colour instead of a normal, so
// there is nothing to complete after the index check.
TMeshImpl::TMeshImpl(const str& name, TLitVert* verts, uint32_t count,
                     const std::vector<uint16_t>& indices, TRenderer::EDrawType type)
    : TMesh(name), mType(type), mLitVerts(verts), mIndices(indices), mNumVerts(count)
{
    CheckIndices();
    mLoadState = kLoaded;
}

TMeshImpl::TMeshImpl(const str& name, TVert* verts, uint32_t count,
                     const std::vector<uint16_t>& indices, TRenderer::EDrawType type)
    : TMesh(name), mType(type), mVerts(verts), mIndices(indices), mNumVerts(count)
{
    // The order matters: CheckIndices may empty the index list, and CompleteNormals then finds no
    // triangles to work from.
    CheckIndices();
    CompleteNormals(mVerts, mNumVerts, mIndices, mType);
    mLoadState = kLoaded;
}

TMeshImpl::~TMeshImpl()
{
    // Each constructor fills one of the two arrays, and delete[] on the null one does nothing.
    delete[] mVerts;
    delete[] mLitVerts;
}

// Makes the index list fit the vertex array, so that drawing and export can use it unchecked. With
// 4 vertices, indices 0 to 3 pass, and a single 4 discards the whole list, not just its triangle.
void TMeshImpl::CheckIndices()
{
    // A null array counts as zero vertices whatever count was passed, so any index then fails the
    // test below.
    if (!mVerts && !mLitVerts)
        mNumVerts = 0;
    for (uint16_t index : mIndices) {
        if (index >= mNumVerts) {
            cvWriteDbg("Warning: mesh %s: index %u is beyond its %u vertices; it draws nothing",
                       mName.get_utf8(), (unsigned)index, (unsigned)mNumVerts);
            mIndices.clear();
            // Must leave at once, since clearing the vector invalidates the iterator this loop
            // runs on.
            return;
        }
    }
}

std::shared_ptr<TMeshImpl> TMeshImpl::GetRef()
{
    // Works once a shared_ptr owns the mesh, so it cannot be called from a constructor.
    return std::static_pointer_cast<TMeshImpl>(shared_from_this());
}

// Fills in normals that are exactly zero and leaves the others untouched. Face normals are summed
// into each such vertex, then scaled to length 1. Lines, points and a null array are left alone.
void TMeshImpl::CompleteNormals(TVert* verts, uint32_t count, const std::vector<uint16_t>& indices,
                                TRenderer::EDrawType type)
{
    if (!verts || (type != TRenderer::kTriangleList && type != TRenderer::kTriangleStrip &&
                   type != TRenderer::kTriangleFan))
        return;
    std::vector<bool> given(count);
    bool all = true;
    for (uint32_t i = 0; i < count; ++i) {
        // Recorded before any summing, because a half-summed normal would otherwise look like one
        // that was supplied.
        given[i] = verts[i].nx != 0 || verts[i].ny != 0 || verts[i].nz != 0;
        all = all && given[i];
    }
    if (all)
        return;
    // Six indices give two triangles as a list (i = 0, 3) but four as a strip or fan (i = 0 to 3).
    size_t step = type == TRenderer::kTriangleList ? 3 : 1;
    for (size_t i = 0; i + 2 < indices.size(); i += step) {
        // Every fan triangle shares the first index; its other two corners are neighbours further
        // along the list.
        uint32_t a = type == TRenderer::kTriangleFan ? indices[0] : indices[i];
        uint32_t b = indices[i + 1], c = indices[i + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        TVec3 pa(verts[a].x, verts[a].y, verts[a].z);
        // The cross product is not normalised here: its length is twice the triangle's area, so
        // larger faces weigh more in the sum.
        TVec3 n = CrossProduct(TVec3(verts[b].x, verts[b].y, verts[b].z) - pa,
                               TVec3(verts[c].x, verts[c].y, verts[c].z) - pa);
        for (uint32_t v : {a, b, c}) {
            if (given[v])
                continue;
            verts[v].nx += n.x;
            verts[v].ny += n.y;
            verts[v].nz += n.z;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (given[i])
            continue;
        TVec3 n(verts[i].nx, verts[i].ny, verts[i].nz);
        float length = std::sqrt(n.LengthSquared());
        // A vertex in no triangle, or whose faces cancel out, keeps a zero normal instead of being
        // divided by zero.
        if (length > 0) {
            verts[i].nx = n.x / length;
            verts[i].ny = n.y / length;
            verts[i].nz = n.z / length;
        }
    }
}

// Builds a mesh from a message, returning an empty pointer if it has no vertices, an unknown
// vertex type or a bad index. All refusals come before the vertex array is allocated, so they have
// nothing to free.
std::shared_ptr<TMesh> TMeshImpl::Create(const str& baseName, const VtProtoBuf::Mesh& message)
{
    str name(message.meshname().c_str());
    TRenderer::EDrawType type = V3dToVt(message.meshtype());
    int count = message.vertices_size();
    if (count == 0)
        return {};
    if (message.vertextype() != VtProtoBuf::LIT_VERTEX &&
        message.vertextype() != VtProtoBuf::COLORED_VERTEX) {
        cvWriteDbg("TMeshImpl : Attempt to create a mesh with unknown vertex type %d",
                   (int)message.vertextype());
        return {};
    }
    // Indices are 16 bits wide and must name vertices of this mesh: a file that breaks this
    // would draw (and complete normals) out of bounds, so the mesh is refused.
    std::vector<uint16_t> indices;
    indices.reserve(message.indices_size());
    for (uint32_t index : message.indices()) {
        // The second test matters for large meshes: with 70000 vertices, index 65536 names a real
        // vertex but would become 0 when cut to 16 bits.
        if (index >= (uint32_t)count || index > 0xFFFFu) {
            cvWriteDbg("ERROR: mesh %s of %s: index %u does not name one of its %d vertices",
                       name.get_utf8(), baseName.get_utf8(), (unsigned)index, count);
            return {};
        }
        indices.push_back((uint16_t)index);
    }
    std::shared_ptr<TMesh> mesh;
    if (message.vertextype() == VtProtoBuf::LIT_VERTEX) {
        TVert* verts = new TVert[count]();
        for (int i = 0; i < count; ++i) {
            const VtProtoBuf::Vertex& v = message.vertices(i);
            TVec3 p, n;
            TVec2 uv;
            ReadVecFromProto(v.position(), p);
            ReadVecFromProto(v.normal(), n);
            ReadVecFromProto(v.uvcoords(), uv);
            verts[i] = TVert{p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
        }
        // The mesh now owns verts, and its constructor completes any normals that were read as
        // zero.
        mesh = std::make_shared<TMeshImpl>(name, verts, (uint32_t)count, indices, type);
    } else {
        TLitVert* verts = new TLitVert[count]();
        for (int i = 0; i < count; ++i) {
            const VtProtoBuf::Vertex& v = message.vertices(i);
            TVec3 p;
            TVec2 uv;
            TColor32 colour;
            ReadVecFromProto(v.position(), p);
            ReadColorFromProto(v.color(), colour);
            ReadVecFromProto(v.uvcoords(), uv);
            verts[i] = TLitVert{p.x, p.y, p.z, colour, uv.x, uv.y};
        }
        mesh = std::make_shared<TMeshImpl>(name, verts, (uint32_t)count, indices, type);
    }
    // The asset name joins both parts, so mesh "hull" of "ship" is registered as "ship<hull>".
    // Without a manager the mesh is still returned, just not registered.
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(baseName + "<" + name + ">", mesh, false);
    return mesh;
}

void TMeshImpl::DrawMesh(const TVertexSet& set, const std::vector<uint16_t>& indices,
                         TRenderer::EDrawType type)
{
    // A mesh whose indices were rejected by CheckIndices ends here, without reaching the renderer.
    if (indices.empty() || set.GetCount() == 0)
        return;
    TRenderer::GetInstance()->DrawIndexedVertices(type, set, indices.data(),
                                                  (uint32_t)indices.size());
}

void TMeshImpl::Draw()
{
    if (mVerts)
        DrawMesh(TVertexSet(mVerts, mNumVerts), mIndices, mType);
    else if (mLitVerts)
        DrawMesh(TVertexSet(mLitVerts, mNumVerts), mIndices, mType);
}

// Writes the mesh in the form Create reads. Indices and vertices are appended, so pass an empty
// message. The normals written include the completed ones.
void TMeshImpl::CopyToV3dMesh(VtProtoBuf::Mesh& message) const
{
    message.set_meshname(mName.get_utf8());
    message.set_meshtype(VtToV3d(mType));
    for (uint16_t index : mIndices)
        message.add_indices(index);
    for (uint32_t i = 0; i < mNumVerts; ++i) {
        VtProtoBuf::Vertex* v = message.add_vertices();
        if (mVerts) {
            const TVert& s = mVerts[i];
            WriteVecToProto(TVec3(s.x, s.y, s.z), *v->mutable_position());
            WriteVecToProto(TVec3(s.nx, s.ny, s.nz), *v->mutable_normal());
            WriteVecToProto(TVec2(s.u, s.v), *v->mutable_uvcoords());
        } else {
            // Safe to dereference: with neither array present mNumVerts is 0 and the loop body
            // does not run.
            const TLitVert& s = mLitVerts[i];
            WriteVecToProto(TVec3(s.x, s.y, s.z), *v->mutable_position());
            WriteColorToProto(s.color, *v->mutable_color());
            WriteVecToProto(TVec2(s.u, s.v), *v->mutable_uvcoords());
        }
    }
    message.set_vertextype(mVerts ? VtProtoBuf::LIT_VERTEX : VtProtoBuf::COLORED_VERTEX);
}

} // namespace ZI50
