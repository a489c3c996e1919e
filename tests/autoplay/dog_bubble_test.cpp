// The dogs' bubbles in the real levels that send them, with the level's
// guests about: the hotel dog at its bark spot and a dog lover's dog at its
// room's door each show a bubble (with the food it asks for) that lies
// whole on the screen and clear of every room's door, where a tap reaches
// the room (its number plate hangs on the door), of every guest group's
// request bubble and hearts and of the other dogs' bubbles, so the player
// reads what each one wants and still taps the doors around it. The guests
// come, go to their rooms and step out to their doors as the autoplayer
// plays the level; every hotel dog comes in once the rooms have filled.
// A bubble over something for one step, while a guest's bubble just
// appeared, is not yet wrong: it is the next step that must show it moved.
// A group walking by only passes a bubble.
// And on the first hotel's busiest board (every room's group out at its door
// asking for three things, its bubble at its tallest), a hotel dog that runs
// in to bark at any spot of a floor shows its bubble clear of what every
// guest shows (before a door it may have to cover part of that door).
#include "autoplay_world.h"
#include "autoplayer.h"
#include "busystage.h"
#include "tarrowin/guests/request.h"
#include "cv/sprite.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customerdog.h"
#include "toskel/screenscale.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "screenrects.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using screenrects::describe;
using screenrects::overlap;

// The story levels whose files send the hotel dog or a dog lover.
std::vector<int> levelsWithDogs()
{
    std::vector<int> levels;
    for (int level : autoplay::BundleLevels()) {
        std::ifstream in(autoplay::BundleAssets() + "/levels/level" + std::to_string(level) + ".csv");
        std::string line;
        while (std::getline(in, line))
            if (line == "Dog" || line == "Dog\r" || line.find(",DOGLOVER,") != std::string::npos) {
                levels.push_back(level);
                break;
            }
    }
    return levels;
}

bool shown(const ZI50::TSprite* sprite)
{
    return sprite && sprite->IsShownOnScreen();
}

struct Shown {
    std::string what;
    ZI50::TRect rect;
};

// Every dog's bubble on the screen now, by dog.
std::vector<Shown> dogBubbles(const KStage& stage)
{
    std::vector<Shown> bubbles;
    int n = 0;
    for (const auto& dog : stage.mDogs) {
        ++n;
        if (dog->isBarking() && shown(dog->getBubble().get()))
            bubbles.push_back({"hotel dog " + std::to_string(n), dog->getBubble()->GetScreenRect(-1)});
    }
    for (const auto& group : stage.getCustomerGroups())
        if (const auto dog = group->getDog())
            if (dog->isBarking() && shown(dog->getFoodBubble().get()))
                bubbles.push_back({"the dog of the guests of room " +
                                       std::to_string(group->getRoom() ? group->getRoom()->getNumber() : 0),
                                   dog->getFoodBubble()->GetScreenRect(-1)});
    return bubbles;
}

// What a dog's bubble keeps clear of: the doors, what the guests show.
// A dog lover's dog stands before its owners' door: its bubble keeps clear
// of the door's upper two fifths, where the room's number hangs.
std::vector<Shown> keepClear(const KStage& stage, bool doors)
{
    std::vector<Shown> boxes;
    for (const auto& room : stage.getMap()->getRooms()) {
        if (!doors)
            break;
        ZI50::TRect door = room->getRoomAreaBox();
        const auto owners = room->getCurrentCustomer();
        const auto dog = owners ? owners->getDog() : nullptr;
        if (dog && dog->isBarking())
            door.bottom = door.top + (door.bottom - door.top) * 2 / 5;
        boxes.push_back({"the door of room " + std::to_string(room->getNumber()), door});
    }
    for (const auto& group : stage.getCustomerGroups()) {
        // A group walking past a dog only passes its bubble.
        const int state = group->getGroupState().getState();
        if (state == KCustomerGroup::kStateWalkingToRoom || state == KCustomerGroup::kStateToArea ||
            state == KCustomerGroup::kStateFromArea || state == KCustomerGroup::kStateToLounge ||
            state == KCustomerGroup::kStateFromLounge || state == KCustomerGroup::kStateLeaving)
            continue;
        const std::string whose = group->getRoom() ? "room " + std::to_string(group->getRoom()->getNumber()) + "'s"
                                                   : "a group's";
        if (shown(group->getBubble().get()))
            boxes.push_back({whose + " guest bubble", group->getBubble()->GetScreenRect(-1)});
        if (shown(group->getHeartsSprite().get()))
            boxes.push_back({whose + " hearts", group->getHeartsSprite()->GetScreenRect(-1)});
    }
    return boxes;
}

