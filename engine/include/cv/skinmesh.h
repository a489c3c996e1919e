// TSkinMesh: a mesh whose vertices follow the bones of a skeleton. It keeps the bind-pose
// static mesh, up to four (joint, weight) influences per vertex and one inverse bind matrix
// and bone name per joint; posing deforms the vertices on the CPU into a private copy.
// Depends on cv/mesh.h, cv/skeleton.h.
#pragma once
#include "cv/math.h"
#include "cv/mesh.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VtProtoBuf {
class Skin;
}

namespace ZI50 {

class TSkeleton;

class TSkinMesh : public TMesh {
    CV_ASSET_RTTI(TSkinMesh, TMesh)
public:
    static constexpr uint16_t kNoJoint = 0xFFFF;

    // Influences end at the first zero weight; a vertex without any has joints 0xFFFF and
    // weights (1, 0, 0, 0) and keeps its bind-pose position.
    struct TVertexSkinInfo {
        uint16_t boneIndex[4] = {kNoJoint, kNoJoint, kNoJoint, kNoJoint};
        float weight[4] = {1, 0, 0, 0};
    };
    struct TSkinMatrices {
        TMat4 inverseBind;
        TMat4 skin;     // bone-to-model x inverseBind, at each pose
        TMat4 normal;   // transpose(inverse(skin))
    };

    // Data that breaks the skin's rules is mended here, with one debug line: missing skin
    // records are added as unskinned vertices, joints at or beyond the joint count are
    // dropped from their vertex, missing bone names are taken as empty.
    TSkinMesh(const str& name, std::shared_ptr<TMeshImpl> unskinned,
              const std::vector<TVertexSkinInfo>& skinInfo, const std::vector<TMat4>& inverseBinds,
              const std::vector<str>& boneNames);
    ~TSkinMesh() override;

    // A skinned mesh from a v3d Skin message, registered as fileName<skinname>; empty when
    // its unskinned mesh is refused.
    static std::shared_ptr<TSkinMesh> Create(const str& fileName, const VtProtoBuf::Skin& message);

    bool Process() override { return mLoadState == kLoaded; }
    // Deforms the vertices by the skeleton's current bone matrices. Joints whose bone the
    // skeleton lacks follow the identity.
    void Pose(const std::shared_ptr<TSkeleton>& skeleton);
    // The posed copy, or the bind pose before the first Pose.
    void Draw() override;
    const uint16_t* GetIndices() override { return mUnskinnedMesh->GetIndices(); }
    uint32_t GetNumIndices() override { return mUnskinnedMesh->GetNumIndices(); }
    TVert* GetVerts() override;
    TLitVert* GetLitVerts() override;
    uint32_t GetNumVerts() override { return mUnskinnedMesh->GetNumVerts(); }
    virtual void CopyToV3dSkin(VtProtoBuf::Skin& message) const;

    const std::shared_ptr<TMeshImpl>& GetUnskinnedMesh() const { return mUnskinnedMesh; }
    const std::vector<TVertexSkinInfo>& GetSkinInfo() const { return mSkinInfo; }
    const std::vector<TSkinMatrices>& GetSkinMatrices() const { return mSkinMatrices; }
    const std::vector<str>& GetBoneNames() const { return mBoneNames; }

private:
    void MakePosedArrays();

    std::shared_ptr<TMeshImpl> mUnskinnedMesh;
    std::vector<TVertexSkinInfo> mSkinInfo;
    TVert* mPosedVerts = nullptr;
    TLitVert* mPosedLitVerts = nullptr;
    std::vector<TSkinMatrices> mSkinMatrices;
    std::map<std::string, std::vector<int>> mBoneIndexCache;
    std::vector<str> mBoneNames;
};

} // namespace ZI50
