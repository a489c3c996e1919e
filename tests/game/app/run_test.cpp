// The whole program in-process on a small bundle, headless, with scripted
// touches: start-up runs the main loop, a touch becomes press, move and
// release through the translator, each reaching the level's entity tree
// before the game's button, and shut-down runs once at the end.
#include "cv/bootstrap.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "files_fixture.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"
#include "vantrel5/entry.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;
double gPressedAtExit = -1;

struct TapEntity : KGameEntity {
    bool onMouseDown(int x, int y) override { return note("down", x, y); }
    bool onMouseMove(int x, int y) override { return note("move", x, y); }
    bool onMouseUp(int x, int y) override { return note("up", x, y); }
    bool note(const char* what, int x, int y)
    {
        gLog.push_back(std::string("entity:") + what + "@" + std::to_string(x) + "," + std::to_string(y));
        return false;
    }
};

double scriptNumber(const char* name)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager && manager->GetScript() ? manager->GetScript()->GetGlobalNumber(name) : -1;
}

bool testInit(const char* commandLine)
{
    gLog.push_back("init");
    bool ok = cvInit(commandLine);
    KGameLogic::selectNamedInstance("game");
    KGameLogic::getInstance("game")->addEntity(std::make_shared<TapEntity>());
    return ok;
}

bool testEvent(const ZI50::TEvent& event)
{
    if (event.mType == ZI50::TEvent::kTouchEvent || event.mType == ZI50::TEvent::kMouseDownEvent ||
        event.mType == ZI50::TEvent::kMouseMoveEvent || event.mType == ZI50::TEvent::kMouseUpEvent)
        gLog.push_back("event:" + std::to_string(event.mType));
    return cvEvent(event);
}

void testShutDown()
{
    gPressedAtExit = scriptNumber("pressed");
    gLog.push_back("shutdown");
    cvShutDown();
}

TEST(RunTest, TouchesReachTheTreeThenTheButtonAndTheProgramEndsCleanly)
{
    std::string dir = filestest::MakeTempDir("flowrun");
    filestest::WriteFile(dir + "/assets/transitions.csv", "goGame,mainmenu,game,no,\n");
    filestest::WriteFile(dir + "/assets/scripts/mainloop.lua",
                         "return function() doTransition('goGame') while true do WaitForMessage() end end");
    filestest::WriteFile(dir + "/assets/scripts/game.lua",
                         "PushModal('game') MakeDialog{ Button{ name = 'tap', x = 0, y = 0, w = 1024, h = 768,"
                         " command = function() pressed = (pressed or 0) + 1 end } }");
    filestest::WriteFile(dir + "/touches.csv", "frame,phase,x,y\n3,began,200,150\n4,moved,210,150\n5,ended,210,150\n");

    static bool vtInit = false;
    if (!vtInit) {
        vtInit = true;
        ZI50::cvVTInit();
    }
    VantrelInit();
    std::vector<std::string> args = {"tarrowin", "--bundle=" + dir, "--headless", "--frames=12", "--frame-ms=16",
                                     "--touches=" + dir + "/touches.csv"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    gLog.clear();
    int status = -1;
    {
        // The test binary's own arguments name no bundle: the engine finds it
        // through the environment; the working folder comes back afterwards.
        filestest::ScopedChdir keepFolder(".");
        setenv("VANTREL_BUNDLE", dir.c_str(), 1);
        status = ZI50::CorvaneExec((int)args.size(), argv.data(), testInit, testEvent, cvDraw, cvUpdate, testShutDown,
                                   false);
        unsetenv("VANTREL_BUNDLE");
    }
    EXPECT_EQ(status, 0);

    std::vector<std::string> expected = {"init",
                                         "event:14", "event:1", "entity:down@200,150",
                                         "event:14", "event:4", "entity:move@210,150",
                                         "event:14", "event:3", "entity:up@210,150",
                                         "shutdown"};
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(gPressedAtExit, 1);  // the button took the tap after the tree
    EXPECT_FALSE(gGameFlow);       // torn down at exit
    filestest::RemoveTree(dir);
}

} // namespace

namespace {

// The real program on the sample bundle: it starts to the main menu and ends
// without an error line (under the sanitizer build, without a report).
TEST(RunTest, ProgramStartsOnTheSampleBundleAndEndsCleanly)
{
    std::string exe = std::string(VANTREL_BINARY_DIR) + "/game/tarrowin";
    std::string bundle = std::string(VANTREL_BINARY_DIR) + "/bundle";
    if (!filestest::PathExists(exe) || !filestest::PathExists(bundle + "/assets/scripts/mainloop.lua"))
        GTEST_SKIP() << "program or sample bundle not built";
    // Leaks are checked by the in-process run above: at the end of a separate
    // process the leak checker finds two blocks of a system library's thread
    // whose stacks it cannot attribute (so no suppression applies to them).
    // Memory errors and undefined behaviour still fail this run.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + exe + "' --bundle='" + bundle +
                          "' --headless --frames=40 --frame-ms=16 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    EXPECT_NE(output.find("SessionData"), std::string::npos) << output;  // the metrics session was declared
}

} // namespace
