// The event callback: entity trees before windows, the swallowed-event
// reset, right-button release, the input-time gate, low memory as a window
// message only, deactivation in a level and in the menu, and the quit request
// (whose question says so while a level in play would be lost).
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "events.h"
#include "flow_world.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/stage/stageintro.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using flowtest::FlowWorld;
using ZI50::TEvent;

namespace {

typedef std::shared_ptr<std::vector<std::string>> Log;

struct LogEntity : KGameEntity {
    Log log;
    explicit LogEntity(Log l) : log(std::move(l)) {}
    bool onMouseDown(int, int) override { log->push_back("entity:down"); return false; }
    bool onMouseUp(int, int) override { log->push_back("entity:up"); return false; }
    bool onMouseRightDown(int, int) override { log->push_back("entity:rdown"); return false; }
    bool onMouseRightUp(int, int) override { log->push_back("entity:rup"); return false; }
    bool onKeyDown(char k) override { log->push_back(std::string("entity:key") + k); return false; }
};

struct LogWindow : ZI50::TWindow {
    Log log;
    bool OnMouseDown(const ZI50::TPoint&) override { log->push_back("window:down"); return true; }
    bool OnMouseUp(const ZI50::TPoint&) override { log->push_back("window:up"); return true; }
    bool OnMessage(ZI50::TMessage* m) override
    {
        log->push_back("window:message" + std::to_string(m->GetKind()));
        return true;
    }
};

struct EventsTest : ::testing::Test {
    FlowWorld world;
    Log log = std::make_shared<std::vector<std::string>>();
    ZI50::TModalWindow* level = nullptr;
    LogWindow* window = nullptr;
    std::shared_ptr<LogEntity> entity;

