// Skinned meshes: influences, CPU posing against a skeleton, mending of broken skin data,
// and the v3d Skin message.
#include "model_fixture.h"

#include "cv/skeleton.h"
#include "cv/skinmesh.h"
#include "skin.pb.h"

namespace modeltest {
namespace {

using TInfo = TSkinMesh::TVertexSkinInfo;

// Fills the slots from the front in the order given and ends the rest with kNoJoint and weight 0,
// so {{1, 1.0f}} gives joint 1 in slot 0 and three empty slots. Pairs past the fourth are dropped.
TInfo Influences(std::vector<std::pair<uint16_t, float>> pairs)
{
    TInfo info;
    for (size_t k = 0; k < 4; ++k) {
        info.boneIndex[k] = k < pairs.size() ? pairs[k].first : TSkinMesh::kNoJoint;
        info.weight[k] = k < pairs.size() ? pairs[k].second : 0.0f;
    }
    return info;
}

// Vertex i gets index i, so the posed vertices can be checked by the order they were listed in.
// The indices are 16 bits wide, which limits a list to 65536 vertices. The new array is handed to
// the mesh and not freed here.
std::shared_ptr<TMeshImpl> Points(const std::vector<TVert>& verts)
{
    TVert* array = new TVert[verts.size()];
    std::copy(verts.begin(), verts.end(), array);
    std::vector<uint16_t> indices;
    for (size_t i = 0; i < verts.size(); ++i)
        indices.push_back((uint16_t)i);
    return std::make_shared<TMeshImpl>(str("bind"), array, (uint32_t)verts.size(), indices,
                                       TRenderer::kPoints);
}

// Joint 0 ("j0") sits at (4, 0, 0), joint 1 ("j1") at the origin; inverse binds are identity.
std::shared_ptr<TSkeleton> TwoJoints()
{
    TMat4 moved;
    // The translation sits in the last column, so this moves x by 4 and leaves the identity's
    // other values alone.
    moved.m[0][3] = 4;
    return std::make_shared<TSkeleton>(str("sk"), std::vector<TBone>{
        TBone(str("j0"), str("J0"), TBone::kNoParent, moved),
        TBone(str("j1"), str("J1"), TBone::kNoParent, TMat4::IDENTITY)});
}

TEST(SkinMesh, VerticesAreTheWeightedSumOfTheirJointsUpToTheFirstZeroWeight)
{
    // The fourth to sixth values of a TVert are its normal. Vertex 2 has the normal (0, 3, 0), too
    // long on purpose, so that posing has something to normalise.
    auto bind = Points({TVert{0, 0, 0, 0, 0, 2, 0, 0}, TVert{0, 0, 0, 0, 0, 0, 0, 0},
                        TVert{1, 1, 1, 0, 3, 0, 0, 0}, TVert{0, 0, 0, 0, 0, 0, 0, 0}});
    // One case per vertex: two weighted joints, a zero weight before a non-zero one, a single full
    // weight, and no influence at all.
    TSkinMesh skin(str("skin"), bind,
                   {Influences({{0, 0.25f}, {1, 0.75f}}), Influences({{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 0.3f}}),
                    Influences({{1, 1.0f}}), TInfo()},
                   {TMat4::IDENTITY, TMat4::IDENTITY}, {str("j0"), str("j1")});
    // Before any pose the bind pose is what the mesh holds.
    EXPECT_TRUE(Near(TVec3(skin.GetVerts()[2].x, skin.GetVerts()[2].y, skin.GetVerts()[2].z), TVec3(1, 1, 1)));
    skin.Pose(TwoJoints());
    const TVert* posed = skin.GetVerts();
    // 0.25 of joint 0's x of 4 plus 0.75 of joint 1's 0 gives 1.
    EXPECT_TRUE(Near(TVec3(posed[0].x, posed[0].y, posed[0].z), TVec3(1, 0, 0)));
    // 0.5 * 4 gives 2. The zero weight in slot 2 ends the sum; were slot 3 still read, its 0.3 * 4
    // would make this 3.2.
    EXPECT_TRUE(Near(TVec3(posed[1].x, posed[1].y, posed[1].z), TVec3(2, 0, 0)));   // 0.3 ignored
    // An identity joint reproduces the position and normalises the normal.
    EXPECT_TRUE(Near(TVec3(posed[2].x, posed[2].y, posed[2].z), TVec3(1, 1, 1)));
    EXPECT_TRUE(Near(TVec3(posed[2].nx, posed[2].ny, posed[2].nz), TVec3(0, 1, 0)));
    // A vertex without influences stays where it was bound.
    EXPECT_TRUE(Near(TVec3(posed[3].x, posed[3].y, posed[3].z), TVec3(0, 0, 0)));
    // The source never changes.
    EXPECT_EQ(bind->GetVerts()[0].x, 0.0f);
}

TEST(SkinMesh, BrokenSkinDataIsMendedNotReadOutOfBounds)
{
    // The mending is reported while the skin is built, so the capture has to exist before it.
    TDbgCapture dbg;
    auto bind = Points({TVert{1, 0, 0, 0, 0, 1, 0, 0}, TVert{2, 0, 0, 0, 0, 1, 0, 0}, TVert{3, 0, 0, 0, 0, 1, 0, 0}});
    // Two records for three vertices, a joint past the two joints, a bone name missing.
    TSkinMesh skin(str("skin"), bind, {Influences({{7, 1.0f}}), Influences({{5, 0.5f}, {0, 0.5f}})},
                   {TMat4::IDENTITY, TMat4::IDENTITY}, {str("j0")});
    EXPECT_TRUE(dbg.Contains("skin data does not match"));
    // The missing third record is added, so that each vertex has one.
    ASSERT_EQ(skin.GetSkinInfo().size(), 3u);
    EXPECT_EQ(skin.GetSkinInfo()[0].boneIndex[0], TSkinMesh::kNoJoint);
    // Joint 5 is taken out and joint 0 moves up from slot 1 to slot 0. A gap left in front would
    // matter, because the sum stops at the first zero weight.
    EXPECT_EQ(skin.GetSkinInfo()[1].boneIndex[0], 0);
    EXPECT_EQ(skin.GetBoneNames().size(), 2u);
    skin.Pose(TwoJoints());   // joint 1 has no bone name: it follows the identity
    // Its only influence was dropped, so the vertex keeps its bound x. Only x is compared here; y
    // and z are given as 0 on both sides.
    EXPECT_TRUE(Near(TVec3(skin.GetVerts()[0].x, 0, 0), TVec3(1, 0, 0)));
    // The weight left over stays 0.5 and is not scaled up to 1, which would give 6.
    EXPECT_TRUE(Near(TVec3(skin.GetVerts()[1].x, 0, 0), TVec3(3, 0, 0)));   // half of 2 + 4
}

TEST(SkinMesh, BonesTheSkeletonLacksFollowTheIdentity)
{
    auto bind = Points({TVert{1, 2, 3, 0, 0, 1, 0, 0}});
    // Joints find their bones by name, not by position. Taken by index, joint 0 would land on "j0"
    // and move the vertex to x = 5.
    TSkinMesh skin(str("skin"), bind, {Influences({{0, 1.0f}})}, {TMat4::IDENTITY}, {str("ghost")});
    skin.Pose(TwoJoints());
    EXPECT_TRUE(Near(TVec3(skin.GetVerts()[0].x, skin.GetVerts()[0].y, skin.GetVerts()[0].z), TVec3(1, 2, 3)));
}

class SkinFiles : public ModelTest {};

TEST_F(SkinFiles, SkinsWriteAndReadBackTheirInfluences)
{
    auto bind = Points({TVert{0, 0, 0, 0, 0, 1, 0, 0}, TVert{1, 0, 0, 0, 0, 1, 0, 0}});
    TMat4 inverse;
    // An offset only joint 1 has, so that matrices swapped or lost on the way through the message
    // would show.
    inverse.m[1][3] = -2;
    TSkinMesh skin(str("hand"), bind, {Influences({{1, 0.6f}, {0, 0.4f}}), Influences({{0, 1.0f}})},
                   {TMat4::IDENTITY, inverse}, {str("j0"), str("j1")});
    VtProtoBuf::Skin message;
    skin.CopyToV3dSkin(message);
    // Only used slots are written: two for the first vertex, one for the second. The empty ones
    // are filled in again on reading.
    EXPECT_EQ(message.vertexskindata(0).boneindices_size(), 2);
    EXPECT_EQ(message.vertexskindata(1).weights_size(), 1);
    std::shared_ptr<TSkinMesh> back = TSkinMesh::Create(str("f"), message);
    ASSERT_TRUE(back);
    // Create also registers the mesh with the asset manager, under the file's name with the mesh's
    // name in angle brackets.
    EXPECT_EQ(mManager->GetAsset(str("f<hand>")), back);
    EXPECT_EQ(back->GetSkinInfo()[0].boneIndex[0], 1);
    EXPECT_FLOAT_EQ(back->GetSkinInfo()[0].weight[1], 0.4f);
    EXPECT_EQ(back->GetSkinInfo()[1].boneIndex[1], TSkinMesh::kNoJoint);
    EXPECT_EQ(back->GetSkinMatrices()[1].inverseBind, inverse);
    EXPECT_EQ(back->GetBoneNames()[1], str("j1"));
    EXPECT_EQ(back->GetNumVerts(), 2u);
    EXPECT_STREQ(back->GetTypeName(), "TSkinMesh");
    EXPECT_TRUE(back->IsKindOf(TMesh::ClassId()));
    // The skin is built over a TMeshImpl but does not derive from it, so code that needs a
    // TMeshImpl must not cast a skin to one.
    EXPECT_FALSE(back->IsKindOf(TMeshImpl::ClassId()));

    // The rest of the message is what loaded above, so the vertex type alone makes Create return
    // null.
    message.mutable_unskinnedmesh()->set_vertextype(VtProtoBuf::RESERVED_VERTEX_3);
    EXPECT_FALSE(TSkinMesh::Create(str("f"), message));
}

TEST_F(SkinFiles, BoneIndicesPastTheJointsAreDroppedAtTheirFullWidth)
{
    // Cut to 16 bits, 65537 would pass as joint 1 and 65535 would read as
    // "no joint" and silently unskin the vertex.
    auto bind = Points({TVert{0, 0, 0, 0, 0, 1, 0, 0}, TVert{1, 0, 0, 0, 0, 1, 0, 0}, TVert{2, 0, 0, 0, 0, 1, 0, 0}});
    // The skin starts with valid joints and the bad ones are put into the message afterwards,
    // because Influences takes 16-bit indices and could not carry 65537.
    TSkinMesh skin(str("hand"), bind, {Influences({{0, 1.0f}}), Influences({{0, 1.0f}}), Influences({{0, 1.0f}})},
                   {TMat4::IDENTITY, TMat4::IDENTITY}, {str("j0"), str("j1")});
    VtProtoBuf::Skin message;
    skin.CopyToV3dSkin(message);
    message.mutable_vertexskindata(0)->set_boneindices(0, 65537);
    message.mutable_vertexskindata(1)->set_boneindices(0, 65535);
    // Index and weight are added together, since the two lists are matched by position.
    message.mutable_vertexskindata(2)->add_boneindices(65537);
    message.mutable_vertexskindata(2)->add_weights(0.5f);
    TDbgCapture dbg;
    std::shared_ptr<TSkinMesh> back = TSkinMesh::Create(str("f"), message);
    ASSERT_TRUE(back);
    EXPECT_TRUE(dbg.Contains("past its 2 joints"));
    // These two vertices had a single influence each, so dropping it leaves them with none.
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(back->GetSkinInfo()[v].boneIndex[0], TSkinMesh::kNoJoint) << "vertex " << v;
        EXPECT_NE(back->GetSkinInfo()[v].boneIndex[0], 1) << "vertex " << v;
    }
    EXPECT_EQ(back->GetSkinInfo()[2].boneIndex[0], 0) << "the good influence stays";
    EXPECT_EQ(back->GetSkinInfo()[2].boneIndex[1], TSkinMesh::kNoJoint) << "the bad one goes";
    // The weight goes with the index, so the freed slot ends the sum like any other empty one.
    EXPECT_FLOAT_EQ(back->GetSkinInfo()[2].weight[1], 0.0f);
}

} // namespace
} // namespace modeltest
