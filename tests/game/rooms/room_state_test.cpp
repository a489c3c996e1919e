// The room's life: its state table, the groups' and the heroine's state
// changes with what they show at the door, and the laundry that stays in
// state 5 whatever it is sent.
#include "rooms_fixture.h"

using namespace roomtest;

namespace {

struct TransitionCase
{
    int from, event, to;
};

} // namespace

TEST_F(RoomTest, StateTableMovesOnlyAlongItsRows)
{
    const TransitionCase cases[] = {
        {KRoom::kStateFree, 0, KRoom::kStateOccupied},
        {KRoom::kStateOccupied, 1, KRoom::kStateToClean},
        {KRoom::kStateToClean, 2, KRoom::kStateFree},
        {KRoom::kStateOccupied, 3, KRoom::kStateToCleanOccupied},
        {KRoom::kStateToCleanOccupied, 2, KRoom::kStateCleanedOccupied},
        // Pairs not in the table leave the state.
        {KRoom::kStateFree, 2, KRoom::kStateFree},
        {KRoom::kStateOccupied, 0, KRoom::kStateOccupied},
        {KRoom::kStateCleanedOccupied, 2, KRoom::kStateCleanedOccupied},
        {KRoom::kStateFree, 5, KRoom::kStateFree},
    };
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    for (const TransitionCase& c : cases) {
        room->getRoomStateMachine().setState(c.from);
        room->getRoomStateMachine().doTransition(c.event);
        EXPECT_EQ(room->getRoomState(), c.to) << c.from << " + event " << c.event;
    }

    std::shared_ptr<KLaundry> laundry = addLaundry(ANGLE_HORIZONTAL);
    EXPECT_EQ(laundry->getRoomState(), KRoom::kStateLaundry);
    for (int event = 0; event < 6; ++event)
        laundry->getRoomStateMachine().doTransition(event);
    EXPECT_EQ(laundry->getRoomState(), KRoom::kStateLaundry);
    // Water in the laundry is never the mop's.
    laundry->showLoadedJacuzziTimes();
    EXPECT_FALSE(laundry->needCleanWaterJacuzzi());
}

TEST_F(RoomTest, OccupiedDirtiedAndCleaned)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    std::shared_ptr<KGameSprite> item = room->getItemSprite();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateFree);
    EXPECT_TRUE(room->isVacated());

    // A group is sent in, leaves its dishes out, the heroine cleans.
    room->getRoomStateMachine().doTransition(KRoom::kEventOccupy);
    room->setDoorSignSprite(true);
    EXPECT_EQ(room->getDoor(), room->getDoorOccupied());
    room->setToCleanDirtyDish();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateToCleanOccupied);
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->GetTexture(), textures["hotel/misc/dirty_dish"]);
    EXPECT_EQ(item->getLocation(), room->getFloorLoc() + units(0, -15));
    room->setCleaned();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateCleanedOccupied);
    EXPECT_FALSE(item->IsVisible()) << "the door closes on the cleaned room";

    // A group back in occupies it again; it checks out and leaves its bag.
    room->getRoomStateMachine().setState(KRoom::kStateOccupied);
    room->setToClean();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateToClean);
    EXPECT_EQ(item->GetTexture(), textures["hotel/misc/laundry_bag"]);
    room->setCleaned();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateFree);
    // Without a group the closed door shows the free pair again.
    EXPECT_EQ(room->getDoor(), room->getDoorFree());
    EXPECT_TRUE(room->getDoorFree()->IsVisible());
    EXPECT_FALSE(room->getDoorOccupied()->IsVisible());

    // A group that leaves for a while leaves the other bag.
    room->getRoomStateMachine().setState(KRoom::kStateOccupied);
    room->openDirtyDoor();
    room->setToCleanCustomerBack();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateToCleanOccupied);
    EXPECT_EQ(item->GetTexture(), textures["hotel/misc/laundry_bag2"]);
}

TEST_F(RoomTest, CleaningAnOccupiedOrCleanRoomOnlyClosesIt)
{
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_FALLING);
    for (int state : {KRoom::kStateOccupied, KRoom::kStateCleanedOccupied}) {
        room->getRoomStateMachine().setState(state);
        room->openDoor(true);
        room->setCleaned();
        EXPECT_EQ(room->getRoomState(), state);
        EXPECT_FALSE(room->isOpen());
    }
    // A lost group frees the room from any state.
    room->getRoomStateMachine().setState(KRoom::kStateToCleanOccupied);
    room->setFree();
    EXPECT_EQ(room->getRoomState(), KRoom::kStateFree);
}

TEST_F(RoomTest, FruitPostFollowsFreeRoomsWithoutBasket)
{
    addPosts();
    std::shared_ptr<KRoom> a = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    std::shared_ptr<KRoom> b = addRoom(ROOM_DOUBLE, ANGLE_FALLING);
    a->setFruitBasket();
    EXPECT_TRUE(stage->mFruitPost->isHighlighted()) << "room b still has none";
    b->setFruitBasket();
    EXPECT_FALSE(stage->mFruitPost->isHighlighted());
    // A group takes b's basket and is lost: b is free without one again.
    b->getRoomStateMachine().doTransition(KRoom::kEventOccupy);
    b->removeFruitBasket();
    EXPECT_FALSE(b->getFruitBasketSprite()->IsVisible());
    b->setFree();
    EXPECT_TRUE(stage->mFruitPost->isHighlighted());
}
