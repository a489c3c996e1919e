// Placing a group: a drag from the lobby onto a room that takes it scores
// the colour and floor matches and sends the guests there, riding the
// elevator, to wait for their luggage; rooms that refuse leave the group in
// the lobby. Then the heroine fetches the luggage and the group goes in.
#include "guests_fixture.h"
#include "playeraim.h"
#include "tarrowin/guests/grouplayout.h"
#include "toskel/media/textsprite.h"
#include <cmath>

using namespace guesttest;

namespace {
class PlacingTest : public GuestTest
{
protected:
    bool rode(const std::shared_ptr<KCustomerGroup>& g)
    {
        for (const auto& guest : g->getCustomers())
            if (guest->getDirection() == KCharacter::kDirElevator)
                return true;
        return false;
    }
    std::vector<actionScores_t> scoredActions() const
    {
        std::vector<actionScores_t> out;
        for (const auto& s : scoring->scored)
            out.push_back(s.action);
        return out;
    }
};
} // namespace

TEST_F(PlacingTest, ADropOnAMatchingRoomScoresAndTheGuestsRideUpToIt)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 2, 30);
    auto g = makeGroup(CUSTOMER_YOUNGLADIES, 2, 0);
    g->mPrefFloor = 2;
    steps(2);
    ASSERT_EQ(state(g), KCustomerGroup::kStateLobby);

    drag(g, fingerOn(r));
    ASSERT_EQ(state(g), KCustomerGroup::kStateWalkingToRoom);
    EXPECT_EQ(r->getRoomState(), KRoom::kStateOccupied);
    EXPECT_EQ(g->getRoom(), r);
    EXPECT_TRUE(lobby->getGroups().empty()) << "the group left the lobby";
    EXPECT_FALSE(g->isDragging());
    EXPECT_FALSE(g->getKeyIcon()->IsVisible());
    ASSERT_EQ(scoredActions(), (std::vector<actionScores_t>{MATCH_COLOR_ACTION, MATCHING_FLOOR}));
    EXPECT_EQ(scoring->scored[0].value, 1) << "the room's first colour match";
    EXPECT_EQ(r->getMatchingColorCount(), 1);
    // The luggage waits at the counter on the first place.
    EXPECT_EQ(g->getLuggagePosition(), 0);
    EXPECT_TRUE(g->getLuggageSprites().front()->IsVisible());

    bool rodeElevator = false;
    ASSERT_TRUE(runUntil(
        [&] {
            rodeElevator = rodeElevator || rode(g);
            return state(g) == KCustomerGroup::kStateWaitingLuggage;
        },
        4000));
    EXPECT_TRUE(rodeElevator) << "floor 2 is reached by the elevator";
    for (const auto& guest : g->getCustomers())
        EXPECT_EQ((int)guest->getLocationGrid().x, 2);
    EXPECT_EQ(r->getCurrentCustomer(), g);
    EXPECT_FALSE(r->isVacated()) << "the room is no longer open for placement";
    EXPECT_TRUE(g->getBubble()->IsVisible()) << "the luggage is asked for";
    EXPECT_TRUE(g->getHeartsSprite()->IsVisible());
}

