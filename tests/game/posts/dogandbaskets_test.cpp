// The dog-food bag and the fruit-basket post: the bag hands the heroine one
// dog food two columns right of it (sixteen in the fourth hotel), pulses
// while a dog barks, and its food feeds the dog; the fruit post sends her
// twenty columns left of its venue's board column, gives a basket at every
// arrival (it never runs out) and pulses while a free room has no basket.
#include "../specials/specials_fixture.h"
#include "tarrowin/posts/fruitpost.h"
#include "toskel/media/gamesprite.h"

namespace {

class DogAndBasketsTest : public specialtest::SpecialsTest
{
protected:
    void SetUp() override
    {
        SpecialsTest::SetUp();
        // Held here: the asset manager keeps textures only while they are used.
        pictures = {AddTexture("hotel/items/fruitbasket", 40, 40), AddTexture("hotel/characters/dog/dogfoodbag", 30, 30)};
    }
    void finishActions()
    {
        ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0 && !olvi->isNoAdvance(); }, 20000));
    }
    // Whether the heroine's feet at the board cell lie under the post's picture.
    bool standsUnder(const std::shared_ptr<KItemPost>& post, ZI50::TVec2 cell) const
    {
        const ZI50::TRect frame = post->pictureFrame();
        const float x = olvi->feetAt((int)cell.x, (int)cell.y).x;
        return !frame.IsEmpty() && x >= frame.left && x < frame.right;
    }
    // A press on the middle of the post's picture.
    bool pressPicture(const std::shared_ptr<KItemPost>& post)
    {
        const ZI50::TVec2 at = post->getMainSprite()->getLocation();
        return post->onMouseDown((int)at.x, (int)at.y);
    }
    std::shared_ptr<KDogFoodBag> bag(ZI50::TVec2 at)
    {
        stage->loadDogFoodBag(at);
        return stage->mDogFoodBag;
    }

    std::vector<std::shared_ptr<mediatest::FakeTexture>> pictures;
};

} // namespace

TEST_F(DogAndBasketsTest, TheBagGivesDogFoodUnderItself)
{
    auto picture = AddTexture("hotel/characters/dog/dogfoodbag", 40, 40);
    struct Case {
        int venue;
        ZI50::TVec2 at;
    };
    const Case cases[] = {{1, {0, 30}}, {2, {1, 45}}, {4, {1, 30}}, {5, {2, 50}}};
    for (const Case& c : cases) {
        olvi->removeCarryingItem(ITEM_FOOD, -1);
        stage->mVenue = c.venue;
        auto b = bag(c.at);
        b->onClick();
        finishActions();
        EXPECT_TRUE(standsUnder(b, olvi->getLocationGrid())) << "venue " << c.venue;
        EXPECT_TRUE(olvi->isCarryingItem(ITEM_FOOD, FOOD_DOG)) << "venue " << c.venue;
        EXPECT_EQ(olvi->countCarryingItems(), 1) << "venue " << c.venue;
        stage->removeEntity(b);
    }
}

TEST_F(DogAndBasketsTest, TheBagStandsLowerAndFurtherRightOnTheLobbyFloor)
{
    for (int floor : {0, 2}) {
        auto b = bag(ZI50::TVec2((float)floor, 30));
        const ZI50::TVec2 offset = b->getMainSprite()->getLocation() - map->calculatePosition(floor, 30);
        EXPECT_EQ(offset, floor == 0 ? units(5, 72) : units(0, 65)) << "floor " << floor;
        stage->removeEntity(b);
    }
}

