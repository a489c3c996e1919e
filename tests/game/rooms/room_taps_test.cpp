// Taps on a room: outside its touch area nothing happens; a group staying in
// it takes the tap, unless the group is away at a recreation area; otherwise
// the heroine queues one walk, marked at the door, to the room's stand
// column (to its own column when water is spilled) and arrives there.
// Hover asks for the hand cursor.
#include "../characters/olvi_fixture.h"
#include "toskel/cursor/gamecursor.h"

namespace {

// A group that counts the taps that reach it.
class TappedGroup : public KCustomerGroup
{
public:
    TappedGroup(const std::shared_ptr<KStage>& stage) : KCustomerGroup(CUSTOMER_YOUNGLADIES, 10, 0, 0, stage, 2) {}
    bool onMouseDown(int, int) override
    {
        ++taps;
        return true;
    }
    int taps = 0;
};

class RoomTapTest : public chartest::OlviTest
{
protected:
    void SetUp() override
    {
        OlviTest::SetUp();
        room = map->addRoom(ROOM_SINGLE, 0, 0, 12, false, {});
        room->setTouchArea(0, 0, 70, 100);
        corner = room->getSprite()->getLocation();
    }
    bool tap(int dx, int dy) { return room->onMouseDown((int)corner.x + dx, (int)corner.y + dy); }
    std::shared_ptr<TappedGroup> groupInState(int state)
    {
        auto group = std::make_shared<TappedGroup>(stage);
        stage->addEntity(group);
        group->init();
        group->getGroupState().setState(state);
        room->setCurrentCustomer(group);
        return group;
    }

    std::shared_ptr<KRoom> room;
    ZI50::TVec2 corner;
};

} // namespace

TEST_F(RoomTapTest, OutsideTheAreaNothingHappens)
{
    EXPECT_FALSE(tap(70, 50));
    EXPECT_FALSE(tap(-1, 50));
    EXPECT_EQ(queue->getActionCount(), 0);
}

TEST_F(RoomTapTest, TheGroupInItsRoomTakesTheTap)
{
    auto group = groupInState(4);
    EXPECT_TRUE(tap(10, 10));
    EXPECT_EQ(group->taps, 1);
    EXPECT_EQ(queue->getActionCount(), 0);
}

TEST_F(RoomTapTest, AwayGroupsLeaveTheTapToTheHeroine)
{
    for (int state : {6, 7, 9}) {
        auto group = groupInState(state);
        EXPECT_TRUE(tap(10, 10));
        EXPECT_EQ(group->taps, 0) << "state " << state;
        EXPECT_EQ(queue->getActionCount(), 1) << "state " << state;
        ASSERT_FALSE(queue->getCheckSprites().empty());
        EXPECT_EQ(queue->getCheckSprites().front()->getLocation(), room->getLocation()) << "marked at the door";
        ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
        EXPECT_EQ(olvi->getLocationGrid(), room->getOlviStandLoc());
    }
}

TEST_F(RoomTapTest, SpilledWaterIsReachedAtTheRoomsOwnColumn)
{
    room->showLoadedJacuzziTimes();
    EXPECT_TRUE(tap(35, 50));
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(0, 12));
}

TEST_F(RoomTapTest, HoverAsksForTheHand)
{
    KGameCursor::ChangeCursor(0);
    EXPECT_FALSE(room->onMouseMove((int)corner.x + 80, (int)corner.y));
    EXPECT_EQ(KGameCursor::GetCandidate(), 0);
    EXPECT_TRUE(room->onMouseMove((int)corner.x + 5, (int)corner.y + 5));
    EXPECT_EQ(KGameCursor::GetCandidate(), 1);
}
