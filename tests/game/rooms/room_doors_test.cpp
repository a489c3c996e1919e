// Doors and signs: what opening and closing show (base timeline, labels,
// plate), the timed close of openAndCloseDoor and an open that waits for it,
// the door pairs, the full and too-small signs' single 1000 ms timer, and
// the sleep signs.
#include "rooms_fixture.h"
#include "cv/script.h"
#include "tarrowin/guests/customergroup.h"

using namespace roomtest;

namespace {

// The timeline the door base shows: its frame (the test art's "Closed" shows
// frame 0, "Open" ends on frame 2).
int baseFrame(const std::shared_ptr<KRoom>& room)
{
    return room->getDoorBase()->GetCurrentFrame();
}

} // namespace

TEST_F(RoomTest, OpenAndCloseShowTheirPlateAndLabels)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL);
    auto plate = room->getPlate();
    EXPECT_EQ(plate->GetTexture(), textures["hotel/map/generic/plate_double_hor"]);
    EXPECT_TRUE(room->getNumberClosed()->IsVisible() && room->getNumberClosed2()->IsVisible());
    EXPECT_FALSE(room->getNumberOpen()->IsVisible() || room->getNumberOpen2()->IsVisible());

    room->openDoor(false);
    steps(20);
    EXPECT_TRUE(room->isOpen());
    EXPECT_EQ(baseFrame(room), 2);
    EXPECT_EQ(plate->GetTexture(), textures["hotel/map/generic/plate_double_hor_open"]);
    EXPECT_FALSE(room->getNumberClosed()->IsVisible() || room->getNumberClosed2()->IsVisible());
    EXPECT_TRUE(room->getNumberOpen()->IsVisible() && room->getNumberOpen2()->IsVisible());
    EXPECT_FALSE(room->getSleepEntity()->getSprite()->IsVisible());

    room->closeDoor(false);
    steps(20);
    EXPECT_FALSE(room->isOpen());
    EXPECT_EQ(baseFrame(room), 0);
    EXPECT_EQ(plate->GetTexture(), textures["hotel/map/generic/plate_double_hor"]);
    EXPECT_TRUE(room->getNumberClosed2()->IsVisible());
    EXPECT_TRUE(room->getSleepEntity()->getSprite()->IsVisible());

    // A group coming out to check out opens the door but not the plate.
    room->openDirtyDoor();
    EXPECT_TRUE(room->isOpen());
    EXPECT_EQ(plate->GetTexture(), textures["hotel/map/generic/plate_double_hor"]);
    EXPECT_TRUE(room->getNumberClosed()->IsVisible());
}

TEST_F(RoomTest, TimedCloseWinsOverAnOpenOnlyUntilItHasRun)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    const int start = now();
    room->openAndCloseDoor();
    EXPECT_TRUE(room->isOpen());
    // A group comes out 64 ms later: its open is repeated every 200 ms
    // while the close is pending, and the first repeat after it opens again.
    steps(4);
    room->openDoor(true);
    int closedAt = -1, reopenedAt = -1;
    for (int i = 0; i < 60 && reopenedAt < 0; ++i) {
        steps(1);
        if (closedAt < 0 && !room->isOpen())
            closedAt = now() - start;
        else if (closedAt >= 0 && room->isOpen())
            reopenedAt = now() - start;
    }
    EXPECT_GE(closedAt, KRoom::kCloseAfterOpenMs);
    EXPECT_LE(closedAt, KRoom::kCloseAfterOpenMs + 32);
    ASSERT_GT(reopenedAt, closedAt) << "the door ends open after the close";
    EXPECT_LE(reopenedAt - closedAt, KRoom::kReopenRetryMs + 32);
    steps(60);
    EXPECT_TRUE(room->isOpen());

    // Without a pending close an open is not repeated.
    room->closeDoor(true);
    room->openDoor(true);
    steps(30);
    EXPECT_TRUE(room->isOpen());
}

