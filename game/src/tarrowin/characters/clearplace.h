// Where a figure that is drawn aside of its place on the board (the peeking
// lady, the troublemaker) stands: on its floor's corridor, inside the
// building, off every lift's shaft and off the VIP suite's sign, at the
// nearest such place looked for both ways from where it would stand.
// Main thread only. Depends on board/map.h.
#pragma once
#include <functional>
#include <memory>

class KGameAnimatedSprite;
class KMap;
class KRoom;

namespace clearplace {

// The picture a room shows in front of the corridor: its door, or the
// laundry's machine.
std::shared_ptr<KGameAnimatedSprite> frontPicture(const KRoom& room);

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

} // namespace clearplace
