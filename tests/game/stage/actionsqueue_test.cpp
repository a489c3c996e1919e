// The heroine's actions queue (twenty actions at most, numbered check marks
// that keep their places and stay up a moment, refused taps shown with a
// forbidden sign and a line saying why, as is an action that cannot be
// done, the start hook's order), score pop-ups (they rise unscaled and each goes with its own
// message) and progress bars (clamped fill, callbacks at full and empty, the
// shown part of the bar).
#include "level_world.h"
#include "cv/texture.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/stage/popupscore.h"
#include "tarrowin/effects/progressbar.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include "mem_texture.h"
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using stagetest::LevelWorld;

namespace {

struct QueueTest : ::testing::Test {
    LevelWorld world;
    std::shared_ptr<KActionsQueue> queue = std::make_shared<KActionsQueue>();
    std::vector<std::string> calls;

    void SetUp() override { queue->init(); }
    std::function<void()> action(const std::string& name)
    {
        return [this, name] { calls.push_back(name); };
    }
    // Root time passes (the marks' and signs' timers).
    static void wait(int ms)
    {
        for (int t = 0; t < ms; t += 16)
            KGameLogic::getInstance()->update(16);
    }
    size_t shown() const { return queue->getSprite()->mChildren.size(); }
    std::vector<std::string> numbers() const
    {
        std::vector<std::string> out;
        for (const auto& n : queue->getNumberSprites())
            out.push_back(n->getText().std_str());
        return out;
    }
};

} // namespace

TEST_F(QueueTest, TwentyTapsAreQueuedAndTheTwentyFirstIsRefused)
{
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(queue->enqueueAction(action("a" + std::to_string(i)), ZI50::TVec2(40.0f * i, 100)), i);
    EXPECT_EQ(queue->enqueueAction(action("late"), ZI50::TVec2(900, 600)), -1);
    EXPECT_EQ(queue->getActionCount(), 20);
    // A mark and a number each, and the refused tap's sign and the line
    // saying why for a while.
    EXPECT_EQ(shown(), 42u);
    const auto& children = queue->getSprite()->mChildren;
    EXPECT_EQ((*std::prev(children.end(), 2))->GetTexture(), ZI50::TTexture::Get("hotel/misc/forbiddensign"));
    EXPECT_NE(dynamic_cast<const KGameTextSprite*>(children.back().get()), nullptr);
    wait(KActionsQueue::kDroppedShownMs + 32);
    EXPECT_EQ(shown(), 40u);
    EXPECT_EQ(calls, std::vector<std::string>{"a0"});       // only the first runs
    EXPECT_EQ(numbers().back(), "20");

    queue->nextAction();
    EXPECT_EQ(queue->enqueueAction(action("again"), ZI50::TVec2(900, 600)), 19);
    EXPECT_EQ(numbers().back(), "20");
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1"}));
}

TEST_F(QueueTest, MarksKeepTheirPlacesAndAreNumberedAgainAsActionsFinish)
{
    for (int i = 0; i < 3; ++i)
        queue->enqueueAction(action("a" + std::to_string(i)), ZI50::TVec2(100.0f + 100 * i, 200));
    ZI50::TVec2 second = queue->getCheckSprites()[1]->getLocation();
    queue->nextAction();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(queue->getCheckSprites()[0]->getLocation().x, second.x);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1"}));
    queue->nextAction();
    queue->nextAction();
    queue->nextAction();  // an empty queue does nothing
    EXPECT_EQ(queue->getActionCount(), 0);
    EXPECT_EQ(calls.size(), 3u);
    // Marks of actions that ended at once stay up a moment, without numbers.
    EXPECT_EQ(shown(), 3u);
    wait(KActionsQueue::kMinShownMs + 32);
    EXPECT_TRUE(queue->getSprite()->mChildren.empty());
    // A mark shown long enough goes with its action.
    queue->enqueueAction(action("later"), ZI50::TVec2(100, 200));
    wait(KActionsQueue::kMinShownMs + 32);
    queue->nextAction();
    EXPECT_TRUE(queue->getSprite()->mChildren.empty());
}

