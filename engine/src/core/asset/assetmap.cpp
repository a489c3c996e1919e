// TAssetMap: a small name -> asset map of strong references that keeps a fixed set of
// assets alive. Depends on the asset manager (loading by name), cv/sound.h and cvWriteDbg.
#include "cv/assetmap.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "assetname.h"
#include <algorithm>

namespace ZI50 {

namespace {

std::string Slashed(const str& name)
{
    std::string n = cvAssetBytes(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    return n;
}

} // namespace

void TAssetMap::AddAsset(str name, std::shared_ptr<TAsset> asset, bool quiet)
{
    std::string key = Slashed(name);
    if (!asset) {
        if (TAssetManager* manager = TAssetManager::GetInstance())
            asset = manager->LoadAsset(cvAssetStr(key), false, false);
    }
    if (asset)
        mAssets[key] = std::move(asset);
    else if (!quiet)
        cvWriteDbg("TAssetMap::AddAsset: Error loading %s", key.c_str());
}

void TAssetMap::AddAssets(const char* const* names)
{
    if (!names)
        return;
    for (; *names; ++names)
        AddAsset(str(*names), {}, false);
}

std::shared_ptr<TAsset> TAssetMap::GetAsset(str name) const
{
    auto it = mAssets.find(Slashed(name));
    return it == mAssets.end() ? std::shared_ptr<TAsset>() : it->second;
}

std::shared_ptr<TSound> TAssetMap::GetSound(str name) const
{
    std::string key = Slashed(name);
    auto it = mAssets.find(key);
    if (it == mAssets.end()) {
        cvWriteDbg("Sound asset not found: %s", key.c_str());
        return {};
    }
    return cvAssetCast<TSound>(it->second);
}

} // namespace ZI50
