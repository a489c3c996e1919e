// TAssetKeep: the stack of live keeps and the assets the newest one holds.
#include "cv/assetkeep.h"
#include <algorithm>

namespace ZI50 {

namespace {

// The live keeps, oldest first; guarded by KeepsMutex. Made once, kept for the process.
std::vector<TAssetKeep*>& Keeps()
{
    static auto* keeps = new std::vector<TAssetKeep*>;
    return *keeps;
}

std::mutex& KeepsMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

} // namespace

TAssetKeep::TAssetKeep()
{
    std::lock_guard<std::mutex> lock(KeepsMutex());
    Keeps().push_back(this);
}

TAssetKeep::~TAssetKeep()
{
    {
        std::lock_guard<std::mutex> lock(KeepsMutex());
        std::vector<TAssetKeep*>& keeps = Keeps();
        keeps.erase(std::remove(keeps.begin(), keeps.end(), this), keeps.end());
    }
    // The assets die here, outside both locks: their destructors unregister their names.
    std::vector<std::shared_ptr<TAsset>> assets;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        assets.swap(mAssets);
    }
}

void TAssetKeep::Hold(const std::shared_ptr<TAsset>& asset)
{
    if (!asset)
        return;
    std::lock_guard<std::mutex> lock(KeepsMutex());
    if (Keeps().empty())
        return;
    TAssetKeep* newest = Keeps().back();
    std::lock_guard<std::mutex> own(newest->mMutex);
    newest->mAssets.push_back(asset);
}

size_t TAssetKeep::Count() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mAssets.size();
}

} // namespace ZI50