// Rooms with door pictures, and guests whose pictures stand on their feet,
// so that a drag goes as a player's does: from the middle of the front
// guest's picture to the middle of the door's.
class DoorDropTest : public PlacingTest
{
protected:
    void SetUp() override
    {
        PlacingTest::SetUp();
        pictures.push_back(AddTexture("door_sheet.png", 40, 60));
        const std::string doors = "hotel/map/venue1/doors/";
        for (const char* name : {"anim_door_hor", "anim_door_obl", "anim_double_door_hor", "anim_double_door_obl"})
            for (const std::string& file : {doors + name + ".xml", doors + name + "_base.xml",
                                            std::string("hotel/map/venue1/doors_sign/") + name + "_base.xml"})
                mFiles.Add(file, doorAnim());
        // The sign with its panel, and the no-entry sign alone.
        pictures.push_back(AddTexture("hotel/misc/forbiddensign2", 40, 30));
        pictures.push_back(AddTexture("hotel/misc/forbiddensign", 10, 10));
        pictures.push_back(AddTexture("standing_sheet.png", 20, 24));
        for (const char* w : {"tourist", "younglady"})
            mFiles.Add(std::string("hotel/characters/customer/") + w + "/" + w + ".xml", standingGuest());
    }
    // One 40 x 60 frame drawn from its top left corner, in every timeline a door plays.
    static std::string doorAnim()
    {
        std::string xml = "<sequence name=\"seq\"><img name=\"door_sheet.png\" w=\"40\" h=\"60\"/><framelist>"
                          "<frame x=\"0\" y=\"0\" w=\"40\" h=\"60\" name=\"f0.png\" regx=\"0\" regy=\"0\"/>"
                          "</framelist>";
        for (const char* t : {"Close", "Closed", "Open"})
            xml += std::string("<timeline name=\"") + t + "\"><keyframe frame=\"1\" time=\"100\"/></timeline>";
        return xml + "</sequence>";
    }
    // A guest 10 x 24 standing on the point where it is placed.
    static std::string standingGuest()
    {
        std::string xml = "<sequence name=\"seq\"><img name=\"standing_sheet.png\" w=\"20\" h=\"24\"/><framelist>";
        for (int i = 0; i < 2; ++i)
            xml += "<frame x=\"" + std::to_string(10 * i) + "\" y=\"0\" w=\"10\" h=\"24\" name=\"f" +
                   std::to_string(i) + ".png\" regx=\"5\" regy=\"24\"/>";
        xml += "</framelist>";
        for (const std::string& t : guestStrips())
            xml += "<timeline name=\"" + t + "\"><keyframe frame=\"1\" time=\"100\"/><keyframe frame=\"2\" "
                   "time=\"100\"/></timeline>";
        return xml + "</sequence>";
    }
    // A room whose touch area is its door's picture, as the game's areas are.
    std::shared_ptr<KRoom> doorRoom(room_type_t type, int floor, int column)
    {
        std::shared_ptr<KRoom> r = map->addRoom(type, 0, floor, column, false, {});
        steps(1);
        const aim::Frame door = aim::DoorPicture(*r);
        const ZI50::TVec2 at = r->getSprite()->getLocation();
        r->setTouchArea(door.x0 - (int)at.x, door.y0 - (int)at.y, door.x1 - (int)at.x, door.y1 - (int)at.y);
        return r;
    }
    // Press on the middle of the group's front guest, move to the point in
    // a few steps and let go there.
    void dropAt(const std::shared_ptr<KCustomerGroup>& g, int x, int y)
    {
        const aim::Frame from = aim::LobbyGroupPicture(*g);
        ASSERT_FALSE(from.empty()) << "the group is drawn";
        dragFrom(from.midX(), from.midY(), x, y);
    }
    // Press at a point, move to another in a few steps and let go there.
    void dragFrom(int x0, int y0, int x, int y)
    {
        ASSERT_TRUE(stage->mouseDown(x0, y0)) << "the press reaches a group";
        steps(1);
        for (int i = 1; i <= 4; ++i) {
            stage->mouseMove(x0 + (x - x0) * i / 4, y0 + (y - y0) * i / 4);
            steps(1);
        }
        stage->mouseUp(x, y);
    }
    // Out of the hotel, so that the next group is the one pressed.
    void sendAway(const std::shared_ptr<KCustomerGroup>& g)
    {
        lobby->removeCustomerGroup(g);
        stage->mCustomerContainer->removeEntity(g);
    }
    // Three groups waiting in the line, the first at the front.
    std::vector<std::shared_ptr<KCustomerGroup>> line()
    {
        std::vector<std::shared_ptr<KCustomerGroup>> out;
        for (customersGroup_t kind : {CUSTOMER_TOURIST, CUSTOMER_YOUNGLADIES, CUSTOMER_TOURIST})
            out.push_back(arrived(kind, 2, 1));
        EXPECT_TRUE(runUntil([&] { return lobby->isSettled(); }, 200)) << "the line closes up";
        return out;
    }
    // The same onto the middle of the room's door picture.
    void dropOnDoor(const std::shared_ptr<KCustomerGroup>& g, const std::shared_ptr<KRoom>& r)
    {
        const aim::Frame door = aim::DoorPicture(*r);
        ASSERT_FALSE(door.empty()) << "room " << r->getNumber() << " has a door picture";
        dropAt(g, door.midX(), door.midY());
    }
    // The text on a room's sign, "" for the sign alone.
    static std::string signText(const KRoom& r)
    {
        for (const auto& child : r.getForbiddenSign()->mChildren)
            if (const auto text = std::dynamic_pointer_cast<KGameTextSprite>(child))
                return text->getText().std_str();
        return "";
    }

    // The asset map keeps a picture only while it is held.
    std::vector<std::shared_ptr<mediatest::FakeTexture>> pictures;
};

