// 3D meshes: TMesh, the abstract mesh asset (a vertex array, 16-bit indices and a primitive
// type), and TMeshImpl, the static mesh that owns its arrays and draws them through the
// renderer's indexed draw with whatever effect and matrices the caller installed.
// Depends on cv/asset.h, cv/renderer.h, cv/vertexset.h.
#pragma once
#include "cv/asset.h"
#include "cv/renderer.h"
#include "cv/str.h"
#include "cv/vertexset.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VtProtoBuf {
class Mesh;
}

namespace ZI50 {

class TMesh : public TAsset {
    CV_ASSET_RTTI(TMesh, TAsset)
public:
    explicit TMesh(const str& name) : mName(name) {}
    const str& GetName() const { return mName; }
    virtual std::shared_ptr<TAsset> GetProxy() { return {}; }
    virtual void Draw() = 0;
    virtual const uint16_t* GetIndices() = 0;
    virtual uint32_t GetNumIndices() = 0;
    // One of the two is null: a mesh holds plain (lit by GL) or coloured vertices.
    virtual TVert* GetVerts() = 0;
    virtual TLitVert* GetLitVerts() = 0;
    virtual uint32_t GetNumVerts() = 0;
    virtual void CopyToV3dMesh(VtProtoBuf::Mesh& message) const {}

protected:
    str mName;
};

// A static mesh. It reports the type name "TMesh"; it has a class id of its own only so
// that a down-cast to TMeshImpl cannot succeed on another kind of mesh.
class TMeshImpl : public TMesh {
public:
    typedef TMeshImpl CvSelf;
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&TMeshImpl::ClassId); }
    bool IsKindOf(intptr_t classId) const override
    {
        return classId == TMeshImpl::ClassId() || TMesh::IsKindOf(classId);
    }
    bool _IsKindOf(intptr_t classId) const override { return IsKindOf(classId); }

    // Both constructors take ownership of an array made with new[] and copy the indices.
    // Indices at or beyond the vertex count are refused (a debug line; the mesh keeps no
    // indices and draws nothing). Plain vertices whose normals are all zero get normals
    // from the faces (triangle kinds only).
    TMeshImpl(const str& name, TLitVert* verts, uint32_t count,
              const std::vector<uint16_t>& indices, TRenderer::EDrawType type);
    TMeshImpl(const str& name, TVert* verts, uint32_t count,
              const std::vector<uint16_t>& indices, TRenderer::EDrawType type);
    ~TMeshImpl() override;

    // A mesh from a v3d Mesh message, registered as baseName<meshname>. Empty for a mesh
    // without vertices, with a vertex type other than 1 or 2, or with an index that does
    // not name one of its vertices.
    static std::shared_ptr<TMesh> Create(const str& baseName, const VtProtoBuf::Mesh& message);

    bool Process() override { return mLoadState == kLoaded; }
    void Draw() override;
    // The draw call itself: the vertex set with the indices as the given primitive type.
    static void DrawMesh(const TVertexSet& set, const std::vector<uint16_t>& indices,
                         TRenderer::EDrawType type);

    const uint16_t* GetIndices() override { return mIndices.empty() ? nullptr : mIndices.data(); }
    uint32_t GetNumIndices() override { return uint32_t(mIndices.size()); }
    const std::vector<uint16_t>& GetIndexList() const { return mIndices; }
    TVert* GetVerts() override { return mVerts; }
    TLitVert* GetLitVerts() override { return mLitVerts; }
    uint32_t GetNumVerts() override { return mNumVerts; }
    TRenderer::EDrawType GetDrawType() const { return mType; }
    std::shared_ptr<TMeshImpl> GetRef();
    void CopyToV3dMesh(VtProtoBuf::Mesh& message) const override;

    // Adds the area-weighted face normals of triangles, strips and fans to every vertex whose
    // normal is zero, then normalises those; given normals are never changed. Strip
    // triangles all keep the order (i, i+1, i+2). Triangles naming a vertex beyond count
    // are skipped.
    static void CompleteNormals(TVert* verts, uint32_t count, const std::vector<uint16_t>& indices,
                                TRenderer::EDrawType type);

private:
    void CheckIndices();

    TRenderer::EDrawType mType;
    TVert* mVerts = nullptr;
    TLitVert* mLitVerts = nullptr;
    std::vector<uint16_t> mIndices;
    uint32_t mNumVerts = 0;
};

} // namespace ZI50
