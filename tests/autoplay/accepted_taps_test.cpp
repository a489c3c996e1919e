// Taps on real levels of the bundle, each at the middle of the picture a
// player aims at and through the stage's touch path, that the level takes
// and then carries out or shows refused, never drops unseen: a room tapped
// while its guests still walk there gets their luggage as they reach the
// door (with nothing for them the tap shows refused); a refusal that drops
// the queued taps shows a forbidden sign on its mark and each of theirs and
// a line beside it saying why (no laundry bag to bring) for long enough to
// be read; the staff face beside a switch that is on, wholly on the screen
// and clear of the switches, the posts and the doors with their numbers
// (the player taps them and reads the alarm's light), sends the staff member in every hotel, and a face
// tapped while he is busy calls him there next; a pillow brought to a room
// whose guests a ghost haunts is handed over as the ghost is sent home,
// in the one visit the tap asked for; a tap on a group's bubble or guest
// drawn over its barking dog is the group's; a group lost while a ghost
// haunts it leaves no bubble over its door.
#include "autoplay_world.h"
#include "busystage.h"
#include "picture_taps.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/request.h"
#include "playeraim.h"
#include "readable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using picturetaps::Finger;
using picturetaps::middle;
using picturetaps::RoomNumbered;
using picturetaps::StateOf;

namespace {

typedef KCustomerGroup G;

// What the queue shows besides its marks and numbers: the forbidden signs
// and the text lines.
int signsShown(KActionsQueue& queue)
{
    int signs = 0;
    for (const auto& child : queue.refusalSprite()->mChildren)
        signs += child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign");
    return signs;
}
std::vector<std::string> linesShown(KActionsQueue& queue)
{
    std::vector<std::string> lines;
    for (const auto& child : queue.refusalSprite()->mChildren)
        if (const auto* text = dynamic_cast<const KGameTextSprite*>(child.get()))
            if (text->getText().find("<outline") == 0)
                lines.push_back(text->getText().std_str());
    return lines;
}

aim::Frame staffFaceFrame(const ZI50::TRect& r)
{
    aim::Frame f;
    f.x0 = r.left, f.y0 = r.top, f.x1 = r.right, f.y1 = r.bottom;
    return f;
}

} // namespace

TEST(AcceptedTaps, ARoomTappedWhileItsGuestsWalkThereIsServedAsTheyArrive)
{
    struct Case {
        const char* what;
        bool luggage;  // the luggage tapped first
    } cases[] = {{"with their luggage", true}, {"with nothing for them", false}};
    autoplay::LevelWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<KStage> stage = world.Story(2);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KCustomerGroup> group = stage->getCustomerGroups().front();
        ASSERT_TRUE(finger.until([&] { return StateOf(group) == G::kStateLobby; }, 15000));
        // Room 301, at the top: the guests ride up while she fetches.
        const std::shared_ptr<KRoom> room = RoomNumbered(*stage, 301);
        ASSERT_TRUE(room);
        finger.drag(middle(group->getCustomers().front()->getAnim()), middle(room->getDoor()));
        ASSERT_EQ(StateOf(group), G::kStateWalkingToRoom) << "dropped on the room";
        if (c.luggage)
            finger.tap(middle(group->getLuggageSprites().front()));
        finger.tap(middle(room->getDoor()));
        const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
        ASSERT_EQ(stage->getActionsQueue()->getActionCount(), c.luggage ? 2 : 1) << "the taps are taken";
        const ZI50::TVec2 stand = room->getOlviStandLoc();
        const auto standing = [&] { return olvi->getLocationGrid() == stand && olvi->getDirection() == 0; };
        if (c.luggage) {
            ASSERT_TRUE(finger.until([&] { return StateOf(group) != G::kStateWalkingToRoom || standing(); }, 20000));
            EXPECT_TRUE(standing() && StateOf(group) == G::kStateWalkingToRoom)
                << "she is at the door before them (state " << StateOf(group) << ")";
            EXPECT_TRUE(finger.until([&] { return StateOf(group) == G::kStateInRoom; }, 20000))
                << "they get their luggage at the door and go in (state " << StateOf(group) << ")";
            EXPECT_FALSE(olvi->isCarryingItem(ITEM_LUGGAGE, -1));
            EXPECT_EQ(stage->getActionsQueue()->getActionCount(), 0);
        } else {
            ASSERT_TRUE(finger.until([&] { return stage->getActionsQueue()->getActionCount() == 0; }, 20000));
            EXPECT_EQ(signsShown(*stage->getActionsQueue()), 1) << "the tap shows refused where it was made";
        }
        world.Close();
    }
}

