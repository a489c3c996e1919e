// Model containers: one asset per model file holding its cameras, meshes, models and
// animations, found by name. TContainerFile is the interface with the factory Get;
// TContainerFileImpl keeps the four lists; TV3dFile reads the engine's ".v3d" format and
// TDaeFile imports COLLADA (".dae"). Items are also registered with the asset manager as
// base name + "<" + item name + ">" (base name: the file name without options, sub-asset
// part and extension). Depends on cv/asset.h, cv/list.h and the 3D item headers.
#pragma once
#include "cv/animation.h"
#include "cv/asset.h"
#include "cv/camera.h"
#include "cv/list.h"
#include "cv/mesh.h"
#include "cv/model.h"
#include "cv/str.h"

#include <memory>

namespace ZI50 {

class TContainerFile : public TAsset {
    CV_ASSET_RTTI(TContainerFile, TAsset)
public:
    template <class T> using TItemList = TCvList<std::shared_ptr<T>>;

    // The container registered under name, or a new one: a name holding ".v3d" makes a
    // TV3dFile, one holding ".dae" a TDaeFile (both case-sensitive); any other name goes
    // through the asset manager. New containers are registered under name and queued for
    // the loader, or loaded before the return with loadNow. Empty when the name leads to no
    // container.
    static std::shared_ptr<TContainerFile> Get(const str& name, bool loadNow);
    // Makes the asset manager create containers for "v3d" and "dae" files.
    static void RegisterAssetKinds();

    virtual const str& GetName() const = 0;
    // The lists load the file first when it is not loaded yet.
    virtual const TItemList<TCamera>& GetCameras() = 0;
    virtual const TItemList<TMesh>& GetMeshes() = 0;
    virtual const TItemList<TModel>& GetModels() = 0;
    virtual const TItemList<TAnimation>& GetAnimations() = 0;

    // The first item of the list with exactly this name; empty when none.
    std::shared_ptr<TCamera> GetCamera(const str& name);
    std::shared_ptr<TMesh> GetMesh(const str& name);
    std::shared_ptr<TModel> GetModel(const str& name);
    std::shared_ptr<TAnimation> GetAnimation(const str& name);
    // Cameras, then meshes, models and animations.
    std::shared_ptr<TAsset> GetAsset(const str& name);
    // The asset manager's sub-asset look-up: "<item>" (or "<item") names an item.
    std::shared_ptr<TAsset> GetSubAsset(const str& part) override;
};

class TContainerFileImpl : public TContainerFile {
    CV_ASSET_RTTI(TContainerFileImpl, TContainerFile)
public:
    void Release() override {}
    void Restore() override {}
    const TItemList<TCamera>& GetCameras() override;
    const TItemList<TMesh>& GetMeshes() override;
    const TItemList<TModel>& GetModels() override;
    const TItemList<TAnimation>& GetAnimations() override;

    // "dir/scene.dae?x" and "dir/scene.dae<Box>" give "dir/scene".
    str GetBaseName() const;
    // Registers every item as GetBaseName() + "<" + item name + ">" (later ones win).
    void RegisterAssetsWithManager();
    // Writes the items into one v3d file (cameras, meshes, skins, models, animations).
    // True when the file was written whole.
    bool SaveToV3d(const str& fileName);

protected:
    void EnsureLoaded();

    TCvLinkList<std::shared_ptr<TCamera>> mCameras;
    TCvLinkList<std::shared_ptr<TMesh>> mMeshes;
    TCvLinkList<std::shared_ptr<TModel>> mModels;
    TCvLinkList<std::shared_ptr<TAnimation>> mAnimations;
};

class TV3dFile : public TContainerFileImpl {
    CV_ASSET_RTTI(TV3dFile, TContainerFileImpl)
public:
    explicit TV3dFile(const str& name) : mName(name) {}
    const str& GetName() const override { return mName; }
    // Reads the whole file as one V3dFile message and builds its items. A missing, short,
    // oversized (above 64 MiB) or unparsable file marks the container failed.
    bool Process() override;
    // Builds the items of an in-memory file image (what Process does after reading).
    bool ProcessBytes(const void* data, size_t size);

private:
    str mName;
};

class TDaeFile : public TContainerFileImpl {
    CV_ASSET_RTTI(TDaeFile, TContainerFileImpl)
public:
    explicit TDaeFile(const str& name) : mName(name) {}
    const str& GetName() const override { return mName; }
    // Parses the XML file, checks the "COLLADA" root and imports it. A file that cannot be
    // opened or parsed, or has another root, marks the container failed.
    bool Process() override;

private:
    str mName;
};

} // namespace ZI50
