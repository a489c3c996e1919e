// Bones and skeletons: matrices from bind transforms and poses, blending of weighted
// animation instances, drawing a model's mesh through a bone, and the v3d Skeleton message.
// Depends on cv/skeleton.h, cv/skinmesh.h, cv/skeletalanimation.h, the renderer.
#include "cv/skeleton.h"

#include "core/model/v3dconvert.h"
#include "cv/dbg.h"
#include "cv/renderer.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"
#include "skeleton.pb.h"

#include <cfloat>
#include <cmath>

namespace ZI50 {

// Keeps a list of bones and turns either their bind transforms or a blend of animations into
// matrices. A pass first stores a pose in each bone, then computes the matrices from parent to
// child, and only then draws meshes. Bones stand in an order where a parent comes before its
// children; the skeleton's constructor enforces it, and the single pass over the list depends on
// it. When drawing, a mesh can be hung from one bone, while a skinned mesh is deformed by the
// whole skeleton.
TMat4 cvQuatRotationMatrix(const TQuat& q)
{
    TMat4 m;
    q.ToMatrix(m);
    return m;
}

// ---- TBone --------------------------------------------------------------------------------

TBone::TBone(const str& name, const str& id, uint32_t parent, const TMat4& bindMatrix)
    : mBindMatrix(bindMatrix), mName(name), mId(id), mParent(parent)
{
    SetToBindMatrix();
}

// Marks the bone as unposed by storing values no real pose uses. The matrix itself changes at the
// next UpdateMatrix.
void TBone::SetToBindMatrix()
{
    mRotation = TQuat::INVALID;
    mTranslation = TVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    mScale = mTranslation;
}

// Only the translation's x is tested, so whoever poses a bone must write its translation along
// with rotation and scale.
bool TBone::IsPosed() const
{
    return mTranslation.x != -FLT_MAX;
}

// The parent's matrix must already be up to date for this pass, since it is multiplied in as it
// stands.
void TBone::UpdateMatrix(const TBone* parent)
{
    if (!IsPosed()) {
        // An unposed bone still follows its parent: the bind matrix is relative to the parent,
        // whose pose carries over.
        mMatrix = parent ? parent->mMatrix * mBindMatrix : mBindMatrix;
        return;
    }
    TMat4 local = cvQuatRotationMatrix(mRotation);
    if (parent) {
        // Columns carry the axes, so each is scaled by its axis's factor.
        const float s[3] = {mScale.x, mScale.y, mScale.z};
        // Touches the 3x3 part alone, which makes the scale act before the rotation. A scale of
        // (2, 1, 1) doubles column 0, stretching the bone along its own x axis.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                local.m[r][c] *= s[c];
    }
    local.m[0][3] = mTranslation.x;
    local.m[1][3] = mTranslation.y;
    local.m[2][3] = mTranslation.z;
    // The scale is not applied to a root bone.
    mMatrix = parent ? parent->mMatrix * local : local;
}

// Writes the bind transform, not the current pose, so saving in the middle of an animation gives
// the same skeleton.
void TBone::SetV3dBone(VtProtoBuf::Skeleton_Bone& message) const
{
    message.set_bonename(mName.get_utf8());
    message.set_boneid(mId.get_utf8());
    if (mParent != 0)
        message.set_parentindex((int32_t)mParent);
    TQuat rotation;
    rotation.FromMatrix(mBindMatrix);
    WriteQuatToProto(rotation, *message.mutable_bindrotation());
    WriteVecToProto(TVec3(mBindMatrix.m[0][3], mBindMatrix.m[1][3], mBindMatrix.m[2][3]),
                    *message.mutable_bindtranslation());
}

// ---- TSkeleton ----------------------------------------------------------------------------

TSkeleton::TSkeleton(const str& name, const std::vector<TBone>& bones) : mName(name), mBones(bones)
{
    // One comparison catches a bone that names itself, a later bone or an index past the end: for
    // bone 2, only parents 0 and 1 pass.
    for (size_t i = 0; i < mBones.size(); ++i) {
        TBone& bone = mBones[i];
        // UpdateBoneMatrices reads the parent's matrix, so a parent must come first.
        if (bone.mParent != TBone::kNoParent && bone.mParent >= i) {
            cvWriteDbg("Warning: skeleton %s: bone %s names parent %u, which does not come "
                       "before it; it becomes a root",
                       mName.get_utf8(), bone.mName.get_utf8(), (unsigned)bone.mParent);
            bone.mParent = TBone::kNoParent;
        }
        // If two bones share a name or an id, the later one replaces the earlier in the lookup;
        // both stay in the bone list.
        mBonesByName[bone.mName.std_str()] = (int)i;
        mBonesById[bone.mId.std_str()] = (int)i;
    }
    // Gives every bone a valid matrix even if the skeleton is drawn before any animation is
    // applied.
    UpdateBoneMatrices();
}

TBone TSkeleton::ReadV3dBone(const VtProtoBuf::Skeleton_Bone& message)
{
    TQuat rotation;
    TVec3 translation;
    ReadQuatFromProto(message.bindrotation(), rotation);
    ReadVecFromProto(message.bindtranslation(), translation);
    TMat4 bind = cvQuatRotationMatrix(rotation);
    bind.m[0][3] = translation.x;
    bind.m[1][3] = translation.y;
    bind.m[2][3] = translation.z;
    // The cast undoes the one in SetV3dBone, so the kNoParent mark survives being written and read
    // as a signed number.
    return TBone(str(message.bonename().c_str()), str(message.boneid().c_str()),
                 (uint32_t)message.parentindex(), bind);
}

std::shared_ptr<TSkeleton> TSkeleton::Create(const str& fileName, const VtProtoBuf::Skeleton& message)
{
    (void)fileName;
    std::vector<TBone> bones;
    bones.reserve(message.bones_size());
    for (const VtProtoBuf::Skeleton_Bone& bone : message.bones())
        bones.push_back(ReadV3dBone(bone));
    return std::make_shared<TSkeleton>(str(message.skeletonname().c_str()), bones);
}

// Bones are written in list order because parent indices are positions in that list.
void TSkeleton::CopyToV3dSkeleton(VtProtoBuf::Skeleton& message) const
{
    message.set_skeletonname(mName.get_utf8());
    for (const TBone& bone : mBones)
        bone.SetV3dBone(*message.add_bones());
}

// Returns -1 for an unknown name. Skinned meshes find their joints by name, while Draw finds the
// bone a part hangs from by id.
int TSkeleton::GetBoneIdxByName(const str& name) const
{
    auto it = mBonesByName.find(name.std_str());
    return it == mBonesByName.end() ? -1 : it->second;
}

int TSkeleton::GetBoneIdxById(const str& id) const
{
    auto it = mBonesById.find(id.std_str());
    return it == mBonesById.end() ? -1 : it->second;
}

// One forward pass is enough: by the time a child is reached, its parent's matrix has been
// renewed.
void TSkeleton::UpdateBoneMatrices()
{
    for (TBone& bone : mBones)
        bone.UpdateMatrix(bone.mParent == TBone::kNoParent ? nullptr : &mBones[bone.mParent]);
}

// Stores a weighted average of all the instances in each bone. It leaves the matrices alone, so
// UpdateBoneMatrices has to follow.
void TSkeleton::SetToAnimatedState(const T3dAnimationList& instances)
{
    // The animations of the instances that count, sampled at their times for this pass.
    struct TSample {
        std::shared_ptr<T3dAnimation> animation;
        float weight;
        float time;
    };
    std::vector<TSample> samples;
    for (auto it = instances.GetIter(); it.HasNext();) {
        const std::shared_ptr<T3dAnimationInstance>& instance = it.GetNext();
        if (!instance || !instance->GetAnimation() || instance->GetWeight() == 0)
            continue;
        // Comes before the time is read below. Sampling the time once per instance gives every
        // bone the same moment.
        instance->Update();
        std::shared_ptr<T3dAnimation> animation =
            instance->GetAnimation()->GetCast<T3dAnimation>();
        if (animation)
            samples.push_back({animation, instance->GetWeight(), instance->GetCurrentAnimTime()});
    }
    for (TBone& bone : mBones) {
        TQuat rotation = TQuat::ZERO;
        TVec3 translation(0, 0, 0), scale(0, 0, 0);
        float total = 0;
        // An animation that does not move this bone adds nothing to the total, so it does not
        // weaken the others. Weights 1 and 3 with x translations 4 and 8 give (4 + 24) / 4 = 7; if
        // only the first moves the bone, the result is 4.
        for (const TSample& sample : samples) {
            TQuat r;
            TVec3 t, s;
            if (!sample.animation->GetBoneAtTime(bone.mId, sample.time, r, t, s))
                continue;
            rotation += sample.weight * r;
            translation += t * sample.weight;
            scale += s * sample.weight;
            total += sample.weight;
        }
        // Nothing moved this bone, so it drops any pose left from an earlier pass; this also
        // avoids dividing by zero below.
        if (total == 0) {
            bone.SetToBindMatrix();
            continue;
        }
        // A weighted sum of quaternions is not of unit length, so it is divided by its own length
        // rather than by the total weight.
        float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y +
                                 rotation.z * rotation.z + rotation.w * rotation.w);
        // Opposite rotations can cancel out; the bone then keeps no rotation.
        bone.mRotation = length > 0 ? (1.0f / length) * rotation : TQuat::IDENTITY;
        bone.mTranslation = translation / total;
        bone.mScale = scale / total;
    }
}