TEST(AcceptedTaps, ARefusalShowsWhyTheQueuedTapsWent)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(2);
    ASSERT_TRUE(stage);
    Finger finger(world);
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    // The laundry with no bag to take: she refuses there. Three rooms
    // tapped while she walks.
    const std::shared_ptr<KRoom> laundry = stage->getMap()->getFirstLaundry();
    ASSERT_TRUE(laundry);
    const picturetaps::Point tapped = middle(laundry->getLaundryMachine());
    finger.tap(tapped);
    for (int number : {101, 102, 201})
        finger.tap(middle(RoomNumbered(*stage, number)->getDoor()));
    ASSERT_EQ(queue->getActionCount(), 4);
    ASSERT_TRUE(finger.until([&] { return stage->mOlvi->isShakingHead(); }, 20000));
    EXPECT_EQ(queue->getActionCount(), 1);
    EXPECT_EQ(signsShown(*queue), 4) << "a forbidden sign on the refused tap's mark and each dropped tap's";
    const std::vector<std::string> lines = linesShown(*queue);
    ASSERT_EQ(lines.size(), 1u) << "one line says why";
    std::string said = lines[0];
    std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    EXPECT_NE(said.find("laundry"), std::string::npos) << "no bag to bring: " << lines[0];
    EXPECT_NE(said.find("dropped"), std::string::npos) << "and the taps went: " << lines[0];
    const ZI50::TRect line = queue->refusalSprite()->mChildren.back()->GetScreenRect(0);
    EXPECT_LT(std::abs((line.top + line.bottom) / 2 - tapped.y), 160) << "beside the laundry tapped";
    EXPECT_TRUE(line.left >= 0 && line.right <= 1024 && line.top >= 0 && line.bottom <= 768)
        << "wholly on the screen";
    // Long enough to read (two and a half seconds: a player looking once a
    // second finds it on a second look), gone in three and a half.
    finger.until([] { return false; }, 2500);
    EXPECT_EQ(linesShown(*queue).size(), 1u);
    finger.until([] { return false; }, 1000);
    EXPECT_TRUE(linesShown(*queue).empty());
    EXPECT_EQ(signsShown(*queue), 0);
}

TEST(AcceptedTaps, TheStaffFacesSendTheStaffMemberOneSwitchAfterTheOther)
{
    autoplay::LevelWorld world;
    // Each hotel's last level has a power and a fire-alarm switch.
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level);
        ASSERT_TRUE(stage);
        ASSERT_FALSE(stage->mFireAlarmSwitches.empty());
        ASSERT_FALSE(stage->mBlackOutSwitches.empty());
        Finger finger(world);
        const std::shared_ptr<KSwitchPost> fire = stage->mFireAlarmSwitches.front();
        const std::shared_ptr<KSwitchPost> power = stage->mBlackOutSwitches.front();
        fire->turnOn(1);
        power->turnOn(2);
        busystage::NamedPosts posts = busystage::PostsByName(*stage);
        for (const auto* list : {&stage->mFireAlarmSwitches, &stage->mBlackOutSwitches})
            for (const auto& sw : *list)
                posts.push_back({"a switch", sw});
        for (const auto& post : {fire, power}) {
            const ZI50::TRect face = post->getStaffFace()->GetScreenRect(0);
            EXPECT_TRUE(face.left >= 0 && face.top >= 0 && face.right <= 1024 && face.bottom <= 768)
                << "the staff face (" << face.left << "," << face.top << ")-(" << face.right << "," << face.bottom
                << ") is wholly on the screen";
            const aim::Frame drawn = aim::PictureOf(post->getStaffFace());
            for (const auto& named : posts)
                if (named.second)
                    EXPECT_FALSE(drawn.overlaps(aim::PostPicture(*named.second)))
                        << "the staff face " << drawn.show() << " lies over " << named.first << " "
                        << aim::PostPicture(*named.second).show();
            // Nor over a door (the player taps it) or its number.
            for (const auto& room : stage->getMap()->getRooms()) {
                const ZI50::TRect door = room->getRoomAreaBox();
                EXPECT_FALSE(drawn.overlaps(staffFaceFrame(door)))
                    << "the staff face " << drawn.show() << " lies over the door of room " << room->getNumber() << " "
                    << staffFaceFrame(door).show();
                for (const ZI50::TRect& number : readable::NumberBoxes(*room))
                    EXPECT_FALSE(drawn.overlaps(staffFaceFrame(number)))
                        << "the staff face " << drawn.show() << " lies over the number of room " << room->getNumber();
            }
        }
        const std::shared_ptr<KTorvek> staff = stage->mTorvek;
        ASSERT_TRUE(staff->isAvailable());
        finger.tap(middle(fire->getStaffFace()));
        EXPECT_FALSE(staff->isAvailable()) << "the fire alarm's face sends him";
        // Tapped while he is on his way: he comes next.
        finger.tap(middle(power->getStaffFace()));
        EXPECT_TRUE(finger.until([&] { return !fire->isOn(); }, KSwitchPost::kDisasterMs - 1000))
            << "he turns the fire alarm off in time";
        EXPECT_TRUE(finger.until([&] { return !power->isOn(); }, 40000)) << "then the power";
        EXPECT_TRUE(finger.until([&] { return staff->isAvailable(); }, 40000)) << "and comes back";
        world.Close();
    }
}

