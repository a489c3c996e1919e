// The framework under the window system: the level window ticks the selected
// root from its modal window's clock; mouse input reaches entities only under
// the scene screens; "PauseAnimations" and touch areas through the window
// script's Lua state; a Lua binding to a dropped root does nothing.
#include "cv/file.h"
#include "scratch.h"
#include "cv/script.h"
#include "cv/windowscript.h"
#include "cv/windowstyle.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "toskel/logic/kwindow.h"
#include "toskel_fixture.h"
#include <fstream>
#include <unistd.h>

using luatest::FakeTime;
using luatest::WindowWorld;

namespace {
struct Steps : KGameEntity
{
    int steps = 0;
    void onUpdate(int) override { ++steps; }
};

// A window world with a level screen named "game" holding a KWindow.
struct Level
{
    FakeTime time{1000};
    WindowWorld world;
    luatest::CountingModal* modal = world.Push(0, 0, 800, 600, "game");
    KWindow* window = world.Add<KWindow>(modal, 0, 0, 800, 600);
    std::shared_ptr<Steps> steps = std::make_shared<Steps>();
    Level()
    {
        ZI50::TWindowStyle style(nullptr);
        window->PostChildrenInit(style);
        KGameLogic::getInstance()->addEntity(steps);
    }
    // One frame of the window manager after ms of time.
    void frame(uint32_t ms)
    {
        time.Advance(ms);
        world.manager.Update(ms / 1000.0f);
    }
};
} // namespace

TEST_F(ToskelTest, LevelWindowTicksTheRootFromItsModalClock)
{
    Level level;
    auto root = KGameLogic::getInstance();
    level.frame(40);  // one tick of 40 ms: two steps, 8 carried
    EXPECT_EQ(level.steps->steps, 2);
    EXPECT_EQ(root->getAccumulatedTime(), 8);
    level.frame(10);  // not due yet (16 ms after the last tick)
    EXPECT_EQ(level.steps->steps, 2);
    level.frame(10);
    EXPECT_EQ(level.steps->steps, 3);  // 8 + 20 = 28
    EXPECT_EQ(root->getAccumulatedTime(), 12);

    // Paused clock: no time reaches the root; after the restart the first
    // tick covers only the time the clock ran.
    root->pauseClocks(true);
    level.frame(500);
    EXPECT_EQ(level.steps->steps, 3);
    root->pauseClocks(false);
    level.frame(20);
    EXPECT_EQ(level.steps->steps, 5);  // 12 + 20 = 32

    // A dialog above the level stops the level's time.
    level.world.Push(0, 0, 100, 100, "pause");
    level.frame(300);
    EXPECT_EQ(level.steps->steps, 5);
    level.world.manager.PopModal("pause");
    level.frame(16);
    EXPECT_EQ(level.steps->steps, 6);

    // Whatever root is selected is the one ticked.
    KGameLogic::selectNamedInstance("outro");
    level.frame(16);
    EXPECT_EQ(level.steps->steps, 6);
    EXPECT_EQ(KGameLogic::getInstance()->getElapsedTime(), 16);
}

TEST_F(ToskelTest, LevelWindowDrawsTheTreeAndEnablesDirectChildren)
{
    Level level;
    auto log = std::make_shared<std::vector<std::string>>();
    KGameLogic::getInstance()->addEntity(std::make_shared<LogEntity>("e", log));
    level.window->Draw();
    EXPECT_EQ(*log, (std::vector<std::string>{"e:draw"}));

    auto* child = level.world.Add(level.window, 0, 0, 10, 10);
    auto* grandchild = level.world.Add(child, 0, 0, 5, 5);
    level.window->showAllDialog(false);
    EXPECT_FALSE(level.window->GetFlags() & ZI50::TWindow::kEnabled);
    EXPECT_FALSE(child->GetFlags() & ZI50::TWindow::kEnabled);
    EXPECT_TRUE(grandchild->GetFlags() & ZI50::TWindow::kEnabled);
    EXPECT_FALSE(grandchild->IsEnabled());  // disabled through its parents
    level.window->showAllDialog(true);
    EXPECT_TRUE(child->GetFlags() & ZI50::TWindow::kEnabled);
}

