// The night: which groups count as sleeping or sleepwalking, the sleepwalker
// pacing his floor until the heroine wakes him, and wake-up calls that ring
// on one shared alarm until each is answered, draining patience twice as
// fast once their red phase has run out.
#include "lounge_fixture.h"
#include "tarrowin/posts/wakeupphone.h"

using namespace loungetest;

// Drives guest groups through the night on the lounge fixture and checks the states, animations
// and alarm they end up with. Groups are put straight into a room and a state with inRoom and then
// handed a request, so no arrival or check-in has to run first. The game moves on through runUntil
// and steps, and the expectations between those calls look at one frozen moment. In the wake-up
// tests, each group's isWakeUpRinging, the stage's getWakeUpRinging count and the live sound count
// have to agree. A call ends by being answered or by its group leaving.
TEST_F(LoungeTest, SleepingNeedsTheWaitAndSleepwalkingOnlyTheRequest)
{
    // A sleep request counts only while the group waits for it, whereas a sleepwalk request
    // already counts on the way to the room. In the towel row the sleep item comes second and the
    // group does not count as sleeping.
    struct Case
    {
        int state;
        std::vector<item_t> items;
        bool sleeping, sleepwalking;
    } cases[] = {
        {KCustomerGroup::kStateWaitingRequest, {ITEM_SLEEP}, true, false},
        {KCustomerGroup::kStateInRoom, {ITEM_SLEEP}, false, false},
        {KCustomerGroup::kStateWaitingRequest, {ITEM_SLEEPWALK}, false, true},
        {KCustomerGroup::kStateWalkingToRoom, {ITEM_SLEEPWALK}, false, true},
        {KCustomerGroup::kStateWaitingRequest, {ITEM_TOWEL, ITEM_SLEEP}, false, false},
        {KCustomerGroup::kStateWaitingRequest, {}, false, false},
    };
    // One group serves all rows. Each pass replaces both its request and its state, so no row
    // depends on the one before.
    auto g = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateInRoom);
    for (const Case& c : cases) {
        auto r = std::make_shared<request>();
        for (item_t kind : c.items)
            r->items.push_back(std::make_shared<requestItem>(kind, 0));
        g->mActualRequest = r;
        g->getGroupState().setState(c.state);
        EXPECT_EQ(g->isSleeping(), c.sleeping) << c.state << " " << c.items.size();
        EXPECT_EQ(g->isSleepWalking(), c.sleepwalking) << c.state << " " << c.items.size();
    }
    // A null request differs from the last row's empty item list, and isSleepWalking has to cope
    // with both.
    g->mActualRequest.reset();
    EXPECT_FALSE(g->isSleepWalking());
}

// walkSleep picks the target from the column the guest stands in: anywhere short of the last
// column he heads for the last, and on the last he turns back to the first. Starting from last - 1
// therefore still expects last.
TEST_F(LoungeTest, TheSleepwalkerHeadsForTheFarEndOfHisFloor)
{
    auto g = inRoom(room(ROOM_DOUBLE, 0, 1, 30), KCustomerGroup::kStateWaitingRequest);
    g->mActualRequest = makeRequest({{ITEM_SLEEPWALK, 0}});
    const int first = map->getFirstColumn(1), last = map->getLastColumn(1);
    std::shared_ptr<KCustomer> walker = g->getCustomers().front();
    for (int column : {last, last - 1, first}) {
        // Grid positions hold the floor in x and the column in y, so 1.0f puts him on the floor
        // whose columns were read above.
        walker->setLocationGridSprite(ZI50::TVec2(1.0f, (float)column));
        g->walkSleep();
        EXPECT_EQ((int)walker->getDestination().y, column < last ? last : first) << "from " << column;
        EXPECT_TRUE(walker->mIgnoreBlocks);
    }
}

