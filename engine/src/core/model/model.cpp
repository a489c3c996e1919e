// Static models (TModelImpl) and skinned models (TSkinnedModel): parts read from v3d Model
// messages through the asset registry, drawing under a world matrix, writing back.
// Depends on cv/model.h, cv/mesh.h, cv/skeleton.h, cv/effect.h, the renderer, the asset
// manager and the generated v3d messages.
#include "cv/model.h"

#include "core/model/v3dconvert.h"
#include "cv/assetmanager.h"
#include "cv/effect.h"
#include "cv/mesh.h"
#include "cv/renderer.h"
#include "cv/skeleton.h"
#include "model.pb.h"

namespace ZI50 {

// Builds drawable models from v3d Model messages, draws them and writes them back. A static model
// finds its meshes in the asset registry, so they must be registered before the model is created;
// the finished model is then registered too. A message with a skeleton gives a skinned model, and
// one without falls back to the static kind. Both kinds draw through one shared routine that sets
// the world matrix and each part's effect and leaves the mesh itself to a callback, before which
// the skinned kind poses its skeleton.
TMat4 TModel::GetBoneMatrix(const str& boneName, const T3dAnimationList& instances)
{
    (void)boneName;
    (void)instances;
    return TMat4::IDENTITY;
}

// ---- TModelImpl ---------------------------------------------------------------------------

TModelImpl::TModelImpl(const str& name, const TMeshDataList& parts, const TMat4& modeling)
    : TModel(name), mModeling(modeling)
{
    mParts.AddList(parts);
}

// Meshes are looked up, not built: base name "a.v3d" and mesh name "body" give the key
// "a.v3d<body>". An entry whose mesh is not found is left out along with its effect, flag and
// bone, so the list can be shorter than the message's.
TCvLinkList<TModel::TModelMeshData> TModelImpl::ReadMeshDataList(const str& baseName,
                                                                 const VtProtoBuf::Model& message)
{
    TCvLinkList<TModelMeshData> parts;
    TAssetManager* manager = TAssetManager::GetInstance();
    for (const VtProtoBuf::Model_MeshData& data : message.meshdata()) {
        str key = baseName + "<" + str(data.meshname().c_str()) + ">";
        std::shared_ptr<TMesh> mesh = cvAssetCast<TMesh>(manager ? manager->GetAsset(key) : nullptr);
        if (!mesh)
            continue;
        TModelMeshData part(mesh);
        if (data.has_effect())
            part.effect = TEffect::Create(baseName, data.effect());
        part.meshFlag = data.meshflag();
        // The bone a part hangs from is read back too, so a model written out and read
        // again keeps its attachments.
        part.boneNodeId = str(data.bonenodeid().c_str());
        parts.PushBack(part);
    }
    return parts;
}

std::shared_ptr<TModel> TModelImpl::Create(const str& baseName, const VtProtoBuf::Model& message)
{
    // A model without a skeleton is still a model: its parts draw as they are.
    TMat4 modeling;
    ReadMatFromProto(message.modelingmatrix(), modeling);
    str name(message.modelname().c_str());
    auto model = std::make_shared<TModelImpl>(name, ReadMeshDataList(baseName, message), modeling);
    // The parts and matrix are already in place. Left at kNotLoaded, the first accessor would call
    // InternalLoadNow through EnsureLoaded.
    model->mLoadState = kLoaded;
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(baseName + "<" + name + ">", model, false);
    return model;
}

// Acts in the kNotLoaded state alone; a model in another state is used as it stands. Accessors
// call this before they touch mParts or mModeling.
void TModelImpl::EnsureLoaded()
{
    if (mLoadState == kNotLoaded)
        InternalLoadNow();
}

TMat4 TModelImpl::GetModelingMatrix()
{
    EnsureLoaded();
    return mModeling;
}

const TModel::TMeshDataList& TModelImpl::GetMeshDataList()
{
    EnsureLoaded();
    return mParts;
}

// Returns a pointer into mParts, so changes made through it reach the model. If several parts
// share a mesh name the first one wins; null means that no part matched.
TModel::TModelMeshData* TModelImpl::GetMeshData(const str& meshName)
{
    EnsureLoaded();
    for (auto it = mParts.GetIter(); it.HasNext();) {
        TModelMeshData& part = it.GetNext();
        if (part.mesh && part.mesh->GetName() == meshName)
            return &part;
    }
    return nullptr;
}

// The given world matrix replaces the renderer's current one rather than being combined with it,
// and mModeling is not applied here. The callback receives each part after its effect is set, and
// should leave the world matrix as it found it, since it is set once for all the parts.
void TModelImpl::DrawParts(const TMeshDataList& parts, const TMat4& world,
                           const std::function<void(const TModelMeshData&)>& drawMesh)
{
    TRenderer* renderer = TRenderer::GetInstance();
    TMat4 saved;
    renderer->GetWorldMatrix(&saved);
    renderer->SetWorldMatrix(world);
    for (auto it = parts.GetIter(); it.HasNext();) {
        const TModelMeshData& part = it.GetNext();
        renderer->SetEffect(part.effect);
        drawMesh(part);
    }
    // Puts back the caller's matrix, so that what is drawn next does not inherit this model's
    // placement.
    renderer->SetWorldMatrix(saved);
}

void TModelImpl::Draw(const TMeshDataList& parts, const T3dAnimationList& instances,
                      const TMat4& world)
{
    (void)instances;
    EnsureLoaded();
    DrawParts(parts, world, [](const TModelMeshData& part) {
        if (part.mesh)
            part.mesh->Draw();
    });
}

void TModelImpl::CopyToV3dModel(VtProtoBuf::Model& message)
{
    message.set_modelname(mName.get_utf8());
    // GetModelingMatrix loads the model if needed, so it has to run before the loop below reads
    // mParts directly.
    WriteMatToProto(GetModelingMatrix(), *message.mutable_modelingmatrix());
    for (auto it = mParts.GetIter(); it.HasNext();) {
        const TModelMeshData& part = it.GetNext();
        VtProtoBuf::Model_MeshData* data = message.add_meshdata();
        data->set_meshname(part.mesh ? part.mesh->GetName().get_utf8() : "");
        data->set_meshflag(part.meshFlag);
        data->set_bonenodeid(part.boneNodeId.get_utf8());
        if (part.effect)
            part.effect->CopyToV3dEffect(*data->mutable_effect());
    }
}

// ---- TSkinnedModel ------------------------------------------------------------------------

TSkinnedModel::TSkinnedModel(const str& name, const std::shared_ptr<TSkeleton>& skeleton,
                             const TMeshDataList& parts, const TMat4& modeling)
    : TModelImpl(name, parts, modeling)
{
    // The model takes its own copy because drawing writes poses into the bones; models sharing one
    // skeleton would overwrite each other's pose.
    if (skeleton)
        mSkeleton = std::make_shared<TSkeleton>(*skeleton);
    mLoadState = kLoaded;
}

std::shared_ptr<TModel> TSkinnedModel::Create(const str& fileName, const VtProtoBuf::Model& message)
{
    // Callers get a plain TModelImpl here, so the result must not be assumed to be a
    // TSkinnedModel.
    if (!message.has_skeleton())
        return TModelImpl::Create(fileName, message);
    std::shared_ptr<TSkeleton> skeleton = TSkeleton::Create(fileName, message.skeleton());
    TMat4 modeling;
    ReadMatFromProto(message.modelingmatrix(), modeling);
    str name(message.modelname().c_str());
    auto model = std::make_shared<TSkinnedModel>(name, skeleton,
                                                 ReadMeshDataList(fileName, message), modeling);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(fileName + "<" + name + ">", model, false);
    return model;
}

void TSkinnedModel::Draw(const TMeshDataList& parts, const T3dAnimationList& instances,
                         const TMat4& world)
{
    EnsureLoaded();
    if (!mSkeleton) {
        TModelImpl::Draw(parts, instances, world);
        return;
    }
    // The order matters: the first call stores a pose in every bone, the second turns the poses
    // into matrices, and the parts are then drawn with those matrices. Swapped, the mesh would
    // show the previous pose.
    mSkeleton->SetToAnimatedState(instances);
    mSkeleton->UpdateBoneMatrices();
    // The skeleton takes over the mesh call so that it can place a part under its bone or deform a
    // skinned mesh; it also copes with a part that has no mesh.
    DrawParts(parts, world, [this](const TModelMeshData& part) {
        mSkeleton->Draw(part.mesh, part.boneNodeId);
    });
}

TMat4 TSkinnedModel::GetBoneMatrix(const str& boneName, const T3dAnimationList& instances)
{
    EnsureLoaded();
    return TModel::GetBoneMatrix(boneName, instances);
}

void TSkinnedModel::CopyToV3dModel(VtProtoBuf::Model& message)
{
    // Touching mutable_skeleton marks the field as present, which is what Create tests to choose
    // the skinned kind. It is therefore left alone when there is no skeleton.
    if (mSkeleton)
        mSkeleton->CopyToV3dSkeleton(*message.mutable_skeleton());
    TModelImpl::CopyToV3dModel(message);
}

} // namespace ZI50