namespace {

// The next group of that kind waiting in the lobby, dragged to the room's
// door, its luggage tapped and brought: in its room (null when it failed).
// With asksNothing its own requests are taken off as it is placed.
std::shared_ptr<KCustomerGroup> placeKind(KStage& stage, Finger& finger, customersGroup_t kind, int number,
                                          bool asksNothing = false)
{
    std::shared_ptr<KCustomerGroup> group;
    finger.until(
        [&] {
            for (const auto& g : stage.getCustomerGroups())
                if (g->getType() == kind && StateOf(g) == G::kStateLobby)
                    group = g;
            return group && stage.getCustomerQueue()->isSettled();
        },
        40000);
    const std::shared_ptr<KRoom> room = RoomNumbered(stage, number);
    if (!group || !room)
        return nullptr;
    finger.drag(middle(group->getCustomers().front()->getAnim()), middle(room->getDoor()));
    if (group->getRoom() != room)
        return nullptr;
    if (asksNothing)
        group->setRequestList({});
    finger.tap(middle(group->getLuggageSprites().front()));
    finger.tap(middle(room->getDoor()));
    finger.until([&] { return StateOf(group) == G::kStateInRoom; }, 30000);
    return StateOf(group) == G::kStateInRoom ? group : nullptr;
}

} // namespace

TEST(AcceptedTaps, APillowBroughtToAHauntedRoomIsHandedOverAsTheGhostGoesHome)
{
    // The manor's first night: the party of three that comes first takes
    // room 102 and asks for pillows; the ghost that comes next takes room
    // 101 and haunts its nearest neighbours, room 102's.
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(41);
    ASSERT_TRUE(stage);
    Finger finger(world);
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    const auto idle = [&] { return queue->getActionCount() == 0; };
    const std::shared_ptr<KCustomerGroup> party = placeKind(*stage, finger, CUSTOMER_FITFAN, 102);
    const std::shared_ptr<KCustomerGroup> ghost = placeKind(*stage, finger, CUSTOMER_GHOST, 101);
    ASSERT_TRUE(party && ghost) << "the party in room 102, the ghost in room 101, their luggage brought";
    const aim::Frame pillows = aim::PostPicture(*stage->mCloset->getPillowPost());
    finger.tap({pillows.midX(), pillows.midY()});
    ASSERT_TRUE(finger.until([&] { return idle() && stage->mOlvi->isCarryingItem(ITEM_PILLOW, -1); }, 20000));
    ASSERT_TRUE(finger.until([&] { return party->isAffectedByGhost(); }, 40000)) << "the ghost haunts room 102";
    ASSERT_TRUE(party->getActualRequest());
    ASSERT_EQ(party->getActualRequest()->items.front()->kind, ITEM_PILLOW);

    finger.tap(middle(RoomNumbered(*stage, 102)->getDoor()));
    ASSERT_EQ(queue->getActionCount(), 1) << "the tap is taken";
    ASSERT_TRUE(finger.until(idle, 20000));
    EXPECT_FALSE(party->isAffectedByGhost()) << "the ghost is sent home";
    EXPECT_EQ(StateOf(ghost), G::kStateWalkingToRoom);
    EXPECT_FALSE(stage->mOlvi->isCarryingItem(ITEM_PILLOW, -1)) << "the pillow is handed over";
    EXPECT_NE(StateOf(party), G::kStateWaitingRequest) << "its request is done";
    EXPECT_EQ(signsShown(*queue), 0) << "nothing refused";
    world.Close();
}

