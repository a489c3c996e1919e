// KUpgradesManager: catalogue reading, purchase records kept as text in the
// current player's preferences, the queries built on them, and rollback.
#include "tarrowin/upgrades/upgradesmanager.h"
#include <climits>
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/dataparser.h"
#include <cctype>
#include <cstdlib>

// Loads catalogue rows into five lists, one per venue, and answers ownership questions from
// preference text read at the time of the query, not from a cached copy. A purchase is stored in
// one of two forms: a flag with a level, or a list of level and location pairs. Recording either
// form also appends an entry to an in-memory list, which applyRollback later consumes;
// removeLevelPurchasedUpgrades works from the stored records instead. Queries that walk the
// catalogue find nothing until one of the init functions has filled it.
const char* const KUpgradesManager::kPurchaseKey = "key_upgrade_purchase";
// These texts are parts of the keys under which purchases are saved, so changing one makes
// existing records unreadable.
const char* const KUpgradesManager::kPurchaseLevelKey = "key_upgrade_purchase_level";
// Used in two ways: as the suffix of the key that holds an id's location list, and as the kind
// passed to isUpgradePurchased.
const char* const KUpgradesManager::kLocationKind = "key_upgrade_type_loc";
const char* const KUpgradesManager::kRoomStarsId = "UPGRADE_ROOM_STARTS";
const char* const KUpgradesManager::kRefundedKey = "key_upgrade_refunded";
const char* const KUpgradesManager::kShopOpenKey = "key_upgrade_shop_open";

std::shared_ptr<KUpgradesManager> KUpgradesManager::gUpgradesManager;

namespace {

// Without a preferences database the result is empty text, which the readers below take as not
// bought, no locations and level 1.
ZI50::str readPref(const ZI50::str& key)
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetStr(key, ZI50::str(), kCurrentPlayer()) : ZI50::str();
}

// Without a preferences database the value is dropped and the caller is not told.
void writePref(const ZI50::str& key, const ZI50::str& value)
{
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetStr(key, value, kCurrentPlayer(), true);
}

ZI50::str levelKey(const ZI50::str& id)
{
    return ZI50::str(KUpgradesManager::kPurchaseLevelKey) + "-" + id;
}

// The room stars have a separate id in each venue, so the level decides which record is used:
// level 12 gives "UPGRADE_ROOM_STARTS_V2".
ZI50::str roomStarsId(int level)
{
    return KUpgradesManager::getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId, level);
}

} // namespace

KUpgradesManager::KUpgradesManager() {}

KUpgradesManager::~KUpgradesManager() {}

std::shared_ptr<KUpgradesManager> KUpgradesManager::GetInstance()
{
    if (!gUpgradesManager) {
        gUpgradesManager = std::make_shared<KUpgradesManager>();
        // Binding needs a shared pointer to the manager, so it cannot be done in the constructor.
        // It happens once per instance and does nothing without a Lua state, so the state has to
        // exist before the first call.
        gUpgradesManager->bindLuaFunctions(gUpgradesManager);
    }
    return gUpgradesManager;
}

void KUpgradesManager::DeleteInstance()
{
    // Drops only this reference; a caller still holding the pointer keeps that instance alive. The
    // next GetInstance makes a new manager with an empty catalogue and rollback list, while the
    // purchase records stay in the preferences.
    gUpgradesManager.reset();
}

namespace {
// The largest number (either way) of a catalogue row.
const int kUpgradeNumberLimit = 1000000;
} // namespace

// Reads a leading decimal number and ignores what follows it: "12abc" gives 12, while "abc", "-"
// and empty text give def.
int KUpgradesManager::toNumber(const ZI50::str& text, int def)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    // strtoll returns 0 when there is no number, which would look like a real zero, so the default
    // has to be chosen before the call.
    if (!isdigit((unsigned char)*digits))
        return def;
    // Held within the int range (the callers' ranges are far smaller).
    long long v = strtoll(p, nullptr, 10);
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int)v);
}

// --- catalogue ---

void KUpgradesManager::init()
{
    initFromFile("upgrades.csv");
}

void KUpgradesManager::initFromFile(const ZI50::str& file)
{
    KDataParser parser;
    parser.parseFile(file);
    initFromRows(*parser.getParsedList());
}