TEST_F(RoomTest, DoorPairFollowsTheGroup)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_RISING);
    room->setDoorSignSprite(true);
    EXPECT_EQ(room->getDoor(), room->getDoorOccupied());
    EXPECT_EQ(room->getDoorBase(), room->getDoorBaseOccupied());
    EXPECT_EQ(room->getDoorBase()->GetParent(), room->getDoorOccupied().get());
    EXPECT_TRUE(room->getDoorOccupied()->IsVisible() && room->getDoorBaseOccupied()->IsVisible());
    EXPECT_FALSE(room->getDoorFree()->IsVisible() || room->getDoorBaseFree()->IsVisible());

    // A group stays: closing keeps the occupied pair.
    auto group = std::make_shared<KCustomerGroup>(CUSTOMER_YOUNGLADIES, 10, 0, 0, stage, 2);
    room->setCurrentCustomer(group);
    room->closeDoor(false);
    EXPECT_EQ(room->getDoor(), room->getDoorOccupied());
    // The group is gone: closing shows the free pair.
    group.reset();
    room->closeDoor(false);
    EXPECT_EQ(room->getDoor(), room->getDoorFree());
    EXPECT_TRUE(room->getDoorFree()->IsVisible());
}

TEST_F(RoomTest, SignsShowOnceForTheirFirstSecond)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_FALLING);
    auto sign = room->getForbiddenSign();
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->GetParent(), nullptr) << "the sign is the sprite of its own entity";
    EXPECT_EQ(room->getSignEntity()->getEntityParent(), stage->mRoomSignContainer);

    room->showIsFull(true);
    ASSERT_TRUE(sign->IsVisible());
    EXPECT_EQ(sign->getLocation(), room->getFloorLoc() + units(0, -20));
    ASSERT_EQ(sign->mChildren.size(), 2u) << "one picture, one text";
    auto text = std::dynamic_pointer_cast<KGameTextSprite>(sign->mChildren.back());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getLocation(), units(-2, 60));
    // A second drop 600 ms later does not keep it up longer; the other sign
    // does not replace it.
    steps(38);
    room->showIsFull(true);
    room->showIsSmall(true);
    EXPECT_EQ(sign->mChildren.back(), text);
    steps(26);
    EXPECT_FALSE(sign->IsVisible()) << "hidden 1000 ms after it first showed";
    EXPECT_TRUE(sign->mChildren.empty());

    // Hidden by an opening door and shown again 500 ms after: the first
    // timer hides the second showing.
    room->showIsSmall(true);
    steps(10);
    room->openDoor(true);
    EXPECT_FALSE(sign->IsVisible());
    steps(21);
    room->showIsSmall(true);
    ASSERT_TRUE(sign->IsVisible());
    EXPECT_NE(sign->mChildren.back(), text) << "a fresh picture and text";
    steps(33);
    EXPECT_FALSE(sign->IsVisible());
}

TEST_F(RoomTest, SleepSignsRestartWithAFreshEffect)
{
    files.Add("hotel/fx/float_sleepsigns.lua", "gActiveTime = 0; function Update(dt) end");
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    EXPECT_FALSE(room->getSleepSigns().lock()) << "taken from the pool at the first sleep";
    room->setStateCustomer(KRoom::kCustomerSleeping);
    std::shared_ptr<TFxSprite> signs = room->getSleepSigns().lock();
    ASSERT_TRUE(signs);
    EXPECT_EQ(signs->GetParent(), room->getSleepEntity()->getSprite().get());
    EXPECT_EQ(signs->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 30.0);

    // A second sleep: the effect starts again from a fresh script, and the
    // one it replaces went back to the pool (one sleep effect per room).
    signs->GetParticleSystem().GetScript()->DoLuaString("marker = 1", -1, 0);
    room->setStateCustomer(KRoom::kCustomerSleeping);
    signs = room->getSleepSigns().lock();
    ASSERT_TRUE(signs);
    EXPECT_EQ(signs->GetParticleSystem().GetScript()->GetGlobalNumber("marker"), 0.0);
    EXPECT_EQ(signs->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 30.0);
    EXPECT_EQ(signs->GetParent(), room->getSleepEntity()->getSprite().get());
    EXPECT_EQ(effectsInUse("hotel/fx/float_sleepsigns.lua"), 1);

    // Opening the door stops them.
    room->openDoor(true);
    EXPECT_EQ(signs->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 0.0);
    // Other occupant states are only kept.
    room->setStateCustomer((KRoom::state_customer_t)1);
    EXPECT_EQ(room->getSleepSigns().lock(), signs);
    EXPECT_EQ(room->getStateCustomer(), 1);
}
