// The autoplayer's visits to the upgrade shop between story levels and the
// profile a player has on reaching a level: the money the won levels pay
// (the game's own rule: the best scores of the hotel's levels less what was
// bought), spent before each level by one greedy buying policy through the
// shop's own purchases, so that money, ownership and the player's records
// change exactly as for a player.
// The policy, in this order, each time the first upgrade on offer that the
// cash pays: her carts (one more item a trip: fewer trips), her fast walk
// (every trip shorter), the patience bonuses (cheapest first), faster
// elevators, the tip bonuses, stars for the rooms (fewest stars first),
// then the rest. Carts come first because they help most: on the busiest
// level the carts alone raise the autoplayer's score by half, the fast walk
// by a third. The ice machines (a machine must be placed) are not bought.
// AUTOPLAY_BUY in the environment (ids separated by commas) limits what is
// bought, for tuning the levels ("none" buys nothing).
// Depends on autoplay_world.h, tarrowin/upgrades, tarrowin/stage/gameglobal.h.
#pragma once
#include "autoplay_world.h"
#include <functional>
#include <string>
#include <vector>

namespace autoplay {

// One visit of the shop: the level it comes before, the cash at hand when
// it opened and when the player left, and what was bought (catalogue ids,
// in order).
struct ShopVisit {
    int level = 0;
    int cashBefore = 0;
    int cashAfter = 0;
    std::vector<std::string> bought;
};

// The goal score of a story level as its file gives it (0 when unreadable).
int LevelGoal(int level);

// A fresh player: no scores, no results and no purchases in any hotel.
void ResetProfile();

// A won level recorded as the win dialog records it: its score (kept when
// better) and the last level played.
void RecordWin(int level, int score);
// The same with exactly this score kept, whatever the level's own run saved
// when it was won (a better score): the profile of a player who won it so.
void RecordWinAt(int level, int score);

// Opens the shop before a story level (in that level's hotel) and buys with the policy
// until nothing on offer is affordable; the shop is closed afterwards.
ShopVisit VisitShop(LevelWorld& world, int level);

// From a fresh profile: for each level k before `level`, the shop before k
// (from level 2, in the hotel of `level` only: the other hotels' money
// and upgrades do not count there), then k won with exactly its goal; then
// the shop before `level` itself. The visits in order.
std::vector<ShopVisit> CampaignProfile(LevelWorld& world, int level);
// The same, each level k before `level` won with the score scoreOf(k): the
// profile of a player whose own scores those are.
std::vector<ShopVisit> CampaignProfile(LevelWorld& world, int level, const std::function<int(int)>& scoreOf);

// "cart 500, fast walk 800, ..." of a visit's purchases, for reports.
std::string Describe(const ShopVisit& visit);

} // namespace autoplay