TEST_F(LoungeTest, TheHeroineWakesTheSleepwalkerAndHisGroupGoesBackIn)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 0, 30);
    auto g = inRoom(r, KCustomerGroup::kStateWaitingRequest, CUSTOMER_SLEEPWALKER);
    // The group starts hidden, so the visible body after walkSleep shows that the walk itself
    // brings the sleepwalker out.
    g->show(false);
    g->mActualRequest = makeRequest({{ITEM_SLEEPWALK, 0}});
    g->walkSleep();
    std::shared_ptr<KCustomer> walker = g->getCustomers().front();
    EXPECT_TRUE(walker->getAnim()->IsVisible());
    // He paces back and forth while nobody comes.
    ASSERT_TRUE(runUntil([&] { return (int)walker->getDestination().y == map->getFirstColumn(0); }, 8000));

    // The heroine is sent only after he has turned back towards the first column, so she has to
    // reach a guest who is on the move.
    olvi->addActionGoToWalkingCustomer(walker);
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateInRoom; }, 12000))
        << state(g) << " walker at " << walker->getLocationGrid().y << " heroine at " << olvi->getLocationGrid().x
        << "," << olvi->getLocationGrid().y << " sleepwalking " << walker->isSleepWalkingGuest();
    EXPECT_FALSE(g->getActualRequest()) << "the sleepwalk is over";
    EXPECT_FALSE(walker->getAnim()->IsVisible()) << "back inside";
    EXPECT_EQ(r->getCurrentCustomer(), g);
}

// Each ringing call adds one to the stage's count, but the sound starts with the first and stops
// with the last: the count runs 1, 2, 1, 0 while the live sounds run 1, 1, 1, 0.
TEST_F(LoungeTest, TwoRingingCallsShareOneAlarmUntilBothAreAnswered)
{
    stage->loadWakeUpPhone(ZI50::TVec2(0, 30));
    std::shared_ptr<KWakeUpPhone> phone = stage->mWakeUpPhone;
    auto a = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateInRoom);
    auto b = inRoom(room(ROOM_DOUBLE, 0, 0, 40), KCustomerGroup::kStateInRoom);
    // The unequal lengths let a ring well before b, so a count of one can be seen before it
    // becomes two.
    startWakeUpCall(a, 300);
    startWakeUpCall(b, 600);
    ASSERT_TRUE(runUntil([&] { return a->isWakeUpRinging(); }, 100));
    EXPECT_EQ(stage->getWakeUpRinging(), 1);
    EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 1u) << "the alarm loops";
    ASSERT_TRUE(runUntil([&] { return b->isWakeUpRinging(); }, 100));
    EXPECT_EQ(stage->getWakeUpRinging(), 2);
    EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 1u) << "started once";
    EXPECT_EQ(phone->getWaitingCount(), 2u);

    // Emptied here so that the single entry expected below can only come from answering a.
    scoring->scored.clear();
    phone->wakeUpCustomer(a);
    EXPECT_FALSE(a->isWakeUpRinging());
    EXPECT_EQ(state(a), KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(a->getActualRequest());
    ASSERT_EQ(scoring->scored.size(), 1u);
    EXPECT_EQ(scoring->scored[0].action, WAKEUP_ACTION);
    EXPECT_EQ(stage->getWakeUpRinging(), 1) << "b still rings";
    EXPECT_EQ(phone->getWaitingCount(), 1u);

    // The answered group leaves the hotel: b's alarm rings on.
    a->customerDone();
    // Group a came off the count when it was answered. Taking it off again on departure would give
    // 0 and silence b.
    EXPECT_EQ(stage->getWakeUpRinging(), 1);
    EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 1u);

    phone->wakeUpCustomer(b);
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
    EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 0u) << "silent";
    b->customerDone();
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
}

