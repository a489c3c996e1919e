// The elevator driven in 16 ms logic steps: rides fetched, carried and let
// out; requests merging and queueing; a priority ride overtaking; riders
// getting in and out at the right floors with their callbacks' timing; gone
// owners; the idle shuttle with its pauses; speed levels.
#include "board_fixture.h"
#include <cmath>
#include <map>

using boardtest::BoardTest;

namespace {
// Lets a test set the cabin going with nothing queued, as the idle shuttle does.
class IdleElevator : public KElevator
{
public:
    // Bypasses requestElevator, so the request queue stays empty while the cabin heads for the
    // given floor.
    void startIdle(int destination)
    {
        mDestinationFloor = destination;
        startMoving();
    }
};

// One callback call. Entries are appended as the calls arrive, so their place in the list is the
// order in which riders were told.
struct Event
{
    int time;
    std::string rider;
    std::string what;  // "in" or "out"
};
} // namespace

// Tests queue rides through ride(), advance the clock through runUntil() or steps(), and then
// compare the recorded events and the cabin's place with what they expect. Floors, column and
// speed come from the elevator that SetUp adds.
class ElevatorTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        flatBoard();
        elevator = map->addElevator(std::list<int>{0, 1, 2, 3}, 10, "");
    }

    // A rider: its owner entity (alive while the test keeps it) and sprite.
    std::shared_ptr<KGameAnimatedSprite> rider(const std::string& name, bool textured = true)
    {
        auto sprite = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
        if (textured)
            sprite->SetTexture(std::make_shared<mediatest::FakeTexture>(20, 40));
        sprites[name] = sprite;
        // The map holds the fixture's one reference to the owner, so resetting the entry is how a
        // test makes a rider's owner disappear.
        owners[name] = std::make_shared<KGameEntity>();
        return sprite;
    }
    void ride(const std::string& name, int from, int to, bool priority = false, bool flip = false,
              bool textured = true, int delay = 0)
    {
        // A known name keeps its sprite and owner, so the textured flag counts on the first ride
        // of that name. rider() has to run before the call below, because it also fills
        // owners[name].
        auto sprite = sprites.count(name) ? sprites[name] : rider(name, textured);
        // The callbacks copy the name, since they run in later steps, when the caller's string may
        // be gone.
        elevator->requestElevator(
            from, to, sprite, flip, [this, name] { events.push_back(Event{now(), name, "in"}); },
            [this, name] { events.push_back(Event{now(), name, "out"}); }, owners[name], priority, delay);
    }
    bool inCabin(const std::string& name) const
    {
        // Being a child of the cabin sprite is what counts as riding, whatever the callbacks have
        // said so far. A name that never rode makes at() throw.
        return sprites.at(name)->GetParent() == elevator->getCabin().get();
    }
    // Runs steps until done() holds; false after maxSteps without it.
    bool runUntil(const std::function<bool()>& done, int maxSteps = 3000)
    {
        // The condition is tested before stepping, so one that already holds costs no time, and
        // now() afterwards is still the time of the step that fulfilled it. The default limit is
        // 3000 x 16 ms, or 48 seconds of board time.
        for (int i = 0; i < maxSteps; ++i) {
            if (done())
                return true;
            steps(1);
            // Speed in units per millisecond, from the height covered in one 16 ms step. Steps run
            // outside this loop are not sampled, and the next sample would take in their whole
            // distance at once.
            float dy = std::fabs(elevator->getCabinPosition().y - lastY);
            fastest = std::max(fastest, dy / 16.0f);
            lastY = elevator->getCabinPosition().y;
        }
        // The loop tests before each step, so the result of the last step still needs this look.
        return done();
    }
    int eventTime(const std::string& rider, const std::string& what) const
    {
        // Finds the first matching event, so a second ride under the same name would report the
        // first one's time. The -1 for none lets tests use ">= 0" to mean "has happened".
        for (const Event& e : events)
            if (e.rider == rider && e.what == what)
                return e.time;
        return -1;
    }
    std::string order() const
    {
        std::string s;
        for (const Event& e : events)
            s += (s.empty() ? "" : " ") + e.rider + ":" + e.what;
        return s;
    }
    // The cabin's resting height at a floor.
    float restY(int floor) const
    {
        // Column 10 is where SetUp puts the elevator; a test with its shaft elsewhere needs its
        // own version, as the idle test has.
        return map->calculatePosition(floor, 10).y + (float)elevator->getCabinOffset();
    }
    bool restsAt(int floor) const
    {
        // Both parts are needed: a moving cabin can pass through the resting height, and a stopped
        // one could stand off the floor.
        return elevator->getMotionState() == KElevator::kMotionStopped &&
               std::fabs(elevator->getCabinPosition().y - restY(floor)) < 0.01f;
    }

    std::shared_ptr<KElevator> elevator;
    std::map<std::string, std::shared_ptr<KGameAnimatedSprite>> sprites;
    std::map<std::string, std::shared_ptr<KGameEntity>> owners;
    std::vector<Event> events;
    float lastY = 0;
    float fastest = 0;
};

