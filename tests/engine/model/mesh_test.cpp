// Static meshes (normal completion, reading and writing v3d meshes) and cameras.
#include "model_fixture.h"

#include "cv/camera.h"
#include "cv/mesh.h"
#include "camera.pb.h"

namespace modeltest {
namespace {

// The normal defaults to zero, which is the value that makes a mesh compute normals from its
// faces. The last two fields stay zero.
TVert V(float x, float y, float z, float nx = 0, float ny = 0, float nz = 0)
{
    return TVert{x, y, z, nx, ny, nz, 0, 0};
}

TVec3 NormalOf(const TVert& v)
{
    return TVec3(v.nx, v.ny, v.nz);
}

TEST(MeshNormals, ZeroNormalsComeFromTheFacesAndGivenOnesStay)
{
    // Each non-zero component of a normalised (0, 1, 1). In the shared edge case the faces give
    // (0, 0, 1) and (0, 1, 0), so vertices 0 and 1 expect (0, s, s).
    const float s = 1 / std::sqrt(2.0f);
    struct {
        const char* what;
        std::vector<TVert> verts;
        std::vector<uint16_t> indices;
        TRenderer::EDrawType type;
        // One expected normal per vertex, in vertex order. The check loop runs over this list, so
        // a missing entry would leave its vertex unchecked.
        std::vector<TVec3> normals;
    } cases[] = {
        {"one triangle", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {0, 1, 2}, TRenderer::kTriangleList,
         {TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1)}},
        {"given normals are kept exactly, not normalised",
         {V(0, 0, 0, 0, 3, 0), V(1, 0, 0, 0, 3, 0), V(0, 1, 0, 0, 3, 0)}, {0, 1, 2},
         TRenderer::kTriangleList, {TVec3(0, 3, 0), TVec3(0, 3, 0), TVec3(0, 3, 0)}},
        {"degenerate triangle", {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0)}, {0, 1, 2},
         TRenderer::kTriangleList, {TVec3(), TVec3(), TVec3()}},
        // Two faces at a right angle: the shared edge gets their normalised sum.
        {"shared edge", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, -1)}, {0, 1, 2, 0, 1, 3},
         TRenderer::kTriangleList, {TVec3(0, s, s), TVec3(0, s, s), TVec3(0, 0, 1), TVec3(0, 1, 0)}},
        // Strip triangles keep one order, so neighbouring faces cancel where they share.
        {"strip", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)}, {0, 1, 2, 3},
         TRenderer::kTriangleStrip, {TVec3(0, 0, 1), TVec3(), TVec3(), TVec3(0, 0, -1)}},
        {"fan", {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, {0, 1, 2, 3},
         TRenderer::kTriangleFan, {TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1), TVec3(0, 0, 1)}},
        {"lines", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {0, 1, 1, 2}, TRenderer::kLines,
         {TVec3(), TVec3(), TVec3()}},
        {"fewer than three indices", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {0, 1},
         TRenderer::kTriangleList, {TVec3(), TVec3(), TVec3()}},
    };
    for (const auto& c : cases) {
        // The mesh gets a raw heap array and the test does not free it afterwards, so a stack
        // array or the vector's own storage must not be passed here.
        TVert* verts = new TVert[c.verts.size()];
        std::copy(c.verts.begin(), c.verts.end(), verts);
        TMeshImpl mesh(str("m"), verts, (uint32_t)c.verts.size(), c.indices, c.type);
        for (size_t i = 0; i < c.normals.size(); ++i)
            EXPECT_TRUE(Near(NormalOf(mesh.GetVerts()[i]), c.normals[i])) << c.what << " vertex " << i;
    }
}

