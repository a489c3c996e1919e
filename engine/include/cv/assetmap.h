// Holding many assets at once: TAssetMap (a name -> asset map of strong references) and
// TAssetLoader (an asset group described by a Lua spec file in the asset-group language,
// collected from the resource index, optionally packed into texture atlases, loaded in the
// background, with a progress figure). Depends on cv/assetmanager.h, cv/file.h, cv/script.h.
#pragma once
#include "cv/asset.h"
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZI50 {

class TSound;

class TAssetMap {
public:
    TAssetMap() = default;
    virtual ~TAssetMap() = default;

    // Stores asset under name (backslashes become "/"); an empty asset is loaded by name
    // through the asset manager. A name that loads nothing writes
    // "TAssetMap::AddAsset: Error loading %s" unless quiet.
    void AddAsset(str name, std::shared_ptr<TAsset> asset = {}, bool quiet = false);
    // AddAsset for each name of a null-terminated array.
    void AddAssets(const char* const* names);
    // The asset stored under name, or empty.
    std::shared_ptr<TAsset> GetAsset(str name) const;
    // The asset stored under name as a sound: empty when it is no sound; empty with
    // "Sound asset not found: %s" when nothing is stored under the name.
    std::shared_ptr<TSound> GetSound(str name) const;
    size_t GetCount() const { return mAssets.size(); }

private:
    std::map<std::string, std::shared_ptr<TAsset>> mAssets;
};

// What an asset group needs of a texture atlas. The texture atlas code provides a maker
// (TAssetLoader::SetAtlasMaker); without one, atlas members load as separate assets.
class TAssetGroupAtlas {
public:
    virtual ~TAssetGroupAtlas() = default;
    // Adds an image or animation by name (options included).
    virtual void Add(const str& name) = 0;
    // Starts the build; false queues it to the loader, true builds before returning.
    virtual void BuildAtlas(bool now) = 0;
    // Build progress, 0 to 1; 1 once the build has ended, whether it succeeded or failed
    // (a group's progress must be able to reach 1).
    virtual float AmountLoaded() = 0;
};
using TAtlasMaker = std::function<std::shared_ptr<TAssetGroupAtlas>(const str& name)>;

struct TAssetLoaderData {
    std::map<std::string, std::string> mFlagPatterns; // name prefix -> comma options
    std::set<std::string> mPending;      // collected outside any atlas
    std::set<std::string> mAtlasMembers; // collected inside the open atlas
    std::vector<std::shared_ptr<TAssetGroupAtlas>> mAtlases;
    std::vector<int32_t> mAtlasSizes;    // summed file sizes of each atlas's members
    std::vector<std::shared_ptr<TAsset>> mAssets; // everything started, in start order
    std::map<std::shared_ptr<TAsset>, int32_t> mAssetSizes;
    int32_t mAtlasDepth = 0;
    std::string mAtlasName;
    int64_t mTotalSize = 0;    // bytes of everything started
    size_t mAtlasesCounted = 0; // atlases already added to mTotalSize

    void StartLoading();
    // Removes every entry that begins with the name of an ".xml" entry (an animation,
    // which loads its own images) less those four characters.
    static void PruneSet(std::set<std::string>& names);
};

class TAssetLoader {
public:
    TAssetLoader();
    virtual ~TAssetLoader();
    TAssetLoader(const TAssetLoader&) = delete;
    TAssetLoader& operator=(const TAssetLoader&) = delete;

    // Runs a spec file in a fresh Lua state with the asset-group language and loads the
    // named group table from it. False when the file does not run, or when a table name
    // is given and no such global table exists.
    bool LoadSpec(const str& specFile, const str& tableName);
    // Closes an open atlas and starts loading everything collected.
    void StartLoading();
    // Progress 0 to 1 by bytes; failed assets count as finished. While incomplete, sleeps
    // "assetloaderdelay" ms (default 25) so a polling loading screen gives the loader time.
    float AmountLoaded();
    // Every started asset and atlas has finished (loaded or failed); unlike AmountLoaded it
    // never waits, so a screen can poll it every frame at no cost.
    bool IsLoaded() const;

    // The functions behind the language (also bound into the spec's Lua state).
    unsigned AddFiles(const str& prefix, bool exclude, bool recurse);
    void SetFlags(const str& pattern, const str& options);
    void StartAtlas(const str& name);
    void EndAtlas();
    virtual str GetNextFile(const str& prefix, const str& previous, bool recurse);
    // name with the options of the matching SetFlags patterns appended, deepest first.
    str AppendFlags(const str& name) const;
    // Size in bytes of the file of that name; 0 when it cannot be opened.
    static int32_t GetSize(const str& name);

    TAssetLoaderData& GetData() { return *mData; }
    static void SetAtlasMaker(TAtlasMaker maker);

private:
    TAssetLoaderData* mData;
};

} // namespace ZI50
