// Route search over the elevators: the route with the fewest rides, then the
// cheapest; ties to the earlier elevator; blocked corridors avoided, and the
// second search that ignores them; unreachable targets; and, on many random
// boards, the same routes as a plain recursive search over every sequence of
// rides (the definition of the best route, exponential in the elevators).
#include "board_fixture.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

using boardtest::BoardTest;

namespace {
struct Ride
{
    int elevator;  // position in the board's list
    int from, to;
    bool operator==(const Ride& o) const { return elevator == o.elevator && from == o.from && to == o.to; }
};
typedef std::vector<Ride> Rides;

void PrintTo(const Ride& r, std::ostream* os)
{
    *os << "E" << r.elevator << ":" << r.from << "->" << r.to;
}

std::ostream& operator<<(std::ostream& os, const Rides& rides)
{
    os << "[";
    for (const Ride& r : rides)
        os << " E" << r.elevator << ":" << r.from << "->" << r.to;
    return os << " ]";
}

Rides ridesOf(const KMap& map, const elevator_path_t& path)
{
    Rides rides;
    for (const elevator_pathnode_t& node : path)
        rides.push_back(Ride{map.getElevatorPos(node.elevator.lock()), node.fromFloor, node.toFloor});
    return rides;
}

// The recursive search, taken literally: at each level every elevator
// reachable on the floor, every floor it serves, the rides found below;
// fewest rides, then strictly lower cost, else the first found.
class ReferenceSearch
{
public:
    ReferenceSearch(const KMap& map) : mMap(map)
    {
        for (const auto& e : map.getElevators())
            mShafts.push_back(e);
    }

    Rides search(int column, int floor, int targetColumn, int targetFloor, bool* found)
    {
        mIgnore = false;
        Rides rides;
        *found = level(column, floor, targetColumn, targetFloor, -1, {}, 0, &rides);
        if (!*found) {
            mIgnore = true;
            *found = level(column, floor, targetColumn, targetFloor, -1, {}, 0, &rides);
        }
        return *found ? rides : Rides();
    }

    float cost(const Rides& rides, int c0, int targetColumn) const
    {
        int previous = c0;
        float sum = 0;
        for (const Ride& r : rides) {
            const auto& e = mShafts[(size_t)r.elevator];
            sum += (float)std::abs(previous - e->getColumn()) / 10.0f +
                   (float)std::abs(r.from - r.to) / e->getTopSpeed();
            previous = e->getColumn();
        }
        return sum + (float)std::abs(previous - targetColumn) / 10.0f;
    }

private:
    bool blocked(int floor, int a, int b) const { return !mIgnore && mMap.isBlockedStrech(floor, a, b); }

    bool level(int column, int floor, int tc, int tf, int last, std::vector<std::pair<int, int>> visited,
               int depth, Rides* best)
    {
        if (depth > 10)
            return false;
        best->clear();
        if (floor == tf && !blocked(floor, column, tc))
            return true;
        bool have = false;
        auto consider = [&](const Rides& candidate) {
            if (!have || candidate.size() < best->size() ||
                (candidate.size() == best->size() && cost(candidate, column, tc) < cost(*best, column, tc))) {
                *best = candidate;
                have = true;
            }
        };
        for (int ei = 0; ei < (int)mShafts.size(); ++ei) {
            const auto& e = mShafts[(size_t)ei];
            if (ei == last || blocked(floor, column, e->getColumn()) || !e->servesFloor(floor))
                continue;
            if (e->servesFloor(tf) && !blocked(tf, e->getColumn(), tc)) {
                consider(Rides{Ride{ei, floor, tf}});
                continue;
            }
            for (int f : e->getFloors()) {
                if (f == floor ||
                    std::find(visited.begin(), visited.end(), std::make_pair(f, e->getColumn())) != visited.end())
                    continue;
                std::vector<std::pair<int, int>> below = visited;
                below.insert(below.begin(), std::make_pair(floor, column));
                Rides sub;
                if (level(e->getColumn(), f, tc, tf, ei, below, depth + 1, &sub)) {
                    Rides candidate{Ride{ei, floor, f}};
                    candidate.insert(candidate.end(), sub.begin(), sub.end());
                    consider(candidate);
                }
            }
        }
        return have;
    }

