// TAssetLoader: collecting an asset group by name prefixes, option patterns, atlases,
// pruning, starting the loads and the byte-weighted progress. The Lua side (LoadSpec and
// the language's C functions) is in assetloader_lua.cpp.
// Depends on the asset manager, cv/file.h (index enumeration, sizes), cv/platform.h.
#include "cv/assetmap.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "assetname.h"
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace ZI50 {

namespace {

// Gathers the names of a group of assets, starts their loading and reports how far it has come,
// weighted by file size. AddFiles fills the pending set, or the member set while an atlas is open;
// EndAtlas turns the members into an atlas, and StartLoading hands the pending names to the asset
// manager. SetFlags has to come before AddFiles, since options are attached as names are gathered.
// IsLoaded and AmountLoaded look only at started assets and counted atlases. The atlas maker is
// shared by all loaders and guarded by a mutex.
std::mutex gAtlasMakerMutex;
// Callers must hold gAtlasMakerMutex. The object is never deleted, so it stays usable while static
// objects are destroyed at exit.
TAtlasMaker& AtlasMaker()
{
    static TAtlasMaker* maker = new TAtlasMaker;
    return *maker;
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Unoptioned(const std::string& name)
{
    size_t q = name.find('?');
    return q == std::string::npos ? name : name.substr(0, q);
}

} // namespace

void TAssetLoader::SetAtlasMaker(TAtlasMaker maker)
{
    std::lock_guard<std::mutex> lock(gAtlasMakerMutex);
    AtlasMaker() = std::move(maker);
}

TAssetLoader::TAssetLoader() : mData(new TAssetLoaderData) {}

TAssetLoader::~TAssetLoader()
{
    delete mData;
}

str TAssetLoader::GetNextFile(const str& prefix, const str& previous, bool recurse)
{
    str name = previous;
    if (!TFile::GetNextFile(prefix, &name, recurse))
        return str();
    return name;
}

unsigned TAssetLoader::AddFiles(const str& prefix, bool exclude, bool recurse)
{
    std::string current;
    for (;;) {
        current = cvAssetBytes(GetNextFile(prefix, cvAssetStr(current), recurse));
        if (current.empty())
            break;
        std::set<std::string>& target = mData->mAtlasDepth > 0 ? mData->mAtlasMembers : mData->mPending;
        if (exclude) {
            target.erase(current);
        } else if (!target.count(current)) {
            // Stored with its options; the walk continues after the name as stored.
            current = cvAssetBytes(AppendFlags(cvAssetStr(current)));
            target.insert(current);
        }
    }
    return 0;
}

void TAssetLoader::SetFlags(const str& pattern, const str& options)
{
    mData->mFlagPatterns[cvAssetBytes(pattern)] = cvAssetBytes(options);
}

str TAssetLoader::AppendFlags(const str& name) const
{
    const auto& patterns = mData->mFlagPatterns;
    if (patterns.empty())
        return name;
    std::string base = cvAssetBytes(name);
    std::string out = base;
    // Patterns that sort before the name, nearest (most specific prefix) first; the walk
    // ends at the first one that is not a prefix of the name.
    auto it = patterns.lower_bound(base);
    // With the pattern ui/ giving a and ui/big giving b, the name ui/big1.png becomes
    // ui/big1.png?b,a.
    while (it != patterns.begin()) {
        --it;
        if (!StartsWith(base, it->first))
            break;
        out += out.find('?') == std::string::npos ? "?" : ",";
        out += it->second;
    }
    return cvAssetStr(out);
}

// Atlases nest by count: inner ones join the outermost, and the first name that is not empty names
// the whole. Each call needs its EndAtlas.
void TAssetLoader::StartAtlas(const str& name)
{
    mData->mAtlasDepth += 1;
    if (!name.empty() && mData->mAtlasName.empty())
        mData->mAtlasName = cvAssetBytes(name);
}

void TAssetLoader::EndAtlas()
{
    TAssetLoaderData& d = *mData;
    if (d.mAtlasDepth <= 0) {
        cvWriteDbg("Warning: TAssetLoader::EndAtlas without an open atlas");
        return;
    }
    d.mAtlasDepth -= 1;
    if (d.mAtlasDepth != 0)
        return;
    TAssetLoaderData::PruneSet(d.mAtlasMembers);
    if (d.mAtlasMembers.empty())
        return;
    TAtlasMaker maker;
    {
        std::lock_guard<std::mutex> lock(gAtlasMakerMutex);
        // Copied under the lock and called after it is released, so a maker may itself call
        // SetAtlasMaker without a deadlock.
        maker = AtlasMaker();
    }
    std::shared_ptr<TAssetGroupAtlas> atlas = maker ? maker(cvAssetStr(d.mAtlasName)) : nullptr;
    if (!atlas) {
        // No atlas support: the members still load, as separate assets.
        cvWriteDbg("Warning: TAssetLoader: no texture atlas for \"%s\"; its members load separately",
                   d.mAtlasName.c_str());
        d.mPending.insert(d.mAtlasMembers.begin(), d.mAtlasMembers.end());
    } else {
        int32_t size = 0;
        for (const std::string& member : d.mAtlasMembers) {
            atlas->Add(cvAssetStr(member));
            // Sized by the file name: a member stored with options still has its bytes.
            size += GetSize(cvAssetStr(Unoptioned(member)));
        }
        d.mAtlases.push_back(atlas);
        // Pushed together with the atlas: the same index in mAtlases and mAtlasSizes must mean the
        // same atlas in the progress sums.
        d.mAtlasSizes.push_back(size);
        atlas->BuildAtlas(false);
    }
    d.mAtlasMembers.clear();
    d.mAtlasName.clear();
}

// An entry ending in .xml stands for its files, so others beginning with the same text are
// dropped. The comparison is by prefix alone: hero.xml removes hero.png and also hero2.png. Sorted
// order puts these side by side from lower_bound on, and erasing other elements of a set leaves e
// valid.
void TAssetLoaderData::PruneSet(std::set<std::string>& names)
{
    static const std::string kXml = ".xml";
    for (auto e = names.begin(); e != names.end(); ++e) {
        const std::string& entry = *e;
        if (entry.size() < kXml.size() || entry.compare(entry.size() - 4, 4, kXml) != 0)
            continue;
        std::string base = entry.substr(0, entry.size() - 4);
        for (auto it = names.lower_bound(base); it != names.end() && StartsWith(*it, base);) {
            if (it == e)
                ++it;
            else
                it = names.erase(it);
        }
    }
}

void TAssetLoader::StartLoading()
{
    // Closes atlases left open; each EndAtlas lowers the depth by one, so the loop ends.
    while (mData->mAtlasDepth > 0)
        EndAtlas();
    mData->StartLoading();
}

void TAssetLoaderData::StartLoading()
{
    if (mPending.empty() && mAtlases.size() == mAtlasesCounted)
        return;
    PruneSet(mPending);
    TAssetManager* manager = TAssetManager::GetInstance();
    for (const std::string& name : mPending) {
        std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(cvAssetStr(name), false, false) : nullptr;
        // A name that yields no asset is logged and left out of the totals, so it does not hold
        // back IsLoaded or the progress.
        if (!asset) {
            cvWriteDbg("TAssetLoader Failed to load %s", name.c_str());
            continue;
        }
        int32_t size = TAssetLoader::GetSize(cvAssetStr(Unoptioned(name)));
        mAssetSizes[asset] = size;
        mAssets.push_back(asset);
        mTotalSize += size;
    }
    mPending.clear();
    // Each atlas counts once, however often loading is started.
    for (; mAtlasesCounted < mAtlases.size(); ++mAtlasesCounted)
        mTotalSize += mAtlasSizes[mAtlasesCounted];
}

// A failed load counts as finished, since only kNotLoaded is waited for. With nothing started the
// answer is true.
bool TAssetLoader::IsLoaded() const
{
    const TAssetLoaderData& d = *mData;
    for (const std::shared_ptr<TAsset>& asset : d.mAssets)
        if (asset->mLoadState.load() == TAsset::kNotLoaded)
            return false;
    for (size_t i = 0; i < d.mAtlasesCounted; ++i)
        if (d.mAtlases[i]->AmountLoaded() < 1.0f)
            return false;
    return true;
}

// Finished assets count in full, atlases by their share: 300 bytes done, 100 waiting and a
// 200-byte atlas at one half make 400 of 600, about 0.67.
float TAssetLoader::AmountLoaded()
{
    const TAssetLoaderData& d = *mData;
    int64_t loaded = 0;
    for (const std::shared_ptr<TAsset>& asset : d.mAssets) {
        if (asset->mLoadState.load() != TAsset::kNotLoaded) {
            auto it = d.mAssetSizes.find(asset);
            loaded += it == d.mAssetSizes.end() ? 0 : it->second;
        }
    }
    for (size_t i = 0; i < d.mAtlasesCounted; ++i)
        loaded += static_cast<int64_t>(d.mAtlases[i]->AmountLoaded() * d.mAtlasSizes[i]);
    // Nothing started (or only empty files): nothing to wait for.
    if (d.mTotalSize <= 0)
        return 1.0f;
    // Each unfinished poll sleeps on the calling thread, 25 ms by default; a setting below 1 turns
    // that off.
    if (d.mTotalSize > loaded) {
        int delay = TPlatform::GetConfig("assetloaderdelay", "25").to_int(0);
        if (delay >= 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    float amount = static_cast<float>(loaded) / static_cast<float>(d.mTotalSize);
    return std::min(1.0f, std::max(0.0f, amount));
}

// Zero for a file that cannot be opened or is empty; such an asset adds no weight to the progress,
// though IsLoaded still waits for it.
int32_t TAssetLoader::GetSize(const str& name)
{
    TFile file;
    if (!file.Open(name, kFileRead))
        return 0;
    long size = file.Size();
    file.Close();
    return size > 0 ? static_cast<int32_t>(size) : 0;
}

} // namespace ZI50