// However a room turns a dropped group away, the group stays in the lobby
// and the room's sign says why for a second: too small, occupied, a wet
// floor, kept for another group (never the sign alone, which said nothing).
TEST_F(DoorDropTest, ARoomThatRefusesTheGroupShowsItsSignForASecond)
{
    enum Setup { kNone, kOccupiedClosed, kGuestsAtDoor, kToClean, kForcedElsewhere, kWetFloor, kNotLeftYet };
    struct Case
    {
        const char* what;
        room_type_t type;
        int members;
        Setup setup;
        const char* text;
    } cases[] = {
        {"three on a single room", ROOM_SINGLE, 3, kNone, "ROOMSMALL"},
        {"an occupied room, its door closed", ROOM_DOUBLE, 2, kOccupiedClosed, "ROOMFULL"},
        {"an occupied room, its guests at the open door", ROOM_DOUBLE, 2, kGuestsAtDoor, "ROOMFULL"},
        {"a room waiting to be cleaned, its door open", ROOM_DOUBLE, 2, kToClean, "ROOMFULL"},
        {"a room its last guests have not left yet", ROOM_DOUBLE, 2, kNotLeftYet, "ROOMFULL"},
        {"another room than the forced one", ROOM_DOUBLE, 2, kForcedElsewhere, "ROOMKEPT"},
        {"a room with spilled jacuzzi water", ROOM_DOUBLE, 2, kWetFloor, "ROOMWET"},
    };
    int spot = 0;
    for (const Case& c : cases) {
        // Three rooms a floor, on its rising, flat and falling walls.
        std::shared_ptr<KRoom> r = doorRoom(c.type, 1 + spot / 3, 22 + 22 * (spot % 3));
        ++spot;
        const int roomState = c.setup == kOccupiedClosed || c.setup == kGuestsAtDoor ? KRoom::kStateOccupied
                              : c.setup == kToClean                                ? KRoom::kStateToClean
                                                                                   : KRoom::kStateFree;
        r->getRoomStateMachine().setState(roomState);
        if (c.setup == kGuestsAtDoor)
            r->openDoor(true);
        if (c.setup == kToClean)
            r->openDirtyDoor();
        if (c.setup == kGuestsAtDoor || c.setup == kNotLeftYet)
            r->setVacated(false);
        if (c.setup == kWetFloor)
            r->showLoadedJacuzziTimes();
        auto g = arrived(CUSTOMER_TOURIST, c.members, 1);
        g->mForcedRoomNum = c.setup == kForcedElsewhere ? r->getNumber() + 1 : -1;
        dropOnDoor(g, r);
        EXPECT_EQ(state(g), KCustomerGroup::kStateLobby) << c.what;
        EXPECT_FALSE(g->getRoom()) << c.what;
        EXPECT_EQ(r->getRoomState(), roomState) << c.what;
        EXPECT_FALSE(g->isDragging()) << c.what;
        EXPECT_FALSE(g->getKeyIcon()->IsVisible()) << c.what;
        EXPECT_EQ(g->getCustomers().front()->getCurrentStrip(), "StandHappy") << c.what << ": idle again";
        EXPECT_TRUE(r->getForbiddenSign()->IsVisible()) << c.what << ": the refusal shows at the drop";
        EXPECT_FALSE(aim::PictureOf(r->getForbiddenSign()->mChildren.empty() ? nullptr
                                                                              : r->getForbiddenSign()->mChildren.front())
                         .empty())
            << c.what << ": the sign's picture is drawn";
        EXPECT_EQ(signText(*r), c.text) << c.what;
        steps(40);
        EXPECT_TRUE(r->getForbiddenSign()->IsVisible()) << c.what << ": still up after 0.6 s";
        steps(30);
        EXPECT_FALSE(r->getForbiddenSign()->IsVisible()) << c.what << ": gone after a second";
        sendAway(g);
    }
    EXPECT_TRUE(scoring->scored.empty());
}

