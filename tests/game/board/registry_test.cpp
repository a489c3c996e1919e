// The board's registries: rooms numbered per floor and placed by the wall
// angle, the laundry, room lookups; elevators with their speed words and
// placement; recreation areas as the level loader adds them.
#include "board_fixture.h"

using boardtest::BoardTest;
using boardtest::DbgCapture;

TEST_F(BoardTest, RoomsAreNumberedPerFloorLaundryIncluded)
{
    flatBoard();
    const std::list<int> none;
    auto r201 = map->addRoom(ROOM_SINGLE, 0, 2, 10, false, none);
    auto r101 = map->addRoom(ROOM_DOUBLE, 1, 1, 10, false, none);
    auto laundry = map->addRoom(ROOM_SINGLE, 4, 2, 30, true, none);
    auto r203 = map->addRoom(ROOM_SINGLE, 2, 2, 50, false, none);
    auto lobby = map->addRoom(ROOM_SINGLE, 3, 0, 20, false, std::list<int>{5, 9});

    EXPECT_EQ(r201->getNumber(), 201);
    EXPECT_EQ(r101->getNumber(), 101);
    EXPECT_EQ(laundry->getNumber(), 202);
    EXPECT_EQ(r203->getNumber(), 203);
    EXPECT_EQ(lobby->getNumber(), 1);
    // The room's init takes the first spill time off the list (it schedules it).
    EXPECT_EQ(lobby->getLoadedJacuzziTimes(), (std::list<int>{9}));

    EXPECT_EQ(map->getFirstRoom(), r201);
    EXPECT_EQ(map->getRoom(203), r203);
    EXPECT_FALSE(map->getRoom(204));
    EXPECT_EQ(map->getFirstLaundry(), laundry);
    EXPECT_EQ(laundry->getRoomState(), KRoom::kStateLaundry);
    EXPECT_EQ(map->getListRooms(2), (std::list<std::shared_ptr<KRoom>>{r201, laundry, r203}));
    EXPECT_TRUE(map->getListRooms(3).empty());

    // Rooms are child entities of the board, set up before their init.
    EXPECT_EQ(r101->getEntityParent(), map);
    EXPECT_EQ(r101->getType(), ROOM_DOUBLE);
    EXPECT_EQ(r101->getColor(), 1);
    EXPECT_EQ(r101->getColumn(), 10);
    EXPECT_EQ(r101->getFloor(), 1);
}

TEST_F(BoardTest, RoomDoorsSitByTheWallAngle)
{
    struct Case { int venue; angles_t angle; room_type_t type; float dx, dy; };
    const Case cases[] = {
        {1, ANGLE_HORIZONTAL, ROOM_SINGLE, 0, 8},   // round(6 x 1.28)
        {1, ANGLE_HORIZONTAL, ROOM_DOUBLE, 0, 8},
        {1, ANGLE_FALLING, ROOM_DOUBLE, 0, 10},     // round(8 x 1.28)
        {1, ANGLE_FALLING, ROOM_SINGLE, 0, 12},     // round(9 x 1.28)
        {1, ANGLE_RISING, ROOM_DOUBLE, 0, 0},
        {2, ANGLE_RISING, ROOM_DOUBLE, -19, -4},    // only double rooms of venue 2
        {2, ANGLE_RISING, ROOM_SINGLE, 0, 0},
        {2, (angles_t)3, ROOM_SINGLE, 0, 0},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        map->addTopologyRange(0, 79, c.angle);
        auto room = map->addRoom(c.type, 0, 1, 12, false, std::list<int>());
        const ZI50::TVec2 at = map->calculatePosition(1, 12);
        EXPECT_FLOAT_EQ(room->getPosition().x, at.x + c.dx) << c.venue << "/" << c.angle << "/" << c.type;
        EXPECT_FLOAT_EQ(room->getPosition().y, at.y + c.dy) << c.venue << "/" << c.angle << "/" << c.type;
        EXPECT_EQ(room->getAngle(), c.angle == (angles_t)3 ? (angles_t)3 : c.angle);
    }
}

