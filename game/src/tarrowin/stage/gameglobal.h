// KGameGlobal: the player's saved progress as the shell sees it: the last
// story level unlocked (preference "last_played_level" of the current
// player), the step-wise loading of the common asset list and the per-level
// counters that the level windows reset. The stage subsystem extends it.
// Main thread only.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"
#include <memory>

class KGameGlobal
{
public:
    KGameGlobal();
    ~KGameGlobal();

    // The singleton, made on first use.
    static std::shared_ptr<KGameGlobal> GetInstance();
    static bool ValidInstance();
    static void DeleteInstance();

    // Clears the per-level room-star counter.
    void resetData() { mRoomStars = 0; }
    // Forgets the cached parsed level file.
    void resetLoadedLevelData() { mLoadedLevel.reset(); }
    // The current player's "last_played_level" (0 when unset): the highest
    // story level unlocked, 0 to 50.
    int getLastLevelPlayed() const;
    // The current player's result of a story level ("level_result-<n>"):
    // 0 not won, 2 goal reached, 3 expert goal reached.
    int getLevelResult(int level) const;

    // Prepares loading of the rows without a label of "assets.csv", one per
    // loadMainAsset call. True the first time; false once started.
    bool startloadMainAssets();
    // Loads the next asset of that list; false (loading nothing) when none is left.
    bool loadMainAsset();
    bool isLoadMainAssetsStarted() const { return mMainAssetsStarted; }

    int getRoomStars() const { return mRoomStars; }
    void setRoomStars(int stars) { mRoomStars = stars; }

private:
    bool mMainAssetsStarted;
    int mRoomStars;
    std::shared_ptr<void> mLoadedLevel;
};
