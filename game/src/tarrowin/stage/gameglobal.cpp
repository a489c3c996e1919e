// KGameGlobal: the singleton and the saved progress of the current player.
// Every value is read from or written to the preferences database on each
// call (each write commits), so a change of player is seen at once.
// Depends on cv/prefsdb.h, the player's preferences (playerprefs.h), the
// player settings (high scores, privacy page) and the upgrade catalogue.
#include "tarrowin/stage/gameglobal.h"
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "settings.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"

#include <climits>
#include <vector>

namespace {
std::shared_ptr<KGameGlobal>& instance()
{
    static std::shared_ptr<KGameGlobal> sInstance;
    return sInstance;
}

const char* const kLevelScore = "key_level_score";
const char* const kLevelResult = "level_result";
const char* const kGlobalScore = "key_global_score";
const char* const kStarBucks = "star_bucks";
const char* const kRoomItem = "special_room_item_bought";
const char* const kLastLevelKey = "last_played_level";
const char* const kComics = "COMICSWATCHED";

ZI50::str numberedKey(const char* key, int number)
{
    return ZI50::str::getFormattedUnsafe("%s-%d", key, number);
}

// Venue numbers are not checked against 1 to 5 (any number has its keys),
// but are held where ten times them stays an int.
int venueNumber(int venue)
{
    return venue > 100000 ? 100000 : (venue < -100000 ? -100000 : venue);
}

// Sums that cannot leave the int range, however odd the stored values are.
int clampedSum(long long value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : (int)value);
}
} // namespace

KGameGlobal::KGameGlobal()
    : mRoomStarsQty(0), mEndlessDificult(0), mMainAssetsLoading(false), mLoadedCustomerAssets(0),
      mParsedLevelNumber(0)
{
}

KGameGlobal::~KGameGlobal() {}

std::shared_ptr<KGameGlobal> KGameGlobal::GetInstance()
{
    if (!instance()) {
        instance() = std::make_shared<KGameGlobal>();
        bindLuaFunctions(instance());
    }
    return instance();
}

bool KGameGlobal::ValidInstance()
{
    return (bool)instance();
}

void KGameGlobal::DeleteInstance()
{
    instance().reset();
}

// --- preferences ---

int KGameGlobal::getPref(const char* key, int number)
{
    return getPref(numberedKey(key, number).c_str());
}

void KGameGlobal::setPref(const char* key, int number, int value)
{
    setPref(numberedKey(key, number).c_str(), value);
}

int KGameGlobal::getPref(const char* key)
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetInt(key, 0, kCurrentPlayer()) : 0;
}

void KGameGlobal::setPref(const char* key, int value)
{
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetInt(key, value, kCurrentPlayer(), true);
}

// --- venues, levels and scores ---

int KGameGlobal::getVenue(int level)
{
    // One rule for the whole game: the upgrade catalogue's.
    return KUpgradesManager::getVenue(level);
}

int KGameGlobal::getLastLevelPlayed() const { return getPref(kLastLevelKey); }
void KGameGlobal::setLastLevelPlayed(int level) { setPref(kLastLevelKey, level); }
int KGameGlobal::getScoreLevel(int level) const { return getPref(kLevelScore, level); }
int KGameGlobal::getLevelResult(int level) const { return getPref(kLevelResult, level); }
int KGameGlobal::getCurrentScore() const { return getPref(kGlobalScore); }

void KGameGlobal::setScoreLevel(int score, int level, bool expert)
{
    bool improved;
    {
        ZI50::TPrefsBatch batch(kPlayerPrefs());
        improved = storeScoreLevel(score, level, expert);
    }
    if (improved)
        logScoreLevel(level);
}

bool KGameGlobal::storeScoreLevel(int score, int level, bool expert)
{
    int stored = getScoreLevel(level);
    if (stored >= score)
        return false;
    setPref(kGlobalScore, clampedSum((long long)getCurrentScore() + score - stored));
    setPref(kLevelScore, level, score);
    setPref(kLevelResult, level, expert ? 3 : 2);
    return true;
}

void KGameGlobal::logScoreLevel(int level)
{
    bool allExpert = true;
    for (int k = 1; k <= 50 && allExpert; ++k)
        allExpert = getLevelResult(k) == 3;
    bool venueDone = level % 10 == 0;
    int venueNumber = venueDone ? level / 10 : 0;
    if (TSettings* settings = TSettings::GetInstance())
        settings->LogHighScore(getCurrentScore(), level == 50, allExpert, venueDone, venueNumber);
}

