// What she carries, and why a tap did what it did: taps on real levels,
// each at the middle of the picture a player aims at, through the stage's
// touch path. Laundry bags (the blue one of a room whose guests put their
// dishes out among them) are taken by the laundry, and where they are
// refused (the bin, a full pair of hands at the ice machine) the line names
// the laundry; a mop she carries goes back at its post with a tap there
// (one sent back on its own on her way leaves the tap carried out);
// water before a door is tapped as water (mopped with the mop, else the
// line says she needs it); guests complaining of a barking dog who are
// brought a dish say to feed the dog; guests held up by a vase's water
// name the puddle. REFUSAL_SHOTS=<folder> writes each case's screen as its
// tap ends.
#include "autoplay_world.h"
#include "golden.h"
#include "render_gl.h"
#include "scene_frame.h"
#include "picture_taps.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/rooms/room.h"
#include "toskel/gametext.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using picturetaps::Finger;
using picturetaps::middle;
using picturetaps::MidOf;
using picturetaps::StateOf;

namespace carriedrefusals {

typedef KCustomerGroup G;

// The lines of refusals shown now, their line break read as a space.
std::vector<std::string> linesUp(KActionsQueue& queue)
{
    std::vector<std::string> lines;
    for (const auto& child : queue.refusalSprite()->mChildren)
        if (const auto* text = dynamic_cast<const KGameTextSprite*>(child.get()))
            if (text->getText().find("<outline") == 0) {
                std::string words = text->getText().std_str();
                std::replace(words.begin(), words.end(), '\n', ' ');
                lines.push_back(words);
            }
    return lines;
}

bool lineSays(KActionsQueue& queue, KRefusal why)
{
    const std::string words = gametext::text(KActionsQueue::refusalKey(why)).std_str();
    for (const std::string& line : linesUp(queue))
        if (line.find(words) != std::string::npos)
            return true;
    return false;
}

int carried(KOlvi& olvi, item_t kind)
{
    int n = 0;
    for (const auto& item : olvi.getCarryingItems())
        n += item->kind == kind;
    return n;
}

// A free room of the floor with its door drawn.
std::shared_ptr<KRoom> freeRoomOn(KStage& stage, int floor, int minColumn = 0)
{
    for (const auto& room : stage.getMap()->getRooms())
        if (room->getFloor() == floor && room->getColumn() >= minColumn && room->getDoor() &&
            room->getDoor()->IsShownOnScreen() && room->getRoomState() == KRoom::kStateFree)
            return room;
    return nullptr;
}

// A group put in a free room of floor 1 asking for one item, at its door,
// while she carries the other kind given (none when negative); the door's
// picture.
aim::Frame askingFor(KStage& stage, Finger& finger, item_t asked, int carried)
{
    const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
    const std::shared_ptr<KCustomerGroup> group = room ? picturetaps::PlaceIn(stage, finger, room, true) : nullptr;
    if (!group)
        return aim::Frame();
    group->setRequestList({});
    group->addRequest(asked, 1, 0);
    group->forceNextRequest();
    if (!finger.until([&] { return StateOf(group) == G::kStateWaitingRequest; }, 5000))
        return aim::Frame();
    if (carried >= 0)
        stage.mOlvi->setCarry((item_t)carried, 0, true);
    return aim::DoorPicture(*room);
}

// A group put in a free room of floor 1 asking for the mop (their room's
// water shows), at its door; null when it could not be set up.
std::shared_ptr<KCustomerGroup> askingForTheMop(KStage& stage, Finger& finger)
{
    const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
    const std::shared_ptr<KCustomerGroup> group = room ? picturetaps::PlaceIn(stage, finger, room, true) : nullptr;
    if (!group)
        return nullptr;
    group->setRequestList({});
    group->addRequest(ITEM_MOP, 1, 0);
    group->forceNextRequest();
    if (!finger.until([&] { return StateOf(group) == G::kStateWaitingRequest && room->needCleanWaterJacuzzi(); },
                      5000))
        return nullptr;
    return group;
}

struct Case {
    const char* what;
    int level;
    // Sets the level up and makes the taps before the last; the picture of
    // the last tap (empty: the case could not be set up).
    std::function<aim::Frame(KStage&, Finger&)> setUp;
    // The last tap's refusal, or none (it is carried out).
    bool refused;
    KRefusal why;
    // What she holds once it is done.
    item_t kind;
    int holds;
    // Checked once it is done, besides (may be empty).
    std::function<bool(KStage&)> after = nullptr;
};

} // namespace carriedrefusals

