// The heroine's arrivals at guests, dogs and rooms: only the very dish
// asked for, towels and pillows scored together and named as they are, every piece of a room's
// luggage at once, beverages only to groups that can drink, the photo that
// holds the queue for 1000 ms, a haunting ghost sent back (and the group
// served in the same visit), a tap on guests who ask nothing shown refused,
// dogs fed with dog food, rooms cleaned and bags delivered to the laundry.
#include "olvi_fixture.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/stage/popupscore.h"
#include "toskel/media/textsprite.h"
#include "cv/dbg.h"
#include <string>
#include <memory>

using chartest::OlviTest;

class DeliveriesTest : public OlviTest
{
protected:
    // Sends her to the group and runs until the queue is empty.
    // Whether she shook her head on the way.
    bool serve(const std::shared_ptr<KCustomerGroup>& group)
    {
        olvi->goToCustomer(group);
        bool shook = false;
        const bool done = runUntil([&] {
            shook = shook || olvi->isShakingHead();
            return queue->getActionCount() == 0;
        });
        EXPECT_TRUE(done);
        return shook;
    }
    // Serves the group and answers how many running taps were refused on the way.
    int refusalsServing(const std::shared_ptr<KCustomerGroup>& group)
    {
        static int refusals;
        refusals = 0;
        ZI50::cvSetDbgListener(
            [](const ZI50::str& line, void*) {
                refusals += line.std_str().find("running tap is refused") != std::string::npos;
            },
            nullptr);
        EXPECT_FALSE(serve(group)) << "no head shake: the queue is kept";
        ZI50::cvSetDbgListener(nullptr, nullptr);
        return refusals;
    }
    int carried(item_t kind) const
    {
        int n = 0;
        for (const auto& item : olvi->getCarryingItems())
            n += item->kind == kind;
        return n;
    }
};

TEST_F(DeliveriesTest, OnlyTheDishAskedForIsHandedOver)
{
    auto group = groupInRoom(30, 5, {requestItem(ITEM_FOOD, 1)});
    olvi->setCarry(ITEM_FOOD, 0, true);
    olvi->setCarry(ITEM_FOOD, 1, true);
    serve(group);
    EXPECT_EQ(olvi->countCarryingItems(), 1);
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_FOOD, 0)) << "the other dish stays carried";
    ASSERT_EQ(scoring->scored.size(), 1u);
    EXPECT_EQ(scoring->scored[0].action, GIVE_DISH_ACTION);
    EXPECT_EQ(scoring->scored[0].count, 1);
    EXPECT_EQ(scoring->scored[0].value, 9) << "the group's patience, with the request done";
    EXPECT_EQ(group->getGroupState().getState(), 4) << "the request is done: idle in the room";
    EXPECT_EQ(group->getPatience(), 9);
}

TEST_F(DeliveriesTest, TowelsAndPillowsScoreOnceTogether)
{
    auto group = groupInRoom(30, 5, {requestItem(ITEM_TOWEL, 0), requestItem(ITEM_PILLOW, 0)});
    olvi->setCarry(ITEM_PILLOW, 0, true);
    olvi->setCarry(ITEM_TOWEL, 0, true);
    serve(group);
    EXPECT_EQ(olvi->countCarryingItems(), 0);
    ASSERT_EQ(scoring->scored.size(), 1u);
    EXPECT_EQ(scoring->scored[0].action, GIVE_TOWELS);
    EXPECT_EQ(scoring->scored[0].count, 2);
}

// The pop-up of a delivery names what was handed over: pillows, towels, or
// both in one request (the chain goes on across the deliveries).
TEST_F(DeliveriesTest, ThePopUpNamesThePillowsOrTowelsHandedOver)
{
    scoring->scores = true;
    scoring->loadToppestLayer();
    scoring->loadScoresFromRows({{"GIVE_TOWELS", "30"}});
    struct Case
    {
        item_t first, second;
        const char* label;
    } cases[] = {{ITEM_PILLOW, ITEM_PILLOW, "SCOREPILLOW"},
                 {ITEM_TOWEL, ITEM_TOWEL, "SCORETOWEL"},
                 {ITEM_TOWEL, ITEM_PILLOW, "SCORELINEN"}};
    int column = 20;
    for (const Case& c : cases) {
        auto group = groupInRoom(column, 5, {requestItem(c.first, 0), requestItem(c.second, 0)});
        column += 15;
        olvi->setCarry(c.first, 0, true);
        olvi->setCarry(c.second, 0, true);
        serve(group);
        std::string shown;
        for (const auto& child : scoring->getChildren())
            if (auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child))
                shown = popUp->getTextSprite()->getText().std_str();
        EXPECT_NE(shown.find(c.label), std::string::npos) << shown;
        for (const auto& child : scoring->getChildren())
            if (auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child))
                scoring->destroyPopUp(popUp);
    }
}