// A group of two waiting for its luggage at a manor door stands partly in
// front of the next door. A tap on that door where the guest stands before
// it goes to what the door calls for (its guests' check-out, its cleaning),
// not to the group in front, who ask for nothing she holds: the player
// aimed at the door and its bubble, and had seen the guest take it.
TEST(AcceptedTaps, ADoorCallingForHerTakesATapWhereTheNextRoomsGuestStandsBeforeIt)
{
    struct Case {
        const char* what;
        bool cleanFirst;  // its guests checked out before: the room waits to be cleaned
    } cases[] = {{"its guests waiting to check out", false}, {"the room left to clean", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(50);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KRoom> called = RoomNumbered(*stage, 103);
        const std::shared_ptr<KRoom> next = RoomNumbered(*stage, 101);
        ASSERT_TRUE(called && next);
        std::weak_ptr<KCustomerGroup> inCalled = picturetaps::PlaceIn(*stage, finger, called, true);
        ASSERT_FALSE(inCalled.expired());
        inCalled.lock()->requestCheckOut();
        const auto idle = [&] { return stage->getActionsQueue()->getActionCount() == 0; };
        if (c.cleanFirst) {
            finger.tap(middle(called->getDoor()));
            ASSERT_TRUE(finger.until([&] { return idle() && called->getRoomState() == KRoom::kStateToClean; }, 30000));
        }
        // A group of two sent to the next room, its luggage left in the lobby.
        std::shared_ptr<KCustomerGroup> waiting;
        finger.until(
            [&] {
                for (const auto& g : stage->getCustomerGroups())
                    if (StateOf(g) == G::kStateLobby && g->getCustomers().size() == 2)
                        waiting = g;
                return waiting && stage->getCustomerQueue()->isSettled();
            },
            60000);
        ASSERT_TRUE(waiting);
        finger.drag(middle(waiting->getCustomers().front()->getAnim()), middle(next->getDoor()));
        ASSERT_TRUE(finger.until([&] { return StateOf(waiting) == G::kStateWaitingLuggage; }, 30000));
        // Where a guest of it stands in front of the called door.
        ZI50::TRect both;
        for (const auto& guest : waiting->getCustomers()) {
            const ZI50::TRect g = guest->getAnim()->GetScreenRect(0), d = called->getDoor()->GetScreenRect(0);
            const ZI50::TRect overlap(std::max(g.left, d.left), std::max(g.top, d.top), std::min(g.right, d.right),
                                      std::min(g.bottom, d.bottom));
            if (overlap.right > overlap.left && overlap.bottom > overlap.top)
                both = overlap;
        }
        ASSERT_GT(both.right, both.left) << "a guest of room 101 stands in front of 103's door";
        finger.tap({(both.left + both.right) / 2, (both.top + both.bottom) / 2});
        if (c.cleanFirst)
            EXPECT_TRUE(finger.until([&] { return called->getRoomState() != KRoom::kStateToClean; }, 30000))
                << "room 103 cleaned";
        else
            EXPECT_TRUE(finger.until([&] { return inCalled.expired() || StateOf(inCalled.lock()) == G::kStateLeaving; },
                                     30000))
                << "103's guests checked out";
        EXPECT_EQ(StateOf(waiting), G::kStateWaitingLuggage) << "101's group still waits for its luggage";
        world.Close();
    }
}

// On the wharf, room 204's dog lovers stand at their door asking for two
// dishes while their dog barks before it for its food: the dog is drawn
// under their bubble. A tap on the middle of that bubble, or of a guest of
// the pair, is the group's (she goes to their door), never the dog's, whose
// picture and own bubble (on its floor, beside it) still take a tap.
TEST(AcceptedTaps, ATapOnAGroupsBubbleOrGuestOverItsBarkingDogReachesTheGroup)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(40);
    ASSERT_TRUE(stage);
    Finger finger(world);
    const std::shared_ptr<KRoom> room = RoomNumbered(*stage, 204);
    ASSERT_TRUE(room);
    const std::shared_ptr<KCustomerGroup> group = placeKind(*stage, finger, CUSTOMER_DOGLOVER, 204, true);
    ASSERT_TRUE(group && group->getDog()) << "the dog lovers in room 204";
    auto dishes = std::make_shared<request>();
    for (int dish : {0, 1})
        dishes->items.push_back(std::make_shared<requestItem>(ITEM_FOOD, dish));
    group->setRequestList({dishes});
    group->forceNextRequest();
    ASSERT_TRUE(finger.until([&] { return StateOf(group) == G::kStateWaitingRequest; }, 5000));
    // Their dog comes out to bark for its food, as its turn comes.
    group->goOutCustomerdog();
    const std::shared_ptr<KCustomerDog> dog = group->getDog();
    ASSERT_TRUE(finger.until([&] { return dog->isBarking(); }, 5000)) << "the dog barks";
    finger.until([] { return false; }, 1000);
    const aim::Frame bubble = aim::BubblePicture(*group);
    ASSERT_FALSE(bubble.empty()) << "204's bubble is up";
    std::vector<std::pair<std::string, picturetaps::Point>> taps = {{"204's bubble", {bubble.midX(), bubble.midY()}}};
    // (A guest standing before the ice machine leaves it to the machine.)
    for (const auto& guest : group->getCustomers())
        if (guest != dog && !stage->isOnPost(middle(guest->getAnim()).x, middle(guest->getAnim()).y))
            taps.push_back({"a guest of 204", middle(guest->getAnim())});
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.first);
        const int queued = queue->getActionCount();
        finger.tap(tap.second);
        const std::shared_ptr<KGameEntity> taker = KGameEntity::lastPressTaker().lock();
        EXPECT_TRUE(taker && taker != std::static_pointer_cast<KGameEntity>(dog) &&
                    (taker == std::static_pointer_cast<KGameEntity>(group) ||
                     taker == std::static_pointer_cast<KGameEntity>(room) ||
                     std::dynamic_pointer_cast<KCustomer>(taker)))
            << "the tap at " << tap.second.x << "," << tap.second.y << " reached "
            << (taker ? typeid(*taker).name() : "nothing");
        EXPECT_EQ(queue->getActionCount(), queued + 1) << "and sends her";
    }
    // Its own bubble reads as its own: on its floor, not on the floor line
    // above it.
    const aim::Frame own = aim::PictureOf(dog->getFoodBubble());
    float top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE(stage->floorRowsAt(dog->getLocationSprite(), &top, &bottom));
    EXPECT_GE(own.y0, (int)top) << "the dog's bubble " << own.show() << " lies on its floor, below row " << top;
    // The dog itself still takes its taps: with its food she feeds it.
    ASSERT_TRUE(finger.until([&] { return queue->getActionCount() == 0; }, 30000));
    stage->mOlvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    finger.tap(middle(dog->getAnim()));
    EXPECT_TRUE(finger.until([&] { return dog->isEating(); }, 30000))
        << "a tap on the dog's middle " << middle(dog->getAnim()).x << "," << middle(dog->getAnim()).y
        << " feeds it";
    world.Close();
}

