// The game's own post layout (scripts/postlayout.lua) in the hotels that
// place their posts from it (venues 3 to 5): every post finds its table
// and stands at its point, its tap area lies on the screen above the HUD,
// and no two posts (nor a post and the buffet counter) share tap area, so
// that a tap always reaches the post under the finger; the buffet's dishes
// all lie on its counter, each with its glow.
#include "lua_testutil.h"
#include "posts_fixture.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "toskel/logic/gamescript.h"
#include <fstream>
#include <sstream>

namespace {

// The HUD covers the screen's lowest 80 rows of 768.
const int kScreenW = 1024, kPlayBottom = 688;

struct Placed
{
    std::string name;
    std::shared_ptr<KItemPost> post;
    int area[4];  // x1, y1, x2, y2 on the screen
};

class VenueTablesTest : public poststest::PostsTest
{
protected:
    void SetUp() override
    {
        PostsTest::SetUp();
        std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/scripts/postlayout.lua");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        lua(text.str().c_str());
    }

    // Every post of the hotel, made as the stage makes it and placed by its table.
    std::vector<Placed> placeAll(int venue)
    {
        stage->mVenue = venue;
        stage->loadCloset();
        std::vector<std::pair<std::string, std::shared_ptr<KItemPost>>> posts = {
            {"pillow post", stage->mCloset->getPillowPost()},
            {"towel post", stage->mCloset->getTowelPost()},
            {"mop", make<KMopPost>(ZI50::TVec2(2, 60))},
            {"fruit baskets", make<KFruitPost>(ZI50::TVec2(0, 70))},
            {"newspapers", make<KNewspaperPost>(ZI50::TVec2(3, 15))},
            {"phone", make<KWakeUpPhone>(ZI50::TVec2(0, 30))},
            {"dog food", make<KDogFoodBag>(ZI50::TVec2(1, 52), stage)},
            {"bin", make<KTrash>(ZI50::TVec2(0, 43))},
            {"ice machine", make<KBeverageDispenser>(ZI50::TVec2(2, 20))},
            {"radio", make<KRadio>(ZI50::TVec2(0, 0))},
        };
        std::vector<Placed> placed;
        for (auto& p : posts) {
            p.second->resetLocation();
            const ZI50::TVec2 at = p.second->getMainSprite()->getLocation();
            const ZI50::TRect r = p.second->getTouchArea();
            placed.push_back(Placed{p.first, p.second,
                                    {(int)at.x + r.left, (int)at.y + r.top, (int)at.x + r.right, (int)at.y + r.bottom}});
        }
        // The buffet counter's area is a screen rectangle of its own.
        Placed counter{"buffet counter", nullptr, {}};
        EXPECT_TRUE(kReadLuaTouchArea(ZI50::str::getFormattedUnsafe("dish_v%d_area", venue), counter.area));
        placed.push_back(counter);
        return placed;
    }
};

bool overlap(const int a[4], const int b[4]) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

} // namespace

TEST_F(VenueTablesTest, EveryPostOfTheLaterHotelsStandsOnScreenClearOfTheOthers)
{
    // The closet's twin shelves share the closet's frame and may touch.
    const auto twins = [](const Placed& a, const Placed& b) {
        return a.name.find("post") != std::string::npos && b.name.find("post") != std::string::npos;
    };
    for (int venue : {3, 4, 5}) {
        luatest::DbgLines lines;
        std::vector<Placed> placed = placeAll(venue);
        EXPECT_FALSE(lines.Has("no such")) << "venue " << venue << ": a table is missing";
        for (const Placed& p : placed) {
            EXPECT_GE(p.area[0], 0) << "venue " << venue << ": " << p.name;
            EXPECT_GE(p.area[1], 0) << "venue " << venue << ": " << p.name;
            EXPECT_LE(p.area[2], kScreenW) << "venue " << venue << ": " << p.name;
            EXPECT_LE(p.area[3], kPlayBottom) << "venue " << venue << ": " << p.name << " under the HUD";
        }
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                if (!twins(placed[i], placed[j])) {
                    EXPECT_FALSE(overlap(placed[i].area, placed[j].area))
                        << "venue " << venue << ": " << placed[i].name << " and " << placed[j].name;
                }
        for (const Placed& p : placed)
            if (p.post)
                stage->removeEntity(p.post);
        stage->removeEntity(stage->mCloset);
    }
}

TEST_F(VenueTablesTest, ThePostsStandAtTheirTablesPoints)
{
    struct Case {
        int venue;
        const char* table;
        size_t index;  // in placeAll's order
    };
    const Case cases[] = {{3, "fruitbasket3", 3}, {4, "news4", 4}, {5, "phone5", 5},
                          {3, "dogfood3", 6},     {4, "trash4", 7}, {5, "icemachine5", 8}};
    for (const Case& c : cases) {
        std::vector<Placed> placed = placeAll(c.venue);
        ZI50::TVec2 want;
        ASSERT_TRUE(kScriptPoint(c.table, &want)) << c.table;
        EXPECT_EQ(placed[c.index].post->getMainSprite()->getLocation(), want) << c.table;
        for (const Placed& p : placed)
            if (p.post)
                stage->removeEntity(p.post);
        stage->removeEntity(stage->mCloset);
    }
}

TEST_F(VenueTablesTest, EveryDishLiesOnItsCounter)
{
    // Plates are 32 units wide.
    const float plate = kUnits(32, 0).x;
    for (int venue : {3, 4, 5}) {
        stage->mVenue = venue;
        auto table = std::make_shared<KBuffetTable>(ZI50::TVec2(0, 53), stage);
        stage->addEntity(table);
        table->init();
        for (int dish : {FOOD_DISH1, FOOD_DISH2, FOOD_DISH3})
            table->addDish(dish);
        stage->mBuffetTable = table;
        table->resetLocations();  // as the stage does in venues 3 to 5
        int area[4];
        ASSERT_TRUE(kReadLuaTouchArea(ZI50::str::getFormattedUnsafe("dish_v%d_area", venue), area));
        ZI50::TVec2 first;
        ASSERT_TRUE(kScriptPoint(ZI50::str::getFormattedUnsafe("dish%d", venue), &first));
        EXPECT_EQ(table->getDishSprite(0)->getLocation(), first) << "venue " << venue;
        for (int slot = 0; slot < 3; ++slot) {
            const ZI50::TVec2 at = table->getDishSprite(slot)->getLocation();
            EXPECT_GE(at.x, area[0]) << "venue " << venue << " dish " << slot;
            EXPECT_LE(at.x + plate, area[2]) << "venue " << venue << " dish " << slot;
            EXPECT_GE(at.y, area[1]) << "venue " << venue << " dish " << slot;
            EXPECT_LE(at.y, area[3]) << "venue " << venue << " dish " << slot;
            EXPECT_EQ(table->getHighlightSprite(slot)->getLocation(), at) << "the glow follows its dish";
        }
        stage->removeEntity(table);
        stage->mBuffetTable.reset();
    }
}
