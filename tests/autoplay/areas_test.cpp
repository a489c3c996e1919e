// What a level's guests go out to is on screen: every bundled story level
// that sends guests to the spa, the pool or the gym (its requests, as the
// real loader reads them) places that area on a floor of the board within
// the screen, and the area's signed doorway is drawn on the wall there (also
// after the wall is built anew).
#include "autoplayer.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

const char* const kAreaNames[] = {"none", "spa", "pool", "gym", "lounge"};

// The areas the level's guests ask to go to.
std::set<int> askedAreas(const KStage& stage)
{
    std::set<int> asked;
    for (const auto& group : stage.getCustomerGroups())
        for (const auto& req : group->getRequests())
            if (req && !req->items.empty() && req->items.front()->kind == ITEM_RECREATION)
                asked.insert(req->items.front()->value);
    return asked;
}

} // namespace

TEST(AutoplayLevelAreas, EveryAreaGuestsGoToStandsOnScreenWithItsDoorway)
{
    int levelsWithAreas = 0;
    autoplay::LevelWorld world;
    for (int level : autoplay::BundleLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        const std::shared_ptr<KMap> map = stage->getMap();
        ASSERT_TRUE(map);
        const std::set<int> asked = askedAreas(*stage);
        levelsWithAreas += !asked.empty();
        for (int kind : asked) {
            SCOPED_TRACE(kAreaNames[kind >= 0 && kind <= 4 ? kind : 0]);
            ASSERT_GE(kind, RECREATION_SPA) << "a request for an unknown area";
            const auto area = map->getRecreationArea((recreationAreas_t)kind);
            ASSERT_TRUE(area) << "guests are sent to an area the level does not have";
            EXPECT_GE(area->location.floor, 1);
            EXPECT_LE(area->location.floor, 3);
            if (kind == RECREATION_LOUNGE)
                continue;
            ASSERT_TRUE(area->doorway) << "no doorway drawn";
            EXPECT_EQ(map->mWallSprite.get(), area->doorway->GetParent()) << "the doorway is not on the wall";
            // The whole doorway lies on the screen.
            const ZI50::TVec2 at = area->doorway->getLocation();
            const int w = area->doorway->GetTexture() ? (int)area->doorway->GetTexture()->GetWidth() : 0;
            EXPECT_GE(at.x - w / 2, 0) << "cut at the left edge";
            EXPECT_LE(at.x + w / 2, kScaled(800)) << "cut at the right edge";
        }
        // A wall upgrade builds the wall anew: the doorways go onto it.
        map->generateFloorAndWall();
        for (const auto& area : map->getRecreationAreas())
            if (area->doorway) {
                EXPECT_EQ(map->mWallSprite.get(), area->doorway->GetParent()) << "lost with the old wall";
            }
        world.Close();
    }
    EXPECT_GT(levelsWithAreas, 0) << "no level sends guests out";
}