TEST(MeshNormals, IndicesBeyondTheVerticesAreRefusedAndDrawNothing)
{
    TDbgCapture dbg;
    TVert* verts = new TVert[3]{V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    // Vertices 0 and 1 are valid, but index 7 makes the mesh drop the whole index list, not just
    // the bad entry: the count is 0 and the pointer null.
    TMeshImpl mesh(str("bad"), verts, 3, {0, 1, 7}, TRenderer::kTriangleList);
    EXPECT_EQ(mesh.GetNumIndices(), 0u);
    EXPECT_EQ(mesh.GetIndices(), nullptr);
    EXPECT_TRUE(dbg.Contains("index 7 is beyond its 3 vertices"));
}

// Needs the asset manager of the base fixture, because a mesh made from a message is looked up
// there afterwards.
class MeshFiles : public ModelTest {};

TEST_F(MeshFiles, MeshesThatCannotBeDrawnSafelyAreRefused)
{
    TDbgCapture dbg;
    struct {
        const char* what;
        std::vector<float> xyz;
        // Kept at 32 bits like the message. Narrowed to 16 bits, 65538 would become 2, a valid
        // index for three vertices, so the range has to be checked on the wide value.
        std::vector<uint32_t> indices;
        int vertexType;
        // Expected both for the returned pointer and for the asset lookup: a refused mesh must not
        // leave an entry behind.
        bool made;
    } cases[] = {
        {"plain", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 1, true},
        {"coloured", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 2, true},
        {"no vertices", {}, {}, 1, false},
        {"vertex type 3", {0, 0, 0}, {0}, 3, false},
        {"index past the vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3}, 1, false},
        {"index past 16 bits", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 65538}, 1, false},
    };
    for (const auto& c : cases) {
        VtProtoBuf::Mesh message;
        FillMesh(&message, c.what, c.xyz, c.indices);
        message.set_vertextype((VtProtoBuf::VertexType)c.vertexType);
        std::shared_ptr<TMesh> mesh = TMeshImpl::Create(str("f"), message);
        EXPECT_EQ((bool)mesh, c.made) << c.what;
        // A mesh is registered under its file name with the mesh name in angle brackets, so the
        // first case is found as f<plain>.
        EXPECT_EQ((bool)mManager->GetAsset(str("f<") + str(c.what) + str(">")), c.made) << c.what;
    }
    EXPECT_TRUE(dbg.Contains("TMeshImpl : Attempt to create a mesh with unknown vertex type 3"));
}

TEST_F(MeshFiles, BothVertexKindsWriteAndReadBackEqual)
{
    // Across the three vertices each colour byte has its own pattern of values, so a swapped or
    // dropped channel, alpha included, changes the bytes compared below.
    TLitVert* lit = new TLitVert[3]{{0, 0, 0, TColor32(0x80FF0000u), 0.5f, 0.25f},
                                     {1, 0, 0, TColor32(0xFF00FF00u), 1, 0},
                                     {0, 1, 0, TColor32(0x000000FFu), 0, 1}};
    TMeshImpl coloured(str("lit"), lit, 3, {0, 1, 2}, TRenderer::kTriangleStrip);
    TVert* plain = new TVert[3]{{0, 0, 0, 0, 0, 1, 0.5f, 0.5f}, {2, 0, 0, 0, 0, 1, 1, 0}, {0, 2, 0, 0, 1, 0, 0, 1}};
    TMeshImpl lines(str("plain"), plain, 3, {0, 1, 1, 2}, TRenderer::kLines);
    for (TMeshImpl* mesh : {&coloured, &lines}) {
        VtProtoBuf::Mesh message;
        mesh->CopyToV3dMesh(message);
        EXPECT_EQ(message.vertices_size(), 3);
        auto back = std::static_pointer_cast<TMeshImpl>(TMeshImpl::Create(str("rt"), message));
        ASSERT_TRUE(back);
        // The name has to come from the message, not from the file name rt given to Create.
        EXPECT_EQ(back->GetName(), mesh->GetName());
        EXPECT_EQ(back->GetDrawType(), mesh->GetDrawType());
        EXPECT_EQ(back->GetIndexList(), mesh->GetIndexList());
        // A null GetVerts marks the mesh with lit vertices. Both meshes must agree on it before
        // the branch below picks which arrays to compare.
        EXPECT_EQ(back->GetVerts() == nullptr, mesh->GetVerts() == nullptr);
        if (mesh->GetVerts())
            EXPECT_EQ(0, std::memcmp(back->GetVerts(), mesh->GetVerts(), 3 * sizeof(TVert)));
        else
            EXPECT_EQ(0, std::memcmp(back->GetLitVerts(), mesh->GetLitVerts(), 3 * sizeof(TLitVert)));
    }
    EXPECT_STREQ(coloured.GetTypeName(), "TMesh");
}

TEST(Cameras, ViewMatricesRoundTripAndAnAbsentOneIsZero)
{
    std::shared_ptr<TCamera> fresh = TCamera::Create(str("cam"));
    EXPECT_EQ(fresh->GetViewMatrix(), TMat4::IDENTITY);
    EXPECT_EQ(fresh->mLoadState.load(), TAsset::kLoaded);

    // The matrix is not symmetric and has three different offsets in its fourth column, so reading
    // it back transposed or with rows swapped could not compare equal.
    TMat4 view(1, 0, 0, 5, 0, 0, 1, 6, 0, -1, 0, 7, 0, 0, 0, 1);
    fresh->SetViewMatrix(view);
    VtProtoBuf::Camera message;
    fresh->CopyToV3dCamera(message);
    std::shared_ptr<TCamera> back = TCameraImpl::Create(str("f"), message);
    EXPECT_EQ(back->GetName(), str("cam"));
    EXPECT_EQ(back->GetViewMatrix(), view);

    // With the field absent the camera gets sixteen zeros, not the identity that a fresh camera
    // starts with. Code that reads such a camera cannot count on an invertible view.
    message.clear_viewmatrix();
    TMat4 zero = TCameraImpl::Create(str("f"), message)->GetViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zero.Data()[i], 0.0f);
}

} // namespace
} // namespace modeltest
