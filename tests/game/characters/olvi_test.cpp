// The heroine's actions in 16 ms steps: taps queue walks that run one at a
// time, each arrival runs its callback and the stage starts the next; the
// queue's limit; arrivals that hold the queue; head shakes; targets that
// cannot be reached or are gone on the way; actions that outlive their
// heroine; elevator rides; wake-up walks to sleepwalking guests (only the
// running one wakes a guest she meets); an action ended on her way shows
// refused; a head shake another strip cut short ends.
#include "olvi_fixture.h"
#include "cv/dbg.h"
#include <algorithm>
#include "tarrowin/guests/customer.h"
#include "tarrowin/level/actionsqueue.h"

using chartest::OlviTest;

namespace {
struct Arrival
{
    int floor, column;
    std::string name;
};
} // namespace

class OlviActionsTest : public OlviTest
{
protected:
    // A tap whose arrival notes where she stands.
    void tap(int floor, int column, const std::string& name, bool noAdvance = false)
    {
        olvi->setWalkByClick(
            floor, column,
            [this, name] {
                arrivals.push_back(Arrival{(int)olvi->getLocationGrid().x, (int)olvi->getLocationGrid().y, name});
            },
            ZI50::TVec2(100, 100), noAdvance);
    }
    // A sleepwalking guest of the stage, as the guests' code makes one.
    std::shared_ptr<KCustomer> sleepwalker(float floor, float column)
    {
        auto guest = std::make_shared<KCustomer>(ZI50::TVec2(floor, column), stage);
        guest->setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
        stage->addEntity(guest);
        guest->init();
        guest->mSleepWalking = true;
        guest->mIgnoreBlocks = true;
        return guest;
    }
    std::string order() const
    {
        std::string s;
        for (const Arrival& a : arrivals)
            s += (s.empty() ? "" : " ") + a.name + "@" + std::to_string(a.floor) + ":" + std::to_string(a.column);
        return s;
    }
    std::vector<Arrival> arrivals;
};

TEST_F(OlviActionsTest, TapsRunOneAtATimeAndEachArrivalStartsTheNext)
{
    tap(0, 40, "a");
    tap(0, 10, "b");
    tap(0, 1, "c");  // raised to column 3
    EXPECT_EQ(queue->getActionCount(), 3);
    EXPECT_NE(olvi->getDirection(), KCharacter::kDirIdle) << "the first tap starts at once";
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 3; }));
    EXPECT_EQ(order(), "a@0:40 b@0:10 c@0:3");
    steps(1);
    EXPECT_EQ(queue->getActionCount(), 0);
    EXPECT_EQ(olvi->getDirection(), KCharacter::kDirIdle);
}

TEST_F(OlviActionsTest, TheQueueTakesTwentyTapsAndDropsTheNext)
{
    for (int i = 0; i < 21; ++i)
        tap(0, 10 + (i % 2) * 20, "t" + std::to_string(i));
    EXPECT_EQ(queue->getActionCount(), KOlvi::kMaxActions);
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }, 20000));
    ASSERT_EQ(arrivals.size(), 20u);
    EXPECT_EQ(arrivals.back().name, "t19") << "the 21st tap was never walked to";
}

TEST_F(OlviActionsTest, ATapWhereSheStandsCompletesInsideTheTap)
{
    tap(0, 5, "here");
    EXPECT_EQ(order(), "here@0:5");
    EXPECT_EQ(queue->getActionCount(), 0);
}

TEST_F(OlviActionsTest, AnArrivalThatHoldsTheQueueKeepsTheNextWaiting)
{
    tap(0, 20, "held", true);
    tap(0, 30, "next");
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    steps(200);
    EXPECT_EQ(order(), "held@0:20");
    EXPECT_EQ(queue->getActionCount(), 2);
    olvi->advanceQueue();
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 2; }));
}

TEST_F(OlviActionsTest, AHeadShakeDropsWaitingActionsAndEndsWithItsStrip)
{
    olvi->setWalkByClick(
        0, 20,
        [this] {
            arrivals.push_back(Arrival{0, 20, "shake"});
            olvi->playAnimShakeHead(KRefusal::kHandsFull);
        },
        ZI50::TVec2(0, 0), false);
    tap(0, 30, "dropped");
    tap(0, 40, "dropped too");
    ASSERT_TRUE(runUntil([&] { return olvi->isShakingHead(); }));
    EXPECT_EQ(strip(), "shakeHead");
    EXPECT_EQ(queue->getActionCount(), 1) << "only the running action stays";
    ASSERT_TRUE(runUntil([&] { return !olvi->isShakingHead(); }, 100));
    EXPECT_EQ(queue->getActionCount(), 0);
    EXPECT_EQ(strip(), "Stand");
    steps(100);
    EXPECT_EQ(order(), "shake@0:20");
}

