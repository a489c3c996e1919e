// Barking dogs: the hotel dog and a dog lover's dog disturb the groups in
// the rooms of their floor until they are fed; a dog lover's dog that goes
// with its group leaves no floor disturbed.
#include "specials_fixture.h"

namespace specialtest {
namespace {

// Sets up the food bag and offers stray dogs, while dog lovers' dogs come with their groups. A
// barking dog disturbs the groups on its floor and lights up the food bag; feeding it, or its
// group leaving, must undo both unless another dog still barks there. Tests feed a dog by a tap,
// by calling the heroine's arrival directly, or by calling eat() on it.
class DogsTest : public SpecialsTest
{
protected:
    void SetUp() override
    {
        SpecialsTest::SetUp();
        stage->loadDogFoodBag(ZI50::TVec2(0, 5));
        stage->mDogFoodBag->setHighLightSp("hotel/characters/dog/dogfoodhilight");
        stage->loadMisteriousLady();
    }
    std::shared_ptr<KDog> strayDog(ZI50::TVec2 start, ZI50::TVec2 bark, int seconds = 0)
    {
        // The dog enters at start and walks to bark, both given as floor and column. The returned
        // pointer shares ownership with the stage's list, so a test that waits for the dog's
        // destruction must drop both.
        stage->loadDog(start, bark, seconds, ZI50::TVec2(-1, -1));
        return stage->mDogs.back();
    }
};

TEST_F(DogsTest, AStrayDogDisturbsItsFloorUntilTheHeroineFeedsIt)
{
    auto here = resting(CUSTOMER_YOUNGLADIES, 1, 20);
    // This group still has a request open, so barking adds an icon to its bubble, while the
    // resting group is brought out to its door.
    auto waiting = resting(CUSTOMER_YOUNGLADIES, 1, 60, KCustomerGroup::kStateWaitingRequest);
    auto above = resting(CUSTOMER_YOUNGLADIES, 2, 20);
    auto dog = strayDog(ZI50::TVec2(0, 0), ZI50::TVec2(1, 40));
    ASSERT_TRUE(runUntil([&] { return dog->isBarking(); }, 3000)) << "it rides up and barks";
    EXPECT_TRUE(stage->isBarkingDog(1));
    EXPECT_FALSE(stage->isBarkingDog(2));
    EXPECT_TRUE(here->isDisturbed());
    EXPECT_TRUE(here->getBubble()->IsVisible()) << "out at the door with the dog in the bubble";
    EXPECT_TRUE(here->getDogBubble());
    EXPECT_TRUE(waiting->isDisturbed());
    EXPECT_EQ(waiting->mNumBubbles, 1) << "an icon more beside its request";
    EXPECT_FALSE(above->isDisturbed());
    EXPECT_TRUE(stage->mDogFoodBag->isHighlighted());
    // 400 steps are about 6.4 s, longer than the 5 s limit of one bark or pause, so the
    // disturbance must last across changes in the cycle.
    steps(400);
    EXPECT_TRUE(here->isDisturbed()) << "it barks until it is fed";

    // A tap on the dog sends the heroine with its food.
    olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    const ZI50::TVec2 at = dog->getLocationSprite();
    ASSERT_TRUE(dog->onMouseDown((int)at.x, (int)at.y));
    ASSERT_TRUE(runUntil([&] { return dog->getDogState() == KDog::kEating; }, 3000));
    EXPECT_FALSE(here->isDisturbed());
    EXPECT_EQ(here->getGroupState().getState(), KCustomerGroup::kStateInRoom) << "back inside";
    EXPECT_FALSE(waiting->isDisturbed());
    EXPECT_FALSE(stage->mDogFoodBag->isHighlighted());
    // The weak pointer is taken before the list and the local pointer let go. After that it
    // expires only when whatever still runs the dog's exit releases it as well.
    std::weak_ptr<KDog> weak = dog;
    stage->mDogs.clear();
    dog.reset();
    EXPECT_TRUE(runUntil([&] { return weak.expired(); }, 3000)) << "it eats, runs out and is gone";
}

TEST_F(DogsTest, AFloorStaysDisturbedWhileAnotherDogStillBarks)
{
    auto here = resting(CUSTOMER_YOUNGLADIES, 1, 20);
    auto first = strayDog(ZI50::TVec2(1, 0), ZI50::TVec2(1, 40));
    // Both dogs bark on floor 1, coming from opposite ends, so feeding the first must not clear
    // the floor or the bag's highlight.
    auto second = strayDog(ZI50::TVec2(1, 79), ZI50::TVec2(1, 60));
    ASSERT_TRUE(runUntil([&] { return first->isBarking() && second->isBarking(); }, 3000));
    olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    olvi->onDogDestiny(first);
    EXPECT_TRUE(here->isDisturbed());
    EXPECT_TRUE(stage->mDogFoodBag->isHighlighted());
}

TEST_F(DogsTest, TheBarkCycleWaitsOneToFiveSeconds)
{
    auto dog = strayDog(ZI50::TVec2(1, 0), ZI50::TVec2(1, 10));
    ASSERT_TRUE(runUntil([&] { return dog->isBarking(); }, 3000));
    // The shortest gap starts above any possible value and the longest at zero, so the first
    // measured gap replaces both.
    int switches = 0, last = now(), shortest = 100000, longest = 0;
    ZI50::str strip = dog->getAnim()->getCurrentStrip();
    while (switches < 12) {
        steps(1);
        if (dog->getAnim()->getCurrentStrip() != strip) {
            strip = dog->getAnim()->getCurrentStrip();
            shortest = std::min(shortest, now() - last);
            longest = std::max(longest, now() - last);
            last = now();
            ++switches;
        }
        // Stops the loop with a failure if the strip never changes; otherwise it would run
        // forever.
        ASSERT_LT(now() - last, 6000);
    }
    EXPECT_GE(shortest, 1000);
    // The 32 ms allow for two steps, since a change is noticed only at the end of a step.
    EXPECT_LE(longest, 5000 + 32);
}

TEST_F(DogsTest, ADogLoversDogBarksOnItsFloorAndLeavesNoneDisturbedWhenItsGroupGoes)
{
    auto neighbour = resting(CUSTOMER_YOUNGLADIES, 2, 20);
    auto lover = resting(CUSTOMER_DOGLOVER, 2, 50);
    ASSERT_TRUE(lover->getDog());
    lover->goOutCustomerdog();
    auto dog = lover->getDog();
    EXPECT_TRUE(dog->isBarking());
    EXPECT_TRUE(stage->isBarkingDog(2));
    EXPECT_TRUE(stage->mDogFoodBag->isHighlighted());
    EXPECT_TRUE(neighbour->isDisturbed());
    EXPECT_FALSE(lover->isDisturbed()) << "a dog lover never minds barking";

    // The group goes with its dog unfed, so leaving alone has to stop the barking, release the
    // neighbour and put out the bag's highlight.
    lover->customerDone();
    EXPECT_FALSE(dog->isBarking());
    EXPECT_FALSE(stage->isBarkingDog(2));
    EXPECT_FALSE(neighbour->isDisturbed());
    EXPECT_FALSE(stage->mDogFoodBag->isHighlighted());
}

TEST_F(DogsTest, AFedDogLoversDogGoesBackIn)
{
    auto neighbour = resting(CUSTOMER_YOUNGLADIES, 2, 20);
    auto lover = resting(CUSTOMER_DOGLOVER, 2, 50);
    lover->goOutCustomerdog();
    auto dog = lover->getDog();
    // Its picture, drawn in its owners' doorway.
    const ZI50::TRect drawn = dog->getAnim()->GetScreenRect(0);
    // The middle of the picture, so only the height decides a hit. Screen y grows downwards:
    // bottom - 10 lies inside the picture and bottom + 10 below the feet.
    const int x = (drawn.left + drawn.right) / 2;
    EXPECT_TRUE(dog->isHit(x, drawn.bottom - 10));
    EXPECT_FALSE(dog->isHit(x, drawn.bottom + 10)) << "the box ends at its feet";
    dog->eat();
    EXPECT_FALSE(neighbour->isDisturbed());
    // The same point was a hit before; it is the eating state that now refuses the tap.
    EXPECT_FALSE(dog->checkHit(x, drawn.bottom - 10)) << "an eating dog takes no tap";
    // Three steps beyond the eating time, so the dog has been taken off the stage while its fed
    // state remains.
    steps(KCustomerDog::kEatTime / 16 + 3);
    EXPECT_TRUE(dog->isEating()) << "it stays fed";
    EXPECT_FALSE(dog->getEntityParent()) << "taken back into the room";
}

} // namespace
} // namespace specialtest
