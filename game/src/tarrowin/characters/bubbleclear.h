// Keeps a dog's bubble where the player can read it and still reach what
// lies around it. The dogs bark in the narrow gaps between room doors, and
// the guests of the floor step out to their doors there, their request
// bubbles and hearts over their heads: a bubble beside the dog can lie over
// the neighbouring door (hiding its number, taking the eye from a door the
// player must tap) or over a guest's bubble. The hotel dog and a dog
// lover's dog both place their bubbles through here, from their own spot.
// Main thread only. Depends on board/map.h, rooms/room.h, toskel sprites.
#pragma once
#include "cv/math.h"
#include <memory>
#include <vector>

class KGameSprite;
namespace ZI50 {
class TSprite;
}
class KMap;
class KRoom;
class KStageServices;

namespace bubbleclear {
// Where a tap reaches each room of the board but except, in screen units;
// with plates, each room's number plate too (above a low door's tap box).
std::vector<ZI50::TRect> doorBoxes(const KMap& map, const KRoom* except = nullptr, bool plates = false);
// Places bubble, which stands at its own spot beside the character on feet
// (height tall): there when it covers no door and no guest box (what the
// guests show, KStageServices::getGuestBoxes); else at
// the nearest spot to the one over the character's head, slid along the
// floor, lifted at most one and a half bubbles' height or lowered to the
// feet, that covers neither; else at the nearest that covers no guest box,
// looked for that near and then twice as far; else at the nearest that
// covers no door; else it stays. Spots stay on the screen, and below
// ceiling (a screen row: the top of the character's own floor, where the
// bubble still reads as its own; 0 for none).
void keepClear(KGameSprite& bubble, ZI50::TVec2 feet, float height, const std::vector<ZI50::TRect>& doors,
               const std::vector<ZI50::TRect>& guests, int ceiling = 0);

// The least move (dx, dy), neither longer than reach, that puts box whole on
// the screen and clear of every list; false when none.
bool clearMove(const ZI50::TRect& box, int reach, const std::vector<const std::vector<ZI50::TRect>*>& lists, int* dx,
               int* dy);

// The side step (dx, dx × slope), dx within reach, where a dog's body
// moved by it covers least of hard (posts, lifts' doors, what the lobby
// shows) and of the screen's edges, then of soft (doors), then where its
// bubble, moved with it, covers least of both (the bubble looks for its
// own place after), then the shortest.
ZI50::TVec2 sideStep(const ZI50::TRect& body, const ZI50::TRect& bubble, float slope, int reach,
                     const std::vector<ZI50::TRect>& hard, const std::vector<ZI50::TRect>& soft);

// What a dog's animation draws: its frames hold a margin of nothing on
// either side.
ZI50::TRect dogDrawn(ZI50::TSprite& body);

// What a dog and its bubble keep clear of on the board: every post where a
// tap reaches it and as far as its picture draws, the buffet's dishes, and
// the lifts' doors above the lobby.
std::vector<ZI50::TRect> postsAndLifts(const KStageServices& stage, const KMap& map);

// What a bubble was last kept clear of. Guests step out to their doors and
// show their bubbles while a dog barks: its bubble looks again from its own
// spot (home) whenever the doors or the guest boxes change, and only then,
// so it never wanders.
class TClearance {
public:
    void place(KGameSprite& bubble, ZI50::TVec2 home, ZI50::TVec2 feet, float height,
               std::vector<ZI50::TRect> doors, std::vector<ZI50::TRect> guests, bool always, int ceiling = 0);

private:
    std::vector<ZI50::TRect> mDoors, mGuests;
};
} // namespace bubbleclear