TEST_F(DogAndBasketsTest, TheBagsFoodFeedsTheBarkingDog)
{
    auto b = bag(ZI50::TVec2(0, 30));
    auto here = resting(CUSTOMER_YOUNGLADIES, 1, 20);
    stage->loadDog(ZI50::TVec2(1, 0), ZI50::TVec2(1, 40), 0, ZI50::TVec2(-1, -1));
    std::shared_ptr<KDog> dog = stage->mDogs.back();
    ASSERT_TRUE(runUntil([&] { return dog->isBarking(); }, 3000));
    EXPECT_TRUE(b->isHighlighted()) << "the bag shows what the dog wants";
    EXPECT_TRUE(here->isDisturbed());

    // Without food a tap on the dog feeds nothing.
    const ZI50::TVec2 at = dog->getLocationSprite();
    ASSERT_TRUE(dog->onMouseDown((int)at.x, (int)at.y));
    finishActions();
    EXPECT_TRUE(dog->isBarking());

    b->onClick();
    finishActions();
    ASSERT_TRUE(olvi->isCarryingItem(ITEM_FOOD, FOOD_DOG));
    ASSERT_TRUE(dog->onMouseDown((int)at.x, (int)at.y));
    ASSERT_TRUE(runUntil([&] { return dog->getDogState() == KDog::kEating; }, 5000));
    EXPECT_FALSE(olvi->isCarryingItem(ITEM_FOOD, FOOD_DOG)) << "the food went to the dog";
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FALSE(here->isDisturbed());
}

TEST_F(DogAndBasketsTest, TheFruitPostSendsTheHeroineUnderItsBaskets)
{
    struct Case {
        int venue;
    };
    const Case cases[] = {{1}, {2}, {4}, {5}};
    for (const Case& c : cases) {
        olvi->removeCarryingItem(ITEM_FRUIT, -1);
        stage->mVenue = c.venue;
        stage->loadFruitPost(ZI50::TVec2(2, 10));
        std::shared_ptr<KFruitPost> post = stage->mFruitPost;
        ASSERT_TRUE(pressPicture(post)) << "venue " << c.venue;
        finishActions();
        EXPECT_TRUE(standsUnder(post, olvi->getLocationGrid())) << "venue " << c.venue;
        EXPECT_TRUE(olvi->isCarryingItem(ITEM_FRUIT, -1)) << "venue " << c.venue;
        stage->removeEntity(post);
    }
}

TEST_F(DogAndBasketsTest, TheFruitPostNeverRunsOutAndTakesOnlyPressesOnItsPicture)
{
    stage->loadFruitPost(ZI50::TVec2(0, 70));
    std::shared_ptr<KFruitPost> post = stage->mFruitPost;
    const ZI50::TVec2 at = post->getMainSprite()->getLocation();
    // The 40 x 40 picture is centred on the sprite's point.
    EXPECT_FALSE(post->onMouseDown((int)at.x + 30, (int)at.y)) << "a press beside the picture is not taken";
    EXPECT_FALSE(post->onMouseDown((int)at.x, (int)at.y - 30));
    ASSERT_TRUE(pressPicture(post));
    ASSERT_TRUE(pressPicture(post));
    finishActions();
    EXPECT_EQ(olvi->countCarryingItems(), 2) << "one basket at each arrival";
}

TEST_F(DogAndBasketsTest, TheFruitPostPulsesWhileAFreeRoomHasNoBasket)
{
    std::shared_ptr<KRoom> free = room(ROOM_SINGLE, 0, 1, 30);
    free->setFree();
    stage->loadFruitPost(ZI50::TVec2(0, 70));
    std::shared_ptr<KFruitPost> post = stage->mFruitPost;
    stage->checkHighLightFruitPost();
    EXPECT_TRUE(post->isHighlighted());

    ASSERT_TRUE(olvi->setCarry(ITEM_FRUIT, 0, true));
    olvi->onRoomDestiny(free);
    EXPECT_TRUE(free->hasFruitBasket());
    EXPECT_FALSE(olvi->isCarryingItem(ITEM_FRUIT, -1));
    EXPECT_FALSE(post->isHighlighted()) << "every free room has its basket";

    // A second room freed without a basket starts the pulse again.
    std::shared_ptr<KRoom> second = room(ROOM_DOUBLE, 0, 2, 40);
    second->setFree();
    EXPECT_TRUE(post->isHighlighted());
}