using namespace carriedrefusals;

TEST(CarriedRefusals, WhatSheCarriesGoesWhereTheLineSaysAndTheLineNamesTheCause)
{
    const Case cases[] = {
        {"the blue bag of a room whose guests put their dishes out, then the bin", 10,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
             const std::shared_ptr<KCustomerGroup> group = room ? picturetaps::PlaceIn(stage, finger, room, true) : nullptr;
             if (!group)
                 return aim::Frame();
             group->showDirtOut();
             finger.until([&] { return StateOf(group) == G::kStateWaitingRequest; }, 5000);
             finger.tap(MidOf(aim::DoorPicture(*room)));
             finger.until([&] { return stage.getActionsQueue()->getActionCount() == 0; }, 30000);
             if (!stage.mOlvi->isCarryingItem(ITEM_LAUNDRY, 1))
                 return aim::Frame();
             return aim::PostPicture(*stage.getTrash());
         },
         true, KRefusal::kBagsToLaundry, ITEM_LAUNDRY, 1},
        {"the blue bag taken to the laundry", 10,
         [](KStage& stage, Finger&) {
             stage.mOlvi->setCarry(ITEM_LAUNDRY, 1, true);
             return aim::PictureOf(stage.getMap()->getFirstLaundry()->getLaundryMachine());
         },
         false, KRefusal::kNothingDone, ITEM_LAUNDRY, 0},
        {"two bags in her hands at the ice machine", 20,
         [](KStage& stage, Finger&) {
             stage.mOlvi->setCarry(ITEM_LAUNDRY, 0, true);
             stage.mOlvi->setCarry(ITEM_LAUNDRY, 1, true);
             return aim::PostPicture(*stage.mBeverageDispensers.front());
         },
         true, KRefusal::kBagsToLaundry, ITEM_LAUNDRY, 2},
        {"the mop fetched for spilled water, then brought back to its post", 20,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
             if (!room)
                 return aim::Frame();
             room->showLoadedJacuzziTimes();
             const aim::Frame post = aim::PostPicture(*stage.getMopPost());
             finger.tap(MidOf(post));
             finger.until([&] { return stage.getActionsQueue()->getActionCount() == 0; }, 30000);
             return stage.mOlvi->isCarryingItem(ITEM_MOP, -1) ? post : aim::Frame();
         },
         false, KRefusal::kNothingDone, ITEM_MOP, 0,
         // The water is still there: the post lights for the mop again.
         [](KStage& stage) { return stage.getMopPost()->isHighlighted(); }},
        {"the mop post tapped to put the mop back behind two puddles, which sends it back on its own", 20,
         [](KStage& stage, Finger& finger) {
             const std::vector<std::shared_ptr<KRoom>> wet = picturetaps::TwoFreeGroundRooms(stage);
             if (wet.size() < 2)
                 return aim::Frame();
             for (const auto& room : wet)
                 room->showLoadedJacuzziTimes();
             stage.mOlvi->setCarry(ITEM_MOP, 0, true);
             for (const auto& room : wet) {
                 finger.until([&] { return room->getWater()->IsShownOnScreen(); }, 2000);
                 finger.tap(MidOf(aim::PictureOf(room->getWater())));
             }
             // Tapped while she still holds the mop, queued behind the water.
             return stage.mOlvi->isCarryingItem(ITEM_MOP, -1) ? aim::PostPicture(*stage.getMopPost()) : aim::Frame();
         },
         false, KRefusal::kNothingDone, ITEM_MOP, 0,
         [](KStage& stage) { return !stage.getMopPost()->isHighlighted(); }},
        {"the mop post tapped to fetch the mop she holds already, then the door of guests asking for it", 20,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KCustomerGroup> group = askingForTheMop(stage, finger);
             if (!group)
                 return aim::Frame();
             stage.mOlvi->setCarry(ITEM_MOP, 0, true);
             finger.tap(MidOf(aim::PostPicture(*stage.getMopPost())));
             return aim::DoorPicture(*group->getRoom());
         },
         false, KRefusal::kNothingDone, ITEM_MOP, 0,
         // She kept it for them and mopped their water.
         picturetaps::NoWaterLeft},
        {"the mop on her full cart, its guests gone before it was used, then the pillows", 20,
         [](KStage& stage, Finger& finger) {
             stage.mOlvi->setCart(3);
             const std::shared_ptr<KCustomerGroup> group = askingForTheMop(stage, finger);
             if (!group)
                 return aim::Frame();
             for (item_t kind : {ITEM_MOP, ITEM_LAUNDRY, ITEM_BEVERAGE})
                 stage.mOlvi->setCarry(kind, 0, true);
             group->onPatienceOut();
             if (!finger.until([&] { return group->getRoom() == nullptr || !group->getRoom()->getCurrentCustomer(); },
                               5000))
                 return aim::Frame();
             return aim::PostPicture(*stage.mCloset->getPillowPost());
         },
         false, KRefusal::kNothingDone, ITEM_PILLOW, 1,
         // The mop went back: its post holds it again.
         [](KStage& stage) { return !stage.mOlvi->isCarryingItem(ITEM_MOP, -1); }},
        {"two dishes nobody wants, the bin tapped once for each, then a room to clean", 20,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
             if (!room)
                 return aim::Frame();
             room->setToClean();
             for (int dish : {0, 1})
                 stage.mOlvi->setCarry(ITEM_FOOD, dish, true);
             const aim::Frame bin = aim::PostPicture(*stage.getTrash());
             finger.tap(MidOf(bin));
             finger.tap(MidOf(bin));
             return aim::DoorPicture(*room);
         },
         false, KRefusal::kNothingDone, ITEM_LAUNDRY, 1,
         [](KStage& stage) { return !stage.mOlvi->isCarryingItem(ITEM_FOOD, -1); }},
        {"the puddle before a door whose guests wait for their luggage, without the mop", 20,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
             const std::shared_ptr<KCustomerGroup> group = room ? picturetaps::SendTo(stage, finger, room) : nullptr;
             if (!group || !finger.until([&] { return StateOf(group) == G::kStateWaitingLuggage; }, 30000))
                 return aim::Frame();
             room->showLoadedJacuzziTimes();
             finger.until([&] { return room->getWater()->IsShownOnScreen(); }, 2000);
             return aim::PictureOf(room->getWater());
         },
         true, KRefusal::kNoMop, ITEM_MOP, 0},
        {"the puddle before a free room's door, with the mop", 20,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, 1);
             if (!room)
                 return aim::Frame();
             room->showLoadedJacuzziTimes();
             stage.mOlvi->setCarry(ITEM_MOP, 0, true);
             finger.until([&] { return room->getWater()->IsShownOnScreen(); }, 2000);
             return aim::PictureOf(room->getWater());
         },
         false, KRefusal::kNothingDone, ITEM_MOP, 0,
         picturetaps::NoWaterLeft},
        {"a dish brought to guests complaining of the barking dog", 10,
         [](KStage& stage, Finger& finger) {
             std::shared_ptr<KDog> dog;
             if (!finger.until(
                     [&] {
                         for (const auto& d : stage.mDogs)
                             if (d->isBarking())
                                 dog = d;
                         return dog != nullptr;
                     },
                     120000))
                 return aim::Frame();
             const int floor = (int)dog->getLocationGrid().x;
             const std::shared_ptr<KRoom> room = freeRoomOn(stage, floor);
             const std::shared_ptr<KCustomerGroup> group = room ? picturetaps::PlaceIn(stage, finger, room, true) : nullptr;
             if (!group || !finger.until([&] { return group->isDisturbedByDog(); }, 5000) || !dog->isBarking())
                 return aim::Frame();
             stage.mOlvi->setCarry(ITEM_FOOD, 0, true);
             return aim::DoorPicture(*room);
         },
         true, KRefusal::kFeedTheDog, ITEM_FOOD, 1},
        {"a door whose guests ask for a towel, her hands and cart empty", 20,
         [](KStage& stage, Finger& finger) { return askingFor(stage, finger, ITEM_TOWEL, -1); },
         true, KRefusal::kNoTowels, ITEM_TOWEL, 0},
        {"a door whose guests ask for a pillow, her cart empty", 44,
         [](KStage& stage, Finger& finger) {
             stage.mOlvi->setCart(3);
             return askingFor(stage, finger, ITEM_PILLOW, -1);
         },
         true, KRefusal::kNoPillows, ITEM_PILLOW, 0},
        {"a door whose guests ask for a towel, a newspaper in her hands", 20,
         [](KStage& stage, Finger& finger) { return askingFor(stage, finger, ITEM_TOWEL, ITEM_NEWSPAPER); },
         true, KRefusal::kNotAsked, ITEM_NEWSPAPER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(c.level);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        const aim::Frame tapped = c.setUp(*stage, finger);
        ASSERT_FALSE(tapped.empty()) << "set up";
        std::vector<KActionsQueue::End> ends;
        queue->mOnEnd = [&](const KActionsQueue::End& end) { ends.push_back(end); };
        finger.tap(MidOf(tapped));
        ASSERT_TRUE(finger.until([&] { return !ends.empty() && queue->getActionCount() == 0; }, 40000))
            << "the tap at " << tapped.show() << " ends";
        // The last tap's end (taps made while setting up may end first).
        const KActionsQueue::End last = ends.back();
        sceneframe::WriteShot("REFUSAL_SHOTS", "carried_level" + std::to_string(c.level) + "_" + KActionsQueue::refusalKey(c.why));
        EXPECT_EQ(last.refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(KActionsQueue::refusalKey(last.why), std::string(KActionsQueue::refusalKey(c.why)));
            EXPECT_TRUE(lineSays(*queue, c.why)) << "a line saying \""
                                                 << gametext::text(KActionsQueue::refusalKey(c.why)).std_str() << "\"";
        } else if (last.refused) {
            ADD_FAILURE() << "refused: " << KActionsQueue::refusalKey(last.why);
        }
        finger.until([&] { return !stage->mOlvi->isMopping(); }, 5000);
        EXPECT_EQ(carried(*stage->mOlvi, c.kind), c.holds) << "what she holds of kind " << (int)c.kind;
        if (c.after)
            EXPECT_TRUE(c.after(*stage));
        queue->mOnEnd = nullptr;
        world.Close();
    }
}

