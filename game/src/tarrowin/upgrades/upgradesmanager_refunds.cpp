// KUpgradesManager: the refunds the player has not been told of yet. A
// purchase taken back by a rollback (a lost or abandoned level, the game's
// exit) or withdrawn when the shop opens (bought for a level never won) is
// added to the player's record "key_upgrade_refunded" as "id:level" (with
// ":shop" after it when the level had not begun), comma separated, oldest
// first; the next screen that tells of it (the lost
// level's dialog, the shop, the level's intro) takes the sentence and the
// record is emptied. A damaged entry is skipped with a debug line.
// Depends on upgradesmanager.h, the preferences database, the string table.
#include "tarrowin/upgrades/upgradesmanager.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "cv/stringtable.h"
#include "tarrowin/playerprefs.h"
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The record holds at most this many entries: older ones give way (a
// player who never reads a notice must not grow it without end).
const size_t kMaxRefunds = 64;

ZI50::str tableText(const ZI50::str& key, const ZI50::str& p1 = ZI50::str(), const ZI50::str& p2 = ZI50::str())
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(key, p1, p2) : key;
}

bool known(const ZI50::str& text)
{
    return !text.empty() && text != "#####";
}

// The table holds the key (looked up quietly: a missing key is no fault here).
bool inTable(const ZI50::str& key)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    ZI50::str text;
    return table && table->Lookup(key, &text);
}

} // namespace

std::list<KUpgradesManager::Refund> KUpgradesManager::getRefunds() const
{
    std::list<Refund> refunds;
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    if (!prefs)
        return refunds;
    const std::string text = prefs->GetStr(kRefundedKey, ZI50::str(), kCurrentPlayer()).std_str();
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        std::string entry = text.substr(at, comma - at);
        at = comma + 1;
        const std::string shopMark = ":shop";
        const bool before = entry.size() > shopMark.size() &&
                            entry.compare(entry.size() - shopMark.size(), shopMark.size(), shopMark) == 0;
        if (before)
            entry.resize(entry.size() - shopMark.size());
        const size_t colon = entry.rfind(':');
        const int level = colon == std::string::npos ? 0 : std::atoi(entry.c_str() + colon + 1);
        if (colon == 0 || colon == std::string::npos || level < 1) {
            ZI50::cvWriteDbg("Warning: a damaged refund entry \"%s\" is passed over", entry.c_str());
            continue;
        }
        refunds.push_back(Refund{ZI50::str(entry.substr(0, colon).c_str()), level, before});
    }
    return refunds;
}

void KUpgradesManager::clearRefunds()
{
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetStr(kRefundedKey, ZI50::str(), kCurrentPlayer(), true);
}

void KUpgradesManager::noteRefunds(const std::list<Refund>& refunds)
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    if (refunds.empty() || !prefs)
        return;
    for (const Refund& refund : refunds)
        ZI50::cvWriteDbg("Upgrades: %s (bought for level %d) is refunded", refund.id, refund.level);
    std::list<Refund> all = getRefunds();
    all.insert(all.end(), refunds.begin(), refunds.end());
    while (all.size() > kMaxRefunds)
        all.pop_front();
    ZI50::str text;
    for (const Refund& refund : all)
        text += ZI50::str::getFormatted(text.empty() ? "%s:%d%s" : ",%s:%d%s", refund.id, refund.level,
                                        refund.beforeLevel ? ":shop" : "");
    prefs->SetStr(kRefundedKey, text, kCurrentPlayer(), true);
}

ZI50::str KUpgradesManager::refundName(const ZI50::str& id) const
{
    // The hotel is the id's last figure ("_V" and the venue).
    const std::string text = id.std_str();
    const size_t mark = text.rfind("_V");
    const int venue = mark == std::string::npos ? 0 : std::atoi(text.c_str() + mark + 2);
    const upgrade_info_t row = venue >= 1 && venue <= 5 ? getUpgrade(id, venue) : upgrade_info_t();
    if (row.mNameKey.empty())
        return id;
    // Elevators and ice machines are named by their first tier.
    for (const ZI50::str& key : {row.mNameKey, row.mNameKey + "1"}) {
        if (!inTable(key))
            continue;
        const ZI50::str name = tableText(key);
        if (known(name))
            return name;
    }
    return id;
}

int KUpgradesManager::getShopOpenBefore() const
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetInt(kShopOpenKey, 0, kCurrentPlayer()) : 0;
}

void KUpgradesManager::setShopOpenBefore(int level)
{
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs())
        prefs->SetInt(kShopOpenKey, level, kCurrentPlayer(), true);
}

namespace {

// One sentence for refunds of one kind: each upgrade once, in the order
// refunded, with how many went; levels played and lost ("was not won"), or
// shops left before their level began (the shop opens again).
ZI50::str refundSentence(const std::list<KUpgradesManager::Refund>& refunds, bool before,
                         const std::function<ZI50::str(const ZI50::str&)>& nameOf)
{
    std::vector<std::pair<ZI50::str, int>> names;
    std::set<int> levels;
    for (const KUpgradesManager::Refund& refund : refunds) {
        if (refund.beforeLevel != before)
            continue;
        levels.insert(refund.level);
        const ZI50::str name = nameOf(refund.id);
        bool counted = false;
        for (auto& named : names)
            if (named.first == name) {
                ++named.second;
                counted = true;
            }
        if (!counted)
            names.emplace_back(name, 1);
    }
    if (names.empty())
        return ZI50::str();
    ZI50::str list;
    for (const auto& named : names) {
        if (!list.empty())
            list += ", ";
        list += named.second > 1 ? tableText("upgrades_refund_count", named.first,
                                             ZI50::str::getFormatted("%d", named.second))
                                 : named.first;
    }
    const ZI50::str level = ZI50::str::getFormatted("%d", *levels.begin());
    if (before)
        return levels.size() == 1 ? tableText("upgrades_refunded_unplayed", list, level)
                                  : tableText("upgrades_refunded_unplayed_levels", list);
    return levels.size() == 1 ? tableText("upgrades_refunded", list, level) : tableText("upgrades_refunded_levels", list);
}

} // namespace

ZI50::str KUpgradesManager::takeRefundNotice()
{
    const std::list<Refund> refunds = getRefunds();
    if (refunds.empty())
        return ZI50::str();
    clearRefunds();
    const auto nameOf = [this](const ZI50::str& id) { return refundName(id); };
    ZI50::str notice = refundSentence(refunds, false, nameOf);
    const ZI50::str before = refundSentence(refunds, true, nameOf);
    if (!notice.empty() && !before.empty())
        notice += " ";
    notice += before;
    ZI50::cvWriteDbg("Upgrades: the player is told: %s", notice);
    return notice;
}