void KUpgradesManager::initFromRows(const std::list<std::vector<ZI50::str>>& rows)
{
    setListSizeGlobal();
    // Emptied first so that a second load replaces the catalogue instead of adding every row
    // again.
    for (UpgradeList& list : mUpgradesByVenue)
        list.clear();
    int rowNumber = 0;
    for (const KDataParser::Row& row : rows) {
        if (++rowNumber == 1)
            continue;  // the header
        // A short row is accepted: a cell past its end reads as empty text, and as 0 when a number
        // is wanted.
        auto cell = [&row](size_t i) { return i < row.size() ? row[i] : ZI50::str(); };
        // A number beyond the catalogue's range refuses the row: prices and
        // bonuses that large would wrap the player's star-bucks.
        bool outOfRange = false;
        // Only sets the flag, so the remaining cells are still read and the row is refused in one
        // place. Both limits are allowed: 1000000 passes and 1000001 does not.
        auto number = [&](size_t i) {
            int n = toNumber(cell(i), 0);
            if (n < -kUpgradeNumberLimit || n > kUpgradeNumberLimit)
                outOfRange = true;
            return n;
        };
        upgrade_info_t info;
        info.mId = cell(0);
        info.mVenue = number(1);
        info.mPrice = number(2);
        info.mPatienceBonus = number(3);
        info.mTipBonus = number(4);
        info.mColumn5 = number(5);
        info.mColumn6 = number(6);
        info.mNameKey = cell(7);
        info.mDescriptionKey = cell(8);
        // This one cell holds a list of ids, so it goes through the row parser a second time.
        if (!cell(9).empty()) {
            KDataParser::Row superiors = KDataParser::parseString(cell(9));
            info.mSuperiors.assign(superiors.begin(), superiors.end());
        }
        // An empty or unknown word gives kZoneNone, which matches no floor, so the row's bonuses
        // then count nowhere.
        info.mZone = getZone(cell(10));
        if (row.size() > 11 && !row[11].empty())
            info.mRecommendRank = number(11);
        // Must stay after the last call of number(), otherwise a bad value in a later column would
        // go unnoticed.
        if (outOfRange) {
            ZI50::cvWriteDbg("ERROR: upgrades.csv row %d (\"%s\"): a number is out of range (%d to %d); it is left out",
                             rowNumber, info.mId, -kUpgradeNumberLimit, kUpgradeNumberLimit);
            continue;
        }
        if (info.mPrice < 0) {
            // A price below zero would pay the player for buying.
            ZI50::cvWriteDbg("Warning: upgrades.csv: row \"%s\" has a price below zero; it is left out", info.mId);
            continue;
        }
        // The venue is checked before it becomes an index; a row for another venue is dropped
        // without a message.
        if (info.mVenue >= 1 && info.mVenue <= 5)
            mUpgradesByVenue[info.mVenue - 1].push_back(info);
    }
}

KUpgradesManager::UpgradeList KUpgradesManager::getUpgradesList(int venue) const
{
    if (venue < 1 || venue > 5)
        return UpgradeList();
    return mUpgradesByVenue[venue - 1];
}

// When an id occurs twice in a venue, the later row wins. An unknown id or venue gives a default
// record, recognisable by its empty mId.
upgrade_info_t KUpgradesManager::getUpgrade(const ZI50::str& id, int venue) const
{
    upgrade_info_t found;
    if (venue < 1 || venue > 5)
        return found;
    for (const upgrade_info_t& info : mUpgradesByVenue[venue - 1]) {
        if (info.mId == id)
            found = info;
    }
    return found;
}

upgade_zone KUpgradesManager::getZone(const ZI50::str& word)
{
    // The order must match the values of upgade_zone, because the index of the word found is cast
    // straight to the enum.
    static const char* const kWords[] = {"LOBY", "FLOOR1", "FLOOR2", "FLOOR3", "ALL", "FLOORS", "LOBYFLOOR1", "FLOOR23"};
    for (int i = 0; i < 8; ++i) {
        if (word == kWords[i])
            return (upgade_zone)i;
    }
    return kZoneNone;
}

bool KUpgradesManager::isFloorOnZone(int floor, upgade_zone zone)
{
    switch (zone) {
    case kZoneLobby: return floor == 0;
    case kZoneFloor1: return floor == 1;
    case kZoneFloor2: return floor == 2;
    case kZoneFloor3: return floor == 3;
    case kZoneAll: return true;
    case kZoneFloors: return floor > 0;
    case kZoneLobbyFloor1: return floor == 0 || floor == 1;
    case kZoneFloor23: return floor == 2 || floor == 3;
    default: return false;
    }
}

