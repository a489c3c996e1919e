// KGameLogic: fixed 16 ms steps with the remainder carried and at most 10
// steps per call; delayed messages fire at the right step, repeat, stop
// with their owner and after removeMessages of their group; the registry.
#include "toskel_fixture.h"

namespace {
// Counts the root's steps.
struct StepCounter : KGameEntity
{
    int steps = 0;
    void onUpdate(int dt) override
    {
        EXPECT_EQ(dt, 16);
        ++steps;
    }
};

struct RootTest : ToskelTest
{
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<StepCounter> counter;
    void SetUp() override
    {
        ToskelTest::SetUp();
        root = KGameLogic::getInstance();
        counter = std::make_shared<StepCounter>();
        root->addEntity(counter);
    }
    // Steps run by one call.
    int feed(int dt)
    {
        int before = counter->steps;
        root->update(dt);
        return counter->steps - before;
    }
    // Advances by whole steps.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            root->update(16);
    }
};
} // namespace

TEST_F(RootTest, FixedStepsCarryTheRemainderAndStopAtTen)
{
    struct Case { float multiplier; std::vector<int> frames; std::vector<int> steps; int carried; };
    const Case cases[] = {
        {1.0f, {20, 20, 20, 20}, {1, 1, 1, 2}, 0},
        {1.0f, {200}, {10}, 0},              // 40 ms dropped
        {1.0f, {200, 15}, {10, 0}, 15},      // nothing of the first frame carried
        {1.0f, {15, 1, 31, 1}, {0, 1, 1, 1}, 0},
        {0.9f, {16, 100}, {0, 0}, 0},        // truncated to 0: the clock stands
        {3.0f, {16, 16}, {3, 3}, 0},
        {2.0f, {100}, {10}, 0},              // still at most 10 per call
        {1.0f, {-50, 16}, {0, 1}, 0},        // negative time gives nothing
        {1000000.0f, {1000000}, {10}, 0},    // no overflow
    };
    for (const Case& c : cases) {
        reset();
        SetUp();
        root->setTimeMultiplicator(c.multiplier);
        std::vector<int> got;
        for (int f : c.frames)
            got.push_back(feed(f));
        EXPECT_EQ(got, c.steps) << "multiplier " << c.multiplier << " first frame " << c.frames[0];
        EXPECT_EQ(root->getAccumulatedTime(), c.carried);
        EXPECT_EQ(root->getElapsedTime(), counter->steps * 16);
    }
}

TEST_F(RootTest, DelayedMessagesFireAtTheFirstStepStartingAfterTheirDueTime)
{
    // Queued at root time 32: delay d first runs at the step starting at
    // 32 + 16 * (d / 16 + 1) and repeats each period that long again.
    steps(2);
    struct Case { int delay; int count; std::vector<int> at; };
    const Case cases[] = {
        {0, 1, {48}},
        {15, 1, {48}},
        {16, 1, {64}},
        {17, 1, {64}},
        {1000, 1, {1040}},
        {1000, 3, {1040, 2048, 3056}},
        {0, -1, {48, 64, 80, 96, 112}},  // every step until removed
        {0, 0, {}},                      // never
        {-5, 1, {32}},                   // due in the past: the very next step
    };
    std::vector<std::vector<int>> runs(sizeof(cases) / sizeof(cases[0]));
    auto owner = std::make_shared<KGameEntity>();
    for (size_t i = 0; i < runs.size(); ++i) {
        auto* slot = &runs[i];
        root->notify([this, slot] { slot->push_back(root->getElapsedTime()); }, cases[i].delay, owner,
                     cases[i].count, "c" + std::to_string(i));
    }
    // Stop the endless one after its fifth run.
    root->notify([this] { root->removeMessages("c6"); }, 64, owner, 1);
    steps(200);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], cases[i].at) << "delay " << cases[i].delay << " count " << cases[i].count;
    EXPECT_EQ(root->getMessageCount(), 0u);  // finished ones are erased
}

TEST_F(RootTest, MessagesStopWithTheirOwner)
{
    auto owner = std::make_shared<KGameEntity>();
    int runs = 0, ownerless = 0;
    root->notify([&] { ++runs; }, 0, owner, -1);
    root->notify([&] { ++ownerless; }, 0, std::weak_ptr<KGameEntity>(), 1);  // never set: never runs
    steps(4);  // steps start at 0, 16, 32, 48: the first run is at 16
    EXPECT_EQ(runs, 3);
    owner.reset();
    steps(3);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(ownerless, 0);
    EXPECT_EQ(root->getMessageCount(), 0u);
}