TEST_F(DeliveriesTest, NothingToGiveShakesTheHeadUnlessABeverageServes)
{
    struct Case
    {
        bool beverage;
        int state;
        bool sleepwalking;
        bool given;
        bool shakes;
    } cases[] = {
        {false, 5, false, false, true}, {true, 5, false, true, false}, {true, 4, false, true, false},
        {true, 5, true, false, true},   {true, 8, false, false, false},
    };
    int column = 20;
    for (const Case& c : cases) {
        std::vector<requestItem> items = {requestItem(ITEM_TOWEL, 0)};
        // A group sleepwalks when its request starts with the sleepwalk.
        if (c.sleepwalking)
            items.insert(items.begin(), requestItem(ITEM_SLEEPWALK, 1000));
        auto group = groupInRoom(column, c.state, items);
        column += 10;
        if (c.beverage)
            olvi->setCarry(ITEM_BEVERAGE, 0, true);
        EXPECT_EQ(serve(group), c.shakes) << "state " << c.state;
        EXPECT_EQ(carried(ITEM_BEVERAGE) == 0, c.given || !c.beverage) << "state " << c.state;
        EXPECT_EQ(group->getPatience() > 6, c.given) << "state " << c.state;
        EXPECT_FALSE(olvi->isShakingHead()) << "the shake is over when the queue is";
        EXPECT_EQ(strip() == "Stand" || strip() == "StandOneHand", true);
        while (olvi->removeCarryingItem(ITEM_BEVERAGE, -1)) {
        }
    }
}

TEST_F(DeliveriesTest, GuestsWhoAskNothingNowShowTheTapRefused)
{
    // Resting or drinking guests take nothing she brings but a drink to
    // resting ones: the tap shows refused where it was made, with no head
    // shake (the queued taps stay).
    struct Case {
        int state;
        bool beverage;
        int refusals;
    } cases[] = {{4, false, 1}, {8, true, 1}, {4, true, 0}};
    int column = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        auto group = groupInRoom(column, c.state);
        column += 10;
        if (c.beverage)
            olvi->setCarry(ITEM_BEVERAGE, 0, true);
        olvi->setCarry(ITEM_PILLOW, 0, true);
        EXPECT_EQ(refusalsServing(group), c.refusals);
        EXPECT_EQ(carried(ITEM_PILLOW), 1) << "nobody asked for it";
        while (!olvi->getCarryingItems().empty())
            olvi->removeCarryingItem(olvi->getCarryingItems().front());
    }
}

TEST_F(DeliveriesTest, AllOfARoomsLuggageAtOnceFromTheCart)
{
    olvi->setCart(4);
    auto group = groupInRoom(30, 3);
    group->mNumLuggage = 3;
    const int room = group->getRoomNum();
    for (int i = 0; i < 3; ++i)
        olvi->setCarry(ITEM_LUGGAGE, room, true);
    olvi->setCarry(ITEM_LUGGAGE, room + 1, true);
    serve(group);
    EXPECT_EQ(carried(ITEM_LUGGAGE), 1) << "another room's luggage stays";
    EXPECT_EQ(group->getGroupState().getState(), 4) << "in its room after the last piece";
}

TEST_F(DeliveriesTest, LuggageIsTakenAtTheCounterOnce)
{
    auto group = groupInRoom(30, 3);
    group->mLuggagePosition = 2;
    auto take = [&] {
        std::weak_ptr<KCustomerGroup> weak = group;
        olvi->setWalkByClick(0, 20, [this, weak] { olvi->takeLuggage(weak.lock()); }, ZI50::TVec2(0, 0), false);
        ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    };
    take();
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_LUGGAGE, group->getRoomNum()));
    EXPECT_EQ(group->mLuggagePosition, -1);
    EXPECT_TRUE(group->isBubbleHighlighted());
    take();
    EXPECT_EQ(carried(ITEM_LUGGAGE), 1) << "nothing left at the counter";
}

