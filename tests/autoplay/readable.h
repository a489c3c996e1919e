// What a player must read on a level's screen, and what may not cover it:
// each room's door with its number and stars, each group's guests, request
// bubble, hearts and wake-up clock, the posts, the heroine and what she
// carries on her cart. Faults lists, one line each, every request bubble,
// heart row or clock that covers another room's door, number or stars,
// another group's bubble or hearts or a post, every request bubble over the
// middle of another group's guest, every guest over another room's number, the standing cart cut by the
// screen's edge (it is drawn under all the rest), every post or vase before a door, and
// everything of these cut by the screen's edges. A group on its way (to or from its room, an outing, the
// lounge, out of the hotel) only passes what it walks by; a lobby group is
// the lobby layout's. The boxes are what the sprites draw on the screen.
// Depends on tarrowin stage, rooms, guests, posts, characters.
#pragma once
#include "cv/math.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

class KStage;
class KGameEntity;
class KRoom;

namespace readable {

struct TShown {
    std::string what;
    ZI50::TRect rect;
};

// The faults of the scene now, one line each.
std::set<std::string> Faults(KStage& stage);

// The digits of a room's numbers where its shown labels draw them.
std::vector<ZI50::TRect> NumberBoxes(const KRoom& room);

// Whether the posts that stand on the stage itself, and its guests, are
// drawn over the stage's child layer.
bool PostsDrawnOver(KStage& stage, const std::shared_ptr<KGameEntity>& layer);

} // namespace readable