TEST_F(ElevatorTest, FetchesCarriesAndLetsTheRiderOut)
{
    // lastY starts at 0, while floor 0 lies some 460 units down. Without this line the first step
    // would count as about 460 / 16 = 29 units per ms and spoil the check against the top speed.
    lastY = elevator->getCabinPosition().y;
    EXPECT_TRUE(restsAt(0)) << "a new cabin waits at its first floor";
    ride("a", 2, 0);
    // With a ride queued the limit is the full top speed; without one it is a fifth of it.
    EXPECT_EQ(elevator->getMaxSpeed(), elevator->getTopSpeed());

    ASSERT_TRUE(runUntil([&] { return inCabin("a"); }));
    EXPECT_TRUE(restsAt(2)) << "picked up at floor 2";
    EXPECT_EQ(elevator->getRequestState(), KElevator::kRequestCarrying);
    const int pickedUp = now();
    ASSERT_TRUE(runUntil([&] { return elevator->getMotionState() != KElevator::kMotionStopped; }));
    EXPECT_GE(now() - pickedUp, 300) << "the cabin waits 300 ms with the doors open";
    // The wait can end only on a step, so 300 ms becomes at least 19 steps, or 304 ms. The margin
    // of 32 ms is two steps.
    EXPECT_LE(now() - pickedUp, 300 + 32);

    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    EXPECT_EQ(order(), "a:in a:out");
    EXPECT_FALSE(inCabin("a"));
    EXPECT_TRUE(elevator->getRiders().empty());
    EXPECT_TRUE(restsAt(0)) << "let out at floor 0";
    EXPECT_FALSE(elevator->hasRequest());
    EXPECT_EQ(elevator->getRequestState(), KElevator::kRequestIdle);
    EXPECT_LE(fastest, elevator->getTopSpeed() + 1e-4f) << "never faster than the top speed";
    EXPECT_GT(fastest, elevator->getTopSpeed() * 0.9f) << "and it gets there between floors";

    // A cabin that has served its last ride stays where it stopped.
    steps(200);
    EXPECT_TRUE(restsAt(0));
}

TEST_F(ElevatorTest, RiderWithoutPictureIsToldAtOnce)
{
    ride("a", 1, 3, false, false, /*textured*/ false);
    ASSERT_TRUE(runUntil([&] { return inCabin("a"); }));
    // Told in the very step it got in, not through a later message.
    EXPECT_EQ(order(), "a:in");
    // No step has run since the one that took the rider in, so an equal time proves the call came
    // within it.
    EXPECT_EQ(eventTime("a", "in"), now());
    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    EXPECT_EQ(order(), "a:in a:out") << "and only once";
}

