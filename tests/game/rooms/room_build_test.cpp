// Building a room: the pictures chosen by venue, type and wall (and the wall
// upgrade), the number labels, what is mirrored on a rising wall, the touch
// area tables, the doormat under the door, the layout table's cases, the
// mirrored layout of walls the table has no row for, the stripped form, and
// a room whose door pictures are missing.
#include "rooms_fixture.h"
#include "lua_testutil.h"
#include <cmath>

using namespace roomtest;

namespace {

const uint32_t kFlip = ZI50::TDrawSpec::kFlipHorizontal;

// Whether a sprite is drawn mirrored: the flip bits of it and its parents.
bool drawnMirrored(const ZI50::TSprite* sprite)
{
    bool mirrored = false;
    for (; sprite; sprite = sprite->GetParent())
        mirrored ^= (sprite->mDrawSpec.mFlags & kFlip) != 0;
    return mirrored;
}

ZI50::TVec2 at(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    return sprite->mDrawSpec.mMatrix.GetTranslation();
}

float shear(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    return sprite->mDrawSpec.mMatrix.m[0][1];
}

} // namespace

TEST_F(RoomTest, PicturesByVenueTypeAndWall)
{
    struct Case
    {
        int venue;
        room_type_t type;
        angles_t angle;
        const char* plate;
        const char* openPlate;
        const char* door;
    } cases[] = {
        {1, ROOM_SINGLE, ANGLE_HORIZONTAL, "plate_hor", "plate_hor_open", "anim_door_hor"},
        {2, ROOM_SINGLE, ANGLE_RISING, "plate_obl", "plate_obl_open_v2", "anim_door_obl"},
        {3, ROOM_SINGLE, ANGLE_FALLING, "plate_obl", "plate_obl_open", "anim_door_obl"},
        {5, ROOM_SINGLE, ANGLE_FALLING, "plate_obl", "plate_obl_open_v2", "anim_door_obl"},
        {4, ROOM_DOUBLE, ANGLE_RISING, "plate_double_obl", "plate_double_obl_open", "anim_double_door_obl"},
        {3, ROOM_DOUBLE, ANGLE_HORIZONTAL, "plate_double_hor", "plate_double_hor_open", "anim_double_door_hor"},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        std::shared_ptr<KRoom> room = addRoom(c.type, c.angle);
        const std::string folder = "hotel/map/venue" + std::to_string(c.venue) + "/";
        EXPECT_EQ(std::string(room->getPlateName().c_str()), std::string("hotel/map/generic/") + c.plate);
        EXPECT_EQ(std::string(room->getPlateOpenName().c_str()), std::string("hotel/map/generic/") + c.openPlate);
        EXPECT_EQ(std::string(room->getDoorPath().c_str()), folder + "doors/" + c.door + ".xml");
        EXPECT_EQ(std::string(room->getDoorBasePath().c_str()), folder + "doors/" + c.door + "_base.xml");
        EXPECT_EQ(std::string(room->getDoorBaseSignPath().c_str()), std::string("doors_sign/") + c.door + "_base.xml");
    }
    // Upgraded walls take the upgraded doors; the occupied base stays.
    makeBoard(2);
    map->setWallLevel(1);
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL);
    EXPECT_EQ(std::string(room->getDoorPath().c_str()), "hotel/map/venue2/upgrade_doors/anim_double_door_hor.xml");
    EXPECT_EQ(std::string(room->getDoorBaseSignPath().c_str()), "doors_sign/anim_double_door_hor_base.xml");
}

TEST_F(RoomTest, LabelsShowTheNumberInThreeCharacters)
{
    for (int i = 0; i < 6; ++i)
        addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL, 2);
    std::shared_ptr<KRoom> r207 = addRoom(ROOM_DOUBLE, ANGLE_FALLING, 2);
    std::shared_ptr<KRoom> lobby = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL, 0);
    EXPECT_EQ(r207->getNumber(), 207);
    EXPECT_EQ(std::string(r207->getNumberClosed()->getText().c_str()), "<outline size='1' color='000000'>207</outline>");
    EXPECT_EQ(std::string(lobby->getNumberOpen()->getText().c_str()), "<outline size='1' color='000000'>  1</outline>");
    // Four labels on a double room, each a black label with its white copy.
    for (const auto& label : {r207->getNumberClosed(), r207->getNumberOpen(), r207->getNumberClosed2(),
                              r207->getNumberOpen2()}) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->GetParent(), r207->getPlate().get());
        ASSERT_EQ(label->mChildren.size(), 1u);
        auto white = std::dynamic_pointer_cast<KGameTextSprite>(label->mChildren.front());
        ASSERT_TRUE(white);
        EXPECT_EQ(white->getText(), label->getText());
        EXPECT_EQ(white->getSize(), kScaled(14));
    }
    EXPECT_EQ(r207->getNumberClosed2()->GetLayer(), 1);
    EXPECT_FALSE(lobby->getNumberClosed2());
}