TEST_F(RootTest, OwnerLivesThroughItsOwnCallback)
{
    // A callback that drops the last hold on its owner still finds it alive
    // until it returns; then the owner dies and its messages stop.
    struct Popup : KGameEntity
    {
        int value = 7;
        int* out = nullptr;
        void expire(std::shared_ptr<KGameEntity>* holder)
        {
            holder->reset();
            *out = value;  // still this object's memory
        }
    };
    auto holder = std::make_shared<std::shared_ptr<KGameEntity>>();
    auto popup = std::make_shared<Popup>();
    int seen = 0;
    popup->out = &seen;
    *holder = popup;
    std::weak_ptr<KGameEntity> weak = popup;
    Popup* raw = popup.get();
    popup.reset();
    root->notify([raw, holder] { raw->expire(holder.get()); }, 0, weak, -1);
    steps(3);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RootTest, RemovalByGroupTakesEffectAtTheNextStep)
{
    auto owner = std::make_shared<KGameEntity>();
    auto other = std::make_shared<KGameEntity>();
    std::vector<std::string> log;
    // In one walk: the first callback cancels group "g"; the later "g" message
    // due in the same walk still runs; next step none of "g" runs.
    root->notify([&] { log.push_back("cancel"); root->removeMessages("g"); }, 0, owner, 1, "x");
    root->notify([&] { log.push_back("g1"); }, 0, owner, -1, "g");
    root->notify([&] { log.push_back("g2"); }, 0, other, -1, "g");
    root->notify([&] { log.push_back("G"); }, 0, owner, 1, "G");  // other letter case
    steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel", "g1", "g2", "G"}));
    log.clear();
    steps(2);
    EXPECT_TRUE(log.empty());

    // removeMessages(owner, tag) only takes that owner's.
    root->notify([&] { log.push_back("o"); }, 0, owner, -1, "h");
    root->notify([&] { log.push_back("p"); }, 0, other, -1, "h");
    root->removeMessages(owner, "h");
    steps(3);
    EXPECT_EQ(log, (std::vector<std::string>{"p", "p"}));

    // removeAllMessages acts at once, also from inside a callback.
    root->notify([&] { root->removeAllMessages(); }, 0, owner, 1);
    root->notify([&] { log.push_back("late"); }, 0, owner, 1);
    log.clear();
    steps(2);
    // "p" comes first in the walk; the clearing call runs in the second step
    // and "late" after it never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"p", "p"}));
    EXPECT_EQ(root->getMessageCount(), 0u);
}

TEST_F(RootTest, MessagesQueuedDuringAStepWaitForALaterStep)
{
    auto owner = std::make_shared<KGameEntity>();
    std::vector<int> at;
    root->notify([&] {
        at.push_back(root->getElapsedTime());
        root->notify([&] { at.push_back(root->getElapsedTime()); }, 0, owner, 1);
    }, 0, owner, 1);
    steps(3);
    EXPECT_EQ(at, (std::vector<int>{16, 32}));
}

TEST_F(RootTest, StoppedRootFreezesTimeAndMessagesButChildrenRun)
{
    auto owner = std::make_shared<KGameEntity>();
    int runs = 0;
    root->notify([&] { ++runs; }, 0, owner, -1);
    root->getStateMachine()->doTransition(KGameEntity::kEventStop);
    steps(4);
    EXPECT_EQ(root->getElapsedTime(), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(counter->steps, 4);
    root->getStateMachine()->doTransition(KGameEntity::kEventResume);
    steps(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(ToskelTest, RegistryMakesFreshRootsAfterDelete)
{
    auto d = KGameLogic::getInstance();
    EXPECT_EQ(d, KGameLogic::getInstance("default"));
    auto game = KGameLogic::getInstance("game");
    KGameLogic::selectNamedInstance("game");
    EXPECT_EQ(KGameLogic::getInstance(), game);
    game->update(48);
    game->addEntity(std::make_shared<KGameEntity>());
    std::weak_ptr<KGameLogic> old = game;
    game.reset();
    KGameLogic::deleteInstance();
    EXPECT_TRUE(old.expired());
    auto fresh = KGameLogic::getInstance();
    EXPECT_EQ(fresh->getElapsedTime(), 0);
    EXPECT_TRUE(fresh->getChildren().empty());
    // A name selected before its root exists.
    KGameLogic::selectNamedInstance("outro");
    EXPECT_EQ(KGameLogic::getInstance(), KGameLogic::getInstance("outro"));
    KGameLogic::deleteAllInstances();
    EXPECT_NE(KGameLogic::getInstance("default"), d);
}