TEST_F(BoardTest, RoomOnAFloorTheBoardLacksIsLeftOut)
{
    flatBoard();
    DbgCapture dbg;
    EXPECT_FALSE(map->addRoom(ROOM_SINGLE, 0, 4, 10, false, std::list<int>()));
    EXPECT_FALSE(map->addRoom(ROOM_SINGLE, 0, -1, 10, false, std::list<int>()));
    EXPECT_EQ(dbg.count("Warning: room on floor"), 2);
    EXPECT_TRUE(map->getRooms().empty());
    EXPECT_EQ(map->addRoom(ROOM_SINGLE, 0, 3, 10, false, std::list<int>())->getNumber(), 301);
}

TEST_F(BoardTest, RoomStateQueriesOfTheBoard)
{
    flatBoard();
    auto a = map->addRoom(ROOM_SINGLE, 0, 1, 10, false, std::list<int>());
    auto b = map->addRoom(ROOM_SINGLE, 0, 1, 30, false, std::list<int>());
    map->addRoom(ROOM_SINGLE, 0, 2, 30, true, std::list<int>());
    EXPECT_FALSE(map->anyDirtyRoom());
    EXPECT_TRUE(map->areRoomsNotFruit());

    a->getRoomStateMachine().doTransition(0);  // a group is sent in
    b->getRoomStateMachine().doTransition(0);
    EXPECT_FALSE(map->areRoomsNotFruit());     // no free room left
    b->getRoomStateMachine().doTransition(1);  // checked out: to clean
    EXPECT_TRUE(map->anyDirtyRoom());
    b->getRoomStateMachine().doTransition(2);  // cleaned: free again
    EXPECT_FALSE(map->anyDirtyRoom());
    EXPECT_TRUE(map->areRoomsNotFruit());
}

TEST_F(BoardTest, ElevatorSpeedWordsAreExact)
{
    flatBoard();
    struct Case { const char* word; int level; };
    const Case cases[] = {{"FAST", 3}, {"SLOW", 1}, {"fast", 2}, {"", 2}, {"NORMAL", 2}};
    for (const Case& c : cases) {
        auto e = map->addElevator(std::list<int>{0, 1}, 10, c.word);
        EXPECT_EQ(e->getLevel(), c.level) << c.word;
        EXPECT_FLOAT_EQ(e->getMaxSpeed(), e->getTopSpeed() / 5.0f) << "idle speed of " << c.word;
    }
}

TEST_F(BoardTest, ElevatorsStandOnTheLobbyPointOfTheirColumn)
{
    // The hole of the lobby floor sits on the shaft's lobby point, raised on
    // oblique walls, plus one or eleven units (venue 2 has no hole offsets).
    struct Case { angles_t angle; float rise; float k; };
    const Case cases[] = {{ANGLE_HORIZONTAL, 0, 1}, {ANGLE_FALLING, 3, 14}, {ANGLE_RISING, 10, 14}};
    for (const Case& c : cases) {
        makeBoard(2);
        map->addTopologyRange(0, 79, c.angle);
        auto e = map->addElevator(std::list<int>{0, 2}, 20, "");
        ASSERT_EQ(e->getHoles().size(), 2u);
        const ZI50::TVec2 lobby = map->calculatePosition(0, 20);
        const ZI50::TVec2 hole0 = e->getHoles()[0]->getLocation();
        const ZI50::TVec2 hole2 = e->getHoles()[1]->getLocation();
        EXPECT_FLOAT_EQ(hole0.x, lobby.x) << c.angle;
        EXPECT_FLOAT_EQ(hole0.y, lobby.y - c.rise + c.k) << c.angle;
        EXPECT_FLOAT_EQ(hole2.y, hole0.y - 2 * 154) << c.angle;
        EXPECT_EQ(e->getCabinOffset(), c.angle == ANGLE_HORIZONTAL ? -36 : -58);
    }
}