void TSkeleton::Draw(const std::shared_ptr<TMesh>& mesh, const str& boneId)
{
    if (!mesh)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    TMat4 saved;
    // An id that is not found is treated like a part without a bone: the mesh is drawn under the
    // current world matrix.
    int bone = boneId.empty() ? -1 : GetBoneIdxById(boneId);
    if (bone >= 0) {
        renderer->GetWorldMatrix(&saved);
        // Bone matrices keep their translation in the last column. Transposing moves it to the
        // last row, so the bone's transform can be put in front of the world matrix.
        renderer->SetWorldMatrix(mBones[bone].mMatrix.Transpose() * saved);
    }
    if (mesh->IsKindOf(TSkinMesh::ClassId()))
    {
        // A skeleton that no shared pointer owns is lent without ownership.
        std::shared_ptr<TSkeleton> self = weak_from_this().lock();
        if (!self)
            self = std::shared_ptr<TSkeleton>(std::shared_ptr<TSkeleton>(), this);
        // Must come before the mesh is drawn, as it fills the vertices drawn next. Pose does not
        // keep the pointer, so the one lent without ownership need not outlive the call.
        std::static_pointer_cast<TSkinMesh>(mesh)->Pose(self);
    }
    mesh->Draw();
    // Restored for each mesh, so the next part starts from the model's world matrix and not from
    // this bone.
    if (bone >= 0)
        renderer->SetWorldMatrix(saved);
}

} // namespace ZI50