// After a group is placed, a second drag comes a moment later, aimed where
// the player saw the next group: the line holds still meanwhile, so the
// press takes that group, not the gap or the group behind it.
TEST_F(DoorDropTest, ASecondDragAMomentAfterADropTakesTheGroupAimedAt)
{
    std::vector<std::shared_ptr<KRoom>> rooms;
    for (int floor = 1; floor <= 3; ++floor)
        for (int column : {22, 50})
            rooms.push_back(doorRoom(ROOM_DOUBLE, floor, column));
    size_t used = 0;
    for (const int laterMs : {300, 600, 900}) {
        SCOPED_TRACE("the second press " + std::to_string(laterMs) + " ms after the drop");
        const auto groups = line();
        const aim::Frame second = aim::LobbyGroupPicture(*groups[1]);
        dropOnDoor(groups[0], rooms[used++]);
        ASSERT_EQ(state(groups[0]), KCustomerGroup::kStateWalkingToRoom);
        steps(laterMs / 16);
        const aim::Frame door = aim::DoorPicture(*rooms[used]);
        dragFrom(second.midX(), second.midY(), door.midX(), door.midY());
        EXPECT_EQ(state(groups[1]), KCustomerGroup::kStateWalkingToRoom) << "the group aimed at went";
        EXPECT_EQ(groups[1]->getRoom(), rooms[used++]);
        EXPECT_EQ(state(groups[2]), KCustomerGroup::kStateLobby) << "the group behind it stays";
        sendAway(groups[2]);
    }
}

// Once the moment is over the groups behind the gap walk up. A press on one
// on its way takes it where it is drawn and stops the line while the drag
// lasts; a group that comes meanwhile waits behind the last one as drawn.
TEST_F(DoorDropTest, APressOnAGroupWalkingUpTheLineTakesItWhereItIsDrawn)
{
    std::shared_ptr<KRoom> r = doorRoom(ROOM_DOUBLE, 1, 22);
    const auto groups = line();
    const float placeStep = grouplayout::lobbyPlaceStep();
    const ZI50::TVec2 secondAt = groups[1]->getSprite()->getLocation(), thirdAt = groups[2]->getSprite()->getLocation();
    dropOnDoor(groups[0], r);
    ASSERT_EQ(state(groups[0]), KCustomerGroup::kStateWalkingToRoom);

    // A group that comes now stands behind the third as drawn.
    auto fourth = arrived(CUSTOMER_HUNGRYMAN, 2, 1);
    ASSERT_EQ(state(fourth), KCustomerGroup::kStateLobby);
    EXPECT_FLOAT_EQ(fourth->getSprite()->getLocation().x, thirdAt.x + (thirdAt.x - secondAt.x));

    steps(KCustomersQueue::kHoldMs / 16 - 10);
    EXPECT_EQ(groups[1]->getSprite()->getLocation().x, secondAt.x) << "still held";
    ASSERT_TRUE(runUntil(
        [&] { return std::fabs(groups[1]->getSprite()->getLocation().x - secondAt.x) > placeStep / 3; }, 100));
    const float walkedTo = groups[1]->getSprite()->getLocation().x;
    ASSERT_GT(std::fabs(walkedTo - (secondAt.x - placeStep)), 1.0f) << "on its way, not there yet";
    EXPECT_EQ(groups[1]->getCustomers().front()->getCurrentStrip(), "WalkSide");

    const aim::Frame drawn = aim::LobbyGroupPicture(*groups[1]);
    ASSERT_TRUE(stage->mouseDown(drawn.midX(), drawn.midY()));
    EXPECT_TRUE(groups[1]->isDragging()) << "the press takes the group drawn under it";
    EXPECT_FALSE(groups[2]->isDragging());
    const float thirdWalked = groups[2]->getSprite()->getLocation().x;
    steps(90);
    EXPECT_EQ(groups[1]->getSprite()->getLocation().x, walkedTo) << "the line stands while the drag lasts";
    EXPECT_EQ(groups[2]->getSprite()->getLocation().x, thirdWalked);
    stage->mouseUp(500, 700);
    EXPECT_EQ(state(groups[1]), KCustomerGroup::kStateLobby);

    ASSERT_TRUE(runUntil([&] { return lobby->isSettled(); }, 300)) << "the line closes up";
    int place = 0;
    for (const auto& g : {groups[1], groups[2], fourth}) {
        EXPECT_FLOAT_EQ(g->getSprite()->getLocation().x,
                        lobby->getLocationAt(place++).x + grouplayout::lobbyGroupShift().x);
        EXPECT_EQ(g->getCustomers().front()->getCurrentStrip(), "StandHappy") << "standing again";
    }
}