TEST_F(BoardTest, ElevatorLookups)
{
    flatBoard();
    auto a = map->addElevator(std::list<int>{0, 1, 2}, 10, "");
    auto b = map->addElevator(std::list<int>{2, 3}, 10, "");
    auto c = map->addElevator(std::list<int>{0, 3}, 40, "");
    EXPECT_EQ(map->getElevatorByLocation(0, 2, 10), a);
    EXPECT_EQ(map->getElevatorByLocation(3, 2, 10), b);
    EXPECT_FALSE(map->getElevatorByLocation(0, 3, 10));
    EXPECT_FALSE(map->getElevatorByLocation(0, 1, 11));
    EXPECT_EQ(map->getElevatorPos(c), 2);
    EXPECT_EQ(map->getElevatorPos(std::make_shared<KElevator>()), -1);
    EXPECT_EQ(c->getEntityParent(), map);

    map->setElevatorsAcceleration(0.01f);
    for (const auto& e : map->getElevators())
        EXPECT_FLOAT_EQ(e->getAcceleration(), 0.01f);
}

TEST_F(BoardTest, RecreationAreasAsTheLevelLoaderAddsThem)
{
    map->addTopologyRange(0, 40, ANGLE_HORIZONTAL);
    map->addTopologyRange(41, 79, ANGLE_FALLING);
    map->addRecreationArea(ZI50::str("spa"), 1, 12);
    map->addRecreationArea(ZI50::str("lounge"), 0, true);
    map->addRecreationArea(ZI50::str("gym"), 1, false);  // left: floor 1's first walkable column
    map->addRecreationArea(ZI50::str("Pool"), 3, 5);   // unknown: kept, never found
    map->addRecreationArea(ZI50::str("spa"), 3, 50);   // a second spa is never found
    map->addRecreationArea(RECREATION_POOL, 2, 7);

    struct Case { recreationAreas_t type; int floor, column; };
    const Case cases[] = {{RECREATION_SPA, 1, 12}, {RECREATION_LOUNGE, 0, 80}, {RECREATION_GYM, 1, 21},
                          {RECREATION_POOL, 2, 7}, {RECREATION_NONE, -1, -1}};
    for (const Case& c : cases) {
        const hotel_location_t at = map->getRecreationAreaLoc(c.type);
        EXPECT_EQ(at.floor, c.floor) << c.type;
        EXPECT_EQ(at.column, c.column) << c.type;
    }
    EXPECT_EQ(map->getRecreationAreas().size(), 6u);
    auto lounge = map->getRecreationArea(RECREATION_LOUNGE);
    ASSERT_TRUE(lounge);
    EXPECT_TRUE(lounge->available);
    EXPECT_FALSE(lounge->hasNewspaper);

    makeBoard(1);  // no wall runs: a "right" area stands at column 1
    map->addRecreationArea(ZI50::str("lounge"), 1, true);
    EXPECT_EQ(map->getRecreationAreaLoc(RECREATION_LOUNGE).column, 1);
}

// "right" is past the corridor's end on a whole floor, and the floor's last
// column where a floor stops short of a lobby on the right (hotel 3's floors
// 1 and 2, hotel 5's floors 1 and 2): beyond it there is no floor to walk on.
TEST_F(BoardTest, ARightAreaStandsOnItsFloor)
{
    struct Case { int venue, floor, column; };
    const Case cases[] = {{1, 1, 80}, {2, 2, 80}, {3, 1, 50}, {3, 2, 50}, {3, 3, 80}, {3, 0, 80},
                          {5, 1, 39}, {5, 2, 51}, {5, 3, 80}};
    for (const Case& c : cases) {
        makeBoard(c.venue);
        map->addTopologyRange(0, 79, ANGLE_HORIZONTAL);
        map->addRecreationArea(ZI50::str("gym"), c.floor, true);
        const hotel_location_t at = map->getRecreationAreaLoc(RECREATION_GYM);
        EXPECT_EQ(at.floor, c.floor) << "venue " << c.venue;
        EXPECT_EQ(at.column, c.column) << "venue " << c.venue << " floor " << c.floor;
    }
}