TEST_F(RoomTest, RisingWallsMirrorTheArtButNotTheNumbers)
{
    for (angles_t angle : {ANGLE_RISING, ANGLE_FALLING}) {
        std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, angle);
        const bool rising = angle == ANGLE_RISING;
        EXPECT_EQ(drawnMirrored(room->getDoorFree().get()), rising);
        EXPECT_EQ(drawnMirrored(room->getDoorBaseFree().get()), rising) << "the base follows its door";
        EXPECT_EQ(drawnMirrored(room->getDoorOccupied().get()), rising);
        EXPECT_EQ(drawnMirrored(room->getPlate().get()), rising);
        EXPECT_EQ(drawnMirrored(room->getWater().get()), rising);
        for (const auto& label : {room->getNumberClosed(), room->getNumberOpen(), room->getNumberClosed2(),
                                  room->getNumberOpen2()}) {
            EXPECT_FALSE(drawnMirrored(label.get())) << "numbers read the right way round";
            EXPECT_FALSE(drawnMirrored(label->mChildren.front().get()));
        }
        // The doormat has its own left-facing picture; the multiplier on it
        // is turned along the rising wall.
        EXPECT_FALSE(drawnMirrored(room->getDoormat().get()));
        EXPECT_EQ(shear(room->getMultiplier()) != 0.0f, rising);
    }
}

// In a stage that hangs the door labels over the guests, the numbers leave
// the plate for the label layer: on the screen each stands where it stood on
// the plate, but for the open ones, raised to the top of the swung leaf; the
// plate's picture stays in the room's own sprite, under the guests. Mirrored
// walls still mirror the plate and not the numbers.
TEST_F(RoomTest, OverTheGuestsOnlyTheNumbersHangAndTheyReadTheRightWayRound)
{
    for (int venue : {1, 3}) {
        for (angles_t angle : {ANGLE_RISING, ANGLE_FALLING, ANGLE_HORIZONTAL}) {
            makeBoard(venue);
            stage->mDoorLabelLayer.reset();
            std::shared_ptr<KRoom> onPlate = addRoom(ROOM_DOUBLE, angle);
            stage->mDoorLabelLayer = KFactory::addGenericEntity(stage);
            std::shared_ptr<KRoom> over = addRoom(ROOM_DOUBLE, angle);
            const std::string where = "venue " + std::to_string(venue) + " wall " + std::to_string(angle);
            ASSERT_TRUE(over->getLabelEntity()) << where;
            EXPECT_EQ(over->getLabelEntity()->getEntityParent(), stage->mDoorLabelLayer);
            EXPECT_TRUE(over->getPlate()->mChildren.empty()) << where << ": the plate carries no number";
            EXPECT_EQ(over->getPlateHolder()->GetParent(), over->getSprite().get()) << where;
            EXPECT_EQ(drawnMirrored(over->getPlate().get()), angle == ANGLE_RISING) << where;
            const std::shared_ptr<KGameTextSprite> labels[2][4] = {
                {onPlate->getNumberClosed(), onPlate->getNumberOpen(), onPlate->getNumberClosed2(),
                 onPlate->getNumberOpen2()},
                {over->getNumberClosed(), over->getNumberOpen(), over->getNumberClosed2(), over->getNumberOpen2()}};
            for (int i = 0; i < 4; ++i) {
                const std::shared_ptr<KGameTextSprite>& label = labels[1][i];
                EXPECT_EQ(label->GetParent(), over->getNumberPlate().get()) << where << " label " << i;
                EXPECT_FALSE(drawnMirrored(label.get())) << where << " label " << i << " reads mirrored";
                const float lift = i % 2 == 1 ? (float)kScaled(21) : 0.0f;
                EXPECT_EQ(label->getLocation(), labels[0][i]->getLocation() - ZI50::TVec2(0, lift))
                    << where << " label " << i;
                EXPECT_EQ(label->mDrawSpec.mMatrix.m[0][1], labels[0][i]->mDrawSpec.mMatrix.m[0][1])
                    << where << " label " << i << " keeps its slant";
            }
            // A door that shuts shows its closed numbers over the guests too.
            over->openDoor(true);
            over->closeDoor(true);
            EXPECT_TRUE(over->getNumberClosed()->IsShownOnScreen()) << where;
            EXPECT_FALSE(over->getNumberOpen()->IsShownOnScreen()) << where;
        }
    }
}

