// Where a figure that is drawn aside of its place on the board (the peeking
// lady, the troublemaker, the sleepwalker) stands: on its floor's corridor,
// inside the building, off every lift's shaft and off the VIP suite's sign,
// at the nearest such place looked for both ways from where it would stand,
// where it hides no post, no door (its leaves and frame, its number plate,
// the laundry sack or dish tray at it) and nothing else a player reads.
// Main thread only. Depends on board/map.h, level/stageservices.h.
#pragma once
#include "cv/math.h"
#include <functional>
#include <memory>
#include <vector>

class KGameAnimatedSprite;
class KMap;
class KRoom;
class KStageServices;
namespace ZI50 {
class TSprite;
}

namespace clearplace {

// The picture a room shows in front of the corridor: its door, or the
// laundry's machine.
std::shared_ptr<KGameAnimatedSprite> frontPicture(const KRoom& room);

// r moved by (dx, dy), each rounded to the nearest whole pixel.
ZI50::TRect shifted(const ZI50::TRect& r, float dx, float dy);

// What a sprite draws now on the screen: the columns and rows of its
// picture (an animation's frame now) that something is drawn in, mirrored
// with it; its whole picture where its pixels cannot be read; empty when it
// is not shown. Each sheet's pixels are read once.
ZI50::TRect inkOf(const std::shared_ptr<ZI50::TSprite>& sprite);

// What the rooms show at the corridor as drawn now: each door's leaves and
// frame, its number plate and the laundry sack or dish tray left at it, and
// the laundry's machine. A figure standing aside hides none of them where
// its floor leaves a place clear of them.
std::vector<ZI50::TRect> doorBodies(const KMap& map);

// How far to move a body spanning the columns [left, right) and the rows
// [top, bottom) of the screen along the floor, inwards (dir 1 rightwards, -1
// leftwards), so that it stands on the floor's corridor: inside the building
// (between the floor's first and last columns, or the rooms standing further
// out), off every lift's shaft and off the VIP suite's sign that its rows
// reach (a player reads the sign, and the figure would stand in the air
// over a shaft). 0 where it stands so already.
float corridorClearance(const KMap& map, int floor, float left, float right, float top, float bottom, int dir);

// The nearest shift, up to reach in steps of step, for which fits holds:
// 0 first, then step, -step, 2 step, ...; false (and *by untouched) when none
// does.
bool nearest(float reach, float step, const std::function<bool(float)>& fits, float* by);

// The rules of a place aside for a body box standing on a floor.
struct Rules {
    int floor = 0;
    // How far along the floor a place is looked for (pixels).
    float reach = 0.0f;
    // Kept clear as the posts are (the caller's own, such as the switch it
    // pulls).
    std::vector<ZI50::TRect> keep;
    // Never stood on, not even where nothing is clear.
    std::vector<ZI50::TRect> never;
    // A further rule a place (the box moved there) must meet; none when empty.
    std::function<bool(const ZI50::TRect&)> allowed;
};

// How far aside the box is drawn: the nearest place on the floor's corridor
// (on the screen) where it hides no post, door body, room's sign, bubble,
// heart row, dog's bubble or wake-up clock. Where no place is clear of all
// of them, the one that hides least (a room's numbers and stars weigh
// least), each pixel aside costing too. 0 where the box is empty or no place stands on the corridor.
float placeAside(const KStageServices& stage, const KMap& map, const ZI50::TRect& box, const Rules& rules);

} // namespace clearplace