TEST_F(ElevatorTest, SameFloorsMergeIntoOneRide)
{
    ride("a", 0, 3);
    ride("b", 0, 3);
    ASSERT_EQ(elevator->getRequests().size(), 1u);
    EXPECT_EQ(elevator->getRequests().front().riders.size(), 2u);

    ASSERT_TRUE(runUntil([&] { return inCabin("a"); }));
    EXPECT_TRUE(inCabin("b")) << "both get in together";
    // Four steps are 64 ms, enough for both get-in calls.
    steps(4);
    // Get-in calls 20 ms apart (at the first steps after), the newer rider first.
    EXPECT_EQ(order(), "b:in a:in");
    // Calls run on steps, so a gap of 20 ms shows up as one step or two, depending on where the
    // first one falls; here it is one.
    EXPECT_EQ(eventTime("a", "in") - eventTime("b", "in"), 16);

    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    EXPECT_EQ(order(), "b:in a:in b:out a:out");
    // 115 ms lies between 7 steps (112) and 8 (128), and here the calls land 7 apart.
    EXPECT_EQ(eventTime("a", "out") - eventTime("b", "out"), 112) << "115 ms apart, on 16 ms steps";
    EXPECT_TRUE(restsAt(3));
}

TEST_F(ElevatorTest, OtherFloorsQueueBehindAndBoardOnTheWay)
{
    ride("a", 0, 2);
    ride("b", 1, 3);
    ASSERT_EQ(elevator->getRequests().size(), 2u);

    // b boards when the cabin passes floor 1 with a, which stops there 1000 ms.
    ASSERT_TRUE(runUntil([&] { return inCabin("b"); }));
    EXPECT_TRUE(inCabin("a"));
    EXPECT_TRUE(restsAt(1));
    const int stopped = now();
    ASSERT_TRUE(runUntil([&] { return elevator->getMotionState() != KElevator::kMotionStopped; }));
    EXPECT_GE(now() - stopped, 1000);
    EXPECT_LE(now() - stopped, 1000 + 32);

    ASSERT_TRUE(runUntil([&] { return eventTime("b", "out") >= 0; }));
    EXPECT_EQ(order(), "a:in b:in a:out b:out");
    EXPECT_TRUE(restsAt(3));
    EXPECT_FALSE(elevator->hasRequest());
}

TEST_F(ElevatorTest, PriorityRideOvertakesWhileCarrying)
{
    ride("a", 0, 3);
    // Wait until the cabin carries a between floors 1 and 2.
    ASSERT_TRUE(runUntil([&] {
        // Floor 1 reached and still moving up means the cabin is already above it, so a ride from
        // floor 1 forces it to reverse.
        return inCabin("a") && elevator->getCurrentFloor() == 1 &&
               elevator->getMotionState() == KElevator::kMotionUp;
    }));
    ride("p", 1, 0, /*priority*/ true);
    EXPECT_EQ(elevator->getRequests().front().fromFloor, 1) << "the priority ride heads the queue";

    ASSERT_TRUE(runUntil([&] { return inCabin("p"); }));
    EXPECT_TRUE(restsAt(1)) << "the cabin turned back for it";
    EXPECT_TRUE(inCabin("a")) << "the rider inside stays in";
    ASSERT_TRUE(runUntil([&] { return !inCabin("p"); }));
    // Let out at floor 0, and the cabin is off again at once with a.
    EXPECT_NEAR(elevator->getCabinPosition().y, restY(0), 0.01f);
    EXPECT_TRUE(inCabin("a"));
    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    EXPECT_TRUE(restsAt(3)) << "then the first rider is taken where it was going";
    EXPECT_EQ(order(), "a:in p:in p:out a:out");
}