TEST_F(RoomTest, TouchAreaTablesByVenueTypeAndWall)
{
    struct Case
    {
        int venue;
        room_type_t type;
        angles_t angle;
        const char* table;  // empty: none
    } cases[] = {
        {1, ROOM_SINGLE, ANGLE_HORIZONTAL, "room_v1_single"}, {1, ROOM_SINGLE, ANGLE_FALLING, "room_v1_double"},
        {1, ROOM_DOUBLE, ANGLE_RISING, ""},                   {2, ROOM_SINGLE, ANGLE_RISING, "room_v2_single_obl"},
        {2, ROOM_DOUBLE, ANGLE_FALLING, "room_v2_double"},    {3, ROOM_DOUBLE, ANGLE_HORIZONTAL, "room_v3_double_hor"},
        {4, ROOM_SINGLE, ANGLE_FALLING, "room_v4_single_obl"}, {5, ROOM_DOUBLE, ANGLE_RISING, "room_v5_double_obl"},
    };
    int n = 0;
    for (const Case& c : cases)
        if (*c.table)
            world.Lua(std::string(c.table) + " = { x1 = " + std::to_string(++n) + ", y1 = 2, x2 = 90, y2 = 100 }");
    n = 0;
    for (const Case& c : cases) {
        makeBoard(c.venue);
        std::shared_ptr<KRoom> room = addRoom(c.type, c.angle);
        EXPECT_EQ(room->getTouchArea().left, *c.table ? ++n : 0) << c.venue << " " << c.type << " " << c.angle;
    }
    // The area lies at the room's sprite.
    makeBoard(3);
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL);
    const ZI50::TVec2 p = room->getSprite()->getLocation();
    EXPECT_TRUE(room->hitTestRoom(ZI50::TPoint((int)p.x + 6, (int)p.y + 2)));
    EXPECT_FALSE(room->hitTestRoom(ZI50::TPoint((int)p.x + 90, (int)p.y + 50)));
}

TEST_F(RoomTest, DoormatLiesUnderTheDoor)
{
    struct Case
    {
        int venue;
        room_type_t type;
        angles_t angle;
        ZI50::TVec2 expected;  // relative to the room's sprite
    } cases[] = {
        {1, ROOM_SINGLE, ANGLE_HORIZONTAL, {35, 100 + kDoormatHeight / 2}},
        {1, ROOM_SINGLE, ANGLE_FALLING, {30 - 6, 110 + 6}},
        {1, ROOM_DOUBLE, ANGLE_FALLING, {60 - 10, 120 - 4}},
        {3, ROOM_SINGLE, ANGLE_RISING, {30 + 13, 110}},
        {3, ROOM_DOUBLE, ANGLE_RISING, {60 + 10, 120 - 10}},
        {4, ROOM_SINGLE, ANGLE_HORIZONTAL, {35 - 20, 100 + kDoormatHeight / 2}},
        {4, ROOM_DOUBLE, ANGLE_RISING, {60 + 10 - 18, 120 - 10 - 5}},
        // Venue 1 has no row for rising walls: the falling wall's doormat,
        // mirrored about the door picture's centre (at 30 there).
        {1, ROOM_SINGLE, ANGLE_RISING, {60 - (30 - 6), 110 + 6}},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        std::shared_ptr<KRoom> room = addRoom(c.type, c.angle);
        const ZI50::TVec2 relative = room->getDoormat()->getLocation() - room->getSprite()->getLocation();
        EXPECT_NEAR(relative.x, c.expected.x, 0.01f) << c.venue << " " << c.type << " " << c.angle;
        EXPECT_NEAR(relative.y, c.expected.y, 0.01f) << c.venue << " " << c.type << " " << c.angle;
        EXPECT_EQ(room->getGlobOffset(), c.expected) << "the blob goes over the doormat";
        EXPECT_FALSE(room->getMultiplier()->IsVisible());
    }
}

