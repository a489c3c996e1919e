// The story and endless level windows: the stage chosen from the map's
// globals, a fresh root "game" per story window, the progress metric that
// never decreases, the developer button and the per-level clean-up.
#include "cv/gamestate.h"
#include "cv/platform.h"
#include "cv/windowstyle.h"
#include "flow_world.h"
#include "game.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>

using flowtest::FlowWorld;

namespace {

// Fixture for tests that open a level window under a screen named "game". The window reads its
// venue and level from Lua globals, so a test sets vSelected and gSelected before it calls Open.
struct LevelTest : ::testing::Test {
    FlowWorld world;
    ZI50::TWindow* screen = nullptr;

    void SetUp() override
    {
        // The state bus has to exist before a window opens, because the progress test reads back
        // from it what the window stored.
        ZI50::TGameState::CreateInstance();
        screen = world.windows.Push(0, 0, 800, 600, "game");
    }
    void TearDown() override
    {
        ZI50::TGameState::Delete();
        // The cheat flag is platform-wide and outlives the fixture, so a test that sets it to "1"
        // would change the tests after it.
        ZI50::TPlatform::SetConfig("cheatmode", "0");
    }
    // Attaches the window to the screen, then runs PostChildrenInit by hand with a style that has
    // no table. The caller deletes the returned window.
    template <class T> T* Open()
    {
        T* window = new T();
        screen->AdoptChild(window, true);
        ZI50::TWindowStyle style(nullptr);
        window->PostChildrenInit(style);
        return window;
    }
};

TEST_F(LevelTest, VenueAndLevelChooseTheStage)
{
    // Only level 1 of venue 1 gives the tutorial; level 1 of venue 2 shows that the level number
    // alone does not decide.
    struct Case { int venue, level; const char* stage; } cases[] = {
        {1, 1, "tutorial stage"}, {1, 2, "story stage"}, {2, 1, "story stage"}};
    for (const Case& c : cases) {
        // The venue is passed with a fraction: 1.9 must read as 1, so it is cut off and not
        // rounded to 2.
        world.Lua("vSelected = " + std::to_string(c.venue) + ".9 gSelected = " + std::to_string(c.level));
        // Created before the window, since the expected line is logged while the window opens.
        luatest::DbgLines lines;
        TGame* game = Open<TGame>();
        EXPECT_EQ(game->GetVenue(), c.venue);
        EXPECT_EQ(game->GetLevel(), c.level);
        std::string expected = "venue " + std::to_string(c.venue) + ", level " + std::to_string(c.level) + ": " + c.stage;
        EXPECT_TRUE(lines.Has(expected)) << expected;
        EXPECT_FALSE(game->GetFlags() & ZI50::TWindow::kOpaque);
        EXPECT_EQ(KGameLogic::getSelectedName().std_str(), "game");
        delete game;
    }
}

TEST_F(LevelTest, EachStoryWindowStartsAFreshRoot)
{
    world.Lua("vSelected = 2 gSelected = 3");
    TGame* first = Open<TGame>();
    auto root = KGameLogic::getInstance("game");
    root->update(100);
    // With 100 ms elapsed and a message still waiting, the old root differs from a fresh one in
    // both values checked below. Holding it in root also keeps its address from being reused, so
    // comparing the pointers is meaningful.
    root->notify([] {}, 1000, root);
    KGameLogic::getInstance("outro");
    KGameLogic::getInstance("upgrades");
    delete first;

    TGame* second = Open<TGame>();
    auto fresh = KGameLogic::getInstance("game");
    EXPECT_NE(fresh, root);
    EXPECT_EQ(fresh->getElapsedTime(), 0);
    EXPECT_EQ(fresh->getMessageCount(), 0u);
    delete second;
}

TEST_F(LevelTest, LatestLevelStoryNeverDecreases)
{
    ZI50::TGameState* bus = ZI50::TGameState::GetInstance();
    ASSERT_TRUE(bus);
    // Replaying level 12 after 30 leaves "30"; level 31 then raises it.
    struct Step { int level; const char* after; } steps[] = {{12, "12"}, {30, "30"}, {12, "30"}, {31, "31"}};
    for (const Step& s : steps) {
        world.Lua("vSelected = 2 gSelected = " + std::to_string(s.level));
        delete Open<TGame>();
        EXPECT_EQ(bus->GetState("LatestLevelStory").std_str(), s.after) << s.level;
    }
}

TEST_F(LevelTest, DeveloperButtonFollowsTheCheatsFlag)
{
    auto* cheats = world.windows.Add(screen, 0, 0, 10, 10);
    cheats->SetName("cheatsbtn");
    // Starts visible, so the first check proves that opening the window hid it.
    cheats->SetFlag(ZI50::TWindow::kVisible, true);
    world.Lua("vSelected = 1 gSelected = 4");
    delete Open<TGame>();
    EXPECT_FALSE(cheats->GetFlags() & ZI50::TWindow::kVisible);
    ZI50::TPlatform::SetConfig("cheatmode", "1");
    delete Open<TGame>();
    EXPECT_TRUE(cheats->GetFlags() & ZI50::TWindow::kVisible);

    // The endless window looks for "cheats" instead.
    delete Open<KGameEndless>();
    EXPECT_TRUE(cheats->GetFlags() & ZI50::TWindow::kVisible);
}

TEST_F(LevelTest, ClosingALevelReleasesItsObjects)
{
    world.Lua("vSelected = 1 gSelected = 5 function SendGameMessage() end");
    TGame* game = Open<TGame>();
    // These objects are created after the window opens, so that deleting it has something to
    // release.
    KStats::GetInstance();
    KGameGlobal::GetInstance()->setRoomStars(4);
    KGameUpgrades::getInstance();
    KGameInput::GetInstance();
    delete game;
    EXPECT_EQ(world.Str("SendGameMessage"), "<nil>");
    EXPECT_FALSE(KStats::ValidInstance());
    // GetInstance yields an object either way, so the reset shows in the stars going from 4 back
    // to 0.
    EXPECT_EQ(KGameGlobal::GetInstance()->getRoomStars(), 0);
    EXPECT_FALSE(KGameUpgrades::validInstance());
    EXPECT_FALSE(KGameInput::ValidInstance());

    // The endless window keeps the input manager and empties its root's
    // children without dropping the root.
    auto endlessRoot = KGameLogic::getInstance("endless");
    endlessRoot->addEntity(std::make_shared<KGameEntity>());
    endlessRoot->update(32);
    // Closing the story window released the input manager, so a new one is needed to show that the
    // endless window leaves it alone.
    KGameInput::GetInstance();
    // Constructed without Open: the constructor alone empties the root and selects it.
    auto* endless = new KGameEndless();
    EXPECT_TRUE(KGameLogic::getInstance("endless")->getChildren().empty());
    EXPECT_EQ(KGameLogic::getInstance("endless"), endlessRoot);
    EXPECT_EQ(endlessRoot->getElapsedTime(), 32);
    EXPECT_EQ(KGameLogic::getSelectedName().std_str(), "endless");
    delete endless;
    EXPECT_TRUE(KGameInput::ValidInstance());
    // The check of the stars above left an instance behind, which would otherwise carry over into
    // later tests.
    KGameGlobal::DeleteInstance();
}

} // namespace