// Another strip played over a head shake (her hands change as she shakes
// it) ends the shake: a tap made meanwhile still runs.
TEST_F(OlviActionsTest, AStripPlayedOverAHeadShakeEndsItAndTheNextTapRuns)
{
    olvi->setWalkByClick(
        0, 20,
        [this] {
            arrivals.push_back(Arrival{0, 20, "refused"});
            olvi->playAnimShakeHead(KRefusal::kNotAsked);
        },
        ZI50::TVec2(0, 0), false);
    ASSERT_TRUE(runUntil([&] { return olvi->isShakingHead(); }));
    tap(0, 30, "after");
    olvi->playAnimIdle();
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 2; }, 2000)) << "she waits for a shake no longer drawn";
    EXPECT_FALSE(olvi->isShakingHead());
    EXPECT_EQ(order(), "refused@0:20 after@0:30");
}

TEST_F(OlviActionsTest, ATargetNoElevatorReachesIsSkipped)
{
    elevator->setFloors(std::list<int>{0, 1});
    tap(3, 40, "unreachable");
    tap(1, 40, "reachable");
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(order(), "reachable@1:40");
}

TEST_F(OlviActionsTest, RidesTheElevatorStandingStillInTheCabin)
{
    tap(2, 40, "up");
    ASSERT_TRUE(runUntil([&] { return olvi->isOlviOnElevator(); }));
    EXPECT_EQ(olvi->getAnimName("WalkRight"), "Stand");
    EXPECT_EQ(olvi->getAnim()->GetCurrentFrame(), 15);
    EXPECT_FALSE(olvi->getAnim()->IsPlaying(0));
    EXPECT_FALSE(olvi->getSprite()->IsVisible());
    ASSERT_TRUE(runUntil([&] { return !olvi->isOlviOnElevator(); }));
    EXPECT_TRUE(olvi->getSprite()->IsVisible());
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(2, 10));
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(order(), "up@2:40");
}

TEST_F(OlviActionsTest, QueuedActionsOutliveAReplacedHeroine)
{
    tap(0, 40, "old");
    tap(0, 20, "never");
    steps(5);
    // The level replaces its heroine while her actions wait.
    std::weak_ptr<KOlvi> old = olvi;
    stage->removeEntity(olvi);
    olvi.reset();
    stage->mOlvi.reset();
    EXPECT_TRUE(old.expired()) << "the queue does not keep her alive";
    olvi = addOlvi(0, 5);
    stage->olviOnDestiny();  // the running action ends
    EXPECT_EQ(queue->getActionCount(), 0) << "the waiting action found no heroine and was skipped";
    tap(0, 8, "new");
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(order(), "new@0:8");
}

TEST_F(OlviActionsTest, AGroupGoneBeforeSheArrivesLetsTheQueueGoOn)
{
    auto group = groupInRoom(40, 5, {requestItem(ITEM_TOWEL, 0)});
    olvi->goToCustomer(group);
    tap(0, 12, "after");
    steps(10);
    stage->mCustomerGroups.clear();
    stage->removeEntity(group);
    group->getRoom()->setCurrentCustomer(nullptr);
    group.reset();
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(order(), "after@0:12");
}

TEST_F(OlviActionsTest, OneWakeUpActionPerSleepwalkerAndReleasedWhenItWakesOrLeaves)
{
    struct Case
    {
        bool leaves;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        auto guest = sleepwalker(1, 50);
        olvi->addActionGoToWalkingCustomer(guest);
        olvi->addActionGoToWalkingCustomer(guest);
        tap(0, 12, "next");
        EXPECT_EQ(queue->getActionCount(), 2) << "two taps on one sleepwalker queue one action";
        EXPECT_TRUE(olvi->isNextActionWakeSleepWalker(guest));
        // She rides to its floor and walks towards the floor's end.
        ASSERT_TRUE(runUntil([&] { return olvi->getLocationGrid().x == 1 && !olvi->isOlviOnElevator() &&
                                          olvi->getDirection() != KCharacter::kDirIdle; }));
        steps(20);
        EXPECT_EQ(queue->getActionCount(), 2) << "the queue waits for the wake-up";
        if (c.leaves) {
            stage->removeEntity(guest);
            guest.reset();
        } else {
            guest->mSleepWalking = false;  // woke on its own
        }
        steps(1);
        ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
        EXPECT_EQ(order(), "next@0:12");
        arrivals.clear();
        olvi->clearActionWakeSleepWalker();
        if (guest)
            stage->removeEntity(guest);
    }
}

