// Model containers: the factory that picks the file kind, look-ups by item name, the four
// item lists, registry names of items, and writing a container out as one v3d file.
// Depends on cv/containerfile.h, the asset manager, the item classes and the generated
// v3d messages.
#include "cv/containerfile.h"

#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"
#include "v3dfile.pb.h"

#include <string>

namespace ZI50 {

namespace {

// Linear search that returns the first item with the name, in list order. Null entries are
// skipped, and an empty pointer means that nothing matched.
template <class T>
std::shared_ptr<T> SearchListForAsset(const TCvList<std::shared_ptr<T>>& list, const str& name)
{
    for (auto it = list.GetIter(); it.HasNext();) {
        const std::shared_ptr<T>& item = it.GetNext();
        if (item && item->GetName() == name)
            return item;
    }
    return {};
}

bool NameEndsWith(const std::string& text, const char* tail)
{
    // The size test in the next line must come first: with a text shorter than the tail,
    // text.size() - n would wrap round to a huge position.
    size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

// ---- TContainerFile -----------------------------------------------------------------------

void TContainerFile::RegisterAssetKinds()
{
    // Both kinds pass false for loadNow, so a container asked for through the asset manager is
    // queued for loading instead of being loaded within the call.
    TAssetManager::RegisterAssetKind(str("v3d"), [](const str& name) -> std::shared_ptr<TAsset> {
        return TContainerFile::Get(name, false);
    });
    TAssetManager::RegisterAssetKind(str("dae"), [](const str& name) -> std::shared_ptr<TAsset> {
        return TContainerFile::Get(name, false);
    });
}

// Returns the container registered under the name or makes and registers a new one. With loadNow
// false the result may not be loaded yet; the list getters of TContainerFileImpl load it on first
// use. The result is empty without an asset manager or when the asset is not a container.
std::shared_ptr<TContainerFile> TContainerFile::Get(const str& name, bool loadNow)
{
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return {};
    if (std::shared_ptr<TAsset> found = manager->GetAsset(name)) {
        // Something else registered under a model file's name is not taken for a container.
        std::shared_ptr<TContainerFile> container = cvAssetCast<TContainerFile>(found);
        // A container that an earlier caller only queued is loaded here on the spot when this
        // caller needs it now. In any other load state it is returned as it is.
        if (container && loadNow && container->mLoadState == kNotLoaded)
            container->InternalLoadNow();
        return container;
    }
    std::string text = name.std_str();
    std::shared_ptr<TContainerFile> container;
    // The extension is looked for anywhere in the name, not just at its end, so "ship.v3d?x" still
    // selects the v3d reader. A name containing both extensions is taken as v3d.
    if (text.rfind(".v3d") != std::string::npos)
        container = std::make_shared<TV3dFile>(name);
    else if (text.rfind(".dae") != std::string::npos)
        container = std::make_shared<TDaeFile>(name);
    else
        return cvAssetCast<TContainerFile>(manager->LoadAsset(name, loadNow, false));
    // Registration comes before loading, so that a request for the same name made while the
    // container loads finds this object and does not build a second one.
    manager->AddAsset(name, container, false);
    if (loadNow)
        container->InternalLoadNow();
    else
        container->QueueToLoad(false);
    return container;
}

std::shared_ptr<TCamera> TContainerFile::GetCamera(const str& name)
{
    return SearchListForAsset(GetCameras(), name);
}

std::shared_ptr<TMesh> TContainerFile::GetMesh(const str& name)
{
    return SearchListForAsset(GetMeshes(), name);
}

std::shared_ptr<TModel> TContainerFile::GetModel(const str& name)
{
    return SearchListForAsset(GetModels(), name);
}

std::shared_ptr<TAnimation> TContainerFile::GetAnimation(const str& name)
{
    return SearchListForAsset(GetAnimations(), name);
}

// The kinds are tried in a fixed order: camera, mesh, model, animation. If a camera and a mesh
// share a name, the camera is returned, and the mesh can be reached only through GetMesh.
std::shared_ptr<TAsset> TContainerFile::GetAsset(const str& name)
{
    if (std::shared_ptr<TAsset> item = GetCamera(name))
        return item;
    if (std::shared_ptr<TAsset> item = GetMesh(name))
        return item;
    if (std::shared_ptr<TAsset> item = GetModel(name))
        return item;
    return GetAnimation(name);
}

std::shared_ptr<TAsset> TContainerFile::GetSubAsset(const str& part)
{
    // The asset manager hands over the text from "<" on; items carry no brackets.
    std::string text = part.std_str();
    // At most one bracket is removed at each end, and either may be absent: "<hull>", "<hull" and
    // "hull" all look up "hull".
    if (!text.empty() && text.front() == '<')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '>')
        text.pop_back();
    return GetAsset(str(text));
}

// ---- TContainerFileImpl -------------------------------------------------------------------

void TContainerFileImpl::EnsureLoaded()
{
    // Only the state kNotLoaded starts a load. In every other state the getters hand out the lists
    // with whatever they hold at that moment.
    if (mLoadState == kNotLoaded)
        InternalLoadNow();
}

const TContainerFile::TItemList<TCamera>& TContainerFileImpl::GetCameras()
{
    EnsureLoaded();
    return mCameras;
}

const TContainerFile::TItemList<TMesh>& TContainerFileImpl::GetMeshes()
{
    EnsureLoaded();
    return mMeshes;
}

const TContainerFile::TItemList<TModel>& TContainerFileImpl::GetModels()
{
    EnsureLoaded();
    return mModels;
}

const TContainerFile::TItemList<TAnimation>& TContainerFileImpl::GetAnimations()
{
    EnsureLoaded();
    return mAnimations;
}

// Strips the query, the item part and the extension from the asset name: "models/ship.v3d?x<hull>"
// is cut at "?" to "models/ship.v3d" and then becomes "models/ship". The cuts must precede the
// extension tests, which look only at the end of the text.
str TContainerFileImpl::GetBaseName() const
{
    std::string name = GetName().std_str();
    size_t cut = name.find('?');
    if (cut != std::string::npos)
        name.resize(cut);
    cut = name.find('<');
    if (cut != std::string::npos)
        name.resize(cut);
    // The two tests run one after the other, so "ship.v3d.dae" loses both endings and becomes
    // "ship", while "ship.dae.v3d" loses only the last and becomes "ship.dae".
    if (NameEndsWith(name, ".dae"))
        name.resize(name.size() - 4);
    if (NameEndsWith(name, ".v3d"))
        name.resize(name.size() - 4);
    return str(name);
}

// Registers each item as base name plus bracketed item name, for example "models/ship<hull>". It
// reads the member lists directly and not through the getters, so it never starts a load itself;
// it has to run after the lists are filled.
void TContainerFileImpl::RegisterAssetsWithManager()
{
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return;
    str base = GetBaseName();
    // The parameter is generic because the four lists hold different item types.
    auto add = [&](auto& list) {
        for (auto it = list.GetIter(); it.HasNext();) {
            auto& item = it.GetNext();
            if (item)
                manager->AddAsset(base + "<" + item->GetName() + ">", item, false);
        }
    };
    add(mCameras);
    add(mMeshes);
    add(mModels);
    add(mAnimations);
}

bool TContainerFileImpl::SaveToV3d(const str& fileName)
{
    // The loops below use the member lists directly, so the load that the getters would trigger
    // has to be made here. Otherwise an unloaded container would be written out empty.
    EnsureLoaded();
    VtProtoBuf::V3dFile message;
    // Animations that are not T3dAnimation objects, and null entries, are left out without a
    // message.
    for (auto it = mAnimations.GetIter(); it.HasNext();)
        if (auto animation = cvAssetCast<T3dAnimation>(it.GetNext()))
            animation->CopyToV3dAnimation(*message.add_animations());
    for (auto it = mCameras.GetIter(); it.HasNext();)
        if (const std::shared_ptr<TCamera>& camera = it.GetNext())
            camera->CopyToV3dCamera(*message.add_cameras());
    for (auto it = mMeshes.GetIter(); it.HasNext();) {
        const std::shared_ptr<TMesh>& mesh = it.GetNext();
        // Skins sit in the same list as plain meshes, so the more special type is tested first;
        // otherwise a skin would be written as a mesh message.
        if (auto skin = cvAssetCast<TSkinMesh>(mesh))
            skin->CopyToV3dSkin(*message.add_skins());
        else if (mesh)
            mesh->CopyToV3dMesh(*message.add_meshes());
    }
    for (auto it = mModels.GetIter(); it.HasNext();)
        if (const std::shared_ptr<TModel>& model = it.GetNext())
            model->CopyToV3dModel(*message.add_models());
    std::string bytes;
    // The message is turned into bytes before the file is opened for writing, so a failure here
    // leaves an existing file of that name untouched.
    if (!message.SerializeToString(&bytes)) {
        cvWriteDbg("ERROR: %s: the items do not make a complete v3d file", fileName.get_utf8());
        return false;
    }
    TFile file;
    if (!file.Open(fileName, kFileWrite)) {
        cvWriteDbg("ERROR: can't write %s", fileName.get_utf8());
        return false;
    }
    // A short write is reported only through the return value; the two failures above also write
    // to the log.
    return file.Write(bytes.data(), (unsigned long)bytes.size()) == bytes.size();
}

} // namespace ZI50