// Ten levels to a venue: 10 is still venue 1 and 11 is venue 2. Levels below 1 fall into venue 1
// and those above 40 into venue 5, so the result is a valid catalogue venue for any level.
int KUpgradesManager::getVenue(int level)
{
    if (level <= 10)
        return 1;
    if (level <= 20)
        return 2;
    if (level <= 30)
        return 3;
    if (level <= 40)
        return 4;
    return 5;
}

ZI50::str KUpgradesManager::getUpgradeIdOnVenue(const ZI50::str& id, int level)
{
    return id + ZI50::str::getFormattedUnsafe("_V%d", getVenue(level));
}

// --- records ---

ZI50::str KUpgradesManager::getNamePurchaseUpgradeSettings(const ZI50::str& id)
{
    return ZI50::str(kPurchaseKey) + "-" + id;
}

void KUpgradesManager::savePurchaseSetting(const ZI50::str& id, const ZI50::str& value, const ZI50::str& suffix)
{
    // The suffix follows the id with no separator; an empty suffix addresses the bought flag
    // itself.
    writePref(getNamePurchaseUpgradeSettings(id) + suffix, value);
}

ZI50::str KUpgradesManager::getUpgradeStr(const ZI50::str& id, const ZI50::str& suffix) const
{
    return readPref(getNamePurchaseUpgradeSettings(id) + suffix);
}

int KUpgradesManager::getLevelUpgradePurchased(const ZI50::str& id) const
{
    // A missing or unreadable level counts as level 1.
    return toNumber(readPref(levelKey(id)), 1);
}

int KUpgradesManager::getBoughtFlag(const ZI50::str& id) const
{
    // Empty text and "0" both read as not bought, which is why the removers may write either.
    return toNumber(getUpgradeStr(id, ZI50::str()), 0);
}

void KUpgradesManager::setBoughtFlag(const ZI50::str& id, const ZI50::str& value)
{
    savePurchaseSetting(id, value, ZI50::str());
}

// Splits the text at its commas and then takes the numbers two at a time: "5,2,8,1" gives (5,2)
// and (8,1).
KUpgradesManager::PairList KUpgradesManager::getLocations(const ZI50::str& id) const
{
    PairList pairs;
    ZI50::str text = getUpgradeStr(id, kLocationKind);
    std::list<int> numbers;
    const char* p = text.c_str();
    while (*p) {
        const char* comma = p;
        while (*comma && *comma != ',')
            ++comma;
        // An unreadable field becomes 0 instead of being skipped, since a missing number would
        // shift all later ones into the wrong half of their pairs.
        numbers.push_back(toNumber(ZI50::str(p, (unsigned long)(comma - p)), 0));
        p = *comma ? comma + 1 : comma;
    }
    // A last number without a partner is dropped.
    while (numbers.size() >= 2) {
        int level = numbers.front();
        numbers.pop_front();
        int location = numbers.front();
        numbers.pop_front();
        pairs.emplace_back(level, location);
    }
    return pairs;
}

// Writes the form getLocations reads. An empty list is stored as empty text, which reads back as
// no pairs.
void KUpgradesManager::storeLocations(const ZI50::str& id, const PairList& pairs)
{
    ZI50::str text;
    for (const auto& pair : pairs) {
        if (!text.empty())
            text += ",";
        text += ZI50::str::getFormattedUnsafe("%d,%d", pair.first, pair.second);
    }
    savePurchaseSetting(id, text, kLocationKind);
}

void KUpgradesManager::setUpgradePurchased(const ZI50::str& id, int level, int location)
{
    // A purchase with a location never sets the bought flag; it exists only as a pair in the id's
    // list.
    if (location != -1) {
        setUpgradePurchasedLocLvl(id, level, location);
        return;
    }
    ZI50::TPrefsBatch batch(kPlayerPrefs());  // the flag and its level: one commit
    setBoughtFlag(id, "1");
    writePref(levelKey(id), ZI50::str::getFormattedUnsafe("%d", level));
    mTmpUpgrades.push_back(tmp_upgrade_t{id, level, -1});
}

