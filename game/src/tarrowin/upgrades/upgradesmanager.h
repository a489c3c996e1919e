// KUpgradesManager: the upgrade catalogue ("upgrades.csv", read once at
// start-up, one list per venue 1..5) and the current player's purchase
// records in the preferences database. It answers what is bought, how many
// stars a room has, which upgrade to recommend and the patience and tip
// bonuses of a floor, and keeps a rollback list of the purchases made since
// the shop was last opened so that a retried or abandoned level gives the
// money back. What a rollback or a withdrawal took back is kept in the
// player's records until the game has told the player (a refund made at
// exit is told at the next start). Purchases taken back (their level lost,
// or left before it began) leave that level's shop open: the next Play on
// the map, or the lost level's Retry, opens the shop again before the
// level's intro. Lua: the functions
// "RollbackUpgrades", "TakeRefundNotice" and "IsShopOpenBefore" and the
// number "gUpgradeListSize". Main thread only.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"
#include <list>
#include <memory>
#include <vector>

// The floors a bonus applies to (floor 0 is the lobby, 1 to 3 guest floors).
enum upgade_zone
{
    kZoneLobby = 0,       // "LOBY"
    kZoneFloor1 = 1,      // "FLOOR1"
    kZoneFloor2 = 2,      // "FLOOR2"
    kZoneFloor3 = 3,      // "FLOOR3"
    kZoneAll = 4,         // "ALL"
    kZoneFloors = 5,      // "FLOORS": every floor above 0
    kZoneLobbyFloor1 = 6, // "LOBYFLOOR1"
    kZoneFloor23 = 7,     // "FLOOR23"
    kZoneNone = 8         // any other word
};

// One catalogue row.
struct upgrade_info_t
{
    ZI50::str mId;              // ends in "_V" + venue
    int mVenue = 0;
    int mPrice = 0;
    ZI50::str mNameKey;
    ZI50::str mDescriptionKey;
    int mPatienceBonus = 0;     // percent on the floors of mZone
    int mTipBonus = 0;          // percent on the floors of mZone
    int mColumn5 = 0;
    int mColumn6 = 0;
    std::list<ZI50::str> mSuperiors;  // ids that supersede this one
    upgade_zone mZone = kZoneLobby;
    int mRecommendRank = 0;     // 1 first; 0 never recommended
};

// One rollback entry; location -1 marks a plain purchase.
struct tmp_upgrade_t
{
    ZI50::str mId;
    int mLevel = 0;
    int mLocation = -1;
};

class KUpgradesManager
{
public:
    typedef std::list<upgrade_info_t> UpgradeList;

    static const char* const kPurchaseKey;       // "key_upgrade_purchase"
    static const char* const kPurchaseLevelKey;  // "key_upgrade_purchase_level"
    static const char* const kLocationKind;      // "key_upgrade_type_loc"
    static const char* const kRoomStarsId;       // "UPGRADE_ROOM_STARTS"
    static const char* const kRefundedKey;       // "key_upgrade_refunded"
    static const char* const kShopOpenKey;       // "key_upgrade_shop_open"

    KUpgradesManager();
    ~KUpgradesManager();

    // The manager, made on first use; making it publishes "RollbackUpgrades".
    static std::shared_ptr<KUpgradesManager> GetInstance();
    static void DeleteInstance();

    // Reads the catalogue "upgrades.csv" and sets "gUpgradeListSize" to 3.
    void init();
    // The same from another file (tools and tests); replaces the catalogue.
    void initFromFile(const ZI50::str& file);
    // The same from rows already read (the first row is the header).
    void initFromRows(const std::list<std::vector<ZI50::str>>& rows);

    UpgradeList getUpgradesList(int venue) const;
    upgrade_info_t getUpgrade(const ZI50::str& id, int venue) const;
    static upgade_zone getZone(const ZI50::str& word);
    static bool isFloorOnZone(int floor, upgade_zone zone);
    static int getVenue(int level);
    static ZI50::str getUpgradeIdOnVenue(const ZI50::str& id, int level);

