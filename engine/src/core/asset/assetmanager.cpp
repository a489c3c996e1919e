// TAssetManager: the weak name registry, LoadAsset's name grammar and extension search,
// the table of asset kinds by extension and the loader's owner.
// Depends on cv/file.h (TFile::Exists), the loader and cvWriteDbg.
#include "cv/assetmanager.h"
#include "cv/containerfile.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/loader.h"
#include "assetname.h"
#include <set>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <cstdio>
#include <unistd.h>
#endif

namespace ZI50 {

namespace {

std::atomic<TAssetManager*> gInstance{nullptr};

// The registry lock: recursive, because asset destructors and Release calls made under it
// register and remove names themselves. Created once, kept for the life of the process.
std::recursive_mutex& AssetMapMutex()
{
    static std::recursive_mutex* assetMapMutex = new std::recursive_mutex;
    return *assetMapMutex;
}

struct TKindTable {
    std::mutex mutex;
    std::map<std::string, TAssetKindFunction> kinds;
};

TKindTable& Kinds()
{
    static TKindTable* table = new TKindTable;
    return *table;
}

TAssetKindFunction FindKind(const std::string& extension)
{
    TKindTable& table = Kinds();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.kinds.find(extension);
    return it == table.kinds.end() ? TAssetKindFunction() : it->second;
}

} // namespace

const char* const TAssetManager::kExtensions[] = {
    ".xml", ".ani", ".anm", ".jpg", ".jp2", ".png", ".spx",
    ".ogg", ".mesh", ".lua", ".v3d", ".dae", ".pvr", ".pvz", nullptr,
};

TAssetManager::TAssetManager()
{
    AssetMapMutex();
    TContainerFile::RegisterAssetKinds();
    TAssetManager* none = nullptr;
    gInstance.compare_exchange_strong(none, this);
}

TAssetManager::~TAssetManager()
{
    ReleaseAssets();
    // Stops the loader thread; assets it still held die here, on the destroying thread.
    delete mLoader.exchange(nullptr);
    {
        std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
        mAssetMap.clear();
    }
    TAssetManager* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
}

TAssetManager* TAssetManager::GetInstance()
{
    return gInstance.load();
}

void TAssetManager::RegisterAssetKind(const str& extension, TAssetKindFunction make)
{
    TKindTable& table = Kinds();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (make)
        table.kinds[cvAssetBytes(extension)] = std::move(make);
    else
        table.kinds.erase(cvAssetBytes(extension));
}

bool TAssetManager::HasAssetKind(const str& extension)
{
    return static_cast<bool>(FindKind(cvAssetBytes(extension)));
}

void TAssetManager::AddAsset(const str& name, std::shared_ptr<TAsset> asset, bool shortNames)
{
    std::string n = cvAssetBytes(name);
    std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
    mAssetMap[n] = asset;
    if (!shortNames)
        return;
    size_t q = n.find('?');
    if (q != std::string::npos) {
        n.resize(q);
        mAssetMap[n] = asset;
    }
    // Frame textures of animations end in "[index]": their "." is not an extension.
    if (!n.empty() && n.back() == ']')
        return;
    size_t dot = n.rfind('.');
    if (dot != std::string::npos)
        n.resize(dot);
    mAssetMap[n] = asset;
}

std::shared_ptr<TAsset> TAssetManager::GetAsset(const str& name)
{
    std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
    auto it = mAssetMap.find(cvAssetBytes(name));
    return it == mAssetMap.end() ? std::shared_ptr<TAsset>() : it->second.lock();
}

void TAssetManager::RemoveAsset(const str& name)
{
    std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
    mAssetMap.erase(cvAssetBytes(name));
}

str TAssetManager::FindValidExtension(const str& name)
{
    if (TFile::Exists(name))
        return name;
    std::string base = cvAssetBytes(name);
    for (const char* const* ext = kExtensions; *ext; ++ext) {
        str candidate = cvAssetStr(base + *ext);
        if (TFile::Exists(candidate))
            return candidate;
    }
    return str();
}

std::shared_ptr<TAsset> TAssetManager::LoadAsset(const str& name, bool loadNow, bool quiet)
{
    // The name is "file", then an optional "<sub-asset" part, then an optional "?options"
    // part; the options are cut first, so a "<" after the "?" belongs to the options.
    std::string file = cvAssetBytes(name);
    std::string options, subAsset;
    size_t q = file.find('?');
    if (q != std::string::npos) {
        options = file.substr(q);
        file.resize(q);
    }
    size_t lt = file.find('<');
    if (lt != std::string::npos) {
        subAsset = file.substr(lt);
        file.resize(lt);
    }

    if (std::shared_ptr<TAsset> found = GetAsset(name)) {
        if (loadNow && found->mLoadState == TAsset::kNotLoaded)
            found->InternalLoadNow();
        // A container is registered under the requested text: give the same part again.
        if (!subAsset.empty()) {
            if (std::shared_ptr<TAsset> part = found->GetSubAsset(cvAssetStr(subAsset)))
                return part;
        }
        return found;
    }

    std::string found = cvAssetBytes(FindValidExtension(cvAssetStr(file)));
    if (found.empty()) {
        if (!quiet)
            cvWriteDbg("TAssetManager::LoadAsset: Failed to find assetName %s with any standard "
                       "extension (jpg/jp2/png/anm/ani/xml/ogg/mod/v3d/dae)",
                       name.get_utf8());
        return {};
    }
    size_t dot = found.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : found.substr(dot + 1);
    TAssetKindFunction make = FindKind(extension);
    if (!make)
        return {};
    std::shared_ptr<TAsset> asset = make(cvAssetStr(found + options));
    if (!asset)
        return {};
    if (loadNow && asset->mLoadState == TAsset::kNotLoaded)
        asset->InternalLoadNow();
    AddAsset(name, asset, true);
    if (!subAsset.empty())
        return asset->GetSubAsset(cvAssetStr(subAsset));
    return asset;
}

TLoader* TAssetManager::EnsureLoader()
{
    if (TLoader* loader = mLoader.load())
        return loader;
    std::lock_guard<std::mutex> lock(mLoaderMutex);
    if (!mLoader.load())
        mLoader.store(new TLoader);
    return mLoader.load();
}

TLoader* TAssetManager::GetLoader()
{
    return mLoader.load();
}

void TAssetManager::Idle()
{
    EnsureLoader()->Idle();
}

void TAssetManager::QueueToLoad(std::shared_ptr<TAsset> asset, bool urgent)
{
    if (!asset)
        return;
    // Normally the platform's first Idle has made the loader; a request that comes
    // earlier makes it here instead of being lost.
    EnsureLoader()->QueueToLoad(std::move(asset), urgent);
}

void TAssetManager::BackgroundRelease(std::shared_ptr<TAsset> asset)
{
    if (asset)
        EnsureLoader()->BackgroundReleaseAsset(std::move(asset));
}

std::vector<std::shared_ptr<TAsset>> TAssetManager::GetLiveAssets()
{
    std::vector<std::shared_ptr<TAsset>> live;
    std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
    std::set<TAsset*> seen;
    for (auto it = mAssetMap.begin(); it != mAssetMap.end();) {
        if (std::shared_ptr<TAsset> asset = it->second.lock()) {
            // One asset stands under several names; it is listed once.
            if (seen.insert(asset.get()).second)
                live.push_back(std::move(asset));
            ++it;
        } else {
            it = mAssetMap.erase(it);
        }
    }
    return live;
}

namespace {

// The resident set in KB (Linux's statm); 0 where unknown.
long ResidentKb()
{
    long resident = 0;
#if defined(__linux__)
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    resident *= sysconf(_SC_PAGESIZE) / 1024;
#endif
    return resident;
}

} // namespace

long TAssetManager::GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    const long before = ResidentKb();
    malloc_trim(0);
    const long given = before - ResidentKb();
    return given > 0 ? given : 0;
#else
    return 0;
#endif
}

void TAssetManager::ReleaseAssets()
{
    // Live assets are gathered first: a Release (or a destructor run when the gathered
    // references go) may add or remove names while this walks.
    std::vector<std::shared_ptr<TAsset>> live;
    {
        std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
        live = GetLiveAssets();
        for (const std::shared_ptr<TAsset>& asset : live)
            asset->Release();
    }
}

void TAssetManager::RestoreAssets()
{
    std::map<std::string, std::weak_ptr<TAsset>> copy;
    {
        std::lock_guard<std::recursive_mutex> lock(AssetMapMutex());
        copy = mAssetMap;
    }
    std::set<TAsset*> seen;
    for (auto& entry : copy) {
        std::shared_ptr<TAsset> asset = entry.second.lock();
        if (asset && seen.insert(asset.get()).second)
            asset->Restore();
    }
}

} // namespace ZI50
