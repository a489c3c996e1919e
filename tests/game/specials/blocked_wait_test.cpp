// A group held up on its way to its room by a fallen vase's puddle: the
// heroine who reaches the room first with its luggage does not hold her
// queue waiting for it, so the mop she was sent for next runs at once.
#include "level_rows_fixture.h"
#include "tarrowin/posts/moppost.h"

namespace specialtest {
namespace {

class BlockedWaitTest : public LevelRequestsTest
{
protected:
    void SetUp() override
    {
        LevelRequestsTest::SetUp();
        script()->DoLuaString("mop_area = { x1 = -30, y1 = -60, x2 = 30, y2 = 20 }");
    }
    void tap(const ZI50::TVec2& at)
    {
        ASSERT_TRUE(stage->mouseDown((int)at.x, (int)at.y)) << "the tap reaches what is there";
        stage->mouseUp((int)at.x, (int)at.y);
    }
};

TEST_F(BlockedWaitTest, AGroupHeldUpByAPuddleDoesNotHoldTheMopBehindItsRoomTap)
{
    Groups g = load(131, "", ",0,30,YOUNGLADIES,BLUE,1,1,5,,\n", 0);
    ASSERT_EQ(g.size(), 1u);
    auto group = g[0];
    ASSERT_TRUE(stage->mMopPost);
    // The puddle lies on floor 1 between the elevator (column 5) and the room.
    stage->loadObstacleJar(ZI50::TVec2(1, 14));
    std::shared_ptr<KObstacleJar> jar = stage->getObstacleJarList().back();
    ASSERT_TRUE(jar->drop());
    ASSERT_TRUE(runUntil([&] { return jar->getWaterSprite()->IsVisible(); }, 200));

    std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, 1, 40);
    ASSERT_TRUE(runUntil([&] { return state(group) == KCustomerGroup::kStateLobby; }, 1000));
    steps(60);
    drag(group, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return group->isWaitingUnBlock(); }, 3000)) << "held up by the puddle";

    // Her queue: the group's luggage, its room, the mop, the vase.
    const ZI50::TVec2 bag = group->getLuggageSprites().front()->getLocation() + ZI50::TVec2(5, 5);
    tap(bag);
    tap(fingerOn(r));
    tap(stage->mMopPost->getSprite()->getLocation());
    tap(jar->getSprite()->getLocation());
    ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(ITEM_LUGGAGE, group->getRoomNum()); }, 4000));

    // She walks to the room, sees the group cannot come, and goes on at
    // once: the mop and the vase take a few seconds, not the 20 s wait.
    const int from = now();
    ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(ITEM_MOP, -1); }, 1000)) << "the mop runs next";
    ASSERT_TRUE(runUntil([&] { return !jar->isBroken(); }, 1000));
    EXPECT_LT(now() - from, KOlvi::kAwaitGroupMs);
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_LUGGAGE, group->getRoomNum())) << "the luggage stays in her hands";

    // The way clear, the group comes; a tap on it hands the luggage over.
    ASSERT_TRUE(runUntil([&] { return state(group) == KCustomerGroup::kStateWaitingLuggage; }, 3000));
    olvi->goToCustomer(group);
    ASSERT_TRUE(runUntil([&] { return state(group) == KCustomerGroup::kStateInRoom; }, 4000));
    clear(g);
}

} // namespace
} // namespace specialtest
