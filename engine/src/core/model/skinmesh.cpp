// TSkinMesh: CPU skinning of a bind-pose mesh by a skeleton's bone matrices (at most four
// influences per vertex), and the v3d Skin message. Depends on cv/skinmesh.h,
// cv/skeleton.h, the asset manager and the generated v3d messages.
#include "cv/skinmesh.h"

#include "core/model/v3dconvert.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/skeleton.h"
#include "skin.pb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {

namespace {

// Deforms a mesh on the CPU so that it follows a skeleton. The bind-pose mesh is kept unchanged;
// posing computes one matrix per joint, blends each vertex by its weights and writes the result to
// a separate vertex array, which drawing then uses. Influences are checked both when read from a
// message and in the constructor, so the posing loops can index joints without further tests. A
// pose stays in the array until the next one.
TVec3 Normalised(const TVec3& v)
{
    float length = std::sqrt(v.LengthSquared());
    return length > 0 ? v / length : v;
}

} // namespace

// Accepts data that does not fit together and evens it out. The inverse bind matrices set the
// number of joints and the mesh sets the number of vertex records; names and records are cut or
// extended to match.
TSkinMesh::TSkinMesh(const str& name, std::shared_ptr<TMeshImpl> unskinned,
                     const std::vector<TVertexSkinInfo>& skinInfo,
                     const std::vector<TMat4>& inverseBinds, const std::vector<str>& boneNames)
    : TMesh(name), mUnskinnedMesh(std::move(unskinned)), mSkinInfo(skinInfo), mBoneNames(boneNames)
{
    for (const TMat4& m : inverseBinds) {
        mSkinMatrices.emplace_back();
        mSkinMatrices.back().inverseBind = m;
    }
    // Posing reads one record per vertex and one bone name per joint, and indexes the skin
    // matrices by joint: data that breaks this is mended rather than read out of bounds.
    bool mended = false;
    uint32_t verts = mUnskinnedMesh ? mUnskinnedMesh->GetNumVerts() : 0;
    if (mSkinInfo.size() != verts) {
        mended = true;
        mSkinInfo.resize(verts);
    }
    if (mBoneNames.size() != mSkinMatrices.size()) {
        mended = true;
        mBoneNames.resize(mSkinMatrices.size());
    }
    for (TVertexSkinInfo& info : mSkinInfo) {
        if (info.boneIndex[0] == kNoJoint)
            continue;   // unskinned by design
        int kept = 0;
        // Packs the valid influences to the front. With 3 joints, indices 1, 7, 2 and weights 0.5,
        // 0.3, 0.2 become indices 1, 2 with 0.5, 0.2. The first zero weight ends the list.
        for (int k = 0; k < 4 && info.weight[k] != 0; ++k) {
            if (info.boneIndex[k] >= mSkinMatrices.size() || !std::isfinite(info.weight[k])) {
                mended = true;
                continue;
            }
            // Writing in place works because kept never runs ahead of k.
            info.boneIndex[kept] = info.boneIndex[k];
            info.weight[kept++] = info.weight[k];
        }
        // With no influence left the record goes back to its default, so the vertex keeps its bind
        // position instead of collapsing to the origin.
        if (kept == 0) {
            info = TVertexSkinInfo();
            continue;
        }
        // Clears what packing left behind; otherwise an old influence could be counted twice.
        for (int k = kept; k < 4; ++k) {
            info.boneIndex[k] = kNoJoint;
            info.weight[k] = 0;
        }
    }
    if (mended)
        cvWriteDbg("Warning: skinned mesh %s: skin data does not match its %u vertices and "
                   "%u joints; the mismatched parts are left unskinned",
                   mName.get_utf8(), (unsigned)verts, (unsigned)mSkinMatrices.size());
    mLoadState = kLoaded;
}

// The arrays belong to this mesh. At most one of them was allocated, and delete[] on null does
// nothing.
TSkinMesh::~TSkinMesh()
{
    delete[] mPosedVerts;
    delete[] mPosedLitVerts;
}