// A room that takes the group shows no sign, nor does any room when the
// group is let go between them.
TEST_F(DoorDropTest, ATakenDropAndADropBetweenRoomsShowNoSign)
{
    std::shared_ptr<KRoom> r = doorRoom(ROOM_DOUBLE, 1, 22), other = doorRoom(ROOM_SINGLE, 1, 45);
    auto g = arrived(CUSTOMER_TOURIST, 2, 1);
    dropOnDoor(g, r);
    ASSERT_EQ(state(g), KCustomerGroup::kStateWalkingToRoom);
    for (int i = 0; i < 70; ++i) {
        ASSERT_FALSE(r->getForbiddenSign()->IsVisible()) << "at step " << i;
        steps(1);
    }

    auto h = arrived(CUSTOMER_YOUNGLADIES, 2, 1);
    dropAt(h, 500, 700);
    EXPECT_EQ(state(h), KCustomerGroup::kStateLobby);
    EXPECT_FALSE(r->getForbiddenSign()->IsVisible());
    EXPECT_FALSE(other->getForbiddenSign()->IsVisible());
}

TEST_F(PlacingTest, ADropBetweenRoomsPutsTheKeyBackUnderTheGroup)
{
    auto g = arrived(CUSTOMER_HUNGRYMAN, 1);
    drag(g, ZI50::TVec2(500, 700));
    EXPECT_EQ(state(g), KCustomerGroup::kStateLobby);
    EXPECT_EQ(g->getKeyIcon()->GetParent(), g->getSprite().get());
    EXPECT_FALSE(g->getKeyIcon()->IsVisible());
}

TEST_F(PlacingTest, AnotherColourRepaintsTheRoomWithoutAColourScore)
{
    std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, 1, 30);
    auto g = arrived(CUSTOMER_BUSINESSWOMAN, 1, 1);
    g->mPrefFloor = -1;
    drag(g, fingerOn(r));
    ASSERT_EQ(state(g), KCustomerGroup::kStateWalkingToRoom);
    EXPECT_EQ(r->getColor(), 1) << "the room takes the red group's colour";
    EXPECT_TRUE(scoring->scored.empty()) << "no colour match, no floor wish";
}

TEST_F(PlacingTest, DraggingOverRoomsOpensTheDoorOfAFreeRoomThatFits)
{
    std::shared_ptr<KRoom> free = room(ROOM_DOUBLE, 0, 1, 22);
    std::shared_ptr<KRoom> full = room(ROOM_DOUBLE, 0, 1, 45);
    full->getRoomStateMachine().setState(KRoom::kStateOccupied);
    auto g = arrived(CUSTOMER_FITFAN, 2);
    const ZI50::TVec2 from = g->getCustomers().front()->getLocationSprite() + ZI50::TVec2(0, -5);
    ASSERT_TRUE(stage->mouseDown((int)from.x, (int)from.y));
    EXPECT_TRUE(g->isDragging());
    const ZI50::TVec2 a = fingerOn(free), b = fingerOn(full);
    stage->mouseMove((int)a.x, (int)a.y);
    EXPECT_EQ(g->getRoomUnderDrag(), free);
    stage->mouseMove((int)b.x, (int)b.y);
    EXPECT_EQ(g->getRoomUnderDrag(), free) << "an occupied room does not take the door's place";
    stage->mouseMove(500, 700);
    EXPECT_FALSE(g->getRoomUnderDrag()) << "leaving every room closes the door";
    stage->mouseUp(500, 700);
}

TEST_F(PlacingTest, TheHeroineBringsTheLuggageAndTheGroupGoesIn)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 3, 1, 30);
    auto g = arrived(CUSTOMER_CELLPHONEMAN, 2, 3);
    drag(g, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    scoring->scored.clear();
    g->setPatience(5);

    // A tap on the luggage at the counter sends her there.
    const ZI50::TVec2 bag = g->getLuggageSprites().front()->getLocation() + ZI50::TVec2(5, 5);
    ASSERT_TRUE(stage->mouseDown((int)bag.x, (int)bag.y));
    ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(ITEM_LUGGAGE, g->getRoomNum()); }, 4000));
    EXPECT_FALSE(g->getLuggageSprites().front()->IsVisible());
    EXPECT_EQ(g->getLuggagePosition(), -1) << "the place is free again";
    EXPECT_EQ((int)olvi->getLocationGrid().y, grouplayout::luggagePickupColumn(1));

    // A tap on the group at its door: she hands it over.
    olvi->goToCustomer(g);
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateInRoom; }, 6000));
    EXPECT_EQ(g->getPatience(), 8) << "5 + 3";
    EXPECT_FALSE(g->getCustomers().front()->getAnim()->IsVisible()) << "inside the room";
    ASSERT_FALSE(scoring->scored.empty());
    EXPECT_EQ(scoring->scored.front().action, LUGGAGE_ACTION);
    EXPECT_EQ(scoring->scored.front().group, g);
}