TEST_F(ElevatorTest, JoiningACarriedRide)
{
    ride("a", 0, 3);
    ASSERT_TRUE(runUntil([&] { return inCabin("a"); }));
    // Still at floor 0 with the doors open: b joins a's ride and steps in.
    ride("b", 0, 3);
    EXPECT_EQ(elevator->getRequests().size(), 1u);
    // No step has run since the request, so the joiner is taken in during requestElevator itself.
    EXPECT_TRUE(inCabin("b"));
    ASSERT_TRUE(runUntil([&] { return eventTime("b", "out") >= 0 && eventTime("a", "out") >= 0; }));
    EXPECT_EQ(eventTime("b", "in") >= 0, true) << "the joiner is told it got in";
    EXPECT_LT(eventTime("b", "in"), eventTime("b", "out"));
    EXPECT_TRUE(restsAt(3));

    // Once the cabin has left floor 0 a new rider there waits for another trip.
    ride("c", 3, 0);
    ASSERT_TRUE(runUntil([&] { return inCabin("c"); }));
    // The trip goes down from 3, so reaching floor 2 proves the doors at 3 are behind it. The same
    // floors as c's ride then no longer merge.
    ASSERT_TRUE(runUntil([&] { return elevator->getCurrentFloor() == 2; }));
    ride("d", 3, 0);
    EXPECT_EQ(elevator->getRequests().size(), 2u);
    EXPECT_FALSE(inCabin("d"));
    ASSERT_TRUE(runUntil([&] { return eventTime("d", "out") >= 0; }));
    EXPECT_LT(eventTime("c", "out"), eventTime("d", "in"));
    EXPECT_TRUE(restsAt(0));
}

TEST_F(ElevatorTest, CallbacksOfAGoneOwnerAreDropped)
{
    ride("a", 1, 2);
    ride("b", 1, 2);
    // Done after the request and before any step, so both of a's calls are still to come when its
    // owner goes.
    owners["a"].reset();
    ASSERT_TRUE(runUntil([&] { return eventTime("b", "out") >= 0; }));
    // In a merged ride the newer rider is told first, so a's call would follow b's by 115 ms.
    // Waiting 320 ms gives it time to show up if it were not dropped.
    steps(20);
    EXPECT_EQ(order(), "b:in b:out");
    EXPECT_FALSE(inCabin("a")) << "its sprite still rode and got out";
}

TEST_F(ElevatorTest, RidersAreMirroredInTheCabinAsAsked)
{
    ride("a", 0, 1, false, /*flip*/ true);
    ride("b", 2, 3, false, /*flip*/ false);
    ASSERT_TRUE(runUntil([&] { return inCabin("a"); }));
    EXPECT_TRUE(sprites["a"]->isFlipped()) << "toggled on the way in";
    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    // A second toggle on leaving would have turned the sprite back to false.
    EXPECT_TRUE(sprites["a"]->isFlipped()) << "set, not toggled, on the way out";
    ASSERT_TRUE(runUntil([&] { return eventTime("b", "out") >= 0; }));
    EXPECT_FALSE(sprites["b"]->isFlipped());
}

