// The screen flow on small "transitions.csv" files: what rows register,
// plain and modal transitions with their saved screens and music, the
// loading-screen delay, unknown transitions, and screen names that would
// break Lua source text.
#include "cv/modalwindow.h"
#include "flow_world.h"
#include "screenfade.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/media/gameaudio.h"
#include <gtest/gtest.h>

using flowtest::FlowWorld;

namespace {

std::string music()
{
    return KGameAudio::getInstance()->getBackgroundMusic().std_str();
}

struct FlowTest : ::testing::Test {
    FlowWorld world;
    std::shared_ptr<KGameFlow> flow;
    std::string m1, m2;

    void SetUp() override
    {
        world.RecordScreens();
        m1 = world.Music("snd/m1.ogg");
        m2 = world.Music("snd/m2.ogg");
    }
    void Load(const std::string& csv, const char* initial = "a")
    {
        std::string file = world.Write("transitions.csv", csv);
        flow = KGameFlow::GetInstance();
        flow->loadScreensFromFile(file.c_str());
        flow->setInitialScreen(initial);
    }
    // The usual two rows: go shows b in place of a, pop opens c over b.
    void LoadGoPop()
    {
        Load("go,a,b,no," + m1 + "\npop,b,c,yes," + m2 + "\nback,c,a,no,\n");
    }
};

TEST_F(FlowTest, RowsRegisterScreensTransitionsAndLevelData)
{
    Load("* comment row\n"
         "t1,menu,map,yes,\n"
         "t2,map,game,no,,12,2,story\n"
         "t3,menu,game,Yes,, 7x,abc\n"      // later row: new level data, "Yes" is plain
         "t4,game,menu\n"                   // short row: missing cells read as empty
         "lonely\n"                         // one cell: skipped
         "t1,menu,map,no,\n"                // replaces the first t1 record
         "t6,menu,plainlevel,no,\n"
         "t7,map,plainlevel,no,,3,1,\n",    // a plain screen stays plain
         "menu");
    ASSERT_EQ(flow->getScreenCount(), 4u);
    EXPECT_EQ(flow->getScreenId("menu"), 0);
    EXPECT_EQ(flow->getScreenId("map"), 1);
    EXPECT_EQ(flow->getScreenId("game"), 2);
    EXPECT_EQ(flow->getScreenId("Game"), -1);
    EXPECT_EQ(flow->getScreenId("lonely"), -1);

    auto game = flow->castToScreenLevel(2);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getLevelNumber(), 7);   // leading digits of " 7x"
    EXPECT_EQ(game->getVenueNumber(), 0);   // "abc"
    EXPECT_EQ(game->getGameMode().std_str(), "");
    EXPECT_FALSE(flow->castToScreenLevel(3));
    EXPECT_FALSE(flow->castToScreenLevel(99));

    KGameState& machine = flow->getStateMachine();
    int menu = 0, t1 = machine.getStymId("t1"), t3 = machine.getStymId("t3"), t4 = machine.getStymId("t4");
    EXPECT_FALSE(flow->getTransitionData(menu, t1).mModal);
    EXPECT_EQ(machine.getTransition(menu, t1), 1);
    EXPECT_FALSE(flow->getTransitionData(menu, t3).mModal);
    EXPECT_EQ(machine.getTransition(2, t4), 0);
    EXPECT_EQ(flow->getTransitionData(2, t4).mMusic.std_str(), "");

    struct Case { const char* cell; int value; } cases[] = {
        {"12", 12}, {" +12x", 12}, {"-3", -3}, {"", 0}, {"abc", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(KGameFlow::cellNumber(c.cell), c.value) << c.cell;
}

TEST_F(FlowTest, ModalScreenKeepsTheCoveredScreenAndItsMusic)
{
    LoadGoPop();
    int modalsBefore = world.ModalCount();
    flow->doTransition("go", true);
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(music(), m1);
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"swap:scripts/b.lua"});

    flow->doTransition("pop", true);
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "c");
    EXPECT_EQ(music(), m2);
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/c.lua"});
    EXPECT_EQ(flow->getSavedScreens(), std::list<int>{1});
    ASSERT_EQ(flow->getSavedMusic().size(), 1u);
    EXPECT_EQ(flow->getSavedMusic().front().std_str(), m1);
    EXPECT_EQ(KGameCursor::GetCandidate(), 0);

    flow->closeModal();
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(music(), m1);
    EXPECT_TRUE(world.TakeShown().empty());      // nothing shown, nothing closed
    EXPECT_EQ(world.ModalCount(), modalsBefore);
    EXPECT_TRUE(flow->getSavedScreens().empty());
    flow->closeModal();                           // empty stacks: nothing
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
}

TEST_F(FlowTest, PlainTransitionPopsEverySavedModalWithoutRestoringMusic)
{
    Load("m1,a,b,yes," + m1 + "\nm2,b,c,yes," + m2 + "\nhome,c,a,no,\n");
    flow->doTransition("m1", true);
    flow->doTransition("m2", true);
    world.TakeShown();
    // The two modal windows the screens opened.
    world.windows.Push(0, 0, 10, 10, "b");
    world.windows.Push(0, 0, 10, 10, "c");
    int modals = world.ModalCount();
    ASSERT_EQ(flow->getSavedScreens().size(), 2u);

    flow->doTransition("home", true);
    EXPECT_EQ(world.ModalCount(), modals - 2);
    EXPECT_TRUE(flow->getSavedScreens().empty());
    EXPECT_TRUE(flow->getSavedMusic().empty());
    EXPECT_EQ(music(), "");  // the row's empty music cell, not a restored one
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"swap:scripts/a.lua"});
}

