// Where rooms answer, with the bundle's own touch-area tables: side by side
// on a flat wall of the first hotel, a single room, a second single room and
// a double room each answer only over their own door, for a tap (through
// the board's entity tree), a dragged group's drop and the shop's pick
// (the board's room search), alike.
#include "rooms_fixture.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room_drag.h"
#include <fstream>
#include <sstream>

using namespace roomtest;

namespace {

// A group staying in its room that counts the taps the room hands it.
class AreaTappedGroup : public KCustomerGroup
{
public:
    explicit AreaTappedGroup(const std::shared_ptr<KStage>& stage)
        : KCustomerGroup(CUSTOMER_TOURIST, 10, 0, 0, stage, 1)
    {
    }
    bool onMouseDown(int, int) override
    {
        ++taps;
        return true;
    }
    int taps = 0;
};

class RoomAreasTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/scripts/roomareas.lua");
        std::stringstream text;
        text << in.rdbuf();
        world.Lua(text.str());
        // 101 and 102 single, 103 double, touching on floor 1's flat wall
        // (a single room is 60 units wide, 4.7 columns).
        for (auto spot : {std::make_pair(ROOM_SINGLE, 0), std::make_pair(ROOM_SINGLE, 6),
                          std::make_pair(ROOM_DOUBLE, 12)}) {
            auto room = map->addRoom(spot.first, 0, 1, spot.second, false, {});
            auto group = std::make_shared<AreaTappedGroup>(stage);
            stage->addEntity(group);
            group->init();
            group->getGroupState().setState(4);
            room->setCurrentCustomer(group);
            rooms.push_back(room);
            groups.push_back(group);
        }
    }
    void TearDown() override
    {
        for (auto& room : rooms)
            room->setCurrentCustomer(nullptr);
        groups.clear();
        rooms.clear();
        RoomTest::TearDown();
    }
    // The index of the room tapped at the point, -1 for none.
    int tapped(int x, int y)
    {
        std::vector<int> before;
        for (auto& g : groups)
            before.push_back(g->taps);
        map->mouseDown(x, y);
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i]->taps != before[i])
                return (int)i;
        return -1;
    }
    int indexOf(const std::shared_ptr<KRoom>& room) const
    {
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i] == room)
                return (int)i;
        return -1;
    }

    std::vector<std::shared_ptr<KRoom>> rooms;
    std::vector<std::shared_ptr<AreaTappedGroup>> groups;
};

} // namespace

TEST_F(RoomAreasTest, EachRoomAnswersOnlyOverItsOwnDoor)
{
    const ZI50::TVec2 c0 = rooms[0]->getSprite()->getLocation();
    const ZI50::TVec2 c1 = rooms[1]->getSprite()->getLocation();
    const ZI50::TVec2 c2 = rooms[2]->getSprite()->getLocation();
    ASSERT_LT(c0.x, c1.x);
    ASSERT_LT(c1.x, c2.x);
    const int y = (int)c0.y + 60;  // the middle of the doors
    struct Case {
        const char* where;
        int x, room;
    } cases[] = {
        {"101's middle", (int)c0.x + 35, 0},
        {"101's right edge", (int)c1.x - 3, 0},
        {"102's left half", (int)c1.x + 8, 1},
        {"102's middle", (int)c1.x + 35, 1},
        {"102's right edge", (int)c2.x - 3, 1},
        {"103's left leaf", (int)c2.x + 20, 2},
        {"103's right leaf", (int)c2.x + 120, 2},
        {"left of 101", (int)c0.x - 20, -1},
        {"right of 103", (int)c2.x + 160, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tapped(c.x, y), c.room) << "tap on " << c.where;
        // The shop's pick and a drop's probe use the board's room search.
        EXPECT_EQ(indexOf(map->hitTestRooms(c.x, y)), c.room) << "search on " << c.where;
        // A dragged group's key icon hangs above the finger: the finger
        // stands lower by the icon's lift.
        EXPECT_EQ(indexOf(roomdrag::roomAt(*map, c.x, y + (int)(0.2f * 50.0f * kGameScreenScale))), c.room)
            << "drop on " << c.where;
    }
}