    // --- records ---
    static ZI50::str getNamePurchaseUpgradeSettings(const ZI50::str& id);
    void savePurchaseSetting(const ZI50::str& id, const ZI50::str& value, const ZI50::str& suffix);
    ZI50::str getUpgradeStr(const ZI50::str& id, const ZI50::str& suffix) const;
    int getLevelUpgradePurchased(const ZI50::str& id) const;

    void setUpgradePurchased(const ZI50::str& id, int level, int location);
    void setUpgradePurchasedLocLvl(const ZI50::str& id, int level, int location);
    void setUpgradeRoomStartPurchased(int room, int level);

    bool isUpgradePurchased(const ZI50::str& id, const ZI50::str& kind) const;
    UpgradeList getListUpgradesPurchased(int venue) const;
    bool isUpgradeSuperiorPurchasedBeforeLevel(const ZI50::str& id, int level) const;
    ZI50::str getRecomendedUpgrade(int level) const;
    int getLvlUpgrade(const ZI50::str& id, int level, int location) const;
    int getLevelStartRoom(int room, int level) const;
    int getCountPurchaseLvlBefore(const ZI50::str& id, int level) const;
    int getPatienceMultiplicator(int level, int venue, int floor) const;
    int getTipMultiplicator(int level, int venue, int floor) const;

    // --- removers and rollback ---
    void removeLvlUpgrade(const ZI50::str& id, int level);
    void removeLvlUpgrade(const ZI50::str& id, int level, int location);
    void removeLevelStartRoom(int level);
    void removeLevelPurchasedUpgrades(int level);
    // Undoes every recorded purchase and empties the list, so that a second
    // rollback before the next reset cannot take away a pair paid for earlier.
    void applyRollback();
    void resetTmpUpgradesList() { mTmpUpgrades.clear(); }
    // The story level now in play: what was bought for it is no longer
    // taken back as bought before it began.
    void noteLevelBegun(int level) { mLevelBegun = level; }

    // --- the shop left open by a refund (a level lost, or left before it
    // began) ---
    // The level whose shop opens again at the next Play or Retry (0: none).
    int getShopOpenBefore() const;
    void setShopOpenBefore(int level);
    const std::list<tmp_upgrade_t>& getTmpUpgrades() const { return mTmpUpgrades; }

    // --- refunds the player has not been told of yet ---
    // One purchase taken back, with the level it was bought for.
    struct Refund
    {
        ZI50::str id;
        int level = 0;
        bool beforeLevel = false;  // taken back before its level began
    };
    std::list<Refund> getRefunds() const;
    void clearRefunds();
    // The sentence that names them ("the shop refunded: Small cart, Room
    // star x2"), then forgets them; empty when there are none.
    ZI50::str takeRefundNotice();

private:
    // The (level, location) pairs of an id's location list.
    typedef std::list<std::pair<int, int>> PairList;
    PairList getLocations(const ZI50::str& id) const;
    void storeLocations(const ZI50::str& id, const PairList& pairs);
    // removeLvlUpgrade (id, level): the pairs it removed.
    PairList removePairsAfterLastLevel(const ZI50::str& id);
    // removeLvlUpgrade (id, level, location): whether a pair was removed.
    bool removePair(const ZI50::str& id, int level, int location);
    // Adds refunds to the player's record (one commit with the caller's).
    void noteRefunds(const std::list<Refund>& refunds);
    // What the player reads as the name of a refunded upgrade.
    ZI50::str refundName(const ZI50::str& id) const;
    int getBoughtFlag(const ZI50::str& id) const;
    void setBoughtFlag(const ZI50::str& id, const ZI50::str& value);
    static int toNumber(const ZI50::str& text, int def);
    void bindLuaFunctions(const std::shared_ptr<KUpgradesManager>& self);
    // Sets the Lua number "gUpgradeListSize" to 3.
    static void setListSizeGlobal();

    UpgradeList mUpgradesByVenue[5];
    std::list<tmp_upgrade_t> mTmpUpgrades;
    int mLevelBegun = 0;

    static std::shared_ptr<KUpgradesManager> gUpgradesManager;
};