TEST_F(ElevatorTest, IdleCabinShuttlesBetweenTheEndFloorsAndPauses)
{
    // Built by hand because addElevator creates its own object, and startIdle exists only on this
    // subclass. Floors and column are set before init().
    auto idle = std::make_shared<IdleElevator>();
    map->addEntity(idle);
    idle->setFloors(std::list<int>{0, 1, 2});
    idle->setColumn(30);
    idle->init(ANGLE_HORIZONTAL);
    elevator = idle;  // restY and restsAt look at this one
    // Takes away the elevator from SetUp, which was added first and so is expected at the front of
    // the list.
    map->removeEntity(map->getElevators().front());

    auto restY30 = [&](int floor) { return map->calculatePosition(floor, 30).y + (float)idle->getCabinOffset(); };
    idle->startIdle(2);
    std::vector<int> pauses;   // floors where the cabin paused, in order
    std::vector<int> lengths;  // how long each pause lasted
    float fastestIdle = 0;
    float y = idle->getCabinPosition().y;
    // -1 means the cabin is moving; otherwise this is the time the current pause began.
    int pauseStart = -1;
    // Ends as soon as the sixth pause begins, so that one is listed in pauses but has no length,
    // and five lengths are checked.
    for (int i = 0; i < 1500 && pauses.size() < 6; ++i) {
        steps(1);
        const float ny = idle->getCabinPosition().y;
        fastestIdle = std::max(fastestIdle, std::fabs(ny - y) / 16.0f);
        y = ny;
        const bool stopped = idle->getMotionState() == KElevator::kMotionStopped;
        if (stopped && pauseStart < 0) {
            pauseStart = now();
            pauses.push_back(idle->getCurrentFloor());
            EXPECT_NEAR(ny, restY30(idle->getCurrentFloor()), 0.01f);
        } else if (!stopped && pauseStart >= 0) {
            lengths.push_back(now() - pauseStart);
            pauseStart = -1;
        }
    }
    EXPECT_EQ(pauses, (std::vector<int>{1, 2, 1, 0, 1, 2})) << "turns at the first and last listed floors";
    for (int length : lengths) {
        EXPECT_GE(length, 1000);
        EXPECT_LE(length, 1000 + 32);
    }
    EXPECT_LE(fastestIdle, idle->getTopSpeed() / 5.0f + 1e-4f) << "at a fifth of the top speed";

    // A ride request ends the pause: no idle step follows, the ride is served.
    ASSERT_TRUE(runUntil([&] { return idle->getMotionState() == KElevator::kMotionStopped; }));
    const int at = idle->getCurrentFloor();
    // The ride must lead to another floor: from 2 or 1 it goes to 0, from 0 to 2.
    const int target = at == 0 ? 2 : 0;
    ride("a", at, target, false, false, true, /*delay*/ 2000);
    // 1100 / 16 gives 68 steps, or 1088 ms: past the 1000 ms after which the shuttle would have
    // left, but short of the rider's 2000 ms delay. A cabin moving now could only be idling.
    steps(1100 / 16);
    EXPECT_EQ(idle->getMotionState(), KElevator::kMotionStopped) << "the idle step was cancelled";
    ASSERT_TRUE(runUntil([&] { return eventTime("a", "out") >= 0; }));
    // 3200 ms is well over one idle pause, so a cabin that took up its shuttle again would have
    // left the floor.
    steps(200);
    EXPECT_EQ(idle->getCurrentFloor(), target);
    EXPECT_EQ(idle->getMotionState(), KElevator::kMotionStopped) << "stays after its last ride";
}

TEST_F(ElevatorTest, SpeedLevelsGoUpToFourAndStay)
{
    elevator->setVelocity(KElevator::SPEED_LEVEL_1);
    std::vector<int> levels;
    for (int i = 0; i < 5; ++i) {
        // Read before raising, so the list shows the level each increment started from; the second
        // 4 is the result of the fourth increment, which had no higher level to reach.
        levels.push_back(elevator->getLevel());
        elevator->incrementVelocity();
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_FLOAT_EQ(elevator->getTopSpeed(), 1.28f);
    EXPECT_FLOAT_EQ(elevator->getMaxSpeed(), 1.28f / 5.0f) << "idle: a fifth";

    // A speed given as a plain number belongs to no level: the level reads -1 and raising it
    // leaves 0.7 as it is.
    elevator->setVelocity(0.7f);
    elevator->incrementVelocity();
    EXPECT_EQ(elevator->getLevel(), -1);
    EXPECT_FLOAT_EQ(elevator->getTopSpeed(), 0.7f);
}

TEST_F(ElevatorTest, StoppedEverywhereByTheBoard)
{
    auto second = map->addElevator(std::list<int>{0, 3}, 50, "FAST");
    ride("a", 0, 3);
    ASSERT_TRUE(runUntil([&] { return elevator->getMotionState() == KElevator::kMotionUp; }));
    steps(10);
    map->stopElevators();
    EXPECT_EQ(elevator->getMotionState(), KElevator::kMotionStopped);
    // No step runs after stopElevators(), so the cabin is put at the floor's height within that
    // call and does not glide there.
    EXPECT_TRUE(restsAt(elevator->getCurrentFloor())) << "parked at the floor it last reached";
    EXPECT_EQ(second->getMotionState(), KElevator::kMotionStopped);
}