TEST_F(RoomTest, LayoutTableCases)
{
    // Venue 4, rising wall: a single room 8 units up, a double 19; a falling
    // wall moves neither.
    makeBoard(4);
    for (room_type_t type : {ROOM_SINGLE, ROOM_DOUBLE}) {
        std::shared_ptr<KRoom> rising = addRoom(type, ANGLE_RISING);
        std::shared_ptr<KRoom> falling = addRoom(type, ANGLE_FALLING);
        EXPECT_EQ(rising->getSprite()->getLocation(), rising->getPosition() + units(0, type == ROOM_SINGLE ? -8 : -19));
        EXPECT_EQ(falling->getSprite()->getLocation(), falling->getPosition());
    }
    // Venue 2, flat double rooms: the door base by floor.
    makeBoard(2);
    EXPECT_EQ(at(addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL, 1)->getDoorBaseFree()), ZI50::TVec2(16.4f, 5.2f));
    EXPECT_EQ(at(addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL, 2)->getDoorBaseFree()), ZI50::TVec2(16, 5));
    EXPECT_EQ(at(addRoom(ROOM_DOUBLE, ANGLE_HORIZONTAL, 2)->getDoorBaseOccupied()), ZI50::TVec2(0, -1));
    // Venue 3, rising wall: the open label of a single room is not slanted,
    // a double room's is; closed labels follow the wall.
    makeBoard(3);
    std::shared_ptr<KRoom> single = addRoom(ROOM_SINGLE, ANGLE_RISING);
    std::shared_ptr<KRoom> twin = addRoom(ROOM_DOUBLE, ANGLE_RISING);
    EXPECT_EQ(shear(single->getNumberOpen()), 0.0f);
    EXPECT_FLOAT_EQ(shear(twin->getNumberOpen()), -0.6f);
    EXPECT_FLOAT_EQ(shear(twin->getNumberClosed()), -0.35f);
    EXPECT_EQ(shear(twin->getNumberOpen2()), 0.0f);
    EXPECT_EQ(at(single->getNumberClosed()), ZI50::TVec2(17, 39)) << "the table's values include the nudge";

    // A door offset moves both door pictures and nothing else.
    std::shared_ptr<KRoom> room = addRoom(ROOM_SINGLE, ANGLE_HORIZONTAL);
    const ZI50::TVec2 door = at(room->getDoorFree()), base = at(room->getDoorBaseFree());
    const ZI50::TVec2 holder = at(room->getPlateHolder()), label = at(room->getNumberClosed());
    room->setPosition2(room->getPosition(), ZI50::TVec2(10, 0));
    EXPECT_EQ(at(room->getDoorFree()), door + ZI50::TVec2(10, 0));
    EXPECT_EQ(at(room->getDoorOccupied()), door + ZI50::TVec2(10, 0));
    EXPECT_EQ(at(room->getDoorBaseFree()), base);
    EXPECT_EQ(at(room->getPlateHolder()), holder);
    EXPECT_EQ(at(room->getNumberClosed()), label);
}

