// Skeletons of skinned models: TBone (bind transform relative to its parent, current pose,
// bone-to-model matrix) and TSkeleton, the bones in parents-first order with look-ups by
// name and by id. Matrices here act on column vectors: a point maps to
// (m0 x + m1 y + m2 z + m3, ...), translations sit in elements 3, 7 and 11.
// Depends on cv/math.h, cv/list.h, cv/skeletalanimation.h.
#pragma once
#include "cv/list.h"
#include "cv/math.h"
#include "cv/str.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VtProtoBuf {
class Skeleton;
class Skeleton_Bone;
}

namespace ZI50 {

class TMesh;
class T3dAnimationInstance;

using T3dAnimationList = TCvList<std::shared_ptr<T3dAnimationInstance>>;

// The rotation matrix of a quaternion, as skeletons and animations use it (column vectors).
TMat4 cvQuatRotationMatrix(const TQuat& q);

class TBone : public std::enable_shared_from_this<TBone> {
public:
    static constexpr uint32_t kNoParent = 0xFFFFFFFFu;

    TBone(const str& name, const str& id, uint32_t parent, const TMat4& bindMatrix);
    virtual ~TBone() = default;

    // Marks the bone unposed: it then follows its bind transform.
    void SetToBindMatrix();
    bool IsPosed() const;
    // Recomputes the bone-to-model matrix from the parent's (none for a root).
    void UpdateMatrix(const TBone* parent);
    const TMat4& GetBoneToSkinMatrix() const { return mMatrix; }
    void SetV3dBone(VtProtoBuf::Skeleton_Bone& message) const;

    TMat4 mMatrix;
    TQuat mRotation;
    TVec3 mTranslation;
    TVec3 mScale;
    TMat4 mBindMatrix;
    str mName;
    str mId;
    uint32_t mParent;
};

class TSkeleton : public std::enable_shared_from_this<TSkeleton> {
public:
    // A bone whose parent index does not name an earlier bone becomes a root (debug line).
    TSkeleton(const str& name, const std::vector<TBone>& bones);
    // A deep copy (the copy has its own shared-from-this anchor).
    TSkeleton(const TSkeleton& other) = default;
    virtual ~TSkeleton() = default;

    // A skeleton from a v3d Skeleton message (fileName is not used).
    static std::shared_ptr<TSkeleton> Create(const str& fileName, const VtProtoBuf::Skeleton& message);
    static TBone ReadV3dBone(const VtProtoBuf::Skeleton_Bone& message);
    void CopyToV3dSkeleton(VtProtoBuf::Skeleton& message) const;

    const str& GetName() const { return mName; }
    const std::vector<TBone>& GetBones() const { return mBones; }
    // -1 for a name no bone has.
    int GetBoneIdxByName(const str& name) const;
    int GetBoneIdxById(const str& id) const;
    // Every bone in array order from its parent's matrix (parents come first).
    void UpdateBoneMatrices();
    // Poses every bone as the weighted blend of the instances that drive it; a bone that no
    // instance drives returns to its bind transform. Matrices are not recomputed here.
    void SetToAnimatedState(const T3dAnimationList& instances);
    // Draws a mesh of the model: under the matrix of the bone whose id is boneId (when one
    // has it), a skinned mesh posed by this skeleton first.
    void Draw(const std::shared_ptr<TMesh>& mesh, const str& boneId);

private:
    str mName;
    std::vector<TBone> mBones;
    std::map<std::string, int> mBonesByName;
    std::map<std::string, int> mBonesById;
};

} // namespace ZI50