    void SetUp() override
    {
        world.RecordScreens();
        level = world.windows.Push(0, 0, 800, 600, "game");
        window = world.windows.Add<LogWindow>(level, 0, 0, 800, 600);
        window->log = log;
        KGameLogic::selectNamedInstance("game");
        entity = std::make_shared<LogEntity>(log);
        KGameLogic::getInstance()->addEntity(entity);
    }
    void TearDown() override { gs_InputTimestamp = 0; }
    bool Send(uint32_t type, uint32_t value = 0, int x = 100, int y = 100)
    {
        return VantrelHandleEvent(ZI50::TPlatform::GetInstance(), ZI50::MakeTEvent(type, value, ZI50::TPoint(x, y), 0));
    }
    void Flow(const std::string& current)
    {
        std::string file = world.Write("transitions.csv", "goPause,game,pause,yes,\ngoPause,mainmenu,pause,yes,\n"
                                                          "goGame,mainmenu,game,no,\n");
        KGameFlow::GetInstance()->loadScreensFromFile(file.c_str());
        KGameFlow::GetInstance()->setInitialScreen(current.c_str());
    }
};

TEST_F(EventsTest, EntityTreeSeesMouseAndKeysBeforeTheWindows)
{
    KGameLogic::getInstance()->setSwallowedEvent(1);
    EXPECT_TRUE(Send(TEvent::kMouseDownEvent));
    // The swallowed press is refused once by the tree, then the mark is 11.
    EXPECT_EQ(*log, (std::vector<std::string>{"window:down"}));
    EXPECT_EQ(KGameLogic::getInstance()->getSwallowedEvent(), KGameEntity::kNoSwallowedEvent);
    log->clear();

    Send(TEvent::kMouseDownEvent);
    Send(TEvent::kMouseUpEvent);
    Send(TEvent::kExtendedMouseEvent, 1);
    Send(TEvent::kExtendedMouseEvent, 0);  // offered to the input manager, reaches no entity
    Send(TEvent::kKeyDownEvent, 'q');
    EXPECT_EQ(*log, (std::vector<std::string>{"entity:down", "window:down", "entity:up", "window:up", "entity:rdown",
                                              "entity:keyq"}));

    // Under a screen that hosts no scene, mouse input reaches only windows;
    // keys still reach the tree.
    log->clear();
    level->SetName("mainmenu");
    Send(TEvent::kMouseDownEvent);
    Send(TEvent::kKeyDownEvent, 'k');
    EXPECT_EQ(*log, (std::vector<std::string>{"window:down", "entity:keyk"}));
}

TEST_F(EventsTest, InputTimeGateStopsMouseEventsAfterTheInputManager)
{
    gs_InputTimestamp = ZI50::TPlatform::GetTime() + 100000u;
    EXPECT_TRUE(IgnoreInputEvents());
    EXPECT_TRUE(Send(TEvent::kMouseDownEvent));
    EXPECT_EQ(*log, (std::vector<std::string>{"entity:down"}));
    gs_InputTimestamp = 0;
    EXPECT_FALSE(IgnoreInputEvents());
}

TEST_F(EventsTest, LowMemoryReachesWindowsOnlyAsMessage13)
{
    size_t before = world.manager().GetQueuedMessageCount();
    EXPECT_TRUE(Send(TEvent::kLowMemoryEvent));
    EXPECT_EQ(world.manager().GetQueuedMessageCount(), before + 1);
    std::vector<std::string> unclaimed;
    world.manager().AddMessageListener(new luatest::MessageLog(&unclaimed));
    world.manager().DispatchMessages();
    bool seen = !unclaimed.empty() && unclaimed.back().find("13") == 0;
    EXPECT_TRUE(seen) << (unclaimed.empty() ? "" : unclaimed.back());
    EXPECT_TRUE(log->empty());
}

TEST_F(EventsTest, DeactivationPausesOnlyALevel)
{
    std::shared_ptr<ZI50::TClock> clock = level->GetClock();
    ASSERT_TRUE(clock);
    clock->Start();

    Flow("mainmenu");
    EXPECT_TRUE(Send(TEvent::kActivateEvent, 0));
    EXPECT_FALSE(clock->IsPaused());
    EXPECT_TRUE(world.TakeShown().empty());
    EXPECT_EQ(KGameFlow::GetInstance()->getCurrentScreen().std_str(), "mainmenu");

    Flow("game");
    EXPECT_TRUE(Send(TEvent::kActivateEvent, 0));
    EXPECT_TRUE(clock->IsPaused());
    EXPECT_EQ(KGameFlow::GetInstance()->getCurrentScreen().std_str(), "pause");
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/pause.lua"});

    // Activation goes to the common path only.
    Send(TEvent::kActivateEvent, 1);
    EXPECT_EQ(KGameFlow::GetInstance()->getCurrentScreen().std_str(), "pause");
}

TEST_F(EventsTest, EscapePausesALevelOnly)
{
    std::shared_ptr<ZI50::TClock> clock = level->GetClock();
    ASSERT_TRUE(clock);
    clock->Start();

    // In a menu the key goes on as any other.
    Flow("mainmenu");
    Send(TEvent::kKeyDownEvent, TEvent::kEscape);
    EXPECT_FALSE(clock->IsPaused());
    EXPECT_TRUE(world.TakeShown().empty());

    // Over the running level: paused, and the pause dialog opens.
    Flow("game");
    EXPECT_TRUE(Send(TEvent::kKeyDownEvent, TEvent::kEscape));
    EXPECT_TRUE(clock->IsPaused());
    EXPECT_EQ(KGameFlow::GetInstance()->getCurrentScreen().std_str(), "pause");
    EXPECT_EQ(world.TakeShown(), std::vector<std::string>{"modal:scripts/pause.lua"});
}

TEST_F(EventsTest, QuitRequestOpensTheConfirmationOverAPausedGame)
{
    luatest::AddScriptFile("scripts/quitverify.lua", "quitAsked = (quitAsked or 0) + 1");
    std::shared_ptr<ZI50::TClock> clock = level->GetClock();
    clock->Start();
    EXPECT_TRUE(Send(TEvent::kQuitEvent));
    EXPECT_EQ(world.Num("quitAsked"), 1);
    EXPECT_FALSE(clock->IsPaused());   // paused with the game, then started again
}

// Closing the window asks whether to quit; while a story level or an
// endless shift is in play (paused or not) the question says that its day
// is lost. A preview behind an intro, a level already over, the win
// dialog's root and the menus do not count.
TEST_F(EventsTest, TheQuitQuestionSaysWhenALevelInPlayIsLost)
{
    luatest::AddScriptFile("scripts/quitverify.lua", "gAsked = gQuitLosesLevel and 'lost' or 'plain'");
    struct Case {
        const char* what;
        const char* root;
        std::function<std::shared_ptr<KStage>()> make;
        const char* asked;
    } cases[] = {
        {"a menu", "game", [] { return std::shared_ptr<KStage>(); }, "plain"},
        {"a story level", "game", [] { return std::make_shared<KStage>(); }, "lost"},
        {"a level over", "game",
         [] {
             auto stage = std::make_shared<KStage>();
             stage->mLevelDone = true;
             return stage;
         },
         "plain"},
        {"an intro's preview", "game", [] { return std::make_shared<KStageIntro>(); }, "plain"},
        {"an endless shift", "endless", [] { return std::make_shared<KStageEndless>(); }, "lost"},
        {"the win dialog's hotel", "outro", [] { return std::make_shared<KStage>(); }, "plain"},
    };
    for (const Case& c : cases) {
        KGameLogic::selectNamedInstance(c.root);
        KGameLogic::getInstance()->removeAllEntity();
        if (std::shared_ptr<KStage> stage = c.make())
            KGameLogic::getInstance()->addEntity(stage);
        EXPECT_TRUE(Send(TEvent::kQuitEvent)) << c.what;
        EXPECT_EQ(world.Str("gAsked"), c.asked) << c.what;
        KGameLogic::getInstance()->removeAllEntity();
    }
    KGameLogic::selectNamedInstance("game");
}

} // namespace