    const KMap& mMap;
    std::vector<std::shared_ptr<KElevator>> mShafts;
    bool mIgnore = false;
};

struct Shaft { std::list<int> floors; int column; const char* speed; };
} // namespace

class RouteTest : public BoardTest
{
protected:
    void board(const std::vector<Shaft>& shafts)
    {
        makeBoard(1);
        flatBoard();
        for (const Shaft& s : shafts)
            map->addElevator(s.floors, s.column, s.speed);
    }
    Rides route(int column, int floor, int targetColumn, int targetFloor)
    {
        return ridesOf(*map, map->getElevatorsPath(column, floor, targetColumn, targetFloor));
    }
};

TEST_F(RouteTest, SameFloorWithNothingInTheWayIsAWalk)
{
    board({{{0, 1, 2, 3}, 10, ""}, {{0, 3}, 40, "FAST"}});
    EXPECT_EQ(route(5, 2, 70, 2), Rides());
    map->setBlockedPosition(2, 70, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});  // at the target: not between
    map->setBlockedPosition(2, 5, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});   // at the start: not between
    EXPECT_EQ(route(5, 2, 70, 2), Rides());
}

TEST_F(RouteTest, FewestRidesThenLowestCostThenEarlierElevator)
{
    struct Case
    {
        const char* what;
        std::vector<Shaft> shafts;
        int column, floor, targetColumn, targetFloor;
        Rides expected;
    };
    const Case cases[] = {
        {"one ride beats two, however far its walks",
         {{{0, 3}, 75, ""}, {{0, 1}, 1, "FAST"}, {{1, 3}, 2, "FAST"}}, 0, 0, 0, 3, {{0, 0, 3}}},
        {"two rides when no shaft serves both floors",
         {{{0, 1}, 30, ""}, {{1, 3}, 50, ""}}, 10, 0, 70, 3, {{0, 0, 1}, {1, 1, 3}}},
        {"the nearer of two shafts", {{{0, 2}, 5, ""}, {{0, 2}, 25, ""}}, 20, 0, 20, 2, {{1, 0, 2}}},
        {"an exact tie goes to the earlier shaft", {{{0, 2}, 10, ""}, {{0, 2}, 30, ""}}, 20, 0, 20, 2, {{0, 0, 2}}},
        {"the tie the other way round", {{{0, 2}, 30, ""}, {{0, 2}, 10, ""}}, 20, 0, 20, 2, {{0, 0, 2}}},
        // 3 floors at 0.32 px/ms cost 9.4 more than at 1.02 px/ms (FAST):
        // more than the 4 columns (0.4) of extra walking.
        {"a fast shaft beats a slow nearer one", {{{0, 3}, 20, "SLOW"}, {{0, 3}, 24, "FAST"}}, 20, 0, 20, 3,
         {{1, 0, 3}}},
        {"a shaft not serving the start floor is never used",
         {{{1, 3}, 10, "FAST"}, {{0, 3}, 60, "SLOW"}}, 10, 0, 10, 3, {{1, 0, 3}}},
        {"the listed floor order decides between equal middle floors",
         {{{0, 2, 1}, 30, ""}, {{1, 2, 3}, 50, ""}}, 30, 0, 50, 3, {{0, 0, 2}, {1, 2, 3}}},
        {"the target floor need not be ridden to last", {{{0, 1, 2, 3}, 10, ""}}, 10, 3, 40, 0, {{0, 3, 0}}},
    };
    for (const Case& c : cases) {
        board(c.shafts);
        EXPECT_EQ(route(c.column, c.floor, c.targetColumn, c.targetFloor), c.expected) << c.what;
    }
}

