// KStats: per-level statistics of the current player. One record per story
// level (level 51 shares level 50's record); level 0 means the level being
// played. The stage and the guest groups count into it during play; a won
// level stores five of its counters in the preferences database under
// "Stats_...-<level>" for the current player; the win and lose dialogs read
// the record of the level just played. Process-wide singleton.
// Main thread only. Depends on cv/str.h; the preferences in the .cpp.
#pragma once
#include "cv/str.h"
#include <memory>
#include <vector>

// The counters of one level. Only the first five kinds of count (served,
// lost, happy, sad, angry) are stored; the points are kept for the dialogs.
struct sStats {
    int customersServed = 0;
    int customersLost = 0;
    int customersLostScore = 0;
    int customersHappy = 0;
    int customersSad = 0;
    int customersAngry = 0;
    int colorMatch = 0;
    int floorRequest = 0;
    int chainRequest = 0;
    int tipsRequest = 0;
    int fastService = 0;
};

class KStats
{
public:
    // Preference key names of the stored counters.
    static const char* const STATS_CUSTOMERS_SERVED;  // "Stats_CustomersServed"
    static const char* const STATS_CUSTOMERS_LOST;    // "Stats_CustomersLost"
    static const char* const STATS_CUSTOMERS_ANGRY;   // "Stats_CustomersAngry"
    static const char* const STATS_CUSTOMERS_SAD;     // "Stats_CustomersSad"
    static const char* const STATS_CUSTOMERS_HAPPY;   // "Stats_CustomersHappy"
    static constexpr int kLevels = 50;

    // The singleton; made on first use, which reads the stored counters of
    // every level for the player current at that moment.
    static std::shared_ptr<KStats> GetInstance();
    static bool ValidInstance();
    // Releases the singleton; the next GetInstance reads the stored counters
    // again (so a change of player takes effect).
    static void DeleteInstance();

    KStats();

    void setActualLevel(int level) { mActualLevel = level; }
    int getActualLevel() const { return mActualLevel; }
    // The record index of a level number: L - 1 for 1 to 50, 49 for 51, the
    // level being played for 0; -1 outside the table.
    int getLevelPos(int level) const;
    // The record of a level. A level outside the table gets a detached zero
    // record (a debug line says so): what is added to it is lost.
    std::shared_ptr<sStats> getStats(int level);
    // Gives the level a fresh zero record (the old one is let go, not cleared).
    void resetStats(int level);
    // Reads the five stored counters of the level into its record.
    void loadStats(int level);
    // Stores the five counters of the level's record, committing each.
    void persistStats(int level);
    // A key of the current player (0 when absent), and writing one (committed).
    int loadPrefData(const ZI50::str& key);
    void savePrefData(const ZI50::str& key, int value);

    void addCutomersServed(int level);
    void addCutomersLost(int level);
    void addCutomersHappy(int level);
    void addCutomersSad(int level);
    void addCutomersAngry(int level);
    void addCutomersLostScore(int points, int level);
    void addColorMatch(int points, int level);
    void addFloorRequest(int points, int level);
    void addChainRequest(int points, int level);
    void addTipsRequest(int points, int level);
    void addFastService(int points, int level);

private:
    // The level number a key is formatted with (0 becomes the actual level).
    int keyLevel(int level) const { return level == 0 ? mActualLevel : level; }
    static ZI50::str statsKey(const char* name, int level);

    std::vector<std::shared_ptr<sStats>> mRecords;
    int mActualLevel;
};
