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
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string describe(const ZI50::TRect& r)
{
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

bool overlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A sprite's box on the screen, its children's pictures included.
ZI50::TRect onScreen(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    std::vector<ZI50::TSprite*> chain;
    for (ZI50::TSprite* p = sprite->GetParent(); p; p = p->GetParent())
        chain.push_back(p);
    ZI50::TDrawSpec spec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    return sprite->GetRect(spec, -1);
}

// Where a tap reaches the room: its touch area from its corner (the room's
// whole size when the scripts give none).
ZI50::TRect touchBox(const KRoom& room)
{
    const ZI50::TVec2 at = room.getSprite()->getLocation();
    const int x = (int)at.x, y = (int)at.y;
    const ZI50::TRect area = room.getTouchArea();
    if (area.right > area.left && area.bottom > area.top)
        return ZI50::TRect(x + area.left, y + area.top, x + area.right, y + area.bottom);
    return ZI50::TRect(x, y, x + (int)room.getSize().x, y + (int)room.getSize().y);
}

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
            const ZI50::TRect bubble = onScreen(dog->getBubble());
            const ZI50::TVec2 feet = dog->getLocationSprite();
            SCOPED_TRACE("dog at " + std::to_string((int)feet.x) + "," + std::to_string((int)feet.y) + ", bubble " +
                         describe(bubble));
            EXPECT_TRUE(bubble.left >= 0 && bubble.top >= 0 && bubble.right <= SCREEN_WIDTH)
                << "the bubble shows whole";
            for (const auto& room : stage->getMap()->getRooms()) {
                const ZI50::TRect door = touchBox(*room);
                EXPECT_FALSE(overlap(bubble, door)) << "over the door of room " << room->getNumber() << " "
                                                    << describe(door);
            }
        }
        world.Close();
    }
}
