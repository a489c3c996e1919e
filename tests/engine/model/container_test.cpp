// Model containers: v3d files through the asset manager, item look-ups and registry names,
// the factory's routing by name, and writing a container back out as a v3d file.
#include "model_fixture.h"

#include "cv/containerfile.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"

namespace modeltest {
namespace {

// A small robot: animation "wave" on bone "B1", camera "cam", meshes "Box" and "Floor",
// skin "Arm" over "ArmBind" with one joint, and model "Robot" (skeleton R0 > B1) whose parts
// are Box, a missing mesh and Arm.
VtProtoBuf::V3dFile Robot()
{
    VtProtoBuf::V3dFile file;
    VtProtoBuf::SkeletalAnimation* wave = file.add_animations();
    wave->set_animname("wave");
    wave->set_duration(1);
    VtProtoBuf::SkeletalAnimation_AnimationChannel* channel = wave->add_channels();
    channel->set_bonename("B1");
    for (float x : {0.0f, 2.0f}) {
        SetQuat(channel->add_rotations(), TQuat::IDENTITY);
        SetVec(channel->add_translations(), x, 1, 0);
        SetVec(channel->add_scales(), 1, 1, 1);
    }
    file.add_cameras()->set_cameraname("cam");
    FillMesh(file.add_meshes(), "Box", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    FillMesh(file.add_meshes(), "Floor", {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2});
    VtProtoBuf::Skin* arm = file.add_skins();
    arm->set_skinname("Arm");
    FillMesh(arm->mutable_unskinnedmesh(), "ArmBind", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    for (int v = 0; v < 3; ++v) {
        VtProtoBuf::Skin_VertexSkinData* data = arm->add_vertexskindata();
        data->add_boneindices(0);
        data->add_weights(1);
    }
    arm->add_bonenames("b1");
    SetMat(arm->add_inversebindmatrices(), TMat4::IDENTITY);
    VtProtoBuf::Model* robot = file.add_models();
    robot->set_modelname("Robot");
    VtProtoBuf::Skeleton* skeleton = robot->mutable_skeleton();
    skeleton->set_skeletonname("rig");
    AddBone(skeleton, "r0", "R0", -1, 0, 0, 0);
    AddBone(skeleton, "b1", "B1", 0, 0, 1, 0);
    for (const char* part : {"Box", "Missing", "Arm"})
        robot->add_meshdata()->set_meshname(part);
    SetMat(robot->mutable_modelingmatrix(), TMat4::IDENTITY);
    return file;
}

std::vector<std::string> Names(const TCvList<std::shared_ptr<TMesh>>& list)
{
    std::vector<std::string> names;
    for (auto it = list.GetIter(); it.HasNext();)
        names.push_back(it.GetNext()->GetName().get_utf8());
    return names;
}

class Containers : public ModelTest {};

TEST_F(Containers, AV3dFileLoadsThroughTheAssetManagerIntoItsItems)
{
    AddV3d("models/robot.v3d", Robot());
    std::shared_ptr<TAsset> asset = mManager->LoadAsset(str("models/robot"), true);
    std::shared_ptr<TContainerFile> robot = cvAssetCast<TContainerFile>(asset);
    ASSERT_TRUE(robot);
    EXPECT_STREQ(robot->GetTypeName(), "TV3dFile");
    EXPECT_EQ(robot->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(Names(robot->GetMeshes()), (std::vector<std::string>{"Box", "Floor", "Arm"}));
    EXPECT_TRUE(robot->GetCamera(str("cam")));
    EXPECT_TRUE(cvAssetCast<TSkeletalAnimation>(robot->GetAnimation(str("wave"))));

    std::shared_ptr<TModel> model = robot->GetModel(str("Robot"));
    ASSERT_TRUE(model);
    EXPECT_STREQ(model->GetTypeName(), "TSkinnedModel");
    EXPECT_EQ(model->GetMeshDataList().Size(), 2);   // the missing mesh is left out
    EXPECT_TRUE(model->GetMeshData(str("Arm")));
    EXPECT_FALSE(model->GetMeshData(str("Missing")));
    EXPECT_EQ(model->GetBoneMatrix(str("B1"), TCvLinkList<std::shared_ptr<T3dAnimationInstance>>()),
              TMat4::IDENTITY);

    // Items are registered by base name, and the sub-asset part of a name reaches them.
    EXPECT_EQ(mManager->GetAsset(str("models/robot<Box>")), robot->GetMesh(str("Box")));
    EXPECT_EQ(mManager->GetAsset(str("models/robot<wave>")), robot->GetAnimation(str("wave")));
    EXPECT_FALSE(mManager->GetAsset(str("models/robot<cam>")));   // cameras are not registered
    EXPECT_EQ(mManager->LoadAsset(str("models/robot.v3d<Floor>"), true), robot->GetMesh(str("Floor")));
    EXPECT_EQ(robot->GetAsset(str("cam")), robot->GetCamera(str("cam")));
    EXPECT_FALSE(robot->GetAsset(str("nothing")));
    EXPECT_EQ(TContainerFile::Get(str("models/robot.v3d"), false), robot);

    // A second Process reads nothing again.
    EXPECT_TRUE(robot->Process());
    EXPECT_EQ(robot->GetMeshes().Size(), 3);
}

TEST_F(Containers, ModelsFromOneFileKeepTheirOwnSkeleton)
{
    VtProtoBuf::V3dFile file = Robot();
    *file.add_models() = file.models(0);
    file.mutable_models(1)->set_modelname("Twin");
    AddV3d("models/twins.v3d", file);
    std::shared_ptr<TContainerFile> twins = TContainerFile::Get(str("models/twins.v3d"), true);
    auto a = cvAssetCast<TSkinnedModel>(twins->GetModel(str("Robot")));
    auto b = cvAssetCast<TSkinnedModel>(twins->GetModel(str("Twin")));
    ASSERT_TRUE(a && b && a->GetSkeleton() && b->GetSkeleton());
    EXPECT_NE(a->GetSkeleton(), b->GetSkeleton());
    EXPECT_EQ(a->GetSkeleton()->GetBones().size(), 2u);

    // A model without a skeleton is a static model.
    file.mutable_models(1)->clear_skeleton();
    AddV3d("models/static.v3d", file);
    auto plain = TContainerFile::Get(str("models/static.v3d"), true)->GetModel(str("Twin"));
    ASSERT_TRUE(plain);
    EXPECT_STREQ(plain->GetTypeName(), "TModelImpl");
    EXPECT_EQ(plain->GetMeshDataList().Size(), 2);
}

TEST_F(Containers, TheFactoryRoutesByTheNameAndChecksWhatTheRegistryHolds)
{
    AddV3d("props/chair.v3d.backup", Robot());
    auto backup = TContainerFile::Get(str("props/chair.v3d.backup"), true);
    ASSERT_TRUE(backup);
    EXPECT_STREQ(backup->GetTypeName(), "TV3dFile");
    EXPECT_EQ(backup->GetMeshes().Size(), 3);

    // Upper case is no v3d name: the asset manager finds no kind for it.
    AddV3d("props/table.V3D", Robot());
    EXPECT_FALSE(TContainerFile::Get(str("props/table.V3D"), true));

    // Something else registered under a model file's name is not taken for a container.
    auto mesh = backup->GetMesh(str("Box"));
    mManager->AddAsset(str("odd.v3d"), mesh, false);
    EXPECT_FALSE(TContainerFile::Get(str("odd.v3d"), true));
}

TEST_F(Containers, BaseNamesDropOptionsSubAssetsAndExtensions)
{
    struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"models/hotel.v3d", "models/hotel"}, {"scene.dae?slow", "scene"},
        {"dir/scene.dae<Box>", "dir/scene"},  {"scene", "scene"},
        {"a.v3d.dae", "a"},                   {"b.DAE", "b.DAE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TV3dFile(str(c.name)).GetBaseName(), str(c.base)) << c.name;
}

TEST_F(Containers, AContainerWrittenOutReadsBackWithTheSameItems)
{
    AddV3d("models/robot.v3d", Robot());
    auto robot = std::static_pointer_cast<TContainerFileImpl>(TContainerFile::Get(str("models/robot.v3d"), true));
    ASSERT_TRUE(robot->SaveToV3d(str("user:copy.v3d")));
    auto copy = TContainerFile::Get(str("user:copy.v3d"), true);
    ASSERT_EQ(copy->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(Names(copy->GetMeshes()), Names(robot->GetMeshes()));
    EXPECT_TRUE(copy->GetCamera(str("cam")));
    EXPECT_TRUE(copy->GetAnimation(str("wave")));
    auto model = cvAssetCast<TSkinnedModel>(copy->GetModel(str("Robot")));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetSkeleton()->GetBones()[1].mId, str("B1"));
    EXPECT_EQ(model->GetMeshDataList().Size(), 2);
    EXPECT_TRUE(cvAssetCast<TSkinMesh>(copy->GetMesh(str("Arm"))));
}

} // namespace
} // namespace modeltest
