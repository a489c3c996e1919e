// The layout of a guest room's pieces by venue, wall angle, room type and
// floor: where the doors, their bases, the plate and its holder and the
// number labels stand relative to their parents (plain pixels), the room's
// offset on walls of angle 1 and 3 (units), and the labels' shears.
// Tables only; KRoom::setPosition2 (room_layout.cpp) applies them.
// Depends on cv/math.h.
#pragma once
#include "cv/math.h"

namespace roomlayout {

// One row of the table. A piece whose flag is false keeps the position it
// was made with.
struct TRow
{
    int venue, angle, type;
    int floor;  // kAnyFloor, or the one floor the row is for
    bool hasDoor;
    ZI50::TVec2 door;
    bool hasBaseFree;
    ZI50::TVec2 baseFree;
    bool hasBaseOccupied;
    ZI50::TVec2 baseOccupied;
    ZI50::TVec2 plate, plateHolder;
    // Closed, open, second closed, second open; already nudged by (-3, -3).
    ZI50::TVec2 labels[4];
};

constexpr int kAnyFloor = -1;

// The row for the room; null when the table has none. A row for one floor
// wins over a row for any floor.
const TRow* findRow(int venue, int angle, int type, int floor);

// The row of the other oblique wall of the venue (angle 1 for 2, 2 for 1),
// which a room without a row of its own mirrors; null when none.
const TRow* findMirrorSource(int venue, int angle, int type, int floor);

// The labels' shears: y grows by s per pixel of x (0: none). Index 0 closed,
// 1 open, 2 second closed, 3 second open.
float labelShear(int label, int angle, int type, int venue);

// The room's offset in units on its wall (before scaling): angle 1 in
// venues 2 to 5 and angle 0 in venues 3 and 4 lift or lower the room.
ZI50::TVec2 roomOffsetUnits(int venue, int angle, int type);

// The horizontal extent of a label's digits in its text box, relative to
// the box centre (three digits of the 14-unit font): used to mirror labels.
constexpr float kLabelTextLeft = -61.0f;
constexpr float kLabelTextRight = -30.0f;

} // namespace roomlayout
