// The hotel board's records: wall angles and wall runs, board locations with
// the data a blocked position keeps, one elevator ride of a route, and the
// recreation areas. Plain values; the board (map.h) owns the lists of them.
// Depends on nothing but the standard library (guests, elevators and sprites
// are only named).
#pragma once
#include <list>
#include <memory>

class KCustomerGroup;
class KElevator;
class KGameSprite;

// The wall angle of a run of columns. Level files may name other values (an
// unknown angle word reads 3); positions treat any value outside 0-2 as a
// flat step of zero width.
enum angles_t : int
{
    ANGLE_HORIZONTAL = 0,
    ANGLE_RISING = 1,   // the wall goes up on the screen as the column grows
    ANGLE_FALLING = 2,  // the wall goes down on the screen as the column grows
};

// One wall run: columns from..to (inclusive) sharing one angle.
struct map_ranges_t
{
    int from = 0;
    int to = 0;
    angles_t angle = ANGLE_HORIZONTAL;

    map_ranges_t() = default;
    map_ranges_t(int from_, int to_, angles_t angle_) : from(from_), to(to_), angle(angle_) {}
    bool operator==(const map_ranges_t& o) const { return from == o.from && to == o.to && angle == o.angle; }
};

// What blocks a board location. Only 1 and 3 are ever placed; 5 is the
// answer for a location without any entry.
enum obstacle_t : int
{
    OBSTACLE_JAR_WATER = 1,  // a knocked-over vase's water
    OBSTACLE_GUARD = 3,      // a guest group standing guard in the corridor
    OBSTACLE_NONE = 5,
};

// A board location (floor 0-3, column) and, for a blocked position, what
// blocks it and who waits there. Most code uses it as a plain pair.
struct hotel_location_t
{
    int floor = 0;
    int column = 0;
    obstacle_t type = OBSTACLE_NONE;
    std::weak_ptr<KCustomerGroup> owner;  // the guarding group (type 3 only)
    int charactersBlocked = 0;            // characters waiting here
    std::list<std::weak_ptr<KCustomerGroup>> groupsBlocked;  // groups waiting here

    hotel_location_t() = default;
    hotel_location_t(int floor_, int column_) : floor(floor_), column(column_) {}
};

// One elevator ride of a route: get in on fromFloor, get out on toFloor.
// A route is a list of rides in riding order; an empty route means walking
// on the same floor, or that no route exists at all.
struct elevator_pathnode_t
{
    std::weak_ptr<KElevator> elevator;
    int fromFloor = -1;
    int toFloor = -1;

    elevator_pathnode_t() = default;
    elevator_pathnode_t(const std::weak_ptr<KElevator>& e, int from, int to)
        : elevator(e), fromFloor(from), toFloor(to) {}
};
typedef std::list<elevator_pathnode_t> elevator_path_t;

// Kinds of recreation area; a name outside "spa", "pool", "gym" and
// "lounge" reads 0, which no lookup finds.
enum recreationAreas_t : int
{
    RECREATION_NONE = 0,
    RECREATION_SPA = 1,
    RECREATION_POOL = 2,
    RECREATION_GYM = 3,
    RECREATION_LOUNGE = 4,
};

// One recreation area of the board (only the location's floor and column
// are used); the lounge also carries its newspaper.
struct hotel_recreation_area_t
{
    recreationAreas_t type = RECREATION_NONE;
    hotel_location_t location;
    std::shared_ptr<KGameSprite> newspaper;
    bool hasNewspaper = false;
    bool available = true;
    // The signed doorway drawn on the wall for a spa, pool or gym (none for
    // the lounge, which has its own furniture), when its picture exists.
    std::shared_ptr<KGameSprite> doorway;
};
