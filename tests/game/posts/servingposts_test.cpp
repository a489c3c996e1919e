// The mop and the buffet: spilled water lights the mop post, the heroine
// fetches the mop (the post goes dark and takes no taps), mops the room and, with nothing
// else to mop, the mop goes back and the post goes dark; the buffet's
// first dish pulses while food is asked for, and a tap takes the lowest
// dish that takes taps, never using a dish up.
#include "posts_fixture.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/moppost.h"
#include <cmath>

namespace {

using poststest::PostsTest;

class ServingPostsTest : public PostsTest
{
protected:
    std::shared_ptr<KMopPost> mopPost()
    {
        auto mop = make<KMopPost>(ZI50::TVec2(0, 36));
        stage->mMopPost = mop;
        return mop;
    }
    std::shared_ptr<KBuffetTable> buffet(std::initializer_list<int> dishes)
    {
        // The whole screen takes the buffet's taps.
        lua("dish_v1_area = { x1 = 0, y1 = 0, x2 = 2000, y2 = 2000 }");
        auto table = std::make_shared<KBuffetTable>(ZI50::TVec2(0, 53), stage);
        stage->addEntity(table);
        table->init();
        for (int dish : dishes)
            table->addDish(dish);
        stage->mBuffetTable = table;
        return table;
    }
};

} // namespace

TEST_F(ServingPostsTest, SpilledWaterLightsTheMopPostAndTheMopGoesBackWhenAllIsDry)
{
    auto mop = mopPost();
    EXPECT_FALSE(mop->isHighlighted());
    EXPECT_FALSE(mop->activeInput()) << "nothing to mop: the post takes no taps";

    std::shared_ptr<KRoom> room = map->addRoom(ROOM_SINGLE, 0, 0, 30, false, {});
    room->showLoadedJacuzziTimes();
    stage->updateHighlightPostItems();
    EXPECT_TRUE(mop->isHighlighted());

    mop->onClick();
    finishActions();
    EXPECT_TRUE(carries(ITEM_MOP));
    EXPECT_FALSE(mop->isHighlighted());
    EXPECT_TRUE(mop->activeInput()) << "lent out: a tap on the post brings it back";
    // Still wet, but the post stays dark while she holds the mop.
    stage->updateHighlightPostItems();
    EXPECT_FALSE(mop->isHighlighted());
    // Brought back before the work is done: the post lights to be fetched again.
    mop->onClick();
    finishActions();
    EXPECT_FALSE(carries(ITEM_MOP));
    EXPECT_TRUE(mop->isHighlighted());
    mop->onClick();
    finishActions();
    ASSERT_TRUE(carries(ITEM_MOP)) << "fetched again, one mop";

    olvi->onRoomDestiny(room);
    finishActions();
    EXPECT_FALSE(room->needCleanWaterJacuzzi());
    EXPECT_FALSE(carries(ITEM_MOP)) << "nothing else needs the mop: back on its post";
    EXPECT_TRUE(mop->getPictureSprite()->IsVisible());
    EXPECT_FALSE(mop->isHighlighted());
}

TEST_F(ServingPostsTest, ThrowingTheMopAwayLightsItsPost)
{
    auto mop = mopPost();
    ASSERT_TRUE(olvi->setCarry(ITEM_MOP, 0, true));
    mop->takeItem();
    olvi->onGarbageDestiny();
    EXPECT_FALSE(carries(ITEM_MOP));
    EXPECT_TRUE(mop->isHighlighted()) << "the player is shown where the mop is";
}

TEST_F(ServingPostsTest, FirstDishPulsesWhileFoodIsAskedFor)
{
    auto table = buffet({FOOD_DISH1, FOOD_DISH2});
    std::shared_ptr<KGameSprite> glow = table->getHighlightSprite(0);
    ASSERT_TRUE(glow);
    EXPECT_FALSE(glow->IsVisible());

    table->incrementDishRequest(1, 0);
    EXPECT_TRUE(glow->IsVisible());
    table->incrementDishRequest(1, 0);
    table->incrementDishRequest(-1, 0);
    EXPECT_TRUE(glow->IsVisible()) << "one request is still open";
    table->incrementDishRequest(-1, 0);
    EXPECT_FALSE(glow->IsVisible());
    // A decrement at 0 changes nothing: the next request lights it again.
    table->incrementDishRequest(-1, 0);
    EXPECT_EQ(table->getDishRequests(0), 0);
    table->incrementDishRequest(1, 0);
    EXPECT_TRUE(glow->IsVisible());
}

TEST_F(ServingPostsTest, ATapTakesTheLowestDishThatTakesTaps)
{
    auto table = buffet({FOOD_DISH2, FOOD_DISH3, FOOD_DISH4});
    table->addDish(FOOD_DISH1);
    table->addDish(FOOD_DISH1);
    table->addDish(FOOD_DISH4);
    EXPECT_EQ(table->getDishes().size(), 5u) << "a sixth dish is ignored";

    ASSERT_TRUE(table->onMouseDown(10, 10));
    finishActions();
    EXPECT_TRUE(carries(ITEM_FOOD, FOOD_DISH2));
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(0, 53 - 6 - 5)) << "left of the table";

    // The first slot closed (as the tutorial does): the second dish.
    table->setRecibeInput(0, false);
    ASSERT_TRUE(table->onMouseDown(10, 10));
    finishActions();
    EXPECT_TRUE(carries(ITEM_FOOD, FOOD_DISH3));
    EXPECT_EQ(table->getFoodType(0), FOOD_DISH2) << "dishes are never used up";
}

TEST_F(ServingPostsTest, EachDishHasItsOwnPlaceOnTheTable)
{
    // Dishes laid on one another could not be told apart: the player's tap
    // on the second one would always take the first (the level tests of the
    // autoplayer serve second dishes by tapping them).
    auto table = buffet({FOOD_DISH1, FOOD_DISH2, FOOD_DISH3});
    const ZI50::TVec2 first = table->getDishSprite(0)->getLocation();
    for (int slot = 1; slot < 3; ++slot) {
        const ZI50::TVec2 at = table->getDishSprite(slot)->getLocation();
        EXPECT_GE(std::abs(first.x - at.x), 40.0f * slot) << "slot " << slot;
        EXPECT_EQ(first.y, at.y) << "one row on the table";
        EXPECT_EQ(table->getHighlightSprite(slot)->getLocation(), at) << "the glow follows its dish";
    }
}
