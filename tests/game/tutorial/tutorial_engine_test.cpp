// The tutorial engine on a probe stage: the event file's rows, the chain of
// events, the input filter, pausing and what an event shows.
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "tutorial_world.h"
#include <gtest/gtest.h>

using tutorialtest::ProbeTutorial;
using tutorialtest::Rows;
using tutorialtest::Tap;

namespace {

const char* kStyle = ",,,,,,,,,";  // columns 7 to 15 empty: the defaults

// A text row: name, next, x, y, pause, label, any press, defaults, then arrows.
std::string textRow(const std::string& name, const std::string& next, const std::string& flags,
                    const std::string& arrows = "")
{
    return name + "," + next + ",Unit(100),Unit(50)," + flags + kStyle + arrows;
}

class TutorialEngine : public ::testing::Test
{
protected:
    tutorialtest::TutorialWorld world;
};

} // namespace

TEST_F(TutorialEngine, RowsSetTheChainTheFlagsTheBoxesAndTheArrows)
{
    auto t = ProbeTutorial::Make(Rows({
        "* name,next,...",
        "E1,E2,Unit(100),Unit(50),TRUE,LABEL1,,,,,,,,,,,arrow up,Unit(100),Unit(50),blue x,Unit(10)",
        "E2,E3,,,,,TRUE,,,,,,,,,,arrow up,Unit(1),Unit(2)",
        "E3,,Unit(10),Unit(20),,LABEL3,,,,,Unit(5),Unit(-5)",
        "E2,E4,,,FALSE,LABEL2,FALSE",
        "NOPE,E5",
        ",E6,1,2,TRUE,LABEL",
    }));
    KGameState& chain = t->getEventState();
    EXPECT_EQ(chain.getTransition(1, 0), 2);
    EXPECT_EQ(chain.getTransition(2, 0), 4) << "a later row replaces the next event";
    EXPECT_EQ(chain.getTransition(3, 0), 0) << "an empty next is the idle event";
    EXPECT_EQ(chain.getTransition(0, 0), 5) << "an unknown name describes the idle event";
    EXPECT_EQ(chain.getTransition(6, 0), -1) << "a row without a name is ignored";

    auto e1 = t->getEvent(1);
    ASSERT_TRUE(e1->textBox);
    EXPECT_EQ(e1->text, "#####") << "a label missing from the string table";
    EXPECT_EQ(e1->pauseEntities.size(), 1u);
    EXPECT_FLOAT_EQ(e1->boxPosition.x, 128.0f);
    EXPECT_FLOAT_EQ(e1->boxPosition.y, 64.0f);
    ASSERT_EQ(e1->arrows.size(), 1u) << "the second triple lacks its y";
    EXPECT_EQ(e1->arrows.front()->position.x, 128.0f);
    EXPECT_EQ(e1->arrows.front()->position.y, 64.0f);

    auto e2 = t->getEvent(2);
    EXPECT_TRUE(e2->endOnAnyClick) << "flags are only ever switched on";
    EXPECT_TRUE(e2->pauseEntities.empty());
    EXPECT_TRUE(e2->textBox) << "the later row's text replaces the first row's none";
    EXPECT_TRUE(e2->arrows.empty()) << "arrows come with a text only";

    // The text offset counts in the box position.
    auto e3 = t->getEvent(3);
    EXPECT_FLOAT_EQ(e3->boxPosition.x, 12.8f + 6.4f);
    EXPECT_FLOAT_EQ(e3->boxPosition.y, 25.6f - 6.4f);
    EXPECT_EQ(t->getCurrentEventId(), 0);
}

TEST_F(TutorialEngine, TheChainFollowsTheFileAndRunsEntryActions)
{
    auto t = ProbeTutorial::Make(Rows({"E1,E2", "E2,E3", "E3,E1"}));
    std::vector<int> entered;
    for (int id : {1, 2, 3, 7})
        t->getEventState().setStateFunction(id, [&entered, id] { entered.push_back(id); });

    t->startTutorialEvent(1, ZI50::TVec2(-1, -1));
    EXPECT_EQ(t->getCurrentEventId(), 1);
    t->startTutorialEvent(2, ZI50::TVec2(-1, -1));
    EXPECT_EQ(t->getCurrentEventId(), 1) << "only from idle";

    t->doneTutorialEvent(2);
    EXPECT_EQ(t->getCurrentEventId(), 1) << "not the current event";
    t->doneTutorialEvent(1);
    t->doneTutorialEvent(1);
    EXPECT_EQ(t->getCurrentEventId(), 2) << "twice for the same id advances once";
    t->nextEvent();
    t->nextEvent();  // E3 leads back to the done E1: the chain still goes there
    EXPECT_EQ(t->getCurrentEventId(), 1);
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 1}));

    t->doneTutorial();
    EXPECT_EQ(t->getCurrentEventId(), 0);
    t->startTutorialEvent(1, ZI50::TVec2(-1, -1));
    EXPECT_EQ(t->getCurrentEventId(), 0) << "a done event never starts from outside";

    // An event without a row has no next event: it stays, done.
    t->startTutorialEvent(7, ZI50::TVec2(-1, -1));
    t->nextEvent();
    EXPECT_EQ(t->getCurrentEventId(), 7);
    EXPECT_TRUE(t->getEvent(7)->done);
}

