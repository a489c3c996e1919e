// Level rows through the real loader and request path: a small level file
// per case is read by the stage's level loader, each group it makes is put
// in its room (the level's rooms in order) and sends its first request as
// the luggage hand-over does; the case then checks what the request starts.
// Every item kind, the special guests (ghost, dog lover, celebrity), the
// lessons of the first towel and dog-food requests, and the buffet's dish
// count, the mop on a return into a wet room and a sleeper that takes a
// drink; what the heroine fetched for a group that then left, and when the
// bin glows for it.
#include "level_rows_fixture.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/trash.h"
#include <functional>

namespace specialtest {
namespace {

TEST_F(LevelRequestsTest, EveryItemKindStartsItsBehaviour)
{
    struct Case {
        const char* request;
        item_t kind;
        int state;
        bool out;  // the guests step out with a bubble
        std::function<bool(LevelRequestsTest&, const std::shared_ptr<KCustomerGroup>&)> started;
    } cases[] = {
        {"food,2", ITEM_FOOD, 5, true, [](LevelRequestsTest& t, auto&) { return t.dishesAsked() == 1; }},
        {"towel,0", ITEM_TOWEL, 5, true, [](LevelRequestsTest&, auto& g) { return g->getNumBubbles() == 1; }},
        {"pillow,0", ITEM_PILLOW, 5, true, [](LevelRequestsTest&, auto& g) { return g->getNumBubbles() == 1; }},
        {"waterdrop,0", ITEM_MOP, 5, true,
         [](LevelRequestsTest&, auto& g) { return g->getRoom()->needCleanWaterJacuzzi(); }},
        {"photo,0", ITEM_PHOTO, 5, true, [](LevelRequestsTest&, auto& g) { return g->getNumBubbles() == 1; }},
        {"wakeup,30", ITEM_WAKEUP, 5, false, [](LevelRequestsTest&, auto& g) { return g->getWakeUpBar() != nullptr; }},
        {"sleep,30", ITEM_SLEEP, 5, false, [](LevelRequestsTest&, auto& g) { return g->isSleeping(); }},
        {"sleepwalk,30", ITEM_SLEEPWALK, 5, false, [](LevelRequestsTest&, auto& g) { return g->isSleepWalking(); }},
        {"dishout,0", ITEM_DISHOUT, 5, true, [](LevelRequestsTest&, auto& g) { return g->getNumBubbles() == 1; }},
        {"recreation,\"spa,20\"", ITEM_RECREATION, KCustomerGroup::kStateToArea, false,
         [](LevelRequestsTest&, auto& g) { return g->getCustomers().front()->getDirection() != KCharacter::kDirIdle; }},
    };
    int level = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Groups groups = load(++level, kOneRoom, std::string(",0,30,YOUNGLADIES,BLUE,1,1,,,1,") + c.request + "\n");
        ASSERT_EQ(groups.size(), 1u);
        auto g = groups.front();
        steps(70);
        EXPECT_EQ(shownKind(g), c.kind);
        EXPECT_EQ(state(g), c.state);
        EXPECT_EQ(guestsVisible(g) && g->getBubble()->IsVisible(), c.out);
        EXPECT_TRUE(c.started(*this, g));
        // The next case starts from an empty hotel.
        g->onPatienceOut();
        steps(70);
        EXPECT_EQ(dishesAsked(), 0) << "a lost group's dishes leave the buffet's count";
    }
}

TEST_F(LevelRequestsTest, TheSpecialGuestsStartTheirBehaviourFromTheirRequests)
{
    // A ghost haunts the nearest group of its floor until the heroine comes.
    {
        Groups g = load(71, ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n,SINGLE,1,70,GREEN\n",
                        ",0,30,GHOST,BLUE,1,1,,,1,disturb,0\n,0,30,YOUNGLADIES,RED,1,1,,,90,food,1\n"
                        ",0,30,YOUNGLADIES,GREEN,1,1,,,90,food,1\n");
        ASSERT_EQ(g.size(), 3u);
        auto ghost = g[0], near = g[1], far = g[2];
        steps(70);
        EXPECT_EQ(ghost->getGhostDisturbingGuest(), near);
        EXPECT_TRUE(near->mSelectedByGhost);
        EXPECT_FALSE(far->mSelectedByGhost);
        ASSERT_TRUE(runUntil([&] { return near->isAffectedByGhost(); }, 6000)) << "it flies over and haunts";
        EXPECT_TRUE(near->getBubble()->IsVisible()) << "the haunted group comes out";
        EXPECT_EQ(near->getNumBubbles(), 1) << "the ghost bubble";
        olvi->goToCustomer(near);
        ASSERT_TRUE(runUntil([&] { return !near->isAffectedByGhost(); }, 8000)) << "the heroine settles it";
        EXPECT_EQ(std::dynamic_pointer_cast<KGhost>(ghost->getCustomers().front())->getDressState(),
                  KGhost::kDressDirty);
        ASSERT_TRUE(runUntil([&] { return state(ghost) == KCustomerGroup::kStateWaitingCheckOut; }, 10000))
            << "home again, its request done";
        for (auto& x : g)
            x->onPatienceOut();
        steps(70);
    }
    // A dog lover's sleep lets the dog out; check-out waits for its meal.
    {
        Groups g = load(72, ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n",
                        ",0,30,DOGLOVER,BLUE,1,1,,,1,sleep,2\n,0,30,YOUNGLADIES,RED,1,1,,,90,food,1\n");
        ASSERT_EQ(g.size(), 2u);
        auto lover = g[0], neighbour = g[1];
        ASSERT_TRUE(lover->getDog());
        steps(140);
        EXPECT_TRUE(lover->getDog()->isBarking()) << "out asking for dog food";
        EXPECT_TRUE(stage->isBarkingDog(1));
        EXPECT_TRUE(neighbour->isDisturbed()) << "the floor is disturbed";
        steps(250);
        EXPECT_NE(state(lover), KCustomerGroup::kStateWaitingCheckOut) << "the sleep is over, the dog not fed";
        lover->getDog()->eat();
        EXPECT_TRUE(runUntil([&] { return state(lover) == KCustomerGroup::kStateWaitingCheckOut; }, 8000));
        EXPECT_FALSE(neighbour->isDisturbed());
        for (auto& x : g)
            x->onPatienceOut();
        steps(70);
    }
    // The celebrity's guard takes the corridor again for each request.
    {
        Groups g = load(73, ",SINGLE,1,30,BLUE\n", ",0,30,CELEBRITY,BLUE,1,1,,,1,towel,0,1,pillow,0\n");
        ASSERT_EQ(g.size(), 1u);
        auto star = g[0];
        steps(70);
        ASSERT_EQ(shownKind(star), ITEM_TOWEL);
        EXPECT_EQ(map->getObstacleType(1, 29), OBSTACLE_GUARD);
        EXPECT_EQ(map->getObstacleType(1, 40), OBSTACLE_GUARD);
        star->takeRequest(star->getActualRequest()->items.front());
        ASSERT_TRUE(runUntil([&] { return state(star) == KCustomerGroup::kStateInRoom && !guestsVisible(star); },
                             2000));
        EXPECT_FALSE(map->isBlockedPosition(1, 29)) << "in its room the guard leaves";
        ASSERT_TRUE(runUntil([&] { return shownKind(star) == ITEM_PILLOW; }, 3000));
        EXPECT_EQ(map->getObstacleType(1, 29), OBSTACLE_GUARD) << "back for the next request";
        star->onPatienceOut();
        steps(70);
    }
}

TEST_F(LevelRequestsTest, TheFirstTowelAndDogFoodRequestsOpenTheirLessons)
{
    struct Case {
        int level;
        const char* guests;
        bool closedBefore;
        int lesson;
    } cases[] = {
        {2, ",0,30,YOUNGLADIES,BLUE,1,1,,,1,towel,0\n", false, 1},
        {4, ",0,30,YOUNGLADIES,BLUE,1,1,,,1,towel,0\n", false, 0},
        {2, ",0,30,YOUNGLADIES,BLUE,1,1,,,1,towel,0\n", true, 0},
        {32, ",0,30,DOGLOVER,BLUE,1,1,,,1,sleep,5\n", false, 2},
        {33, ",0,30,DOGLOVER,BLUE,1,1,,,1,sleep,5\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        script()->DoLuaString("gLessonSeen = 0");
        stage->mTowelTutorialClosed = stage->mKibbleTutorialClosed = c.closedBefore;
        Groups g = load(c.level, kOneRoom, c.guests);
        ASSERT_EQ(g.size(), 1u);
        steps(170);
        EXPECT_EQ(lessonSeen(), c.lesson);
        KGameLogic::getInstance()->pauseAnimations(false);
        g[0]->onPatienceOut();
        steps(70);
        KGameGlobal::GetInstance()->resetLoadedLevelData();
    }
}

// A wake-up clock stands still while the call waits and shakes once it rings.
TEST_F(LevelRequestsTest, AWakeUpClockShakesOnlyWhenItRings)
{
    Groups g = load(83, kOneRoom, ",0,30,YOUNGLADIES,BLUE,1,1,,,1,wakeup,3\n");
    ASSERT_EQ(g.size(), 1u);
    steps(70);
    ASSERT_EQ(shownKind(g[0]), ITEM_WAKEUP);
    const std::shared_ptr<KGameAnimatedSprite> clock = g[0]->getWakeUpClock();
    ASSERT_TRUE(clock);
    EXPECT_FALSE(g[0]->isWakeUpRinging());
    EXPECT_FALSE(clock->IsPlaying(0)) << "waiting: the clock stands still";
    ASSERT_TRUE(runUntil([&] { return g[0]->isWakeUpRinging(); }, 40000));
    EXPECT_TRUE(clock->IsPlaying(0)) << "ringing: the clock shakes";
    clear(g);
}

// The buffet lays the first dish on slot 0 and the second on slot 1: a request
// lights the dish the group asks for, and only while it is asked for.
TEST_F(LevelRequestsTest, TheDishAskedForIsTheOneThatLights)
{
    struct Case { const char* dish; int lit; };
    for (const Case c : {Case{"1", 0}, Case{"2", 1}}) {
        SCOPED_TRACE(c.dish);
        Groups g = load(82, kOneRoom, std::string(",0,30,YOUNGLADIES,BLUE,1,1,,,1,food,") + c.dish + "\n");
        ASSERT_EQ(g.size(), 1u);
        steps(70);
        ASSERT_EQ(shownKind(g[0]), ITEM_FOOD);
        const std::shared_ptr<KBuffetTable> buffet = stage->getBuffetTable();
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ(buffet->getHighlightSprite(slot)->IsVisible(), slot == c.lit) << "slot " << slot;
        g[0]->takeRequest(g[0]->getActualRequest()->items.front());
        EXPECT_FALSE(buffet->getHighlightSprite(c.lit)->IsVisible()) << "served: the light goes out";
        clear(g);
    }
}

TEST_F(LevelRequestsTest, DishesMopAndASleepDuringADrink)
{
    Groups g = load(81, ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n",
                    ",0,30,YOUNGLADIES,BLUE,1,1,,,1,food,\"1,2\"\n,0,30,YOUNGLADIES,RED,1,1,,,1,sleep,2\n");
    ASSERT_EQ(g.size(), 2u);
    auto hungry = g[0], sleepy = g[1];
    steps(70);
    EXPECT_EQ(dishesAsked(), 2) << "two dishes light the buffet";
    ASSERT_EQ(shownKind(hungry), ITEM_FOOD);

    // The room is flooded while the group waits outside: it asks for the
    // mop as it goes back in.
    hungry->getRoom()->showLoadedJacuzziTimes();
    const auto dishes = hungry->getActualRequest()->items;
    for (const auto& dish : dishes)
        hungry->takeRequest(dish);
    EXPECT_EQ(dishesAsked(), 0) << "delivered";
    EXPECT_EQ(shownKind(hungry), ITEM_MOP);
    EXPECT_EQ(state(hungry), KCustomerGroup::kStateWaitingRequest);

    // The sleeper takes a drink just before its sleep would end: it goes
    // back in and sleeps on.
    ASSERT_TRUE(sleepy->isSleeping());
    steps(80);
    sleepy->takeBeverage();
    steps(60);
    EXPECT_TRUE(sleepy->isSleeping());
    EXPECT_FALSE(guestsVisible(sleepy)) << "no guest left standing outside";
}

TEST_F(LevelRequestsTest, WhatAGuestWhoLeftAskedForGoesInTheBinWhichGlowsForIt)
{
    // Taps reach every dish of the buffet.
    script()->DoLuaString("dish_v1_area = { x1 = -4000, y1 = -4000, x2 = 4000, y2 = 4000 }");
    struct Case {
        const char* request;
        item_t kind;
        std::function<void(KStage&)> fetch;  // the player's tap on the post
    } cases[] = {
        {"food,1", ITEM_FOOD, [](KStage& s) { s.getBuffetTable()->onMouseDown(10, 10); }},
        {"towel,0", ITEM_TOWEL, [](KStage& s) { s.mCloset->getTowelPost()->onClick(); }},
        {"pillow,0", ITEM_PILLOW, [](KStage& s) { s.mCloset->getPillowPost()->onClick(); }},
    };
    int level = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // A neighbour who asks for a photo much later keeps the day going.
        Groups g = load(++level, ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n",
                        std::string(",0,30,YOUNGLADIES,BLUE,1,1,,,1,") + c.request +
                            "\n,0,30,YOUNGLADIES,RED,1,1,,,90,photo,0\n");
        ASSERT_EQ(g.size(), 2u);
        stage->loadTrash(ZI50::TVec2(0, 43));
        std::shared_ptr<KTrash> bin = stage->mTrash;
        ASSERT_TRUE(bin);
        steps(70);
        ASSERT_EQ(shownKind(g[0]), c.kind);
        c.fetch(*stage);
        ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(c.kind, -1); }, 3000)) << "fetched";
        steps(30);
        EXPECT_FALSE(bin->isHighlighted()) << "the guest still waits for it";

        g[0]->onPatienceOut();
        steps(100);
        EXPECT_TRUE(olvi->isCarryingItem(c.kind, -1));
        EXPECT_TRUE(bin->isHighlighted()) << "nobody wants it now: the bin shows where it goes";

        bin->onClick();
        ASSERT_TRUE(runUntil([&] { return !olvi->isCarryingItem(c.kind, -1); }, 3000)) << "thrown away";
        steps(30);
        EXPECT_FALSE(bin->isHighlighted());
        // Her hands are free for the next task.
        c.fetch(*stage);
        EXPECT_TRUE(runUntil([&] { return olvi->isCarryingItem(c.kind, -1); }, 3000)) << "she works on";
        bin->onClick();
        ASSERT_TRUE(runUntil([&] { return !olvi->isCarryingItem(c.kind, -1); }, 3000));
        g[1]->onPatienceOut();
        steps(70);
    }
}


