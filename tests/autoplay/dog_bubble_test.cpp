// The hotel dog's bubble in the real levels that send one: at every bark
// spot of every such level the bubble (with the food it asks for) lies clear
// of every room's door, where a tap reaches the room (its number plate hangs
// on the door), so the player reads what the dog wants and still taps the
// doors beside it.
#include "autoplay_world.h"
#include "cv/sprite.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "screenrects.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using screenrects::describe;
using screenrects::overlap;

// The story levels whose files send the hotel dog.
std::vector<int> levelsWithDogs()
{
    std::vector<int> levels;
    for (int level : autoplay::BundleLevels()) {
        std::ifstream in(autoplay::BundleAssets() + "/levels/level" + std::to_string(level) + ".csv");
        std::string line;
        while (std::getline(in, line))
            if (line == "Dog" || line == "Dog\r") {
                levels.push_back(level);
                break;
            }
    }
    return levels;
}

} // namespace

TEST(AutoplayDogBubble, EveryBarkingDogsBubbleLiesClearOfEveryDoor)
{
    const std::vector<int> levels = levelsWithDogs();
    ASSERT_FALSE(levels.empty()) << "the bundle's levels send dogs";
    autoplay::LevelWorld world;
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->getMap());
        // Each dog comes in at once, as its delay running out starts it,
        // and runs to its bark spot.
        for (const auto& dog : stage->mDogs)
            if (!dog->isStarted())
                dog->init();
        int steps = 0;
        auto barking = [&] {
            for (const auto& dog : stage->mDogs)
                if (!dog->isBarking())
                    return false;
            return true;
        };
        while (!barking() && steps++ < 2000)
            world.Step();
        ASSERT_TRUE(barking()) << "every dog reached its bark spot";
        for (const auto& dog : stage->mDogs) {
            ASSERT_TRUE(dog->getBubble() && dog->getBubble()->IsVisible());
            const ZI50::TRect bubble = dog->getBubble()->GetScreenRect(-1);
            const ZI50::TVec2 feet = dog->getLocationSprite();
            SCOPED_TRACE("dog at " + std::to_string((int)feet.x) + "," + std::to_string((int)feet.y) + ", bubble " +
                         describe(bubble));
            EXPECT_TRUE(bubble.left >= 0 && bubble.top >= 0 && bubble.right <= SCREEN_WIDTH)
                << "the bubble shows whole";
            for (const auto& room : stage->getMap()->getRooms()) {
                const ZI50::TRect door = room->getRoomAreaBox();
                EXPECT_FALSE(overlap(bubble, door)) << "over the door of room " << room->getNumber() << " "
                                                    << describe(door);
            }
        }
        world.Close();
    }
}