TEST_F(OlviActionsTest, MeetingTheSleepwalkerWakesItAndGoesOn)
{
    auto guest = sleepwalker(0, 30);
    olvi->addActionGoToWalkingCustomer(guest);
    tap(0, 12, "next");
    steps(30);
    ASSERT_TRUE(olvi->isNextActionWakeSleepWalker(guest));
    // The guest's side calls this when it meets her.
    olvi->wakeUpCustomerSleepWalk(guest);
    EXPECT_FALSE(guest->mSleepWalking);
    EXPECT_FALSE(guest->mIgnoreBlocks) << "an awake guest respects blocks again";
    EXPECT_FALSE(olvi->hasActionWakeSleepWalker(guest));
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
}

TEST_F(OlviActionsTest, MeetingASleepwalkerWhoseWakeUpWaitsBehindOtherWorkCutsNothingShort)
{
    auto guest = sleepwalker(0, 30);
    tap(0, 60, "delivery");
    olvi->addActionGoToWalkingCustomer(guest);
    steps(30);
    ASSERT_EQ(queue->getActionCount(), 2);
    EXPECT_FALSE(olvi->isNextActionWakeSleepWalker(guest)) << "her running action is the delivery";
    // The guest's side calls this as she passes him on her way.
    olvi->wakeUpCustomerSleepWalk(guest);
    EXPECT_TRUE(guest->mSleepWalking) << "not woken in passing";
    EXPECT_EQ(queue->getActionCount(), 2) << "the delivery goes on";
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(order(), "delivery@0:60");
    // Then her wake-up walk runs, and meeting him ends it.
    ASSERT_TRUE(runUntil([&] { return olvi->isNextActionWakeSleepWalker(guest); }));
    olvi->wakeUpCustomerSleepWalk(guest);
    EXPECT_FALSE(guest->mSleepWalking);
    EXPECT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
}

TEST_F(OlviActionsTest, AnActionEndedOnTheWayShowsRefusedAndSaysSo)
{
    static std::vector<std::string> lines;
    lines.clear();
    ZI50::cvSetDbgListener([](const ZI50::str& line, void*) { lines.push_back(line.std_str()); }, nullptr);
    tap(0, 60, "far");
    tap(0, 10, "next");
    steps(20);
    ASSERT_EQ(queue->getActionCount(), 2);
    ASSERT_NE(olvi->getDirection(), KCharacter::kDirIdle) << "on her way";
    // Whatever ends her running action before she arrives.
    olvi->advanceQueue();
    ZI50::cvSetDbgListener(nullptr, nullptr);
    const auto said = [&](const char* words) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(said("ended on her way")) << "a line in the log";
    EXPECT_TRUE(said("running tap is refused")) << "its mark gives way to the forbidden sign";
    EXPECT_EQ(queue->getActionCount(), 1) << "the next one starts";
    ASSERT_TRUE(runUntil([&] { return arrivals.size() == 1; }));
    EXPECT_EQ(order(), "next@0:10");
}

TEST_F(OlviActionsTest, ATapOnARoomSendsHerToServeIt)
{
    std::shared_ptr<KRoom> room = map->addRoom(ROOM_SINGLE, 1, 2, 40, false, {});
    const ZI50::TVec2 door = room->getLocation();
    EXPECT_FALSE(room->onMouseDown((int)door.x, (int)door.y - 5)) << "above the door";
    EXPECT_FALSE(room->onMouseMove((int)door.x + 90, (int)door.y + 20)) << "beside it";
    // A tap through the scene, as the player's finger comes in.
    EXPECT_TRUE(stage->mouseDown((int)door.x, (int)door.y + 40));
    EXPECT_EQ(queue->getActionCount(), 1);
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(olvi->getLocationGrid(), room->getOlviStandLoc());
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(2, 35)) << "5 columns left of a door on a flat wall";

    // Spilled water: she goes to the room's own column; a room to clean
    // gives her its bag.
    room->showLoadedJacuzziTimes();
    room->getRoomStateMachine().setState(KRoom::kStateToClean);
    room->showLaundryBag(0);
    EXPECT_TRUE(stage->mouseDown((int)door.x, (int)door.y + 40));
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(2, 40));
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_LAUNDRY, 0)) << "no mop: the room is cleaned instead";
    EXPECT_EQ(room->getRoomState(), KRoom::kStateFree);
    EXPECT_FALSE(room->getItemSprite()->IsVisible()) << "the bag left the door with her";
}