// The bin glows while she carries something no group will ask for: the
// guest who left does not count from the moment he gives up; a group in the
// lobby, in a room or still on its way that will ask for the same dish does
// (the dish is worth keeping); it makes no difference whether the dish is in
// her hands or on her cart, or whether she is still walking to the guest
// who left.
TEST_F(LevelRequestsTest, TheBinGlowsForADishNobodyWantsAnyMore)
{
    script()->DoLuaString("dish_v1_area = { x1 = -4000, y1 = -4000, x2 = 4000, y2 = 4000 }");
    const std::string hungry = ",0,30,YOUNGLADIES,BLUE,1,1,,,1,food,1\n";
    struct Case {
        const char* what;
        std::string rooms;   // the hungry guest's room first
        std::string others;  // rows after the hungry guest's
        size_t placed;       // groups put in rooms (the others stay as they are)
        int unplaced;        // the state of the group not put in a room, -1 none
        bool cart;
        bool walking;        // the guest leaves while she takes the dish to him
        bool glow;
    } cases[] = {
        {"in her hands", ",SINGLE,1,20,BLUE\n", "", 1, -1, false, false, true},
        {"on her cart", ",SINGLE,1,20,BLUE\n", "", 1, -1, true, false, true},
        {"on her way to him", ",SINGLE,1,20,BLUE\n", "", 1, -1, false, true, true},
        {"a later arrival asks for it", ",SINGLE,1,20,BLUE\n", ",300,30,TOURIST,RED,1,1,,,1,food,1\n", 1,
         KCustomerGroup::kStateComing, false, false, false},
        {"a group in the lobby asks for it", ",SINGLE,1,20,BLUE\n", ",0,30,TOURIST,RED,1,1,,,1,food,1\n", 1,
         KCustomerGroup::kStateLobby, false, false, false},
        {"a neighbour asks for it next", ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n",
         ",0,30,TOURIST,RED,1,1,,,90,food,1\n", 2, -1, false, false, false},
    };
    int level = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Groups g = load(++level, c.rooms, hungry + c.others, c.placed);
        stage->loadTrash(ZI50::TVec2(0, 43));
        std::shared_ptr<KTrash> bin = stage->mTrash;
        ASSERT_TRUE(bin);
        if (c.cart)
            olvi->setCart(2);
        steps(70);
        ASSERT_EQ(shownKind(g[0]), ITEM_FOOD);
        if (c.unplaced >= 0) {
            ASSERT_EQ(g.size(), c.placed + 1);
            ASSERT_EQ(state(g.back()), c.unplaced);
        }
        stage->getBuffetTable()->onMouseDown(10, 10);
        ASSERT_TRUE(runUntil([&] { return olvi->isCarryingItem(ITEM_FOOD, -1); }, 3000)) << "fetched";
        steps(30);
        EXPECT_FALSE(bin->isHighlighted()) << "the guest still waits for it";
        const ZI50::TVec2 door = g[0]->getRoom()->getOlviStandLoc();
        const auto atHisDoor = [&] { return olvi->getLocationGrid() == door; };
        if (c.walking) {
            olvi->goToCustomer(g[0]);  // the tap on the waiting guest
            steps(10);
        }

        g[0]->onPatienceOut();
        steps(30);
        if (c.walking) {
            EXPECT_FALSE(atHisDoor()) << "still on her way";
        }
        EXPECT_EQ(c.glow, bin->isHighlighted());
        if (c.walking) {
            ASSERT_TRUE(runUntil(atHisDoor, 8000)) << "at his door";
            steps(30);
            EXPECT_TRUE(olvi->isCarryingItem(ITEM_FOOD, -1)) << "nobody took it";
            EXPECT_TRUE(bin->isHighlighted());
        }

        // The next case starts from an empty hotel, her hands empty.
        bin->onClick();
        ASSERT_TRUE(runUntil([&] { return !olvi->isCarryingItem(ITEM_FOOD, -1); }, 5000)) << "thrown away";
        for (size_t i = 1; i < g.size(); ++i)
            g[i]->onPatienceOut();
        steps(70);
        if (c.cart)
            olvi->removeCart();
    }
}

} // namespace
} // namespace specialtest