// Guests she waits for at their door who are held up by a fallen vase's
// water: the line names the puddle.
TEST(CarriedRefusals, GuestsHeldUpByAVasesWaterAreSaidToBeBlockedByAPuddle)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(10);
    ASSERT_TRUE(stage);
    Finger finger(world);
    std::shared_ptr<KObstacleJar> jar;
    for (const auto& j : stage->getObstacleJarList())
        if ((int)j->getLocation().x == 1)
            jar = j;
    ASSERT_TRUE(jar);
    ASSERT_TRUE(jar->drop());
    const std::shared_ptr<KRoom> room = freeRoomOn(*stage, 1, (int)jar->getLocation().y + 12);
    ASSERT_TRUE(room);
    const std::shared_ptr<KCustomerGroup> group = picturetaps::SendTo(*stage, finger, room);
    ASSERT_TRUE(group);
    std::vector<KActionsQueue::End> ends;
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    queue->mOnEnd = [&](const KActionsQueue::End& end) { ends.push_back(end); };
    finger.tap(MidOf(aim::LuggagePicture(*group)));
    finger.tap(MidOf(aim::DoorPicture(*room)));
    ASSERT_TRUE(finger.until([&] { return ends.size() >= 2; }, 60000));
    EXPECT_TRUE(ends.back().refused);
    EXPECT_EQ(KActionsQueue::refusalKey(ends.back().why), std::string("REFUSED_PUDDLE_BLOCKS"));
    EXPECT_TRUE(lineSays(*queue, KRefusal::kPuddleBlocks));
    queue->mOnEnd = nullptr;
    world.Close();
}
