// The rooms' side of a guest group dragged from the lobby: which room lies
// under the finger, which rooms can take the group, the doors that open
// (silently) under the finger while it passes over a free room that fits,
// and the sign of a room that turns a dropped group away.
// The group keeps the room under its drag and calls hover on every move.
// Main thread only. Depends on rooms/room.h.
#pragma once
#include <memory>

class KMap;
class KRoom;

namespace roomdrag {

// The room under a finger at (x, y): the board's room at a fifth of the key
// icon's height above the finger, else the one under the key icon itself
// (50 units above the finger); empty when neither point lies on a room.
std::shared_ptr<KRoom> roomAt(const KMap& map, int x, int y);

// Whether a room takes a group of that many guests: a double room takes
// any, a single room at most two.
bool fits(const KRoom& room, int guests);

// Whether a room is free for a new group: free, dry, and left by its last group.
bool isFree(const KRoom& room);

// One move of the drag: over a free room that fits, its door opens and the
// door of the room under the drag before closes; off every room that door
// closes; over a room that is taken or too small nothing changes. All
// silently. Returns the room now under the drag.
std::shared_ptr<KRoom> hover(const KMap& map, int x, int y, int guests, const std::shared_ptr<KRoom>& underDrag);

// A group let go over the room was turned away for a reason other than a
// closed door of a taken room or a single room too small for it (those
// show their own signs): the room's sign shows for a second, so that the
// player sees the refusal. A room that is taken (its door open for guests
// at it or for the cleaning) or not yet left by its last guests says it is
// occupied; one with a wet floor says to mop it first, one kept for another
// group (a lesson's) says so. A line by the room says why too, placed and
// shown as a refused tap's. Returns the reason, for the log.
const char* showRefusal(KRoom& room, int guests, bool keptForAnother);

} // namespace roomdrag
