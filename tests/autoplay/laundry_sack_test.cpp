// The laundry a group back from an outing asks to have taken away reads as
// one thing wherever it is drawn: the sack in the group's bubble, the bag at
// its door, the bag in the heroine's hands and on her cart all share their
// colour, and none of them is taken for the fallen vase's icon (a blue
// vase). In a hotel's first level a group at its door leaves its room to be
// cleaned and asks for it as the game does on its return; a tap on the
// middle of the bubble's sack sends the heroine, who takes the bag, with
// empty hands or with her cart.
#include "autoplay_world.h"
#include "busystage.h"
#include "picture_taps.h"
#include "drawn_colour.h"
#include "render_gl.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/rooms/room.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace laundrysack {

using drawncolour::Colour;

// The mean colour of a sprite's picture drawn alone on black where the game
// draws it: its light pixels (the body, not its dark outline).
Colour colourOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    return drawncolour::MeanOf(sprite, [](double r, double g, double b) { return std::max(r, std::max(g, b)) >= 120; });
}

// The picture she holds of the laundry bag taken from an occupied room.
std::shared_ptr<ZI50::TSprite> carried(const KOlvi& olvi)
{
    for (const auto& item : olvi.getCarryingItems())
        if (item->kind == ITEM_LAUNDRY && item->sprite)
            return item->sprite;
    return nullptr;
}

// Nearer the bubble's sack than this (RGB), and at least twice as far from
// the vase.
const double kSame = 40.0;

} // namespace laundrysack

using namespace laundrysack;

struct SackCase {
    int venue;
    int cartSlots;  // 0: no cart
};

class AutoplayLaundrySack : public ::testing::TestWithParam<SackCase>
{
};

TEST_P(AutoplayLaundrySack, TheBagSheTakesLooksLikeTheSackTheBubbleShowsNotTheVase)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the pictures";
    const SackCase c = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(c.venue * 10 - 9, 1);
    ASSERT_TRUE(stage && stage->getOlvi());
    KOlvi& olvi = *stage->getOlvi();
    if (c.cartSlots)
        olvi.setCart(c.cartSlots);
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    ASSERT_FALSE(busy.atDoors.empty()) << "no group at its door";
    const std::shared_ptr<KCustomerGroup> group = busy.atDoors.front();
    const std::shared_ptr<KRoom> room = group->getRoom();
    ASSERT_TRUE(room);
    // Out for an outing the group leaves its bag at the door; back, it asks.
    room->setToCleanCustomerBack();
    ASSERT_TRUE(room->getItemSprite());
    std::vector<std::pair<std::string, Colour>> seen = {{"the bag at the door", colourOf(room->getItemSprite())}};
    group->getGroupState().setState(KCustomerGroup::kStateWaitingRequest);
    group->requestCleanRoom(ITEM_LAUNDRY);
    const auto asked = group->getActualRequest();
    ASSERT_TRUE(asked && !asked->items.empty() && asked->items.front()->icon);
    const std::shared_ptr<KGameSprite> icon = asked->items.front()->icon;
    const Colour sack = colourOf(icon);
    picturetaps::Finger finger(world);
    finger.tap(picturetaps::middle(icon));
    std::shared_ptr<ZI50::TSprite> bag;
    for (int i = 0; i < 3000 && !bag; ++i) {
        step();
        bag = carried(olvi);
    }
    ASSERT_TRUE(bag) << "the heroine did not take the bag";
    step();
    seen.push_back({c.cartSlots ? "the bag on her cart" : "the bag in her hands", colourOf(bag)});
    const auto vaseSprite = KFactory::createSprite("hotel/request/jar");
    ASSERT_TRUE(vaseSprite);
    const Colour vase = colourOf(vaseSprite);
    std::string table = "\n  the bubble's sack " + drawncolour::Show(sack) + ", the vase " + drawncolour::Show(vase);
    for (const auto& one : seen) {
        const double own = drawncolour::Distance(one.second, sack), other = drawncolour::Distance(one.second, vase);
        table += "\n  " + one.first + " " + drawncolour::Show(one.second) + ": " + std::to_string((int)own) + " from the sack, " +
                 std::to_string((int)other) + " from the vase";
        EXPECT_TRUE(one.second.pixels > 0 && own <= kSame && other >= 2 * own)
            << "hotel " << c.venue << ": " << one.first << " does not read as the bubble's sack";
    }
    std::printf("[ laundry ] hotel %d:%s\n", c.venue, table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayLaundrySack, ::testing::Values(SackCase{1, 0}, SackCase{3, 3}),
                         [](const ::testing::TestParamInfo<SackCase>& info) {
                             return "hotel" + std::to_string(info.param.venue) +
                                    (info.param.cartSlots ? "cart" : "hands");
                         });