// Returns an empty pointer, and registers nothing, if the mesh inside the message cannot be
// created.
std::shared_ptr<TSkinMesh> TSkinMesh::Create(const str& fileName, const VtProtoBuf::Skin& message)
{
    // Indices are checked against the joints at their full 32 bits: cut to
    // 16 first, 65537 would become joint 1 and 65535 the "no joint" mark.
    const uint32_t joints = (uint32_t)message.inversebindmatrices_size();
    uint32_t dropped = 0, firstBad = 0;
    std::vector<TVertexSkinInfo> infos;
    infos.reserve(message.vertexskindata_size());
    for (const VtProtoBuf::Skin_VertexSkinData& data : message.vertexskindata()) {
        TVertexSkinInfo info;
        // Influences past the fourth are ignored, as a record has room for four.
        int count = std::min(data.boneindices_size(), 4);
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            const uint32_t index = data.boneindices(k);
            // An index without a matching weight counts as weight 0.
            const float weight = k < data.weights_size() ? data.weights(k) : 0.0f;
            if (weight != 0 && (index >= joints || index >= kNoJoint)) {
                // The counter is still 0 at the first drop, so the warning names the first bad
                // index and not the last.
                firstBad = dropped++ == 0 ? index : firstBad;
                continue;
            }
            info.boneIndex[kept] = (uint16_t)index;
            info.weight[kept++] = weight;
        }
        if (kept == 0)
            info = TVertexSkinInfo();
        // Marks the unused slots after the last kept influence. Records with none kept were
        // already reset above.
        for (int k = kept; k < 4 && kept > 0; ++k) {
            info.boneIndex[k] = kNoJoint;
            info.weight[k] = 0;
        }
        infos.push_back(info);
    }
    if (dropped > 0)
        cvWriteDbg("Warning: skinned mesh %s: %u bone indices (the first %u) are past its %u joints; "
                   "those influences are dropped",
                   message.skinname().c_str(), (unsigned)dropped, (unsigned)firstBad, (unsigned)joints);
    std::shared_ptr<TMesh> mesh = TMeshImpl::Create(fileName, message.unskinnedmesh());
    if (!mesh)
        return {};
    std::vector<str> names;
    for (const std::string& name : message.bonenames())
        names.push_back(str(name.c_str()));
    std::vector<TMat4> binds(message.inversebindmatrices_size());
    for (int j = 0; j < message.inversebindmatrices_size(); ++j)
        ReadMatFromProto(message.inversebindmatrices(j), binds[j]);
    auto skin = std::make_shared<TSkinMesh>(str(message.skinname().c_str()),
                                            std::static_pointer_cast<TMeshImpl>(mesh), infos,
                                            binds, names);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(fileName + "<" + skin->GetName() + ">", skin, false);
    return skin;
}

// Allocates once, on first use, and makes the one array that matches the kind of vertices in the
// unskinned mesh, which must be present.
void TSkinMesh::MakePosedArrays()
{
    if (mPosedVerts || mPosedLitVerts)
        return;
    uint32_t count = mUnskinnedMesh->GetNumVerts();
    if (TVert* source = mUnskinnedMesh->GetVerts()) {
        // The copy matters beyond the first frame: Pose writes only positions and normals, so all
        // other vertex data comes from here.
        mPosedVerts = new TVert[count]();
        std::memcpy(mPosedVerts, source, count * sizeof(TVert));
    } else if (TLitVert* source = mUnskinnedMesh->GetLitVerts()) {
        mPosedLitVerts = new TLitVert[count]();
        std::memcpy(mPosedLitVerts, source, count * sizeof(TLitVert));
    }
}

// Gives the vertices of the last pose, or the bind pose if there has been none; null if the mesh
// has lit vertices instead. The array stays owned by this mesh.
TVert* TSkinMesh::GetVerts()
{
    MakePosedArrays();
    return mPosedVerts;
}

TLitVert* TSkinMesh::GetLitVerts()
{
    MakePosedArrays();
    return mPosedLitVerts;
}

