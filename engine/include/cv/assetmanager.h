// TAssetManager: the one registry of named assets (weak references by name), the asset-name
// grammar and extension search of LoadAsset, creation of assets by file extension, and the
// owner of the background loader. Depends on cv/asset.h, cv/loader.h, cv/file.h.
#pragma once
#include "cv/asset.h"
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZI50 {

class TLoader;

class TAssetManagerBase {
public:
    virtual void RestoreAssets() = 0;
    virtual void ReleaseAssets() = 0;
    virtual void QueueToLoad(std::shared_ptr<TAsset> asset, bool urgent) = 0;
    virtual void BackgroundRelease(std::shared_ptr<TAsset> asset) = 0;
    virtual ~TAssetManagerBase() = default;
};

// Makes the asset for a found file name (options after "?" included). None of them loads
// synchronously; an empty result means the kind could not make one.
using TAssetKindFunction = std::function<std::shared_ptr<TAsset>(const str& name)>;

class TAssetManager : public TAssetManagerBase {
public:
    // The first manager made becomes the process's instance until it is destroyed.
    TAssetManager();
    ~TAssetManager() override;
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    // The manager, or null when none exists.
    static TAssetManager* GetInstance();

    // Registers asset under name (replacing an earlier entry). With shortNames also under
    // the name cut at its first "?" and, unless the name ends in "]", the name cut at its
    // last ".". Thread-safe.
    void AddAsset(const str& name, std::shared_ptr<TAsset> asset, bool shortNames);
    // The live asset registered under exactly name; empty when none or destroyed.
    std::shared_ptr<TAsset> GetAsset(const str& name);
    // Erases the entry (the asset itself is not touched).
    void RemoveAsset(const str& name);
    // Every live asset, once each (dead entries are purged). Holding the list keeps them
    // alive: a screen that shows what the one before it showed keeps the pictures across
    // the change instead of loading them again.
    std::vector<std::shared_ptr<TAsset>> GetLiveAssets();
    // Hands the heap's free pages back to the system (glibc; elsewhere nothing). The heap
    // keeps freed blocks for the driver's per-draw buffers; after a screen has loaded,
    // what the screen before it let go of and the load's own decoding buffers would
    // otherwise stay resident for the rest of the run. Call when a bulk of assets has
    // been let go, not every frame: the next allocations fault their pages in again.
    // Returns the KB handed back (resident set before less after; 0 where unknown).
    static long GiveBackFreedMemory();

    // Finds or creates the asset for a name: "file<sub-asset?options". A name without a
    // known file gets the table's suffixes tried in order (".xml" first). loadNow loads a
    // not-yet-loaded asset synchronously; quiet suppresses the missing-file line.
    std::shared_ptr<TAsset> LoadAsset(const str& name, bool loadNow = false, bool quiet = false);
    // name when a file of that name exists, else name + the first suffix with a file,
    // else "".
    static str FindValidExtension(const str& name);
    // The suffixes FindValidExtension tries, in order; a null entry ends the list.
    static const char* const kExtensions[];

    // The main-thread step: makes the loader on the first call, then lets it drop its
    // references to finished loads (so assets die on the calling thread).
    void Idle();
    TLoader* GetLoader();

    void QueueToLoad(std::shared_ptr<TAsset> asset, bool urgent) override;
    void BackgroundRelease(std::shared_ptr<TAsset> asset) override;
    // Purges dead entries and calls Release on every live asset, in name order.
    void ReleaseAssets() override;
    // Calls Restore on every live asset, in name order, outside the registry lock.
    void RestoreAssets() override;

    // Creation by kind. Each asset kind registers the function that makes its assets for
    // a file extension (the text after the last ".", matched case-sensitively), e.g.
    // "png" -> TTexture::Get. A later registration for the same extension replaces the
    // earlier; an empty function removes it. Callable at any time, also before a manager
    // exists (e.g. from a static registrar in the kind's own source file).
    static void RegisterAssetKind(const str& extension, TAssetKindFunction make);
    static bool HasAssetKind(const str& extension);

private:
    TLoader* EnsureLoader();

    std::map<std::string, std::weak_ptr<TAsset>> mAssetMap; // guarded by the registry mutex
    std::mutex mLoaderMutex;                                 // guards making the loader
    std::atomic<TLoader*> mLoader{nullptr};                  // owned
};

// Registers a kind for several extensions when constructed; meant as a static object in the
// kind's own source file, e.g.
//   static TAssetKindRegistrar sTextures({"jpg", "png", "jp2", "pvr", "pvz"},
//                                        [](const str& name) { return TTexture::Get(name); });
// (a static library links that file whenever the kind's class is used at all).
struct TAssetKindRegistrar {
    TAssetKindRegistrar(std::initializer_list<const char*> extensions, const TAssetKindFunction& make)
    {
        for (const char* extension : extensions)
            TAssetManager::RegisterAssetKind(extension, make);
    }
};

} // namespace ZI50
