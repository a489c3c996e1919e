// Drawing models headless: world matrices are restored, models of one file pose apart, and a
// skinned arm bent by its animation matches the golden image.
#include "model_fixture.h"

#include "golden.h"
#include "render_gl.h"

#include "cv/containerfile.h"
#include "cv/effect.h"
#include "cv/skeletalanimation.h"
#include "cv/task.h"

namespace modeltest {
namespace {

namespace rt = ZI50::rendertest;

// The projection in Frame spans 4 by 3 units, so both axes come to 256 pixels per unit and nothing
// is stretched.
const int kW = 1024, kH = 768;

// Writes two parallel lists, so entry k of the weights belongs to entry k of the bone indices. An
// index counts into the skin's own bone names, not into the skeleton.
void SetSkin(VtProtoBuf::Skin_VertexSkinData* data, std::vector<std::pair<int, float>> influences)
{
    for (const auto& i : influences) {
        data->add_boneindices(i.first);
        data->add_weights(i.second);
    }
}

// The offset sits in the fourth column, the form for matrix times column vector. World matrices
// handed to the renderer are the transpose of this, as the restore test shows.
TMat4 Translation(float x, float y, float z)
{
    return TMat4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

// An arm of two bones ("L" at the origin, "U" one unit up) skinning a 0.4-wide column two
// units tall, a box hung from the upper bone, and "bend", which turns the upper bone by 60
// degrees about z over one second. Lit, smooth-shaded effects carry the colours.
VtProtoBuf::V3dFile Arm()
{
    VtProtoBuf::V3dFile file;
    VtProtoBuf::Skin* skin = file.add_skins();
    skin->set_skinname("Column");
    VtProtoBuf::Mesh* column = skin->mutable_unskinnedmesh();
    column->set_meshname("ColumnBind");
    std::vector<uint32_t> indices;
    // Five rows at heights 0 to 2 with two vertices each, so row r owns vertices 2r and 2r + 1.
    // The index arithmetic below relies on this order.
    for (int row = 0; row <= 4; ++row) {
        float y = row * 0.5f;
        for (float x : {-0.2f, 0.2f}) {
            VtProtoBuf::Vertex* v = column->add_vertices();
            SetVec(v->mutable_position(), x, y, 0);
            // Gives (-0.4, 0, 1) on the left and (0.4, 0, 1) on the right. The normals lean
            // outwards, so the flat strip is shaded as if it were rounded.
            SetVec(v->mutable_normal(), x * 2, 0, 1);
            // Exactly one entry per vertex, added in vertex order. The row at height 1 lies on the
            // joint and follows both bones by half, which spreads the bend over the neighbouring
            // rows.
            VtProtoBuf::Skin_VertexSkinData* data = skin->add_vertexskindata();
            if (row < 2)
                SetSkin(data, {{0, 1}});
            else if (row == 2)
                SetSkin(data, {{0, 0.5f}, {1, 0.5f}});
            else
                SetSkin(data, {{1, 1}});
        }
        // Each row but the last starts a quad up to the next one. Row 0 gives the triangles 0, 1,
        // 3 and 0, 3, 2, and four quads make 24 indices.
        if (row < 4)
            for (uint32_t i : {0u, 1u, 3u, 0u, 3u, 2u})
                indices.push_back(row * 2 + i);
    }
    for (uint32_t i : indices)
        column->add_indices(i);
    // The skin refers to bones by name, while the animation channel and the mesh data use the ids
    // L and U. The inverse bind matrices follow in the same order: the upper bone is bound at
    // height 1, so its inverse moves down by 1.
    skin->add_bonenames("lower");
    skin->add_bonenames("upper");
    SetMat(skin->add_inversebindmatrices(), TMat4::IDENTITY);
    SetMat(skin->add_inversebindmatrices(), Translation(0, -1, 0));

    FillMesh(file.add_meshes(), "Tip", {-0.25f, 1, 0.1f, 0.25f, 1, 0.1f, 0.25f, 1.5f, 0.1f, -0.25f, 1.5f, 0.1f},
             {0, 1, 2, 0, 2, 3});

    VtProtoBuf::SkeletalAnimation* bend = file.add_animations();
    bend->set_animname("bend");
    bend->set_duration(1);
    VtProtoBuf::SkeletalAnimation_AnimationChannel* channel = bend->add_channels();
    channel->set_bonename("U");
    const float s = std::sin(0.5236f), c = std::cos(0.5236f);   // half of 60 degrees
    for (TQuat q : {TQuat::IDENTITY, TQuat(0, 0, s, c)}) {
        SetQuat(channel->add_rotations(), q);
        // A key replaces the bone's whole local transform, so the bind offset of one unit is
        // repeated in both keys. Without it the upper bone would fall back to the origin of the
        // lower one.
        SetVec(channel->add_translations(), 0, 1, 0);
        SetVec(channel->add_scales(), 1, 1, 1);
    }

    VtProtoBuf::Model* model = file.add_models();
    model->set_modelname("Arm");
    VtProtoBuf::Skeleton* skeleton = model->mutable_skeleton();
    skeleton->set_skeletonname("rig");
    AddBone(skeleton, "lower", "L", -1, 0, 0, 0);
    AddBone(skeleton, "upper", "U", 0, 0, 1, 0);
    SetMat(model->mutable_modelingmatrix(), TMat4::IDENTITY);
    // Column names the skin, not its bind mesh, and has no bone of its own because its vertices
    // carry the weights. Tip hangs rigidly from the bone with id U.
    struct {
        const char* mesh;
        const char* bone;
        TColor colour;
    } parts[] = {{"Column", "", TColor(0.9f, 0.55f, 0.2f, 1)}, {"Tip", "U", TColor(0.2f, 0.6f, 1, 1)}};
    for (const auto& p : parts) {
        VtProtoBuf::Model_MeshData* data = model->add_meshdata();
        data->set_meshname(p.mesh);
        data->set_bonenodeid(p.bone);
        T3dEffect effect;
        TMaterial material;
        material.mDiffuse = p.colour;
        material.mAmbient = p.colour;
        effect.SetMaterial(material);
        effect.SetCullMode(TEffect::kCullNone);
        effect.CopyToV3dEffect(*data->mutable_effect());
    }
    return file;
}

class ModelDraw : public ModelTest {
protected:
    void SetUp() override
    {
        // Must come first: adding and loading the file needs the file system and manager made
        // here. It also runs before the skip, so TearDown has a complete base to take apart.
        ModelTest::SetUp();
        if (!rt::ReadyGL())   // 3D models are drawn by the GL backend
            GTEST_SKIP() << "no GL";
        AddV3d("models/arm.v3d", Arm());
        mFile = cvAssetCast<TContainerFile>(mManager->LoadAsset(str("models/arm.v3d"), true));
        ASSERT_TRUE(mFile);
        mModel = cvAssetCast<TSkinnedModel>(mFile->GetModel(str("Arm")));
        ASSERT_TRUE(mModel);
        // Lights are the scene's: one from the viewer's upper left.
        for (auto it = mModel->GetMeshDataList().GetIter(); it.HasNext();) {
            auto effect = std::dynamic_pointer_cast<T3dEffect>(it.GetNext().effect);
            ASSERT_TRUE(effect);
            // A reference, so the settings below change the effect the model draws with and not a
            // copy.
            TLight& light = effect->GetLight(0);
            light.mEnabled = true;
            light.mDirection = TVec3(-0.4f, 0.4f, 1);
            light.mDiffuse = TColor(0.8f, 0.8f, 0.8f, 1);
            effect->SetAmbientColor(TColor(0.3f, 0.3f, 0.3f, 1));
        }
        mClock = TClock::Create();
        // Weight 1 and no looping. A looping instance would wrap at the duration, and setting the
        // time to 1 would show the start of the bend instead of its end.
        mBend = T3dAnimationInstance::Create(mFile->GetAnimation(str("bend")), mClock, 1.0f, false);
    }

    // One frame of the model under the world matrix, posed by the instances.
    std::vector<uint32_t> Frame(const TCvList<std::shared_ptr<T3dAnimationInstance>>& instances,
                                const TMat4& world)
    {
        TRenderer* r = rt::Renderer();
        r->BeginDraw();
        // This background is what the pixel checks compare with: 0.1 of 255 rounds to 0x1A and
        // 0.14 to 0x24, giving 0xFF1A1A24.
        r->FillRect(TURect(0, 0, kW - 1, kH - 1), TColor(0.1f, 0.1f, 0.14f, 1));
        TMat4 projection;
        projection.Orthogonal(-2, 2, -0.5f, 2.5f, -10, 10);
        r->SetProjectionMatrix(projection);
        r->SetViewMatrix(TMat4::IDENTITY);
        r->SetWorldMatrix(TMat4::IDENTITY);
        r->Begin3d();
        mModel->Draw(mModel->GetMeshDataList(), instances, world);
        r->End3d();
        r->EndDraw(false);
        return rt::ScreenRect(0, 0, kW, kH);
    }

    std::shared_ptr<TContainerFile> mFile;
    std::shared_ptr<TSkinnedModel> mModel;
    std::shared_ptr<TClock> mClock;
    std::shared_ptr<T3dAnimationInstance> mBend;
};

goldentest::TImageRGBA ToImage(const std::vector<uint32_t>& px)
{
    return goldentest::FromArgb(px, kW, kH);
}

TEST_F(ModelDraw, ASkinnedArmBentByItsAnimationMatchesTheGoldenImage)
{
    TCvLinkList<std::shared_ptr<T3dAnimationInstance>> instances;
    instances.Add(mBend);
    // Two keys over one second make a rate of 2, so the last key is reached at 0.5 and held. Time
    // 1 therefore shows the full 60 degrees.
    mBend->SetTime(1.0f);   // fully bent
    std::vector<uint32_t> bent = Frame(instances, TMat4::IDENTITY);
    // The column's foot stays put; its top and the box swing to the right.
    EXPECT_GT(rt::ColourDistance(bent[size_t(600) * kW + 512], 0xFF1A1A24u), 40);
    // Row 200 in the middle column is x = 0 at height 2.5 - 200 / 256, about 1.72. The upright
    // column covers that point and the bent one leaves it as background. Row 600 is at about 0.16,
    // near the foot.
    EXPECT_LT(rt::ColourDistance(bent[size_t(200) * kW + 512], 0xFF1A1A24u), 8);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("model_skinned", ToImage(bent), 8, 0.002, &why)) << why;

    // Without instances every bone is in its bind pose: the column stands upright.
    std::vector<uint32_t> upright = Frame(TCvLinkList<std::shared_ptr<T3dAnimationInstance>>(), TMat4::IDENTITY);
    EXPECT_GT(rt::ColourDistance(upright[size_t(200) * kW + 512], 0xFF1A1A24u), 40);
}

TEST_F(ModelDraw, DrawingRestoresTheWorldMatrixAndModelsPoseApart)
{
    AddV3d("models/arm2.v3d", Arm());
    auto other = cvAssetCast<TSkinnedModel>(
        TContainerFile::Get(str("models/arm2.v3d"), true)->GetModel(str("Arm")));
    ASSERT_TRUE(other);
    TCvLinkList<std::shared_ptr<T3dAnimationInstance>> instances;
    instances.Add(mBend);
    mBend->SetTime(1.0f);

    TRenderer* r = rt::Renderer();
    r->BeginDraw();
    r->Begin3d();
    // Differs from the identity and from both matrices passed to Draw, so a world matrix left
    // behind or merely reset by either call would fail the comparison.
    TMat4 before = Translation(3, 0, 0).Transpose();
    r->SetWorldMatrix(before);
    mModel->Draw(mModel->GetMeshDataList(), instances, Translation(0, 1, 0).Transpose());
    // Drawn after the bent model and without instances. Its skeleton must stay unposed although it
    // has the same model and bone names.
    other->Draw(other->GetMeshDataList(), TCvLinkList<std::shared_ptr<T3dAnimationInstance>>(), TMat4::IDENTITY);
    TMat4 after;
    r->GetWorldMatrix(&after);
    r->End3d();
    r->EndDraw(false);
    EXPECT_EQ(after, before);
    const TBone& bent = mModel->GetSkeleton()->GetBones()[1];
    const TBone& still = other->GetSkeleton()->GetBones()[1];
    EXPECT_TRUE(bent.IsPosed());
    EXPECT_FALSE(still.IsPosed());
    // The upper bone starts at height 1 and the turn takes (0, 1, 0) to (0.866, 0.5, 0), so the
    // point ends at (0.866, 1.5, 0). The world matrix passed to Draw is not part of this.
    EXPECT_TRUE(Near(bent.GetBoneToSkinMatrix() * TVec3(0, 1, 0), TVec3(std::sin(1.0472f), 1 + std::cos(1.0472f), 0)));
}

} // namespace
} // namespace modeltest

namespace modeltest {
namespace {

TEST_F(ModelDraw, ThreeDPassesOpenOnlyInsideAFrameAndOutside2d)
{
    TDbgCapture dbg;
    TRenderer* r = rt::Renderer();
    EXPECT_FALSE(r->Begin3d());
    EXPECT_TRUE(dbg.Contains("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!"));
    r->BeginDraw();
    r->Begin2d();
    EXPECT_FALSE(r->Begin3d());
    EXPECT_TRUE(dbg.Contains("Begin3d called when already in Begin2d state"));
    // The refused Begin3d left the 2D pass open, so it is closed here before 3D can begin. The
    // refused Begin2d further down likewise needs no End2d.
    r->End2d();
    EXPECT_TRUE(r->Begin3d());
    EXPECT_TRUE(r->In3d());
    EXPECT_FALSE(r->Begin2d());
    r->End3d();
    EXPECT_FALSE(r->In3d());
    r->EndDraw(false);
}

} // namespace
} // namespace modeltest