// Computes the joint matrices first and then every vertex from the bind pose. It always starts
// from the source vertices, so repeated calls do not add up.
void TSkinMesh::Pose(const std::shared_ptr<TSkeleton>& skeleton)
{
    if (!skeleton)
        return;
    MakePosedArrays();
    // Looking up joints by name is done once per skeleton name. The cached list holds one bone
    // index per joint, with -1 for a name the skeleton lacks.
    auto cached = mBoneIndexCache.find(skeleton->GetName().std_str());
    if (cached == mBoneIndexCache.end()) {
        std::vector<int> bones;
        for (const str& name : mBoneNames)
            bones.push_back(skeleton->GetBoneIdxByName(name));
        cached = mBoneIndexCache.emplace(skeleton->GetName().std_str(), bones).first;
    }
    const std::vector<TBone>& skeletonBones = skeleton->GetBones();
    // The inverse bind matrix takes a vertex into the bone's space and the bone's matrix brings it
    // back out. If the bone has not moved from its bind pose, the two cancel and the vertex stays
    // put.
    for (size_t j = 0; j < mSkinMatrices.size(); ++j) {
        TSkinMatrices& m = mSkinMatrices[j];
        int bone = cached->second[j];
        // A bone the skeleton lacks leaves the joint in its bind pose. Skeletons of one
        // name share the cache; an index past this skeleton's bones counts as missing.
        if (bone >= 0 && (size_t)bone < skeletonBones.size())
            m.skin = skeletonBones[bone].GetBoneToSkinMatrix() * m.inverseBind;
        else
            m.skin = TMat4::IDENTITY;
        // Normals need the inverse transpose to stay perpendicular to the surface under uneven
        // scaling. For a skin matrix without projection, its last column holds no translation
        // either.
        m.normal = m.skin.Inverse().Transpose();
    }
    uint32_t count = mUnskinnedMesh->GetNumVerts();
    if (mPosedVerts) {
        const TVert* source = mUnskinnedMesh->GetVerts();
        for (uint32_t i = 0; i < count; ++i) {
            const TVertexSkinInfo& info = mSkinInfo[i];
            const TVert& s = source[i];
            TVec3 position(s.x, s.y, s.z), normal(s.nx, s.ny, s.nz);
            TVec3 p(0, 0, 0), n(0, 0, 0);
            // A vertex without joints is copied as it is; its weights would otherwise leave it at
            // the origin.
            if (info.boneIndex[0] == kNoJoint) {
                p = position;
                n = normal;
            }
            // Adds up where each joint would put the vertex. If a joint of weight 0.75 leaves it
            // at x 0 and one of 0.25 moves it to x 4, it ends at x 1.
            for (int k = 0; k < 4 && info.weight[k] != 0 && info.boneIndex[k] != kNoJoint; ++k) {
                const TSkinMatrices& m = mSkinMatrices[info.boneIndex[k]];
                p += (m.skin * position) * info.weight[k];
                // Each joint's normal is brought to unit length before weighting, so that a scaled
                // joint does not count for more than its weight.
                n += Normalised(m.normal * normal) * info.weight[k];
            }
            // A blend of unit normals is shorter than one when they differ. If they cancel out,
            // the zero vector is kept rather than divided by zero.
            n = Normalised(n);
            TVert& out = mPosedVerts[i];
            out.x = p.x, out.y = p.y, out.z = p.z;
            out.nx = n.x, out.ny = n.y, out.nz = n.z;
        }
    } else if (mPosedLitVerts) {
        const TLitVert* source = mUnskinnedMesh->GetLitVerts();
        for (uint32_t i = 0; i < count; ++i) {
            const TVertexSkinInfo& info = mSkinInfo[i];
            TVec3 position(source[i].x, source[i].y, source[i].z);
            TVec3 p = info.boneIndex[0] == kNoJoint ? position : TVec3(0, 0, 0);
            // The same blend as above, for positions alone: no normals are computed for lit
            // vertices.
            for (int k = 0; k < 4 && info.weight[k] != 0 && info.boneIndex[k] != kNoJoint; ++k)
                p += (mSkinMatrices[info.boneIndex[k]].skin * position) * info.weight[k];
            TLitVert& out = mPosedLitVerts[i];
            out.x = p.x, out.y = p.y, out.z = p.z;
        }
    }
}

// Draws whatever the last Pose left in the array, so Pose has to run first for a new pose to show.
// Without a posed array the unskinned mesh is drawn instead.
void TSkinMesh::Draw()
{
    const std::vector<uint16_t>& indices = mUnskinnedMesh->GetIndexList();
    uint32_t count = mUnskinnedMesh->GetNumVerts();
    if (mPosedVerts)
        TMeshImpl::DrawMesh(TVertexSet(mPosedVerts, count), indices, mUnskinnedMesh->GetDrawType());
    else if (mPosedLitVerts)
        TMeshImpl::DrawMesh(TVertexSet(mPosedLitVerts, count), indices,
                            mUnskinnedMesh->GetDrawType());
    else
        mUnskinnedMesh->Draw();
}

void TSkinMesh::CopyToV3dSkin(VtProtoBuf::Skin& message) const
{
    message.set_skinname(mName.get_utf8());
    // Every vertex gets a record, even an empty one, because records are matched to vertices by
    // position. Create turns an empty record back into an unskinned vertex.
    for (const TVertexSkinInfo& info : mSkinInfo) {
        VtProtoBuf::Skin_VertexSkinData* data = message.add_vertexskindata();
        for (int k = 0; k < 4 && info.weight[k] != 0 && info.boneIndex[k] != kNoJoint; ++k) {
            data->add_boneindices(info.boneIndex[k]);
            data->add_weights(info.weight[k]);
        }
    }
    // The bind-pose mesh is written, never the posed vertices, since the inverse bind matrices
    // refer to the bind pose.
    mUnskinnedMesh->CopyToV3dMesh(*message.mutable_unskinnedmesh());
    for (const str& name : mBoneNames)
        message.add_bonenames(name.get_utf8());
    for (const TSkinMatrices& m : mSkinMatrices)
        WriteMatToProto(m.inverseBind, *message.add_inversebindmatrices());
}

} // namespace ZI50