// What each dog's bubble covers now, one line each (the doors left out
// unless asked).
std::set<std::string> faults(const KStage& stage, bool doors = true)
{
    std::set<std::string> found;
    const std::vector<Shown> bubbles = dogBubbles(stage);
    std::vector<Shown> others = keepClear(stage, doors);
    others.insert(others.end(), bubbles.begin(), bubbles.end());
    for (const Shown& bubble : bubbles) {
        const ZI50::TRect& r = bubble.rect;
        if (r.left < 0 || r.top < 0 || r.right > SCREEN_WIDTH || r.bottom > SCREEN_HEIGHT)
            found.insert(bubble.what + "'s bubble " + describe(r) + " leaves the screen");
        for (const Shown& other : others)
            if (other.what != bubble.what && overlap(r, other.rect))
                found.insert(bubble.what + "'s bubble " + describe(r) + " covers " + other.what + " " +
                             describe(other.rect));
    }
    return found;
}

} // namespace

TEST(AutoplayDogBubble, EveryBarkingDogsBubbleLiesClearOfDoorsAndGuests)
{
    const std::vector<int> levels = levelsWithDogs();
    ASSERT_FALSE(levels.empty()) << "the bundle's levels send dogs";
    autoplay::LevelWorld world;
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::fprintf(stderr, "dog bubbles: level %d\n", level); // a crash's report then names it
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->getMap());
        autoplay::Autoplayer player(world);
        std::set<std::string> before, reported;
        std::set<const void*> barked;
        for (int ms = 0; ms < 150000 && world.outcome() == autoplay::Outcome::kRunning; ms += 16) {
            // Once the rooms have filled and their guests come out with
            // their requests, each hotel dog not come yet comes now, as
            // its delay running out starts it.
            if (ms == 60000)
                for (const auto& dog : stage->mDogs)
                    if (!dog->isStarted())
                        dog->init();
            player.Step();
            const std::set<std::string> now = faults(*stage);
            for (const std::string& fault : now)
                if (before.count(fault) && reported.insert(fault).second)
                    ADD_FAILURE() << fault << " at " << world.elapsed() << " ms";
            before = now;
            for (const auto& dog : stage->mDogs)
                if (dog->isBarking())
                    barked.insert(dog.get());
            for (const auto& group : stage->getCustomerGroups())
                if (group->getDog() && group->getDog()->isBarking())
                    barked.insert(group->getDog().get());
        }
        EXPECT_GE(barked.size(), stage->mDogs.size()) << "every hotel dog barked, and a dog lover's dog if any";
        EXPECT_FALSE(barked.empty());
        world.Close();
    }
}

TEST(AutoplayDogBubble, AHotelDogBarkingAnywhereBesideTheBusiestDoorsCoversNoBubble)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(10, 1);
    ASSERT_TRUE(stage && stage->getMap());
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    // The level's own dogs fed: the new one barks alone.
    for (const auto& dog : stage->mDogs)
        dog->eat();
    for (const auto& group : busy.atDoors) {
        auto asked = std::make_shared<request>();
        for (int dish = 0; dish < 3; ++dish)
            asked->items.push_back(std::make_shared<requestItem>(ITEM_FOOD, dish));
        busystage::Ask(group, asked);
    }
    for (int i = 0; i < 30; ++i)
        step();
    const KMap& map = *stage->getMap();
    std::set<int> floors;
    for (const auto& room : map.getRooms())
        floors.insert(room->getFloor());
    std::set<std::string> reported;
    int barked = 0;
    for (int floor : floors)
        for (int column = map.getFirstColumn(floor) + 1; column < map.getLastColumn(floor); column += 2) {
            const ZI50::TVec2 spot((float)floor, (float)column);
            stage->loadDog(spot, spot, 0, ZI50::TVec2(-1, -1));
            const std::shared_ptr<KDog> dog = stage->mDogs.back();
            // (It runs its last steps aside, to where it sits.)
            for (int i = 0; i < 40; ++i)
                step();
            if (!dog->isBarking())
                continue;
            ++barked;
            // (Barking before a door, it may have to cover part of a door.)
            for (const std::string& fault : faults(*stage, false))
                if (reported.insert(fault).second)
                    ADD_FAILURE() << "a dog barking at floor " << floor << ", column " << column << ": " << fault;
            dog->eat();
            step();
        }
    EXPECT_GT(barked, 20) << "dogs barked all along the floors";
}