TEST_F(FlowTest, LoadingScreenDelaysTheLastRequestToTheThirdUpdate)
{
    LoadGoPop();
    ZI50::TModalWindow* top = world.manager().GetTopModalWindow();
    flow->showLoadingScreen();
    auto* fade = ZI50::TWindow::GetCast<TScreenFade>(top->GetChildWindow("loadingscreen", 1));
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->GetFade(), 0.5f);
    EXPECT_TRUE(fade->GetFlags() & ZI50::TWindow::kVisible);
    flow->showLoadingScreen();  // reuses the window
    EXPECT_EQ(top->GetChildren().size(), 1u);

    ZI50::TTaskList* tasks = world.manager().GetPlatformTasks();
    int tasksBefore = tasks->Size();
    flow->doTransition("pop", true);   // not defined from a: replaced before it runs
    flow->doTransition("go", true);
    EXPECT_EQ(tasks->Size(), tasksBefore + 2);
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "a");
    EXPECT_EQ(flow->getPendingTransition().std_str(), "go");

    tasks->DoAll(ZI50::TTask::kUpdate);  // first and second calls
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "a");
    tasks->DoAll(ZI50::TTask::kUpdate);  // third call performs "go"
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"swap:scripts/b.lua"});
    tasks->DoAll(ZI50::TTask::kUpdate);
    EXPECT_EQ(tasks->Size(), tasksBefore);  // the second request's task ended too

    // Without a loading screen a request runs before it returns.
    flow->doTransition("pop", true);
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "c");
}

TEST_F(FlowTest, ATransitionTheScreenHasNotIsRefusedWithTheNotice)
{
    // A screen flow without the row asked for (a level's "goWin", say) must
    // not show the screen again from the start: it stays, and the player is
    // told that the data is damaged; the log names the file and the row.
    LoadGoPop();
    flow->doTransition("go", true);
    world.TakeShown();
    KGameCursor::ChangeCursor(3);
    luatest::DbgLines lines;
    world.Lua("doTransition('nowhere')");
    flow->doTransition("go", true);  // known, but not from b
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(world.TakeShown(),
              (std::vector<std::string>{"modal:scripts/message.lua", "modal:scripts/message.lua"}));
    EXPECT_TRUE(lines.Has("transitions.csv has no row \"nowhere\" from the screen \"b\""));
    EXPECT_TRUE(lines.Has("transitions.csv has no row \"go\" from the screen \"b\""));
    EXPECT_EQ(flow->getPendingTransition().std_str(), "");
    EXPECT_EQ(music(), m1) << "nothing changed";
    EXPECT_EQ(KGameCursor::GetCandidate(), 3) << "nothing changed";

    world.Lua("doTransition('pop') closeModal()");
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(music(), m1);  // the music before pop comes back
}

TEST_F(FlowTest, AScreenWhoseScriptFailsGivesWayToAWorkingOne)
{
    Load("go,a,b,no," + m1 + "\npop,b,c,yes," + m2 + "\nhome,b,mainmenu,no,\n");
    flow->doTransition("go", true);
    flow->doTransition("pop", true);
    world.TakeShown();
    // The modal screen c fails while it is built: back to b and its music.
    world.Lua("OnScreenFailed('scripts/c.lua', false, true)");
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "b");
    EXPECT_EQ(music(), m1);
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/message.lua"});
    // The plain screen b fails after its windows were cleared: the main menu.
    world.Lua("OnScreenFailed('scripts/b.lua', true, false)");
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "mainmenu");
    EXPECT_EQ(world.TakeShown(),
              (std::vector<std::string>{"swap:scripts/mainmenu.lua", "modal:scripts/message.lua"}));
    // The notice failing itself shows no second notice.
    world.Lua("OnScreenFailed('scripts/message.lua', false, true)");
    EXPECT_TRUE(world.TakeShown().empty());
}

TEST_F(FlowTest, ScreenNamesReachLuaAsDataNotAsCode)
{
    // A quote, a bracket and a statement in a screen name stay part of the
    // file name; nothing of it runs.
    world.Lua("hacked = 0");
    Load("go,a,x');hacked=1;--,no,\ngo2,a,y]]..tostring(hacked)..[[,yes,\n");
    flow->doTransition("go", true);
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"swap:scripts/x');hacked=1;--.lua"});
    flow->setInitialScreen("a");
    flow->doTransition("go2", true);
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/y]]..tostring(hacked)..[[.lua"});
    EXPECT_EQ(world.Num("hacked"), 0);
}

TEST_F(FlowTest, LuaFunctionsOfADeletedFlowDoNothing)
{
    LoadGoPop();
    flow.reset();
    KGameFlow::DeleteInstance();
    luatest::DbgLines lines;
    world.Lua("doTransition('go') closeModal() showLoadingScreen()");
    EXPECT_TRUE(lines.Has("doTransition called after its object was destroyed"));
    EXPECT_EQ(world.QueueLength(), 0);
    // A new flow publishes its own functions; an empty one has no screens.
    flow = KGameFlow::GetInstance();
    EXPECT_EQ(flow->getCurrentScreen().std_str(), "");
    // Its "go" leads nowhere: no screen is shown, only the damaged-data notice.
    world.Lua("doTransition('go')");
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/message.lua"});
}

} // namespace
