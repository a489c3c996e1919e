// Things at the door and the water: where the laundry bags and the fruit
// basket stand by wall, venue and type, the basket's parent by venue, the
// first spill of the spill times, the mop's timelines, the sprinkler effect
// on and off, and where the heroine stands to serve and to clean.
#include "rooms_fixture.h"
#include "cv/script.h"

using namespace roomtest;

TEST_F(RoomTest, LaundryBagsStandByWallVenueAndKind)
{
    struct Case
    {
        int venue;
        angles_t angle;
        int kind;
        bool fromFloor;      // offset from the floor point, else from the position
        ZI50::TVec2 offset;  // units
    } cases[] = {
        {1, ANGLE_HORIZONTAL, 0, true, {0, -15}}, {3, ANGLE_FALLING, 1, true, {0, -15}},
        {5, ANGLE_RISING, 0, false, {35, 75}},    {5, ANGLE_RISING, 1, false, {35, 60}},
        {2, ANGLE_RISING, 0, false, {50, 80}},    {4, ANGLE_RISING, 1, true, {10, -19}},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, c.angle);
        room->showLaundryBag(c.kind);
        const ZI50::TVec2 from = c.fromFloor ? room->getFloorLoc() : room->getPosition();
        EXPECT_EQ(room->getItemSprite()->getLocation(), from + units(c.offset.x, c.offset.y))
            << "venue " << c.venue << " angle " << c.angle << " kind " << c.kind;
        EXPECT_TRUE(room->getItemSprite()->IsVisible());
    }
}

TEST_F(RoomTest, FruitBasketStandsByVenueWallAndType)
{
    struct Case
    {
        int venue;
        angles_t angle;
        room_type_t type;
        ZI50::TVec2 offset;  // units
        bool onPhantomLayer;
    } cases[] = {
        {1, ANGLE_HORIZONTAL, ROOM_DOUBLE, {-40, 0}, false}, {4, ANGLE_HORIZONTAL, ROOM_SINGLE, {-40, -10}, false},
        {2, ANGLE_RISING, ROOM_SINGLE, {0, -15}, true},      {4, ANGLE_RISING, ROOM_DOUBLE, {-30, -25}, false},
        {5, ANGLE_FALLING, ROOM_DOUBLE, {-15, 15}, true},    {3, ANGLE_HORIZONTAL, ROOM_SINGLE, {-10, 0}, true},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        std::shared_ptr<KRoom> room = addRoom(c.type, c.angle);
        room->setFruitBasket();
        auto basket = room->getFruitBasketSprite();
        ASSERT_TRUE(basket);
        // Three quarters of the door picture's width into the room (whole pixels).
        const int doorWidth = (int)room->getDoor()->GetTexture()->GetWidth();
        EXPECT_EQ(basket->getLocation(), room->getFloorLoc() + ZI50::TVec2((float)(doorWidth / 4 * 3), 0) +
                                             units(c.offset.x, c.offset.y))
            << "venue " << c.venue << " angle " << c.angle << " type " << c.type;
        EXPECT_EQ(basket->GetParent(), c.onPhantomLayer ? stage->mPhantomLayer->getSprite().get()
                                                        : room->getSprite().get());
        EXPECT_TRUE(room->hasFruitBasket());
        // The next basket reuses the sprite.
        room->removeFruitBasket();
        room->setFruitBasket();
        EXPECT_EQ(room->getFruitBasketSprite(), basket);
        EXPECT_TRUE(basket->IsVisible());
    }
}