void KUpgradesManager::setUpgradePurchasedLocLvl(const ZI50::str& id, int level, int location)
{
    PairList pairs = getLocations(id);
    // Appended even when the same pair is already there, because repeated pairs are how several
    // purchases for one room are counted.
    pairs.emplace_back(level, location);
    storeLocations(id, pairs);
    mTmpUpgrades.push_back(tmp_upgrade_t{id, level, location});
}

void KUpgradesManager::setUpgradeRoomStartPurchased(int room, int level)
{
    setUpgradePurchasedLocLvl(roomStarsId(level), level, room);
}

// --- queries ---

bool KUpgradesManager::isUpgradePurchased(const ZI50::str& id, const ZI50::str& kind) const
{
    if (kind.empty())
        return getBoughtFlag(id) > 0;
    if (kind == kLocationKind)
        return !getLocations(id).empty();
    return false;
}

KUpgradesManager::UpgradeList KUpgradesManager::getListUpgradesPurchased(int venue) const
{
    UpgradeList bought;
    // Only flagged purchases are listed; an upgrade held solely as location pairs does not appear,
    // and so adds nothing to the patience and tip sums.
    for (const upgrade_info_t& info : getUpgradesList(venue)) {
        if (getBoughtFlag(info.mId) > 0)
            bought.push_back(info);
    }
    return bought;
}

// One flagged superior is enough. An id absent from the level's venue has no superiors and gives
// false.
bool KUpgradesManager::isUpgradeSuperiorPurchasedBeforeLevel(const ZI50::str& id, int level) const
{
    upgrade_info_t info = getUpgrade(id, getVenue(level));
    for (const ZI50::str& superior : info.mSuperiors) {
        if (getBoughtFlag(superior) > 0)
            return true;
    }
    return false;
}

ZI50::str KUpgradesManager::getRecomendedUpgrade(int level) const
{
    // An exclusive upper bound, so ranks 1 to 50 can win. The strict comparison keeps the earlier
    // catalogue row when two ranks are equal, and the result stays empty when nothing qualifies.
    int best = 51;
    ZI50::str result;
    for (const upgrade_info_t& info : getUpgradesList(getVenue(level))) {
        if (info.mRecommendRank > 0 && info.mRecommendRank < best && getBoughtFlag(info.mId) <= 0 &&
            getLocations(info.mId).empty()) {
            result = info.mId;
            best = info.mRecommendRank;
        }
    }
    return result;
}

int KUpgradesManager::getLvlUpgrade(const ZI50::str& id, int level, int location) const
{
    (void)level;
    int count = 0;
    // Each matching pair adds one: with "3,2,4,2,4,1" stored, location 2 gives 2 and location 1
    // gives 1.
    for (const auto& pair : getLocations(id))
        count += pair.second == location && pair.first <= 51;
    return count;
}

int KUpgradesManager::getLevelStartRoom(int room, int level) const
{
    return getLvlUpgrade(roomStarsId(level), level, room);
}

int KUpgradesManager::getCountPurchaseLvlBefore(const ZI50::str& id, int level) const
{
    (void)level;
    int count = 0;
    // Counts pairs whatever their location, unlike getLvlUpgrade.
    for (const auto& pair : getLocations(id))
        count += pair.first <= 50;
    return count;
}

int KUpgradesManager::getPatienceMultiplicator(int level, int venue, int floor) const
{
    (void)level;
    int sum = 0;
    // Bonuses add up rather than multiply: owned upgrades of 10 and 5 that both cover the floor
    // give 15.
    for (const upgrade_info_t& info : getListUpgradesPurchased(venue)) {
        if (isFloorOnZone(floor, info.mZone))
            sum += info.mPatienceBonus;
    }
    return sum;
}

int KUpgradesManager::getTipMultiplicator(int level, int venue, int floor) const
{
    (void)level;
    int sum = 0;
    for (const upgrade_info_t& info : getListUpgradesPurchased(venue)) {
        if (isFloorOnZone(floor, info.mZone))
            sum += info.mTipBonus;
    }
    return sum;
}

// --- removers and rollback ---

void KUpgradesManager::removeLvlUpgrade(const ZI50::str& id, int level)
{
    (void)level;
    removePairsAfterLastLevel(id);
}