TEST_F(QueueTest, TheStartHookRunsOnceBeforeAFirstActionAndAfterANextOne)
{
    queue->mOnActionStart = action("hook");
    queue->enqueueAction(action("first"), ZI50::TVec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"hook", "first"}));
    queue->enqueueAction(action("second"), ZI50::TVec2(300, 10));
    queue->mOnActionStart = action("hook");
    queue->nextAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"hook", "first", "second", "hook"}));
    queue->nextAction();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_FALSE(queue->mOnActionStart);
}

TEST_F(QueueTest, AnActionThatEndsItselfLeavesTheQueueConsistent)
{
    queue->enqueueAction([this] { queue->nextAction(); }, ZI50::TVec2(10, 10));
    EXPECT_EQ(queue->getActionCount(), 0);
    EXPECT_EQ(queue->getCheckSprites().size(), 0u);
    EXPECT_EQ(queue->getNumberSprites().size(), 0u);
    EXPECT_EQ(shown(), 1u) << "the tap's check mark is seen all the same";
    wait(KActionsQueue::kMinShownMs + 32);
    EXPECT_EQ(shown(), 0u);
}

TEST_F(QueueTest, TapsOnOneSpotStepRightAFewPixelsAtMostTwice)
{
    // Near the right edge as elsewhere: the steps are small enough to stay
    // on the screen and on what was tapped.
    for (float x : {200.0f, static_cast<float>(kScaled(760))}) {
        auto q = std::make_shared<KActionsQueue>();
        q->init();
        for (int i = 0; i < 5; ++i)
            q->enqueueAction([] {}, ZI50::TVec2(x, 300));
        const int shifts[] = {0, 1, 2, 2, 2};
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(q->getCheckSprites()[i]->getLocation().x, x + shifts[i] * kScaled(KActionsQueue::kMarkStep))
                << "mark " << i << " at " << x;
    }
}

TEST_F(QueueTest, NumbersFromTenOnAreDrawnFurtherLeft)
{
    for (int i = 0; i < 10; ++i)
        queue->enqueueAction([] {}, ZI50::TVec2(60.0f * i, 100));
    const auto& n = queue->getNumberSprites();
    EXPECT_FLOAT_EQ(n[8]->getLocation().x, 60.0f * 8 + kScaled(3));
    EXPECT_FLOAT_EQ(n[9]->getLocation().x, 60.0f * 9 + kScaled(3) - kScaled(2));
}

TEST_F(QueueTest, PurgingKeepsTheRunningActionWithoutRestartingIt)
{
    for (int i = 0; i < 5; ++i)
        queue->enqueueAction(action("a" + std::to_string(i)), ZI50::TVec2(80.0f * i, 100));
    queue->getSprite()->RemoveChildren();  // as a tutorial box hides the marks
    queue->removeAllInactiveActions();
    EXPECT_EQ(queue->getActionCount(), 1);
    EXPECT_EQ(numbers(), std::vector<std::string>{"1"});
    // The kept mark and number, and a forbidden sign where each dropped tap
    // was, up long enough to be seen.
    EXPECT_EQ(shown(), 2u + 4u);
    wait(KActionsQueue::kRefusedShownMs + 32);
    EXPECT_EQ(shown(), 2u + 4u);
    wait(KActionsQueue::kDroppedShownMs - KActionsQueue::kRefusedShownMs);
    EXPECT_EQ(shown(), 2u);
    EXPECT_EQ(calls, std::vector<std::string>{"a0"});
}