void KGameGlobal::saveLevelWin(int score, int level, bool expert, int bucks)
{
    bool improved;
    {
        // One commit: a process stopped half-way would otherwise leave the
        // total raised without the level's score (counted twice when won
        // again) or the level won with the next one still locked.
        ZI50::TPrefsBatch batch(kPlayerPrefs());
        improved = storeScoreLevel(score, level, expert);
        KStats::GetInstance()->persistStats(level);
        setStartBucks(bucks, level);
        if (getLastLevelPlayed() < level)
            setLastLevelPlayed(level);
        if (!batch.Commit())
            ZI50::cvWriteDbg("ERROR: level %d's result could not be saved yet; it is kept in memory", level);
    }
    // The high score follows the saved progress, never the other way round.
    if (improved)
        logScoreLevel(level);
}

void KGameGlobal::catchUpHighScore()
{
    TSettings* settings = TSettings::GetInstance();
    if (!settings || kCurrentPlayer() < 0)
        return;
    // The medals logScoreLevel keeps with a won level's score.
    bool allExpert = true;
    for (int k = 1; k <= 50 && allExpert; ++k)
        allExpert = getPref(kLevelResult, k) == 3;
    std::vector<int> venues;
    for (int venue = 1; venue <= 5; ++venue)
        if (getPref(kLevelResult, 10 * venue) >= 2)
            venues.push_back(venue);
    settings->CatchUpHighScore(getPref(kGlobalScore), getPref(kLevelResult, 50) >= 2, allExpert, venues);
}

int KGameGlobal::getScoreBeforeLevel(int level) const
{
    // Only the venue's own ten levels count, also for a number past 50.
    int last = 10 * getVenue(level);
    long long sum = 0;
    for (int k = last - 9; k < level && k <= last; ++k)
        sum += getScoreLevel(k);
    return clampedSum(sum);
}

int KGameGlobal::getCashBeforeLevel(int level) const
{
    int venue = getVenue(level);
    long long cash = (long long)getScoreBeforeLevel(10 * venue) + getScoreLevel(10 * venue);
    std::shared_ptr<KUpgradesManager> upgrades = KUpgradesManager::GetInstance();
    ZI50::str roomStars = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_ROOM_STARTS", level);
    ZI50::str elevator = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_ELEVATOR", level);
    ZI50::str beverages = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_BEVERAGES", level);
    for (const upgrade_info_t& info : upgrades->getUpgradesList(venue)) {
        if (info.mId == roomStars)
            cash -= (long long)mRoomStarsQty * info.mPrice;
        else if (info.mId == elevator || info.mId == beverages)
            cash -= (long long)upgrades->getCountPurchaseLvlBefore(info.mId, level) * info.mPrice;
        else if (upgrades->isUpgradePurchased(info.mId, ZI50::str()))
            cash -= info.mPrice;
    }
    return clampedSum(cash);
}

// --- star-bucks, VIP room, comics ---

int KGameGlobal::getStartBucks(int level) const { return getPref(kStarBucks, level); }

void KGameGlobal::setStartBucks(int bucks, int level)
{
    if (bucks >= getStartBucks(level))
        setPref(kStarBucks, level, bucks);
}

int KGameGlobal::getTotalStartBucks(int venue) const
{
    int first = 10 * venueNumber(venue) - 9;
    long long sum = 0;
    for (int level = first; level < first + 10; ++level)
        sum += getStartBucks(level);
    return clampedSum(sum);
}

bool KGameGlobal::getSpecialRoomItemBought(int item) const { return getPref(kRoomItem, item) != 0; }
void KGameGlobal::setSpecialRoomItemBought(int item) { setPref(kRoomItem, item, 1); }

bool KGameGlobal::isUnlockedEndlessHard(int venue) const
{
    int first = 10 * venueNumber(venue) - 10;
    for (int item = first; item < first + 10; ++item) {
        if (!getSpecialRoomItemBought(item))
            return false;
    }
    return true;
}

int KGameGlobal::getComicsWached() const
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetStr(kComics, ZI50::str(), kCurrentPlayer()).to_int() : 0;
}

void KGameGlobal::setComicsWatched(int n)
{
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetStr(kComics, ZI50::str::getFormattedUnsafe("%d", n), kCurrentPlayer(), true);
}

void KGameGlobal::LaunchPrivacyPolicy()
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->OpenPrivacyPolicy();
    else
        ZI50::cvWriteDbg("Warning: no player settings: the privacy-policy page is not opened");
}