// Splits the pairs by the last level played. With 7 as that level, (5,1) stays and (8,2) is
// removed and returned, so that the caller can report it as a refund.
KUpgradesManager::PairList KUpgradesManager::removePairsAfterLastLevel(const ZI50::str& id)
{
    ZI50::TPrefsBatch batch(kPlayerPrefs());
    int last = KGameGlobal::GetInstance()->getLastLevelPlayed();
    PairList kept, removed;
    for (const auto& pair : getLocations(id))
        (pair.first <= last ? kept : removed).push_back(pair);
    storeLocations(id, kept);
    // The flag is cleared even when no pair was removed.
    setBoughtFlag(id, ZI50::str());
    return removed;
}

void KUpgradesManager::removeLvlUpgrade(const ZI50::str& id, int level, int location)
{
    removePair(id, level, location);
}

bool KUpgradesManager::removePair(const ZI50::str& id, int level, int location)
{
    ZI50::TPrefsBatch batch(kPlayerPrefs());
    PairList pairs = getLocations(id);
    bool removed = false;
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == level && it->second == location) {
            // Only the first match goes, so one of several equal purchases is taken back at a
            // time. The loop has to stop here because erase invalidates the iterator.
            pairs.erase(it);
            removed = true;
            break;
        }
    }
    storeLocations(id, pairs);
    setBoughtFlag(id, ZI50::str());
    return removed;
}

void KUpgradesManager::removeLevelStartRoom(int level)
{
    removeLvlUpgrade(roomStarsId(level), level);
}

void KUpgradesManager::removeLevelPurchasedUpgrades(int level)
{
    ZI50::TPrefsBatch batch(kPlayerPrefs());
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    // What goes is told to the player: bought for a level not won, it was
    // paid back.
    std::list<Refund> refunds;
    // Each removed pair becomes its own refund entry, so two stars withdrawn together are recorded
    // twice.
    auto withdrawPairs = [&](const ZI50::str& id) {
        for (const auto& pair : removePairsAfterLastLevel(id))
            refunds.push_back(Refund{id, pair.first});
    };
    const ZI50::str stars = roomStarsId(level);
    for (const upgrade_info_t& info : getUpgradesList(getVenue(level))) {
        if (getBoughtFlag(info.mId) > 0) {
            const int bought = getLevelUpgradePurchased(info.mId);
            // The result looked up is that of the level the upgrade was bought for, not of the
            // level passed in.
            if (global->getLevelResult(bought) <= 1) {
                setBoughtFlag(info.mId, "0");
                refunds.push_back(Refund{info.mId, bought});
            }
        } else if (info.mId != stars && !getLocations(info.mId).empty()) {
            withdrawPairs(info.mId);
        }
    }
    // The stars are left out of the location branch above and handled here, so they are withdrawn
    // even when the catalogue has no row for them.
    withdrawPairs(stars);
    noteRefunds(refunds);
}

void KUpgradesManager::applyRollback()
{
    std::list<tmp_upgrade_t> entries;
    // Taking the entries out first leaves the member list empty, so a second call finds nothing to
    // undo.
    entries.swap(mTmpUpgrades);
    ZI50::TPrefsBatch batch(kPlayerPrefs());  // every refund in one commit
    std::list<Refund> refunds;
    int shopOpen = 0;
    for (const tmp_upgrade_t& entry : entries) {
        bool refunded = false;
        // The stored record is checked again for each entry, since the purchase may already have
        // been withdrawn. Two plain entries for one id give one refund: the first sets the flag to
        // "0" and the second no longer finds it.
        if (getBoughtFlag(entry.mId) > 0) {
            setBoughtFlag(entry.mId, "0");
            refunded = true;
        } else if (!getLocations(entry.mId).empty()) {
            refunded = removePair(entry.mId, entry.mLevel, entry.mLocation);
        }
        if (!refunded)
            continue;
        // Bought in the shop and taken back, whether the level was lost or
        // never played: the shop is owed to the player again before that
        // level, so that the next try can have what the cash buys.
        const bool before = entry.mLevel != mLevelBegun;
        refunds.push_back(Refund{entry.mId, entry.mLevel, before});
        // The last refunded entry decides the level when the entries differ.
        shopOpen = entry.mLevel;
    }
    noteRefunds(refunds);
    // With nothing refunded, an earlier note of an open shop is left as it was.
    if (shopOpen > 0)
        setShopOpenBefore(shopOpen);
}
