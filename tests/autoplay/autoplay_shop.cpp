// The autoplayer's shop visits and the campaign profile (see autoplay_shop.h).
#include "autoplay_shop.h"
#include "cv/assetkeep.h"
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/dataparser.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace autoplay {

namespace {

// The policy's order of the upgrades on offer; kSkip is never bought.
enum Rank { kHerCart, kHerWalk, kPatience, kElevator, kTips, kStars, kRest, kSkip };

Rank rankOf(const upgrade_info_t& row, upgrade_t kind)
{
    switch (kind) {
    case kUpgradeFastWalk: return kHerWalk;
    case kUpgradeCart: return kHerCart;
    case kUpgradeElevator: return kElevator;
    case kUpgradeRoomStars: return kStars;
    case kUpgradeBeverage: return kSkip;
    default: break;
    }
    // The catalogue sells patience as a smaller drain (negative percent).
    if (row.mPatienceBonus < 0)
        return kPatience;
    return row.mTipBonus > 0 ? kTips : kRest;
}

struct Offer {
    Rank rank;
    upgrade_info_t row;
    upgrade_t kind;
};

// What the shop offers now: for each kind the next sub-level only (as its
// buttons offer it), ordered by the policy, cheapest first within a rank.
std::vector<Offer> offers(const KGameUpgrades& shop)
{
    std::vector<Offer> out;
    for (const upgrade_info_t& row : shop.getUnboughtUpgrades()) {
        const std::shared_ptr<sUpgrade> code = KGameUpgrades::transformUpgradeCode(row.mId);
        if (!code)
            continue;
        const upgrade_info_t next = shop.getUpgradeInfo(code->mType);
        const bool perObject = code->mType == kUpgradeElevator || code->mType == kUpgradeRoomStars;
        if (!perObject && next.mId != row.mId)
            continue;
        const Rank rank = rankOf(row, code->mType);
        // AUTOPLAY_BUY limits the purchases (tuning the levels).
        const char* only = getenv("AUTOPLAY_BUY");
        if (only && !strstr(only, row.mId.c_str()))
            continue;
        if (rank != kSkip)
            out.push_back({rank, row, code->mType});
    }
    std::stable_sort(out.begin(), out.end(), [](const Offer& a, const Offer& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.row.mPrice < b.row.mPrice;
    });
    return out;
}

// A press and a release on the shop's logic root, as a finger gives them.
void tapShop(int x, int y)
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("upgrades");
    root->mouseDown(x, y);
    root->mouseUp(x, y);
}

// The elevator with the fewest speed-ups whose buy button, tapped, chooses
// it (the dialog's pop-up then asks for the confirmation).
bool chooseElevator(KGameUpgrades& shop)
{
    if (!shop.mMap)
        return false;
    std::vector<std::shared_ptr<KElevator>> lifts(shop.mMap->getElevators().begin(),
                                                  shop.mMap->getElevators().end());
    std::stable_sort(lifts.begin(), lifts.end(),
                     [](const auto& a, const auto& b) { return a->getLevel() < b->getLevel(); });
    for (const auto& lift : lifts) {
        if (lift->getLevel() > 3)
            continue;
        for (const KGameUpgrades::ButtonPtr& b : shop.getButtons()) {
            if (b->mEntity != lift || !b->mIcon || b->mSold)
                continue;
            const ZI50::TVec2 at = b->mIcon->getLocation();
            tapShop((int)at.x, (int)at.y);
            if (shop.getSelectedElevator() == lift)
                return true;
            shop.closePurchase();
        }
    }
    if (traceOn())
        ZI50::cvWriteDbg("autoplay: no elevator button of the shop offers a speed-up");
    return false;
}

// The guest room with the fewest stars (below three), lowest number first.
std::shared_ptr<KRoom> roomForStar(const KGameUpgrades& shop)
{
    std::shared_ptr<KRoom> best;
    if (!shop.mMap)
        return best;
    for (const std::shared_ptr<KRoom>& room : shop.mMap->getRooms())
        if (room->getRoomState() != KRoom::kStateLaundry && room->getLevel() <= 2 &&
            (!best || room->getLevel() < best->getLevel()))
            best = room;
    return best;
}

// Buys one offer the way the upgrade dialog's confirmation does.
bool buy(KGameUpgrades& shop, const Offer& offer)
{
    switch (offer.kind) {
    case kUpgradeElevator:
        return chooseElevator(shop) && shop.purchaseUpgradeElevator();
    case kUpgradeRoomStars: {
        const std::shared_ptr<KRoom> room = roomForStar(shop);
        if (!room)
            return false;
        shop.beginPurchaseStartRoom();
        if (!shop.isChoosingRoom())
            return false;
        const bool bought = shop.purchaseUpgradeStartRoom(room);
        if (!bought)
            shop.endPurchaseStartRoom();
        return bought;
    }
    default:
        if (!shop.purchaseUpgrade(offer.row.mId))
            return false;
        shop.removeBoughtUpgrade(offer.row.mId);
        return true;
    }
}

} // namespace

