// Shared body of the model-file fuzz targets: after a container has read whatever the input
// holds, every model is posed by every animation, its skinned meshes deformed, and every
// item written back into v3d messages.
#pragma once
#include "cv/containerfile.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"
#include "v3dfile.pb.h"

#include <memory>

namespace modelfuzz {

using namespace ZI50;

inline void Exercise(TContainerFileImpl& file)
{
    TCvLinkList<std::shared_ptr<T3dAnimationInstance>> instances;
    for (auto it = file.GetAnimations().GetIter(); it.HasNext();) {
        auto instance = T3dAnimationInstance::Create(it.GetNext(), std::shared_ptr<TClock>(), 0.5f);
        instance->SetTime(0.3f);
        instances.Add(instance);
    }
    VtProtoBuf::V3dFile out;
    for (auto it = file.GetModels().GetIter(); it.HasNext();) {
        const std::shared_ptr<TModel>& model = it.GetNext();
        model->CopyToV3dModel(*out.add_models());
        auto skinned = cvAssetCast<TSkinnedModel>(model);
        std::shared_ptr<TSkeleton> skeleton = skinned ? skinned->GetSkeleton() : nullptr;
        if (!skeleton)
            continue;
        skeleton->SetToAnimatedState(instances);
        skeleton->UpdateBoneMatrices();
        for (auto parts = model->GetMeshDataList().GetIter(); parts.HasNext();)
            if (auto skin = cvAssetCast<TSkinMesh>(parts.GetNext().mesh))
                skin->Pose(skeleton);
    }
    for (auto it = file.GetMeshes().GetIter(); it.HasNext();) {
        const std::shared_ptr<TMesh>& mesh = it.GetNext();
        if (auto skin = cvAssetCast<TSkinMesh>(mesh))
            skin->CopyToV3dSkin(*out.add_skins());
        else
            mesh->CopyToV3dMesh(*out.add_meshes());
    }
    for (auto it = file.GetAnimations().GetIter(); it.HasNext();)
        if (auto animation = cvAssetCast<T3dAnimation>(it.GetNext()))
            animation->CopyToV3dAnimation(*out.add_animations());
}

} // namespace modelfuzz