TEST_F(ToskelTest, MouseReachesEntitiesOnlyUnderSceneScreens)
{
    std::string tmpl = TestScratchRoot() + "/toskel-win-XXXXXX";
    std::string dir = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
    ZI50::TFile::ShutDownFileSystem();
    ZI50::TFile::SetUserDataDirs(dir.c_str(), (dir + "/c").c_str(), ZI50::str());

    WindowWorld world;
    auto log = std::make_shared<std::vector<std::string>>();
    auto e = std::make_shared<LogEntity>("e", log);
    KGameLogic::getInstance()->addEntity(e);
    auto input = KGameInput::GetInstance();
    input->setMode(KGameInput::kModeRecord);

    struct Case { const char* top; bool reaches; };
    const Case cases[] = {{"game", true}, {"gameendless", true}, {"win", true}, {"dialogupgrade", true},
                          {"mainmenu", false}, {"Game", false}, {"", false}};
    for (const Case& c : cases) {
        world.Push(0, 0, 10, 10, c.top);
        log->clear();
        input->MouseEvent(kEventMouseDown, 1, 2);
        input->KeyEvent(kEventKeyDown, 'k');
        EXPECT_EQ(*log, c.reaches ? (std::vector<std::string>{"e:down", "e:keyk"})
                                  : (std::vector<std::string>{"e:keyk"}))
            << c.top;
        world.manager._PopModal();
    }

    // Under "game": a press, two moves and a release are two rows; a right
    // release and a mouse leave are kept but reach no entity.
    input->getRecordedEvents()->clear();
    world.Push(0, 0, 10, 10, "game");
    log->clear();
    input->MouseEvent(kEventMouseDown, 312, 440);
    input->MouseEvent(kEventMouseMove, 313, 441);
    input->MouseEvent(kEventMouseMove, 314, 442);
    input->MouseEvent(kEventMouseUp, 315, 443);
    input->MouseEvent(kEventMouseRightDown, 5, 6);
    input->MouseEvent(kEventMouseRightUp, 5, 6);
    input->MouseEvent(kEventMouseLeave);
    EXPECT_EQ(*log, (std::vector<std::string>{"e:down", "e:move", "e:move", "e:up", "e:rdown"}));
    input->persistData();
    std::ifstream in(dir + "/record.csv", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string events = text.substr(text.find("\nseed,") + 1);
    EXPECT_EQ(events, "seed," + std::to_string(input->getSeed()) +
                          "\nmousedown,0,312,440\nmouseup,0,315,443\nmouserightdown,0,5,6\nmouserightup,0,5,6\n"
                          "mouseleave,0,0,0\n");

    ZI50::TFile::ShutDownFileSystem();
    ZI50::TFile::SetUserDataDirs(ZI50::str(), ZI50::str(), ZI50::str());
    (void)!system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(ToskelTest, LuaGlobalsOfRootsAndEntities)
{
    FakeTime time(1000);
    WindowWorld world;
    auto* script = new ZI50::TWindowScript;  // owned by the manager once attached
    world.manager.AttachWindowScript(script);
    auto* level = world.Push(0, 0, 800, 600, "game");

    // "PauseAnimations" acts on the most recently made root.
    int soundPauses = 0;
    KGameLogic::setSoundPauseHandler([&](bool pause) { soundPauses += pause ? 1 : -10; });
    auto outro = KGameLogic::getInstance("outro");
    time.Advance(50);
    script->DoLuaString("PauseAnimations(true)");
    time.Advance(50);
    EXPECT_EQ(level->GetClock()->GetTime(), 50u);
    script->DoLuaString("PauseAnimations(false)");
    time.Advance(50);
    EXPECT_EQ(level->GetClock()->GetTime(), 100u);
    EXPECT_EQ(soundPauses, -9);

    // Once that root is dropped the global does nothing and says so.
    outro.reset();
    KGameLogic::deleteInstance("outro");
    DbgCapture dbg;
    script->DoLuaString("PauseAnimations(true)");
    time.Advance(50);
    EXPECT_EQ(level->GetClock()->GetTime(), 150u);  // still running
    EXPECT_EQ(dbg.count("Lua function PauseAnimations called after its object was destroyed"), 1);
    KGameLogic::setSoundPauseHandler(nullptr);

    // Touch areas from Lua tables (numbers truncated toward zero).
    script->DoLuaString("gArea = { x1 = 1.9, y1 = -2.7, x2 = 30, y2 = 40 } gNotTable = 5");
    KGameEntity e;
    e.initTouchArea("gArea");
    EXPECT_EQ(e.getTouchArea(), ZI50::TRect(1, -2, 30, 40));
    e.initTouchArea("gNotTable");
    e.initTouchArea("gMissing");
    EXPECT_EQ(e.getTouchArea(), ZI50::TRect(1, -2, 30, 40));
    EXPECT_EQ(dbg.count("no such Lua table"), 2);
}