TEST_F(RoomTest, FirstSpillTimeIsTakenAndMoppedWithTheMopsLevel)
{
    addPosts();
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL, 1, 0, {12, 40});
    EXPECT_EQ(room->getLoadedJacuzziTimes(), std::list<int>{40});
    // Posted at time 0 for 12000 ms: it runs in the first step after that.
    steps(12000 / 16 + 1);
    EXPECT_FALSE(room->needCleanWaterJacuzzi());
    EXPECT_FALSE(room->getWater()->IsVisible());
    steps(1);
    EXPECT_TRUE(room->needCleanWaterJacuzzi()) << "spilled 12 s after it was built";
    EXPECT_TRUE(room->getWater()->IsVisible());
    EXPECT_TRUE(stage->mMopPost->isHighlighted());
    EXPECT_EQ(room->getLoadedJacuzziTimes(), std::list<int>{40}) << "later spill times are only kept";

    // The mop of level 2 plays its own timeline (frame 5 of the test art).
    stage->mMopPost->setLevel(2);
    room->cleanLoadedJacuzzi();
    steps(3);
    EXPECT_FALSE(room->needCleanWaterJacuzzi());
    EXPECT_EQ(room->getWater()->GetCurrentFrame(), 5);
    // Without water the mop does nothing.
    room->getWater()->Play("main");
    room->cleanLoadedJacuzzi();
    steps(1);
    EXPECT_LE(room->getWater()->GetCurrentFrame(), 1);
}

TEST_F(RoomTest, SprinklerWaterRunsTwentySecondsAndGoesBack)
{
    files.Add("hotel/fx/fire_alarm_water.lua", "gActiveTime = 0; function Update(dt) end");
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL);
    room->showFireAlarmEffect();
    std::shared_ptr<TFxSprite> water = room->getFireAlarmWater().lock();
    ASSERT_TRUE(water);
    EXPECT_EQ(water->GetParent(), room->getSprite().get());
    EXPECT_EQ(water->mDrawSpec.mMatrix.GetTranslation(), units(10, 0));
    EXPECT_EQ(water->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 20.0);
    EXPECT_EQ(effectsInUse("hotel/fx/fire_alarm_water.lua"), 1);

    room->hideFireAlarmEffect();
    EXPECT_EQ(water->GetParent(), nullptr);
    EXPECT_EQ(water->GetParticleSystem().GetScript()->GetGlobalNumber("gActiveTime"), 0.0);
    EXPECT_EQ(effectsInUse("hotel/fx/fire_alarm_water.lua"), 0) << "back to the pool";
    // Alarm after alarm: one effect at a time.
    room->showFireAlarmEffect();
    room->showFireAlarmEffect();
    EXPECT_EQ(effectsInUse("hotel/fx/fire_alarm_water.lua"), 1);
}

TEST_F(RoomTest, HeroineStandsBesideTheDoorWithinTheScreen)
{
    struct Case
    {
        angles_t angle;
        room_type_t type;
        int column;
        int standOffset;  // -1: none set
        int serve, clean;
    } cases[] = {
        {ANGLE_HORIZONTAL, ROOM_SINGLE, 10, -1, 5, 13},
        {ANGLE_HORIZONTAL, ROOM_SINGLE, 3, -1, 0, 6},     // not left of the screen
        {ANGLE_RISING, ROOM_SINGLE, 25, -1, 31, 28},      // past the room: 6 columns wide
        {ANGLE_FALLING, ROOM_DOUBLE, 65, -1, 76, 70},     // 11 columns wide
        {ANGLE_FALLING, ROOM_DOUBLE, 75, -1, 80, 80},     // not right of the screen
        {ANGLE_HORIZONTAL, ROOM_SINGLE, 10, -2, 8, 13},   // a set column is kept
        {ANGLE_HORIZONTAL, ROOM_SINGLE, 10, -15, 5, 13},  // one left of the screen counts as none
        {ANGLE_HORIZONTAL, ROOM_SINGLE, 10, 90, 80, 13},  // but lowered to 80
    };
    for (const Case& c : cases) {
        std::shared_ptr<KRoom> room = map->addRoom(c.type, 0, 2, c.column, false, {});
        ASSERT_EQ(room->getAngle(), c.angle);
        if (c.standOffset != -1)
            room->setColumnStandOlvi(c.standOffset);
        EXPECT_EQ(room->getOlviStandLoc(), ZI50::TVec2(2, (float)c.serve)) << "column " << c.column;
        EXPECT_EQ(room->getOlviStandLocOnClean(), ZI50::TVec2(2, (float)c.clean)) << "column " << c.column;
    }
}