TEST_F(DeliveriesTest, APhotoHoldsTheQueueForASecond)
{
    auto group = groupInRoom(30, 5, {requestItem(ITEM_PHOTO, 0)});
    olvi->setCarry(ITEM_TOWEL, 0, true);
    olvi->goToCustomer(group);
    olvi->setWalkByClick(0, 12, nullptr, ZI50::TVec2(0, 0), false);
    ASSERT_TRUE(runUntil([&] { return strip() == "takePhoto"; }));
    const int start = now();
    EXPECT_FALSE(olvi->getCarryingItems().front()->sprite->GetParent()) << "items hidden without a cart";
    EXPECT_EQ(scoring->scored.back().action, TAKE_PHOTO_ACTION);
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 1; }));
    EXPECT_GE(now() - start, 1000);
    EXPECT_LE(now() - start, 1040);
    EXPECT_TRUE(olvi->getCarryingItems().front()->sprite->GetParent());
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(0, 12));
}

TEST_F(DeliveriesTest, AHauntingGhostIsSentBackAndTheGroupServedInTheSameVisit)
{
    // What the haunted group waits for, what she brings, what is left in
    // her hands once the ghost walks back; never a head shake or a refusal.
    struct Case {
        const char* what;
        int state;
        std::vector<requestItem> asks;
        item_t brings;
        int leftCarried;
    } cases[] = {
        {"idle in its room", 4, {}, ITEM_TOWEL, 1},
        {"a pillow, brought", 5, {requestItem(ITEM_PILLOW, 0)}, ITEM_PILLOW, 0},
        {"a towel, a pillow brought", 5, {requestItem(ITEM_TOWEL, 0)}, ITEM_PILLOW, 1},
        {"a wake-up call not ringing yet", 5, {requestItem(ITEM_WAKEUP, 60000)}, ITEM_TOWEL, 1},
    };
    int column = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto victim = groupInRoom(column, c.state, c.asks);
        auto ghost = groupInRoom(column + 30, 6);
        column += 10;
        ghost->mGhostDisturbingGuest = victim;
        victim->setAffectedByGhost(true);
        olvi->setCarry(c.brings, 0, true);
        EXPECT_EQ(refusalsServing(victim), 0);
        EXPECT_FALSE(victim->isAffectedByGhost());
        EXPECT_EQ(ghost->getGroupState().getState(), 2) << "the ghost walks back";
        EXPECT_EQ(olvi->countCarryingItems(), c.leftCarried);
        EXPECT_EQ(victim->getGroupState().getState(), c.asks.size() && !c.leftCarried ? 4 : c.state)
            << "a request handed over is done";
        while (!olvi->getCarryingItems().empty())
            olvi->removeCarryingItem(olvi->getCarryingItems().front());
    }
}

TEST_F(DeliveriesTest, CheckOutWakeUpAndCleanRoomRequests)
{
    auto leaving = groupInRoom(20, 13);
    serve(leaving);
    EXPECT_EQ(leaving->getGroupState().getState(), 14);
    EXPECT_EQ(leaving->getRoom()->getRoomState(), KRoom::kStateToClean);
    // Back at the room she left to clean: she takes its bag.
    serve(leaving);
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_LAUNDRY, 0));
    EXPECT_EQ(leaving->getRoom()->getRoomState(), KRoom::kStateFree);

    // A call not ringing yet cannot be answered: the tap shows refused where
    // its mark stood, without the head shake that drops the queue.
    auto sleeper = groupInRoom(40, 5, {requestItem(ITEM_WAKEUP, 1000)});
    EXPECT_EQ(refusalsServing(sleeper), 1);
    EXPECT_EQ(sleeper->getGroupState().getState(), 5) << "the call still waits";
    sleeper->mWakeUpRinging = true;
    EXPECT_EQ(refusalsServing(sleeper), 0);
    EXPECT_FALSE(sleeper->mWakeUpRinging);

    auto dirty = groupInRoom(60, 5, {requestItem(ITEM_DISHOUT, 0)});
    dirty->getRoom()->getRoomStateMachine().setState(KRoom::kStateToCleanOccupied);
    serve(dirty);
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_LAUNDRY, 1));
    EXPECT_EQ(dirty->getRoom()->getRoomState(), KRoom::kStateOccupied);
}