// Covers the two ways a group can go while its call still rings, customerDone and customersLost.
// Each has to take back its own share of the count, so 2 becomes 1 and then 0, and the phone drops
// the group that left.
TEST_F(LoungeTest, ARingingGroupThatLeavesStopsItsCallOnly)
{
    stage->loadWakeUpPhone(ZI50::TVec2(0, 30));
    auto a = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateInRoom);
    auto b = inRoom(room(ROOM_DOUBLE, 0, 0, 40), KCustomerGroup::kStateInRoom);
    startWakeUpCall(a, 100);
    startWakeUpCall(b, 100);
    ASSERT_TRUE(runUntil([&] { return a->isWakeUpRinging() && b->isWakeUpRinging(); }, 100));
    a->customerDone();
    EXPECT_EQ(stage->getWakeUpRinging(), 1);
    EXPECT_EQ(stage->mWakeUpPhone->getWaitingCount(), 1u);
    b->customersLost();
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
    EXPECT_EQ(KGameAudio::getInstance()->getLiveFxSoundCount(), 0u);
}

// With a speed of 1 before the call, answering in time gives 0.5. After the red phase the speed
// has first risen to 2, so the same halving only brings it back to 1.
TEST_F(LoungeTest, AnsweringHalvesTheDrainThatTheRedPhaseDoubled)
{
    struct Case
    {
        bool afterRedPhase;
        float factor;  // of the speed before the call
    } cases[] = {{false, 0.5f}, {true, 1.0f}};
    int n = 0;
    for (const Case& c : cases) {
        auto g = inRoom(room(ROOM_DOUBLE, 0, 0, 30 + 10 * n++), KCustomerGroup::kStateInRoom);
        const float before = g->getPatienceSpeed();
        startWakeUpCall(g, 100);
        // getWakeUpCall is more than a getter: on a ringing call it answers it and returns true,
        // while before the ringing and after the answer it returns false.
        EXPECT_FALSE(g->getWakeUpCall()) << "not ringing yet";
        EXPECT_TRUE(isChild(g, g->getWakeUpBar())) << "the bar runs on";
        ASSERT_TRUE(runUntil([&] { return g->isWakeUpRinging(); }, 100));
        if (c.afterRedPhase) {
            // The bar leaving the group marks the end of the red phase, so the doubled drain can
            // be checked from this point.
            ASSERT_TRUE(runUntil([&] { return !isChild(g, g->getWakeUpBar()); }, 400));
            EXPECT_GE(g->getPatienceSpeed(), 2 * before);
            EXPECT_TRUE(g->getHeartsSprite()->IsVisible());
        }
        EXPECT_TRUE(g->getWakeUpCall());
        EXPECT_FLOAT_EQ(g->getPatienceSpeed(), before * c.factor) << "after red " << c.afterRedPhase;
        steps(1);
        EXPECT_FALSE(isChild(g, g->getWakeUpBar()));
        EXPECT_FALSE(g->getWakeUpCall()) << "answered once";
        g->customerDone();
        steps(1);
    }
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
}

TEST_F(LoungeTest, AWakeUpRequestWaitsBesideTheRoomThenRings)
{
    // The request a level gives, shown as any request is: its bar fills
    // over the asked time at the room, with the clock, before it rings.
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 0, 30);
    auto g = inRoom(r, KCustomerGroup::kStateInRoom);
    // The group's own makeRequest puts it into the waiting state, while the inner call of the same
    // name is the fixture's and just builds the request.
    g->makeRequest(makeRequest({{ITEM_WAKEUP, 200}}));
    EXPECT_EQ(g->getGroupState().getState(), KCustomerGroup::kStateWaitingRequest);
    ASSERT_TRUE(isChild(g, g->getWakeUpBar()));
    EXPECT_EQ(g->getWakeUpBar()->getSprite()->getLocation(), r->getSprite()->getLocation());
    EXPECT_FALSE(g->isWakeUpRinging());
    steps(5);
    EXPECT_GT(g->getWakeUpBar()->getScale(), 0.0f);
    EXPECT_FALSE(g->isWakeUpRinging()) << "200 ms are not over";
    ASSERT_TRUE(runUntil([&] { return g->isWakeUpRinging(); }, 30));
    EXPECT_EQ(stage->getWakeUpRinging(), 1);
    EXPECT_TRUE(g->getWakeUpCall());
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
}
