// KStats: the records, their stored counters and the counting operations.
// Depends on cv/prefsdb.h and the player's preferences (playerprefs.h).
#include "tarrowin/level/stats.h"
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "tarrowin/playerprefs.h"

// Each name is only the front part of a key: statsKey adds the level number. Changing one of these
// texts orphans the counts players have already stored, which would then read as 0.
const char* const KStats::STATS_CUSTOMERS_SERVED = "Stats_CustomersServed";
const char* const KStats::STATS_CUSTOMERS_LOST = "Stats_CustomersLost";
const char* const KStats::STATS_CUSTOMERS_ANGRY = "Stats_CustomersAngry";
const char* const KStats::STATS_CUSTOMERS_SAD = "Stats_CustomersSad";
const char* const KStats::STATS_CUSTOMERS_HAPPY = "Stats_CustomersHappy";

namespace {
// The one holder of the singleton, returned by reference so that GetInstance can fill it and
// DeleteInstance empty it. As a static inside a function it is built on first call, whatever the
// order of other static objects.
std::shared_ptr<KStats>& statsInstance()
{
    static std::shared_ptr<KStats> sInstance;
    return sInstance;
}
} // namespace

std::shared_ptr<KStats> KStats::GetInstance()
{
    if (!statsInstance())
        statsInstance() = std::make_shared<KStats>();
    return statsInstance();
}

// Asks without creating, so a caller can avoid the reads of the preferences that a first
// GetInstance brings.
bool KStats::ValidInstance()
{
    return (bool)statsInstance();
}

// Drops only this holder's reference: whoever still keeps the pointer goes on with the old object,
// apart from the next one made. Counts not yet passed to persistStats are not written here.
void KStats::DeleteInstance()
{
    statsInstance().reset();
}

KStats::KStats() : mActualLevel(1)
{
    // The resized table holds null pointers, so resetStats must give each level its record before
    // loadStats writes into it. The loop starts at 1 because 0 would mean the actual level.
    mRecords.resize(kLevels);
    for (int level = 1; level <= kLevels; ++level) {
        resetStats(level);
        loadStats(level);
    }
}

int KStats::getLevelPos(int level) const
{
    // Level 0 is resolved first, so the range checks see the real number: with actual level 7,
    // both 0 and 7 give index 6, while 51 gives 49 and 52 gives -1.
    int number = keyLevel(level);
    if (number == kLevels + 1)
        return kLevels - 1;
    if (number < 1 || number > kLevels)
        return -1;
    return number - 1;
}

std::shared_ptr<sStats> KStats::getStats(int level)
{
    int pos = getLevelPos(level);
    if (pos < 0) {
        ZI50::cvWriteDbg("Warning: statistics of level %d asked (levels run from 1 to 51)", keyLevel(level));
        // Never null, so the add... methods below can write through the result unchecked.
        return std::make_shared<sStats>();
    }
    return mRecords[pos];
}

void KStats::resetStats(int level)
{
    int pos = getLevelPos(level);
    if (pos >= 0)
        mRecords[pos] = std::make_shared<sStats>();
}

ZI50::str KStats::statsKey(const char* name, int level)
{
    // For example, level 7 gives "Stats_CustomersLost-7". Callers pass the number through keyLevel
    // first, so no key is made for the placeholder 0.
    return ZI50::str::getFormattedUnsafe("%s-%d", name, level);
}

void KStats::loadStats(int level)
{
    if (getLevelPos(level) < 0)
        return;
    // The record is changed in place, so holders of it see the loaded counts. Its point totals are
    // not stored and keep their values.
    std::shared_ptr<sStats> record = getStats(level);
    int number = keyLevel(level);
    record->customersServed = loadPrefData(statsKey(STATS_CUSTOMERS_SERVED, number));
    record->customersLost = loadPrefData(statsKey(STATS_CUSTOMERS_LOST, number));
    record->customersAngry = loadPrefData(statsKey(STATS_CUSTOMERS_ANGRY, number));
    record->customersSad = loadPrefData(statsKey(STATS_CUSTOMERS_SAD, number));
    record->customersHappy = loadPrefData(statsKey(STATS_CUSTOMERS_HAPPY, number));
}

void KStats::persistStats(int level)
{
    if (getLevelPos(level) < 0) {
        ZI50::cvWriteDbg("Warning: statistics of level %d not stored (levels run from 1 to 51)", keyLevel(level));
        return;
    }
    std::shared_ptr<sStats> record = getStats(level);
    int number = keyLevel(level);
    savePrefData(statsKey(STATS_CUSTOMERS_SERVED, number), record->customersServed);
    savePrefData(statsKey(STATS_CUSTOMERS_LOST, number), record->customersLost);
    savePrefData(statsKey(STATS_CUSTOMERS_ANGRY, number), record->customersAngry);
    savePrefData(statsKey(STATS_CUSTOMERS_SAD, number), record->customersSad);
    savePrefData(statsKey(STATS_CUSTOMERS_HAPPY, number), record->customersHappy);
}

int KStats::loadPrefData(const ZI50::str& key)
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    // Without a preferences database the count reads as 0, the same as for an absent key.
    return prefs ? prefs->GetInt(key, 0, kCurrentPlayer()) : 0;
}

void KStats::savePrefData(const ZI50::str& key, int value)
{
    // Without a database the value is dropped silently; the record in memory keeps it.
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetInt(key, value, kCurrentPlayer(), true);
}

void KStats::addCutomersServed(int level) { getStats(level)->customersServed += 1; }
void KStats::addCutomersLost(int level) { getStats(level)->customersLost += 1; }
void KStats::addCutomersHappy(int level) { getStats(level)->customersHappy += 1; }
void KStats::addCutomersSad(int level) { getStats(level)->customersSad += 1; }
void KStats::addCutomersAngry(int level) { getStats(level)->customersAngry += 1; }
void KStats::addCutomersLostScore(int points, int level) { getStats(level)->customersLostScore += points; }
void KStats::addColorMatch(int points, int level) { getStats(level)->colorMatch += points; }
void KStats::addFloorRequest(int points, int level) { getStats(level)->floorRequest += points; }
void KStats::addChainRequest(int points, int level) { getStats(level)->chainRequest += points; }
void KStats::addTipsRequest(int points, int level) { getStats(level)->tipsRequest += points; }
void KStats::addFastService(int points, int level) { getStats(level)->fastService += points; }