TEST_F(TutorialEngine, ConditionsArePolledEachStepExceptWhileTheStageIsPaused)
{
    auto t = ProbeTutorial::Make(Rows({textRow("E1", "E2", ",L1,"), textRow("E2", "E3", "TRUE,L2,"), "E3,"}));
    bool ready = false;
    for (int id : {1, 2})
        t->setEventEndCondition(id, [&ready] { return ready; });
    t->startTutorialEvent(1, ZI50::TVec2(-1, -1));
    t->update(16);
    EXPECT_EQ(t->getCurrentEventId(), 1);
    ready = true;
    t->update(16);
    EXPECT_EQ(t->getCurrentEventId(), 2);

    // E2 pauses the stage: its true condition is not polled.
    EXPECT_FALSE(t->isRunning());
    t->update(16);
    EXPECT_EQ(t->getCurrentEventId(), 2);
    t->nextEvent();  // the Next button
    EXPECT_TRUE(t->isRunning());
    EXPECT_EQ(t->getCurrentEventId(), 3);
}

TEST_F(TutorialEngine, PressesReachOnlyTheEventsEntities)
{
    auto t = ProbeTutorial::Make(Rows({"E1,E2", "E2,E3,,,,,TRUE", "E3,"}));
    auto board = std::make_shared<Tap>(true);
    auto first = std::make_shared<Tap>(false);
    auto second = std::make_shared<Tap>(true);
    auto third = std::make_shared<Tap>(true);
    for (const auto& e : {board, first, second, third})
        t->addEntity(e);

    // No current event: the ordinary dispatch.
    EXPECT_TRUE(t->mouseDown(5, 5));
    EXPECT_EQ(third->downs, 1) << "the last child is offered first";

    t->setEventInputEntitys(1, {first, second, third});
    t->startTutorialEvent(1, ZI50::TVec2(-1, -1));
    EXPECT_TRUE(t->mouseDown(5, 5));
    EXPECT_EQ(first->downs, 1);
    EXPECT_EQ(second->downs, 1);
    EXPECT_EQ(third->downs, 1) << "the first entity that takes it ends the search";
    EXPECT_TRUE(t->mouseMove(5, 5));
    EXPECT_EQ(second->moves, 1);
    EXPECT_EQ(board->downs + board->moves, 0);
    // Releases are never filtered.
    EXPECT_TRUE(t->mouseUp(5, 5));
    EXPECT_EQ(third->ups, 1);

    // The input entity that is gone is skipped; nobody takes it: the no-hit hook.
    t->removeEntity(first);
    first.reset();
    second->take = false;
    third->take = false;
    t->removeEntity(third);
    third.reset();
    t->calls.clear();
    EXPECT_FALSE(t->mouseDown(5, 5));
    EXPECT_EQ(t->calls, (std::vector<std::string>{"nohit.down"}));

    // An any-press event ends on the press, which reaches nobody.
    t->nextEvent();
    ASSERT_EQ(t->getCurrentEventId(), 2);
    t->setEventInputEntitys(2, {second});
    const int before = second->downs;
    EXPECT_TRUE(t->mouseDown(5, 5));
    EXPECT_EQ(second->downs, before);
    EXPECT_EQ(t->getCurrentEventId(), 3);
    // An empty input list: moves go to the no-hit hook too.
    t->calls.clear();
    t->mouseMove(1, 1);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"nohit.move"}));
}

TEST_F(TutorialEngine, AnEventShowsItsBoxAndArrowsAndPlacesTheNextButton)
{
    auto t = ProbeTutorial::Make(Rows({
        textRow("E1", "E2", "TRUE,L1,", ",arrow up,Unit(10),Unit(20),arrow left green,Unit(30),Unit(40)"),
        textRow("E2", "E23", ",L2,"),
        textRow("E23", "", ",L23,"),
    }));
    auto container = t->getMessageContainer();
    t->startTutorialEvent(1, ZI50::TVec2(-1, -1));
    EXPECT_EQ(container->mChildren.size(), 3u) << "the box and two arrows";
    auto box = t->getEvent(1)->textBox;
    EXPECT_FLOAT_EQ(box->getLocation().x, 128.0f);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"next.show", "next.at 128,64"})) << "a paused event with a box";
    auto arrows = t->getEvent(1)->arrows;
    auto anim = std::dynamic_pointer_cast<KGameAnimatedSprite>(arrows.back()->sprite->mChildren.front());
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->GetCurrentFrame(), 11) << "left, green";
    EXPECT_FLOAT_EQ(arrows.front()->sprite->getLocation().y, 25.0f);

    // The next event replaces what shows; no Next button without a pause.
    t->calls.clear();
    t->nextEvent();
    EXPECT_EQ(container->mChildren.size(), 1u);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"next.hide"}));
    EXPECT_FALSE(t->mEndBlocked);

    // With text boxes hidden only arrows show; the box that blocks the
    // level's end is not shown and blocks nothing.
    t->mHideTextBoxes = true;
    t->nextEvent();
    EXPECT_EQ(t->getCurrentEventId(), 23);
    EXPECT_TRUE(container->mChildren.empty());
    EXPECT_FALSE(t->mEndBlocked);
    t->mHideTextBoxes = false;
    t->showEvent(23, ZI50::TVec2(-1, -1), ZI50::TVec2(-1, -1));
    EXPECT_TRUE(t->mEndBlocked);

    t->doneTutorial();
    EXPECT_TRUE(container->mChildren.empty());
}

TEST_F(TutorialEngine, TheTwoLuggageStepColoursItsFirstArrowAsRemembered)
{
    auto t = ProbeTutorial::Make(Rows({
        textRow("E20", "", ",L,", ",a down blue,1,1,a up,2,2"),
    }));
    t->mFirstArrowColor = 8;
    t->startTutorialEvent(20, ZI50::TVec2(-1, -1));
    std::vector<int> frames;
    for (const auto& arrow : t->getEvent(20)->arrows)
        frames.push_back(std::dynamic_pointer_cast<KGameAnimatedSprite>(arrow->sprite->mChildren.front())
                             ->GetCurrentFrame());
    EXPECT_EQ(frames, (std::vector<int>{9, 4}));
}
