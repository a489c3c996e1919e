// 3D models: TModel, the abstract model asset; TModelImpl, the static model (an ordered list
// of parts, each a mesh with its effect and the bone it hangs from, plus a modelling matrix);
// TSkinnedModel, the model the file loaders make, which may own a skeleton posed at each
// draw from the caller's weighted animation instances.
// Depends on cv/asset.h, cv/list.h, cv/mesh.h, cv/skeleton.h, cv/effect.h.
#pragma once
#include "cv/asset.h"
#include "cv/list.h"
#include "cv/math.h"
#include "cv/skeleton.h"
#include "cv/str.h"

#include <functional>
#include <memory>

namespace VtProtoBuf {
class Model;
}

namespace ZI50 {

class TEffect;
class TMesh;
class TSkeleton;

class TModel : public TAsset {
    CV_ASSET_RTTI(TModel, TAsset)
public:
    // One part of a model.
    struct TModelMeshData {
        TModelMeshData() = default;
        explicit TModelMeshData(std::shared_ptr<TMesh> m) : mesh(std::move(m)) {}
        std::shared_ptr<TMesh> mesh;
        str boneNodeId;                  // id of the bone the part hangs from; empty: none
        std::shared_ptr<TEffect> effect; // installed before the mesh draws; may be empty
        bool meshFlag = true;            // kept for the file; nothing draws by it
    };
    using TMeshDataList = TCvList<TModelMeshData>;

    explicit TModel(const str& name) : mName(name) {}
    const str& GetName() const { return mName; }
    virtual std::shared_ptr<TAsset> GetProxy() { return {}; }
    virtual TMat4 GetModelingMatrix() = 0;
    // Draws the given parts (normally GetMeshDataList()) under the world matrix, which is
    // in the renderer's convention; the renderer's world matrix is restored afterwards.
    virtual void Draw(const TMeshDataList& parts, const T3dAnimationList& instances,
                      const TMat4& world) = 0;
    // The identity: bones are not exposed through the model.
    virtual TMat4 GetBoneMatrix(const str& boneName, const T3dAnimationList& instances);
    virtual const TMeshDataList& GetMeshDataList() = 0;
    // The first part whose mesh has this name; null when none.
    virtual TModelMeshData* GetMeshData(const str& meshName) = 0;
    virtual void CopyToV3dModel(VtProtoBuf::Model& message) = 0;

protected:
    str mName;
};

class TModelImpl : public TModel {
    CV_ASSET_RTTI(TModelImpl, TModel)
public:
    // Copies the parts in order. The state is left to the concrete class (this class used
    // on its own is marked loaded by Create).
    TModelImpl(const str& name, const TMeshDataList& parts, const TMat4& modeling);

    // A static model from a v3d Model message without a skeleton, registered as
    // baseName<modelname>.
    static std::shared_ptr<TModel> Create(const str& baseName, const VtProtoBuf::Model& message);
    // The parts of a v3d Model message (mesh, effect, flag, bone): meshes are found in the
    // registry as baseName<meshname>; a part whose mesh is not there is left out.
    static TCvLinkList<TModelMeshData> ReadMeshDataList(const str& baseName,
                                                        const VtProtoBuf::Model& message);

    bool Process() override { return mLoadState == kLoaded; }
    TMat4 GetModelingMatrix() override;
    void Draw(const TMeshDataList& parts, const T3dAnimationList& instances,
              const TMat4& world) override;
    const TMeshDataList& GetMeshDataList() override;
    TModelMeshData* GetMeshData(const str& meshName) override;
    void CopyToV3dModel(VtProtoBuf::Model& message) override;

protected:
    void EnsureLoaded();
    // Installs the world matrix, then each part's effect before drawMesh draws the part;
    // the renderer's world matrix is restored afterwards.
    static void DrawParts(const TMeshDataList& parts, const TMat4& world,
                          const std::function<void(const TModelMeshData&)>& drawMesh);

    TCvLinkList<TModelMeshData> mParts;
    TMat4 mModeling;
};

class TSkinnedModel : public TModelImpl {
    CV_ASSET_RTTI(TSkinnedModel, TModelImpl)
public:
    // Takes a deep copy of the skeleton (none when empty), so models never share a pose.
    TSkinnedModel(const str& name, const std::shared_ptr<TSkeleton>& skeleton,
                  const TMeshDataList& parts, const TMat4& modeling);

    // A model from a v3d Model message (a static one when it has no skeleton), registered
    // as fileName<modelname>.
    static std::shared_ptr<TModel> Create(const str& fileName, const VtProtoBuf::Model& message);

    // Poses the skeleton from the instances, then draws every part through it.
    void Draw(const TMeshDataList& parts, const T3dAnimationList& instances,
              const TMat4& world) override;
    TMat4 GetBoneMatrix(const str& boneName, const T3dAnimationList& instances) override;
    void CopyToV3dModel(VtProtoBuf::Model& message) override;
    const std::shared_ptr<TSkeleton>& GetSkeleton() const { return mSkeleton; }

private:
    std::shared_ptr<TSkeleton> mSkeleton;
};

} // namespace ZI50