// Walls without a row of their own mirror the venue's other oblique wall:
// on the screen (relative to the room) each piece covers the mirror image of
// what it covers there, about the door picture's centre; the digits of each
// label too (the leaves of a double door change places).
TEST_F(RoomTest, MissingObliqueRowsMirrorTheOtherWall)
{
    struct Span
    {
        float left, right;
    };
    // The horizontal span of a picture of width w drawn at x from its
    // left corner, mirrored or not.
    auto span = [](float x, float w, bool mirrored) { return mirrored ? Span{x - w, x} : Span{x, x + w}; };
    for (int venue : {1, 3}) {
        makeBoard(venue);
        for (room_type_t type : {ROOM_SINGLE, ROOM_DOUBLE}) {
            std::shared_ptr<KRoom> up = addRoom(type, ANGLE_RISING);
            std::shared_ptr<KRoom> down = addRoom(type, ANGLE_FALLING);
            const DoorSize size = type == ROOM_DOUBLE ? kDoubleOblique : kSingleOblique;
            const float w = (float)size.w, leaf = (float)size.w - 12;
            const Span doorUp = span(at(up->getDoorFree()).x, w, true);
            const Span doorDown = span(at(down->getDoorFree()).x, w, false);
            ASSERT_FLOAT_EQ(doorUp.left, doorDown.left) << "venue " << venue << " type " << type;
            ASSERT_FLOAT_EQ(doorUp.right, doorDown.right);
            const float axis2 = doorDown.left + doorDown.right;
            const Span baseUp = span(at(up->getDoorFree()).x + at(up->getDoorBaseFree()).x, leaf, true);
            const Span baseDown = span(at(down->getDoorFree()).x + at(down->getDoorBaseFree()).x, leaf, false);
            EXPECT_FLOAT_EQ(baseUp.left, axis2 - baseDown.right);
            EXPECT_FLOAT_EQ(at(up->getDoorBaseFree()).y, at(down->getDoorBaseFree()).y);
            // The digits of each label: box centre + [-61, -30].
            auto digits = [](const std::shared_ptr<KRoom>& room, const std::shared_ptr<KGameTextSprite>& label) {
                const float x = at(room->getPlateHolder()).x + at(room->getPlate()).x + at(label).x;
                return Span{x - 61, x - 30};
            };
            auto top = [](const std::shared_ptr<KRoom>& room, const std::shared_ptr<KGameTextSprite>& label, float dx) {
                return at(room->getPlateHolder()).y + at(room->getPlate()).y + at(label).y - 29.4f + shear(label) * dx;
            };
            const std::shared_ptr<KGameTextSprite> upLabels[] = {up->getNumberClosed(), up->getNumberClosed2()};
            const std::shared_ptr<KGameTextSprite> downLabels[] = {
                type == ROOM_DOUBLE ? down->getNumberClosed2() : down->getNumberClosed(), down->getNumberClosed()};
            for (int i = 0; i < (type == ROOM_DOUBLE ? 2 : 1); ++i) {
                const Span a = digits(up, upLabels[i]), b = digits(down, downLabels[i]);
                EXPECT_NEAR(a.left, axis2 - b.right, 0.01f) << "venue " << venue << " label " << i;
                EXPECT_NEAR(top(up, upLabels[i], -61), top(down, downLabels[i], -30), 0.01f);
            }
        }
    }
}

TEST_F(RoomTest, StrippedRoomKeepsItsLogicAndTouchArea)
{
    world.Lua("room_v1_single = { x1 = 0, y1 = 0, x2 = 70, y2 = 100 }");
    auto room = std::make_shared<KRoom>(map->calculatePosition(1, kFlatColumn));
    map->addEntity(room);
    room->initStatic(ANGLE_HORIZONTAL);
    EXPECT_TRUE(room->getSprite()->mChildren.empty());
    EXPECT_FALSE(room->getDoorFree()->GetTexture());
    EXPECT_FALSE(room->getPlate() || room->getDoormat() || room->getWater() || room->getForbiddenSign());
    EXPECT_FALSE(room->getNumberClosed());
    EXPECT_EQ(room->getTouchArea().right, 70);
    room->getRoomStateMachine().doTransition(KRoom::kEventOccupy);
    EXPECT_EQ(room->getRoomState(), KRoom::kStateOccupied);
    // Doors and signs without pictures do nothing.
    room->openAndCloseDoor();
    room->showIsFull(true);
    room->setToClean();
    steps(40);
    EXPECT_EQ(room->getRoomState(), KRoom::kStateToClean);
}

TEST_F(RoomTest, MissingDoorPicturesAreReportedNotFatal)
{
    luatest::DbgLines lines;
    makeBoard(6);  // no venue of that number has pictures
    std::shared_ptr<KRoom> room = addRoom(ROOM_DOUBLE, ANGLE_FALLING);
    EXPECT_TRUE(lines.Has("no picture for its door")) << "the doormat could not be placed under it";
    room->setFruitBasket();
    EXPECT_TRUE(lines.Has("no door picture"));
    room->openAndCloseDoor();
    steps(40);
    EXPECT_FALSE(room->isOpen());
}
