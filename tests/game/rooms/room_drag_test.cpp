// A guest group dragged over the board: the door of a free room that fits
// opens under the finger and closes when the finger moves on; rooms taken,
// wet, still being left, or too small stay shut; the key icon 50 units above
// the finger finds a room the finger itself is below.
#include "rooms_fixture.h"
#include "tarrowin/rooms/room_drag.h"

using namespace roomtest;

namespace {

class RoomDragTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // Four flat rooms on floor 2, each tapped over its first 70 x 100 pixels.
        for (int column : {0, 8, 16, 44}) {
            auto r = map->addRoom(column == 8 ? ROOM_DOUBLE : ROOM_SINGLE, 0, 2, column, false, {});
            r->setTouchArea(0, 0, 70, 100);
            rooms.push_back(r);
        }
    }
    // The finger's point that puts the probe a fifth of the icon up on the room's middle.
    ZI50::TPoint over(const std::shared_ptr<KRoom>& room) const
    {
        const ZI50::TVec2 p = room->getSprite()->getLocation();
        return ZI50::TPoint((int)p.x + 35, (int)p.y + 50 + 13);
    }
    std::shared_ptr<KRoom> move(const ZI50::TPoint& p, int guests)
    {
        underDrag = roomdrag::hover(*map, p.x, p.y, guests, underDrag);
        return underDrag;
    }

    std::vector<std::shared_ptr<KRoom>> rooms;
    std::shared_ptr<KRoom> underDrag;
};

} // namespace

TEST_F(RoomDragTest, DoorsOpenUnderAGroupThatFits)
{
    auto& single = rooms[0];
    auto& twin = rooms[1];
    EXPECT_EQ(move(over(single), 2), single);
    EXPECT_TRUE(single->isOpen());
    EXPECT_EQ(move(over(twin), 2), twin);
    EXPECT_TRUE(twin->isOpen());
    EXPECT_FALSE(single->isOpen()) << "the door left behind closes";
    // Off the rooms: the last door closes.
    EXPECT_EQ(move(ZI50::TPoint(700, 700), 2), nullptr);
    EXPECT_FALSE(twin->isOpen());
}

TEST_F(RoomDragTest, RoomsThatCannotTakeTheGroupStayShut)
{
    auto& single = rooms[0];
    auto& twin = rooms[1];
    move(over(twin), 3);
    ASSERT_TRUE(twin->isOpen()) << "a double room takes three";
    // A single room is too small for three: the double room stays open.
    EXPECT_EQ(move(over(single), 3), twin);
    EXPECT_FALSE(single->isOpen());
    EXPECT_TRUE(twin->isOpen());

    struct Case
    {
        const char* why;
        std::function<void(KRoom&)> make;
    } cases[] = {
        {"taken", [](KRoom& r) { r.getRoomStateMachine().doTransition(KRoom::kEventOccupy); }},
        {"wet", [](KRoom& r) { r.showLoadedJacuzziTimes(); }},
        {"still being left", [](KRoom& r) { r.setVacated(false); }},
    };
    int column = 0;
    for (const Case& c : cases) {
        auto r = map->addRoom(ROOM_DOUBLE, 0, 1, column, false, {});
        column += 14;
        r->setTouchArea(0, 0, 70, 100);
        c.make(*r);
        move(ZI50::TPoint(700, 700), 2);
        EXPECT_EQ(move(over(r), 2), nullptr) << c.why;
        EXPECT_FALSE(r->isOpen()) << c.why;
    }
}

TEST_F(RoomDragTest, TheKeyIconFindsTheRoomAboveTheFinger)
{
    auto& room = rooms[3];
    const ZI50::TVec2 p = room->getSprite()->getLocation();
    // The finger 40 pixels below the area: the first probe misses, the icon 64 up hits.
    const ZI50::TPoint finger((int)p.x + 35, (int)p.y + 100 + 40);
    EXPECT_EQ(roomdrag::roomAt(*map, finger.x, finger.y), room);
    EXPECT_EQ(roomdrag::roomAt(*map, finger.x, finger.y + 80), nullptr);
}
