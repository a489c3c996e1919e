// KMap: the route search over the elevators. A route is the list of rides
// from one board location to another: fewest rides first, then the lowest
// estimate of time (walking counts a tenth per column, riding the floors
// divided by the elevator's top speed), and on an exact tie the route whose
// choices come first (earlier elevator in the board's list, earlier floor in
// the elevator's list). Walking along a floor may not pass a blocked
// position; the first ride can end on the target floor at the elevator's own
// column, from where the rider walks on. At most 11 rides are searched.
//
// Every location on a route with the fewest rides is reached with the
// fewest rides possible, so the search goes breadth first, one ride per
// layer, keeping for each location its cheapest way in: the work grows with
// (elevators x floors)^2, never with the number of possible routes.
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include <cstdlib>
#include <vector>

namespace {
// Depths 0 to 10 of rides after the first location: at most 11 rides.
const int kMaxRides = 11;

// One step of a route: the elevator's index and the index of the floor in
// its list (-1: the ride straight to the target floor).
struct Choice
{
    int elevator;
    int floorIndex;
};

struct Location
{
    int floor;
    int column;
    float cost;                  // walking and riding so far, from the start
    int rides;
    Choice choices[kMaxRides];   // how it was reached, in riding order
    int fromFloor[kMaxRides];    // the floor each ride starts from
};

struct Shaft
{
    std::shared_ptr<KElevator> elevator;
    int column;
    float speed;
    std::vector<int> floors;
    bool serves(int floor) const
    {
        for (int f : floors)
            if (f == floor)
                return true;
        return false;
    }
};

float walkTime(int a, int b)
{
    return (float)std::abs(a - b) / 10.0f;
}

float rideTime(int from, int to, float speed)
{
    // A shaft without speed never moves: its rides cost more than any walk.
    const float floors = (float)std::abs(from - to);
    return speed > 0.0f ? floors / speed : floors * 1.0e6f;
}

// Whether a ride out of `here` would land where one of its rides started
// (or at the start): a route never passes a location twice.
bool onTheWay(const Location& here, int floor, int column, int startColumn, const std::vector<Shaft>& shafts)
{
    for (int i = 0; i < here.rides; ++i) {
        const int at = i == 0 ? startColumn : shafts[(size_t)here.choices[i - 1].elevator].column;
        if (here.fromFloor[i] == floor && at == column)
            return true;
    }
    return false;
}

// Whether (cost, choices) comes before the other way in.
bool better(float cost, const Choice* choices, const Location& other, int rides)
{
    if (cost != other.cost)
        return cost < other.cost;
    for (int i = 0; i < rides; ++i) {
        if (choices[i].elevator != other.choices[i].elevator)
            return choices[i].elevator < other.choices[i].elevator;
        if (choices[i].floorIndex != other.choices[i].floorIndex)
            return choices[i].floorIndex < other.choices[i].floorIndex;
    }
    return false;
}
} // namespace

elevator_path_t KMap::getElevatorsPath(int column, int floor, int targetColumn, int targetFloor, bool ignoreBlocks)
{
    mMaxPathDepth = kMaxRides - 1;
    elevator_path_t path;
    if (findElevatorsPath(column, floor, targetColumn, targetFloor, ignoreBlocks, &path))
        return path;
    // No way round the blocks: search again as if nothing were blocked. An
    // unreachable target gives the empty route (walk).
    if (!ignoreBlocks && findElevatorsPath(column, floor, targetColumn, targetFloor, true, &path))
        return path;
    return elevator_path_t();
}

