// A guest's bubble shows one dish of the buffet, and a player must find that
// dish at a glance: in each hotel (its last level, its buffet as the level
// lays it), a group at its door asks for each dish of the buffet in turn,
// and the food's colour in the bubble's picture, as drawn, lies nearest to
// the food of its own dish on the counter, and far from every other dish's.
#include "autoplay_world.h"
#include "busystage.h"
#include "drawn_colour.h"
#include "picture_taps.h"
#include "golden.h"
#include "scene_frame.h"
#include "render_gl.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/media/gamesprite.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dishpictures {

using drawncolour::Colour;

// The mean colour of the food in a sprite's picture, drawn alone where the
// game draws it: its strongly coloured pixels (not the white plate, the
// grey rim, the dark outlines nor the bubble).
Colour foodColour(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    return drawncolour::MeanOf(sprite, [](double r, double g, double b) {
        const double high = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
        return high >= 90 && (high - low) / high >= 0.4;
    });
}

// The group, served its luggage, asks for the dish: its bubble's picture.
std::shared_ptr<KGameSprite> askFor(const std::shared_ptr<KCustomerGroup>& group, int food,
                                    const std::function<void()>& step)
{
    auto meal = std::make_shared<request>();
    meal->items.push_back(std::make_shared<requestItem>(ITEM_FOOD, food));
    busystage::Ask(group, meal);
    for (int i = 0; i < 30; ++i)
        step();
    const auto shown = group->getActualRequest();
    return shown && !shown->items.empty() ? shown->items.front()->icon : nullptr;
}

// Each bubble's food at least this far (RGB) from any other dish's, and
// twice as far as from its own.
const double kApart = 80.0;

} // namespace dishpictures

using namespace dishpictures;

class AutoplayDishPictures : public ::testing::TestWithParam<int>
{
};

TEST_P(AutoplayDishPictures, EachBubbleMatchesOneDishOfTheBuffet)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the pictures";
    const int venue = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(venue * 10, 1);
    ASSERT_TRUE(stage);
    const std::shared_ptr<KBuffetTable> buffet = stage->getBuffetTable();
    ASSERT_TRUE(buffet) << "hotel " << venue << "'s last level has no buffet";
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    const std::vector<int> dishes = buffet->getDishes();
    ASSERT_GE(dishes.size(), 2u);
    std::vector<Colour> onCounter;
    for (size_t slot = 0; slot < dishes.size(); ++slot)
        onCounter.push_back(foodColour(buffet->getDishSprite((int)slot)));
    std::string table;
    // Groups a barking dog or a ghost disturbs put their requests off: the
    // next group at its door asks then.
    size_t next = 0;
    for (size_t i = 0; i < dishes.size(); ++i) {
        std::shared_ptr<KGameSprite> icon;
        while (!icon && next < busy.atDoors.size())
            icon = askFor(busy.atDoors[next++], dishes[i], step);
        ASSERT_TRUE(icon) << "no group showed a bubble for dish " << dishes[i] + 1;
        const Colour asked = foodColour(icon);
        table += "\n  bubble of dish " + std::to_string(dishes[i] + 1) + " " + drawncolour::Show(asked) + ":";
        for (size_t j = 0; j < dishes.size(); ++j)
            table += " dish " + std::to_string(dishes[j] + 1) + " " + drawncolour::Show(onCounter[j]) + " at " +
                     std::to_string((int)drawncolour::Distance(asked, onCounter[j]));
        const double own = drawncolour::Distance(asked, onCounter[i]);
        for (size_t j = 0; j < dishes.size(); ++j)
            if (j != i) {
                EXPECT_TRUE(drawncolour::Distance(asked, onCounter[j]) >= std::max(kApart, 2 * own))
                    << "hotel " << venue << ": the bubble of dish " << dishes[i] + 1 << " is as near dish "
                    << dishes[j] + 1 << " as its own";
            }
    }
    std::printf("[ dishes ] hotel %d:%s\n", venue, table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayDishPictures, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "hotel" + std::to_string(info.param); });

// The dishes she takes from the buffet, on her cart, show their own food: a
// player tells each carried dish by the dish it is, as on the counter and
// in the bubbles, and none of them looks like the sack of dirty dishes.
// DISH_SHOTS=<folder> writes the screen with them on the cart.
TEST(AutoplayDishPictures, EachDishOnTheCartShowsItsOwnFoodAndNotTheSack)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the pictures";
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(10, 1);
    ASSERT_TRUE(stage);
    const std::shared_ptr<KBuffetTable> buffet = stage->getBuffetTable();
    ASSERT_TRUE(buffet);
    const std::vector<int> dishes = buffet->getDishes();
    ASSERT_GE(dishes.size(), 2u);
    stage->mOlvi->setCart(3);
    picturetaps::Finger finger(world);
    for (int slot : {0, 1})
        finger.tap(picturetaps::middle(buffet->getDishSprite(slot)));
    int taken = 0;
    ASSERT_TRUE(finger.until(
        [&] {
            taken = 0;
            for (const auto& item : stage->mOlvi->getCarryingItems())
                taken += item->kind == ITEM_FOOD;
            return taken == 2 && stage->getActionsQueue()->getActionCount() == 0;
        },
        30000))
        << "she takes the two dishes tapped (" << taken << ")";
    stage->mOlvi->setCarry(ITEM_LAUNDRY, 1, true);
    world.Step();
    sceneframe::WriteShot("DISH_SHOTS", "dishes_on_the_cart");
    std::vector<std::pair<int, Colour>> carried;
    Colour sack;
    for (const auto& item : stage->mOlvi->getCarryingItems()) {
        ASSERT_TRUE(item->sprite && item->sprite->GetParent() && item->sprite->IsVisible()) << "drawn on the cart";
        if (item->kind == ITEM_FOOD)
            carried.push_back({item->subKind, foodColour(item->sprite)});
        else
            sack = foodColour(item->sprite);
    }
    ASSERT_EQ(carried.size(), 2u);
    for (const auto& dish : carried) {
        Colour own;
        for (size_t slot = 0; slot < dishes.size(); ++slot)
            if (dishes[slot] == dish.first)
                own = foodColour(buffet->getDishSprite((int)slot));
        ASSERT_GT(own.pixels, 0) << "dish " << dish.first + 1 << " on the counter";
        EXPECT_GT(dish.second.pixels, 0) << "the carried dish " << dish.first + 1 << " shows its food";
        EXPECT_LT(drawncolour::Distance(dish.second, own), kApart / 2)
            << "the carried dish " << dish.first + 1 << " " << drawncolour::Show(dish.second)
            << " shows the food of its dish on the counter " << drawncolour::Show(own);
        EXPECT_GT(drawncolour::Distance(dish.second, sack), kApart / 2)
            << "the carried dish " << dish.first + 1 << " " << drawncolour::Show(dish.second) << " looks unlike the sack "
            << drawncolour::Show(sack);
    }
    EXPECT_GT(drawncolour::Distance(carried[0].second, carried[1].second), kApart)
        << "the two dishes differ: " << drawncolour::Show(carried[0].second) << " and "
        << drawncolour::Show(carried[1].second);
}