TEST_F(QueueTest, ARunningActionThatCannotBeDoneShowsRefusedAtItsMarkAndSaysWhy)
{
    std::vector<KActionsQueue::End> ends;
    queue->mOnEnd = [&](const KActionsQueue::End& e) { ends.push_back(e); };
    queue->enqueueAction(action("a0"), ZI50::TVec2(100, 100));
    queue->enqueueAction(action("a1"), ZI50::TVec2(300, 100));
    const ZI50::TVec2 first = queue->getCheckSprites()[0]->getLocation();
    queue->refuseRunningAction(KRefusal::kNothingToDo);
    queue->refuseRunningAction(KRefusal::kHandsFull);  // once per action
    queue->nextAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1"}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].refused);
    EXPECT_EQ(ends[0].why, KRefusal::kNothingToDo);
    EXPECT_EQ(ends[0].mark.x, first.x);
    // The refused mark gives way to its sign at once (one picture there, not
    // the mark lingering beside the sign), a line says why, and both go in
    // their time.
    const auto picturesAtFirst = [&] {
        int n = 0;
        for (const auto& child : queue->getSprite()->mChildren)
            if (const auto* sprite = dynamic_cast<const KGameSprite*>(child.get()))
                n += sprite->getLocation().x == first.x;
        return n;
    };
    const auto lines = [&] {
        int n = 0;
        for (const auto& child : queue->getSprite()->mChildren)
            n += dynamic_cast<const KGameTextSprite*>(child.get()) &&
                 static_cast<const KGameTextSprite*>(child.get())->getText().find("<outline") == 0;
        return n;
    };
    EXPECT_EQ(picturesAtFirst(), 1);
    EXPECT_EQ(lines(), 1);
    wait(KActionsQueue::kDroppedShownMs + 32);
    EXPECT_EQ(picturesAtFirst(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(shown(), 2u) << "the next action's mark and number";
    // The next one ends carried out.
    queue->nextAction();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[1].refused);
}

// A held tap's line keeps clear of the lesson's box: where its ink goes for
// a tap away from the box, on it, on a box at the top of the screen, and
// where nothing is clear.
TEST(HeldTapLine, StaysClearOfTheBoxOnTheScreen)
{
    const ZI50::TVec2 box(kScaled(520), kScaled(30)), ink(400, kScaled(30));
    const ZI50::TRect middle(300, 250, 720, 540), top(300, 0, 720, 100), all(0, 0, 1024, 768);
    struct Case {
        const char* what;
        ZI50::TVec2 point;
        std::vector<ZI50::TRect> clear;
        ZI50::TVec2 corner;  // expected top-left corner of the text box
    };
    const float left = 512 - box.x / 2, gap = kScaled(6);
    const Case cases[] = {
        {"no box: centred on the point", {512, 400}, {}, {left, 400 - box.y / 2}},
        {"away from the box: at the point", {512, 650}, {middle}, {left, 650 - box.y / 2}},
        {"on the box: just above it", {512, 400}, {middle}, {left, 250 - gap - ink.y / 2 - box.y / 2}},
        {"on a box at the top: just below it", {512, 50}, {top}, {left, 100 + gap + ink.y / 2 - box.y / 2}},
        {"nothing clear: at the point", {512, 400}, {all}, {left, 400 - box.y / 2}},
    };
    for (const Case& c : cases) {
        const ZI50::TVec2 at = KActionsQueue::placeLine(c.point, box, ink, c.clear);
        EXPECT_NEAR(at.x, c.corner.x, 0.5f) << c.what;
        EXPECT_NEAR(at.y, c.corner.y, 0.5f) << c.what;
    }
}

// --- pop-ups ---

TEST(PopUpScore, RisesUnscaledAndEachGoesWithItsOwnMessage)
{
    LevelWorld world;
    auto stage = world.Stage();
    auto root = KGameLogic::getInstance();
    root->addEntity(stage);
    stage->loadToppestLayer();
    auto first = stage->showScorePopUp("100", ZI50::TVec2(300, 400), ZI50::TColor(1, 1, 1, 1));
    root->update(16);
    auto second = stage->showScorePopUp("TIP", ZI50::TVec2(500, 400), ZI50::TColor(0, 1, 0, 1), 500);
    EXPECT_NEAR(first->mSprite->getLocation().y, 400 - 0.24f, 1e-3);
    EXPECT_EQ(stage->mToppestLayer->getSprite()->mChildren.size(), 2u);

    for (int t = 0; t < 600; t += 16)
        root->update(16);
    // The shorter-lived pop-up went alone; the other stays up.
    EXPECT_EQ(second->getEntityParent(), nullptr);
    EXPECT_EQ(first->getEntityParent(), stage);
    EXPECT_EQ(stage->mToppestLayer->getSprite()->mChildren.size(), 1u);
    for (int t = 0; t < 600; t += 16)
        root->update(16);
    EXPECT_EQ(first->getEntityParent(), nullptr);
    EXPECT_TRUE(stage->mToppestLayer->getSprite()->mChildren.empty());
    root->removeAllEntity();
}

// --- progress bars ---

namespace {

std::shared_ptr<KGameSprite> barSprite(int w, int h)
{
    auto sprite = std::make_shared<KGameSprite>();
    sprite->SetTexture(std::make_shared<memtexture::TMemTexture>(w, h));
    return sprite;
}

struct Bar {
    std::shared_ptr<KProgressBar> bar;
    int full = 0, empty = 0;
    Bar(int w = 200, int h = 20) : bar(std::make_shared<KProgressBar>(barSprite(60, 20), barSprite(w, h)))
    {
        bar->mOnFull = [this] { ++full; };
        bar->mOnEmpty = [this] { ++empty; };
    }
    ZI50::TRect shown() const { return bar->getBarSprite()->mDrawSpec.mSourceRect; }
};

} // namespace

TEST(ProgressBar, ShowsTheFilledPartFromTheLeftOrTheTop)
{
    struct Case { int w, h; float fill; ZI50::TRect shown; } cases[] = {
        {200, 20, 0.5f, ZI50::TRect(0, 0, 100, 20)},
        {20, 200, 0.5f, ZI50::TRect(0, 0, 20, 100)},
        {200, 20, 0.333f, ZI50::TRect(0, 0, 66, 20)},
    };
    for (const Case& c : cases) {
        Bar b(c.w, c.h);
        EXPECT_EQ(b.shown().right * b.shown().bottom, 0) << "a new bar is empty";
        b.bar->setScale(c.fill);
        EXPECT_EQ(b.shown().right, c.shown.right);
        EXPECT_EQ(b.shown().bottom, c.shown.bottom);
    }
}

TEST(ProgressBar, CallsBackOnceAtFullAndAtEmpty)
{
    Bar b;
    b.bar->setScale(1.7f);
    b.bar->setScale(1);
    EXPECT_EQ(b.full, 1);
    EXPECT_FLOAT_EQ(b.bar->getScale(), 1);
    b.bar->setScale(0.3f);
    b.bar->addScale(-2);
    EXPECT_EQ(b.empty, 1);
    b.bar->setScale(1);
    EXPECT_EQ(b.full, 2) << "leaving full and coming back calls again";
}

TEST(ProgressBar, FillsByItselfOverItsDuration)
{
    Bar b;
    b.bar->setDuration(5000);
    for (int t = 0; t < 4992; t += 16)
        b.bar->onUpdate(16);
    EXPECT_EQ(b.full, 0);
    b.bar->onUpdate(16);
    b.bar->onUpdate(16);
    EXPECT_EQ(b.full, 1);

    Bar now;
    now.bar->setDuration(0);  // fills at the next step instead of dividing by zero
    now.bar->onUpdate(16);
    EXPECT_EQ(now.full, 1);
}

TEST(ProgressBar, AFullCallbackThatEmptiesTheBarCallsTheEmptyOneToo)
{
    Bar b;
    b.bar->mOnFull = [&b] { ++b.full; b.bar->setScale(0); };
    b.bar->setScale(1);
    EXPECT_EQ(b.full, 1);
    EXPECT_EQ(b.empty, 1);
    EXPECT_FLOAT_EQ(b.bar->getScale(), 0);
}

TEST(ProgressBar, ASwappedBarKeepsTheFillUntilItChanges)
{
    Bar b;
    b.bar->setScale(0.5f);
    auto red = barSprite(100, 10);
    b.bar->setBarSprite(red);
    EXPECT_FLOAT_EQ(b.bar->getScale(), 0.5f);
    EXPECT_EQ(red->mDrawSpec.mSourceRect.right, 0);
    b.bar->setScale(0.8f);
    EXPECT_EQ(red->mDrawSpec.mSourceRect.right, 80);
}