TEST_F(DeliveriesTest, BagsGoToTheLaundryEachScored)
{
    std::shared_ptr<KRoom> laundry = map->addRoom(ROOM_SINGLE, 0, 2, 40, true, {});
    olvi->setCart(3);
    olvi->setCarry(ITEM_LAUNDRY, 0, true);
    olvi->setCarry(ITEM_LAUNDRY, 1, true);
    olvi->setCarry(ITEM_TOWEL, 0, true);
    EXPECT_TRUE(std::static_pointer_cast<KLaundry>(laundry)->isHighlighted()) << "a bag shows where it goes";
    std::weak_ptr<KRoom> weak = laundry;
    olvi->setWalkByClick(2, 40, [this, weak] { olvi->onRoomDestiny(weak.lock()); }, ZI50::TVec2(0, 0), false);
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(olvi->countCarryingItems(), 1);
    ASSERT_EQ(scoring->scored.size(), 2u);
    EXPECT_EQ(scoring->scored[0].action, SCORE_CLEAN_ROOM);
    EXPECT_EQ(scoring->levelChecks, 1);
    EXPECT_FALSE(std::static_pointer_cast<KLaundry>(laundry)->isHighlighted());
}

// The stage draws a score kScaled(100) below the point it is given, and its
// text reaches kScaled(35) below that: a top-floor laundry's pop-ups, in
// every hotel, stay over its own floor, not the floor below.
TEST_F(DeliveriesTest, LaundryScoresShowOnTheLaundrysOwnFloor)
{
    for (int venue = 1; venue <= 5; ++venue) {
        SCOPED_TRACE(venue);
        scoring->scored.clear();
        stage->mVenue = venue;
        std::shared_ptr<KRoom> laundry = map->addRoom(ROOM_SINGLE, 0, 2, 10 + 12 * venue, true, {});
        olvi->setCarry(ITEM_LAUNDRY, 0, true);
        olvi->setCarry(ITEM_LAUNDRY, 1, true);
        olvi->onRoomDestiny(laundry);
        ASSERT_EQ(scoring->scored.size(), 2u);
        const ZI50::TRect box = laundry->getRoomAreaBox();
        for (const chartest::Scored& s : scoring->scored) {
            EXPECT_LE(s.at.y + kScaled(100) + kScaled(35), box.bottom) << "below the laundry's floor";
            EXPECT_GE(s.at.y + kScaled(100), box.top) << "above the laundry";
        }
    }
}

TEST_F(DeliveriesTest, DogsEatOnlyDogFood)
{
    // A stray dog that has reached its bark spot.
    auto dog = std::make_shared<KDog>(ZI50::TVec2(0, 30), ZI50::TVec2(0, 30), ZI50::TVec2(0, 30), stage);
    stage->addEntity(dog);
    dog->init();
    ASSERT_TRUE(runUntil([&] { return dog->isBarking(); }, 100));
    olvi->onDogDestiny(dog);
    EXPECT_TRUE(dog->isBarking()) << "no food, no meal";
    EXPECT_TRUE(olvi->isShakingHead());
    ASSERT_TRUE(runUntil([&] { return !olvi->isShakingHead(); }, 100));

    olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    olvi->onDogDestiny(dog);
    EXPECT_EQ(dog->getDogState(), KDog::kEating);
    EXPECT_EQ(olvi->countCarryingItems(), 0);

    auto guestDog = std::make_shared<KCustomerDog>(ZI50::TVec2(1, 20), stage);
    stage->addEntity(guestDog);
    guestDog->init();
    olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
    olvi->onCustomerDog(guestDog);
    EXPECT_TRUE(guestDog->isEating());
    olvi->onCustomerDog(guestDog);
    EXPECT_TRUE(olvi->isShakingHead()) << "an eating dog takes nothing more";
    EXPECT_EQ(olvi->countCarryingItems(), 1);
}