TEST_F(RouteTest, BlockedCorridorsAreAvoidedThenIgnored)
{
    // Floor 0 blocked at 30 between the start (10) and the target (50).
    board({{{0, 1}, 20, ""}, {{0, 1}, 40, ""}});
    map->setBlockedPosition(0, 30, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    EXPECT_EQ(route(10, 0, 50, 0), (Rides{{0, 0, 1}, {1, 1, 0}})) << "detour over floor 1";

    // The detour's far shaft is behind a second block: no way round, so the
    // blocks are ignored and the walk along the floor is the answer.
    map->setBlockedPosition(0, 45, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    const size_t blocks = map->getBlockedPositions().size();
    EXPECT_EQ(route(10, 0, 50, 0), Rides());
    EXPECT_EQ(map->getBlockedPositions().size(), blocks);

    // A block between the shaft and the target on the target floor.
    board({{{0, 2}, 10, ""}});
    map->setBlockedPosition(2, 20, OBSTACLE_GUARD, ZI50::TVec2(0, 0), {});
    EXPECT_EQ(route(5, 0, 40, 2), (Rides{{0, 0, 2}})) << "no other way: the block is ignored";
    EXPECT_TRUE(map->isBlockedPosition(2, 20)) << "the block is still there afterwards";

    // A block between the start and the only shaft.
    board({{{0, 2}, 10, ""}, {{0, 2}, 60, ""}});
    map->setBlockedPosition(0, 20, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    EXPECT_EQ(route(30, 0, 10, 2), (Rides{{1, 0, 2}})) << "the far shaft, since the near one is cut off";
}

TEST_F(RouteTest, UnreachableTargetsAndEmptyBoardsGiveTheEmptyRoute)
{
    board({{{0, 1}, 10, ""}, {{1, 2}, 40, ""}});
    EXPECT_EQ(route(5, 0, 50, 3), Rides()) << "no shaft reaches floor 3";
    EXPECT_EQ(route(5, 2, 50, 0), (Rides{{1, 2, 1}, {0, 1, 0}}));

    makeBoard(1);  // no wall runs, no shafts
    EXPECT_TRUE(map->getElevatorsPath(5, 0, 50, 3).empty());
    map->addElevator(std::list<int>(), 10, "");  // a shaft serving nothing
    EXPECT_TRUE(map->getElevatorsPath(5, 0, 50, 3).empty());
}

TEST_F(RouteTest, TopSpeedCountsNotTheCabinsCurrentSpeed)
{
    board({{{0, 3}, 20, "SLOW"}, {{0, 3}, 22, ""}});
    EXPECT_EQ(route(20, 0, 20, 3), (Rides{{1, 0, 3}}));
    // An upgraded elevator is counted at its new top speed.
    map->getElevators().front()->incrementVelocity();
    map->getElevators().front()->incrementVelocity();
    EXPECT_EQ(route(20, 0, 20, 3), (Rides{{0, 0, 3}}));
}

TEST_F(RouteTest, SameRoutesAsTheRecursiveDefinitionOnRandomBoards)
{
    std::mt19937 random(20240611u);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const char* const speeds[] = {"", "FAST", "SLOW", ""};
    int multiRide = 0;
    for (int boardNo = 0; boardNo < 300; ++boardNo) {
        makeBoard(1);
        flatBoard();
        const int shafts = pick(1, 4);
        for (int s = 0; s < shafts; ++s) {
            std::vector<int> floors{0, 1, 2, 3};
            std::shuffle(floors.begin(), floors.end(), random);
            floors.resize((size_t)pick(2, 4));
            // Columns on a coarse grid so that equal walks (ties) happen.
            map->addElevator(std::list<int>(floors.begin(), floors.end()), pick(0, 8) * 10, speeds[pick(0, 3)]);
        }
        const int blocks = pick(0, 4);
        for (int b = 0; b < blocks; ++b)
            map->setBlockedPosition(pick(0, 3), pick(0, 16) * 5, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});

        ReferenceSearch reference(*map);
        for (int q = 0; q < 6; ++q) {
            const int column = pick(0, 16) * 5, floor = pick(0, 3);
            const int targetColumn = pick(0, 16) * 5, targetFloor = pick(0, 3);
            bool found = false;
            const Rides expected = reference.search(column, floor, targetColumn, targetFloor, &found);
            const Rides got = route(column, floor, targetColumn, targetFloor);
            multiRide += got.size() > 1;
            if (got == expected)
                continue;
            // Only a tie may differ, when rounding of the float sums falls apart.
            ASSERT_EQ(got.size(), expected.size()) << "board " << boardNo << " got " << got << " expected " << expected;
            EXPECT_NEAR(reference.cost(got, column, targetColumn), reference.cost(expected, column, targetColumn),
                        1e-3f)
                << "board " << boardNo << " got " << got << " expected " << expected;
        }
    }
    EXPECT_GT(multiRide, 50) << "the random boards should need routes of several rides";
}