int LevelGoal(int level)
{
    KDataParser parser;
    parser.parseFile(ZI50::str(("levels/level" + std::to_string(level) + ".csv").c_str()));
    if (const std::shared_ptr<KDataParser::RowList> rows = parser.getParsedList())
        for (const KDataParser::Row& row : *rows)
            if (row.size() >= 2 && row[0] == "Goal")
                return atoi(row[1].c_str());
    return 0;
}

void ResetProfile()
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    for (int venue = 1; venue <= kLastVenue; ++venue)
        for (const upgrade_info_t& row : manager->getUpgradesList(venue)) {
            manager->savePurchaseSetting(row.mId, "", "");
            manager->savePurchaseSetting(row.mId, "", KUpgradesManager::kLocationKind);
        }
    for (int level = 1; level <= kLastVenue * 10; ++level)
        for (const char* key : {"key_level_score", "level_result", "star_bucks"})
            prefs->SetInt(ZI50::str::getFormattedUnsafe("%s-%d", key, level), 0, kCurrentPlayer(), true);
    prefs->SetInt("key_global_score", 0, kCurrentPlayer(), true);
    KGameGlobal::GetInstance()->setLastLevelPlayed(0);
    manager->resetTmpUpgradesList();
}

void RecordWin(int level, int score)
{
    std::shared_ptr<KGameGlobal> progress = KGameGlobal::GetInstance();
    if (progress->getLastLevelPlayed() < level)
        progress->setLastLevelPlayed(level);
    progress->setScoreLevel(score, level, false);
}

void RecordWinAt(int level, int score)
{
    RecordWin(level, score);
    kPlayerPrefs()->SetInt(ZI50::str::getFormattedUnsafe("key_level_score-%d", level), score, kCurrentPlayer(), true);
}

ShopVisit VisitShop(LevelWorld& world, int level)
{
    ShopVisit visit;
    visit.level = level;
    const std::shared_ptr<KGameUpgrades> shop = world.Shop(level);
    visit.cashBefore = shop->getCash();
    for (bool more = true; more;) {
        more = false;
        for (const Offer& offer : offers(*shop)) {
            if (offer.row.mPrice > shop->getCash())
                continue;
            if (buy(*shop, offer)) {
                visit.bought.push_back(offer.row.mId.c_str());
                shop->updateBuyButtons();
                more = true;
                break;
            }
        }
    }
    visit.cashAfter = shop->getCash();
    if (traceOn())
        ZI50::cvWriteDbg("autoplay: shop before level %d: %s", level, Describe(visit).c_str());
    world.Close();
    return visit;
}

std::vector<ShopVisit> CampaignProfile(LevelWorld& world, int level)
{
    return CampaignProfile(world, level, LevelGoal);
}

std::vector<ShopVisit> CampaignProfile(LevelWorld& world, int level, const std::function<int(int)>& scoreOf)
{
    ResetProfile();
    // The shops visited on the way show one hotel: its pictures are decoded once,
    // and let go before the level itself loads.
    ZI50::TAssetKeep keep;
    std::vector<ShopVisit> visits;
    // Each hotel has its own money and upgrades: only the shops of the
    // level's own hotel change what the player has there.
    const int first = VenueOf(level) * 10 - 9;
    for (int k = 1; k <= level; ++k) {
        if (k >= 2 && k >= first)
            visits.push_back(VisitShop(world, k));
        if (k < level)
            RecordWin(k, scoreOf(k));
    }
    return visits;
}

std::string Describe(const ShopVisit& visit)
{
    std::string out = std::to_string(visit.cashBefore) + " cash, bought";
    // Repeats in a row (stars for several rooms) are counted: "3 x id".
    for (size_t i = 0; i < visit.bought.size();) {
        size_t j = i;
        while (j < visit.bought.size() && visit.bought[j] == visit.bought[i])
            ++j;
        out += " " + (j - i > 1 ? std::to_string(j - i) + " x " : std::string()) + visit.bought[i];
        i = j;
    }
    if (visit.bought.empty())
        out += " nothing";
    return out + ", " + std::to_string(visit.cashAfter) + " left";
}

} // namespace autoplay