// A group whose patience runs out while a ghost haunts it, its next request
// tried again meanwhile (a dirty dish to take out), takes its bubble with it:
// nothing it asked for is drawn over its door after it has gone, and its
// room is left free.
TEST(AcceptedTaps, AGroupLostWhileHauntedLeavesNoBubbleOverItsDoor)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(41);
    ASSERT_TRUE(stage);
    Finger finger(world);
    // The manor's first night: the party that comes first takes room 102,
    // the ghost that comes next room 101, and haunts its neighbours.
    const std::shared_ptr<KCustomerGroup> party = placeKind(*stage, finger, CUSTOMER_FITFAN, 102, true);
    const std::shared_ptr<KCustomerGroup> ghost = placeKind(*stage, finger, CUSTOMER_GHOST, 101);
    ASSERT_TRUE(party && ghost);
    ASSERT_TRUE(finger.until([&] { return party->isAffectedByGhost(); }, 40000)) << "the ghost haunts room 102";
    ASSERT_FALSE(aim::BubblePicture(*party).empty()) << "the haunting shows in 102's bubble";
    auto dishOut = std::make_shared<request>();
    dishOut->items.push_back(std::make_shared<requestItem>(ITEM_DISHOUT, 0));
    party->setRequestList({dishOut});
    party->sendRequest();
    party->setPatience(1);
    ASSERT_TRUE(finger.until([&] { return StateOf(party) == G::kStateLeaving; }, 60000)) << "102's guests are lost";
    // (The ghost still holds the group it flew to while it flies home.)
    finger.until([] { return false; }, 6000);
    EXPECT_TRUE(aim::BubblePicture(*party).empty())
        << "no bubble over 102's door: " << aim::BubblePicture(*party).show();
    EXPECT_EQ(RoomNumbered(*stage, 102)->getRoomState(), KRoom::kStateFree) << "room 102 is free";
    world.Close();
}