bool KMap::findElevatorsPath(int column, int floor, int targetColumn, int targetFloor, bool ignoreBlocks,
                             elevator_path_t* path) const
{
    path->clear();
    auto blocked = [&](int f, int a, int b) { return !ignoreBlocks && isBlockedStrech(f, a, b); };
    if (floor == targetFloor && !blocked(floor, column, targetColumn))
        return true;

    std::vector<Shaft> shafts;
    shafts.reserve(mElevators.size());
    for (const auto& e : mElevators)
        shafts.push_back(Shaft{e, e->getColumn(), e->getTopSpeed(), std::vector<int>(e->getFloors().begin(),
                                                                                     e->getFloors().end())});

    // All locations found so far (each at its first layer), and the layer
    // being expanded as indexes into it.
    std::vector<Location> found;
    found.reserve(32);
    Location start{};
    start.floor = floor;
    start.column = column;
    found.push_back(start);
    std::vector<size_t> layer{0};

    Location best{};
    bool haveBest = false;
    Choice choices[kMaxRides];
    for (int depth = 0; depth <= mMaxPathDepth && depth < kMaxRides && !layer.empty() && !haveBest; ++depth) {
        const size_t layerEnd = found.size();
        std::vector<size_t> next;
        for (size_t at : layer) {
            // Copied: found may grow below.
            const Location here = found[at];
            for (int ei = 0; ei < (int)shafts.size(); ++ei) {
                const Shaft& shaft = shafts[ei];
                if (here.rides > 0 && here.choices[here.rides - 1].elevator == ei)
                    continue;  // the elevator just ridden
                if (!shaft.serves(here.floor) || blocked(here.floor, here.column, shaft.column))
                    continue;
                const float walk = walkTime(here.column, shaft.column);
                for (int i = 0; i < here.rides; ++i)
                    choices[i] = here.choices[i];

                if (shaft.serves(targetFloor) && !blocked(targetFloor, shaft.column, targetColumn)) {
                    // One ride to the target floor, then walk.
                    const float cost = (here.cost + (walk + rideTime(here.floor, targetFloor, shaft.speed))) +
                                       walkTime(shaft.column, targetColumn);
                    choices[here.rides] = Choice{ei, -1};
                    if (!haveBest || better(cost, choices, best, here.rides + 1)) {
                        best = here;
                        best.cost = cost;
                        best.fromFloor[here.rides] = here.floor;
                        best.choices[here.rides] = choices[here.rides];
                        best.rides = here.rides + 1;
                        best.floor = targetFloor;
                        best.column = shaft.column;
                        haveBest = true;
                    }
                    continue;
                }
                for (int fi = 0; fi < (int)shaft.floors.size(); ++fi) {
                    const int to = shaft.floors[fi];
                    if (to == here.floor || onTheWay(here, to, shaft.column, column, shafts))
                        continue;
                    const float cost = here.cost + (walk + rideTime(here.floor, to, shaft.speed));
                    choices[here.rides] = Choice{ei, fi};
                    // A location found at an earlier layer (coming out of the
                    // same shaft) is reached with fewer rides there; one of
                    // this layer keeps its best way in.
                    size_t slot = found.size();
                    for (size_t k = 0; k < found.size(); ++k) {
                        const Location& f = found[k];
                        if (f.floor == to && f.column == shaft.column && f.rides > 0 &&
                            f.choices[f.rides - 1].elevator == ei) {
                            slot = k;
                            break;
                        }
                    }
                    if (slot < layerEnd)
                        continue;
                    if (slot < found.size() && !better(cost, choices, found[slot], here.rides + 1))
                        continue;
                    Location reached = here;
                    reached.floor = to;
                    reached.column = shaft.column;
                    reached.cost = cost;
                    reached.fromFloor[here.rides] = here.floor;
                    reached.choices[here.rides] = choices[here.rides];
                    reached.rides = here.rides + 1;
                    if (slot < found.size()) {
                        found[slot] = reached;
                    } else {
                        found.push_back(reached);
                        next.push_back(slot);
                    }
                }
            }
        }
        layer.swap(next);
    }
    if (!haveBest)
        return false;

    for (int i = 0; i < best.rides; ++i) {
        const Shaft& shaft = shafts[best.choices[i].elevator];
        const int to = best.choices[i].floorIndex < 0 ? targetFloor : shaft.floors[best.choices[i].floorIndex];
        path->push_back(elevator_pathnode_t(shaft.elevator, best.fromFloor[i], to));
    }
    return true;
}
