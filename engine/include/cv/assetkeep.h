// TAssetKeep: holds the assets made from files while it lives, so that a screen whose
// sprites let a picture go and take it again (a cart turning round, a mark for each tap,
// a bubble's icon) reads and decodes each file once, not at each use. Depends on
// cv/asset.h.
#pragma once
#include "cv/asset.h"
#include <memory>
#include <mutex>
#include <vector>

namespace ZI50 {

// A screen holds one for its life. Keeps nest: the newest live one keeps what is made
// while it lives; destroyed (on the thread that made it), it lets go of them all.
class TAssetKeep {
public:
    TAssetKeep();
    ~TAssetKeep();
    TAssetKeep(const TAssetKeep&) = delete;
    TAssetKeep& operator=(const TAssetKeep&) = delete;

    // Called by the asset kinds as they make an asset for a file: the newest live keep
    // holds it (nothing when none lives). Thread-safe.
    static void Hold(const std::shared_ptr<TAsset>& asset);
    // How many assets this keep holds.
    size_t Count() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<TAsset>> mAssets;
};

} // namespace ZI50
