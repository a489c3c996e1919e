// What the model tests share: a fixture with a file system on temporary folders and an
// asset manager whose loader starts at once, memory files that stay alive for the test,
// builders of v3d messages and a debug-line capture.
#pragma once
#include "../asset/asset_fixture.h"
#include "files_fixture.h"

#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/math.h"
#include "cv/platform.h"
#include "v3dfile.pb.h"

#include <gtest/gtest.h>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

using namespace ZI50;
using assettest::TDbgCapture;

inline void SetVec(VtProtoBuf::Vec3* v, float x, float y, float z)
{
    v->set_x(x);
    v->set_y(y);
    v->set_z(z);
}

// Copies row by row, with w holding the fourth column. That is where these tests keep a
// translation, so mixing up rows and columns would lose the offsets.
inline void SetMat(VtProtoBuf::Mat4* out, const TMat4& m)
{
    VtProtoBuf::Vec4* rows[4] = {out->mutable_row0(), out->mutable_row1(), out->mutable_row2(),
                                 out->mutable_row3()};
    for (int r = 0; r < 4; ++r) {
        rows[r]->set_x(m.m[r][0]);
        rows[r]->set_y(m.m[r][1]);
        rows[r]->set_z(m.m[r][2]);
        rows[r]->set_w(m.m[r][3]);
    }
}

inline void SetQuat(VtProtoBuf::Quat* q, const TQuat& v)
{
    VtProtoBuf::Vec4* rot = q->mutable_rot();
    rot->set_x(v.x);
    rot->set_y(v.y);
    rot->set_z(v.z);
    rot->set_w(v.w);
}

// A plain-vertex mesh message: positions (x, y, z triples) and indices.
inline void FillMesh(VtProtoBuf::Mesh* mesh, const std::string& name, const std::vector<float>& xyz,
                     const std::vector<uint32_t>& indices,
                     VtProtoBuf::Mesh_MeshType type = VtProtoBuf::Mesh_MeshType_TRIANGLE_LIST)
{
    mesh->set_meshname(name);
    // Adding 2 to i, not subtracting from the size, keeps an empty list from wrapping round. One
    // or two floats left over at the end are ignored, and normals stay unset.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        SetVec(mesh->add_vertices()->mutable_position(), xyz[i], xyz[i + 1], xyz[i + 2]);
    for (uint32_t index : indices)
        mesh->add_indices(index);
    mesh->set_meshtype(type);
}

inline void AddBone(VtProtoBuf::Skeleton* skeleton, const std::string& name, const std::string& id,
                    int parent, float tx, float ty, float tz)
{
    VtProtoBuf::Skeleton_Bone* bone = skeleton->add_bones();
    bone->set_bonename(name);
    bone->set_boneid(id);
    // Parent 0 is the field's default and is left out, as the skeleton writer does too. A root has
    // to be passed as -1, since 0 makes the bone a child of the first one.
    if (parent != 0)
        bone->set_parentindex(parent);
    SetVec(bone->mutable_bindtranslation(), tx, ty, tz);
    SetQuat(bone->mutable_bindrotation(), TQuat::IDENTITY);
}

// The limit applies to each component and includes eps itself. A NaN component fails, because its
// comparison is false.
inline ::testing::AssertionResult Near(const TVec3& a, const TVec3& b, float eps = 1e-4f)
{
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = filestest::MakeTempDir("model");
        filestest::WriteFile(mRoot + "/assets/readme.txt", "models");
        filestest::WriteFile(mRoot + "/user/readme.txt", "player data");
        // The working directory moves into the temporary tree before the file system starts, so
        // relative paths resolve there.
        mCwd.reset(new filestest::ScopedChdir(mRoot));
        // Ends whatever file system an earlier test left running, so this one starts with its own
        // folders.
        TFile::ShutDownFileSystem();
        TPlatform::StartFileSystem(str((mRoot + "/user").c_str()), str((mRoot + "/common").c_str()),
                                   str(), str("en"));
        // Set before the manager is created and first idled, so the loader does not wait in the
        // tests.
        TPlatform::SetConfig("assetloaderdelay", "0");
        mManager.reset(new TAssetManager);
        mManager->Idle();
    }
    void TearDown() override
    {
        // The manager goes first, while the file system and the memory files still exist. Each
        // memory file is then replaced by a null one before the strings holding its bytes are
        // destroyed with the fixture.
        mManager.reset();
        for (const std::string& name : mNames)
            TFile::AddMemoryFile(str(name.c_str()), nullptr, 0);
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        // The temporary folder stops being the working directory before it is deleted, since some
        // platforms refuse to remove a current directory.
        mCwd.reset();
        filestest::RemoveTree(mRoot);
    }
    // A read-only file of these bytes under name for the rest of the test.
    void AddFile(const std::string& name, const std::string& bytes)
    {
        mFiles.push_back(bytes);
        // Registers the stored copy and not the argument, whose bytes may be gone when the caller
        // returns.
        TFile::AddMemoryFile(str(name.c_str()), mFiles.back().data(), (unsigned)mFiles.back().size());
        mNames.push_back(name);
    }
    void AddV3d(const std::string& name, const VtProtoBuf::V3dFile& file)
    {
        std::string bytes;
        // A failed assertion leaves only this helper. The calling test goes on and meets a missing
        // file.
        ASSERT_TRUE(file.SerializeToString(&bytes));
        AddFile(name, bytes);
    }

    std::string mRoot;
    std::unique_ptr<filestest::ScopedChdir> mCwd;
    std::unique_ptr<TAssetManager> mManager;
    // A list, because its elements stay in place as more are added. In a growing vector the
    // strings could move, and the pointers already registered for short ones would dangle.
    std::list<std::string> mFiles;
    std::vector<std::string> mNames;
};

} // namespace modeltest
