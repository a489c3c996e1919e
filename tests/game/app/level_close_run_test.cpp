// Closing the game's window in the first seconds of a level, in a real window
// under Xvfb (no window manager), as a player would: the level's intro, a
// click on Start, then at several moments of the level's first seconds a
// close, by the close button's message or by Alt+F4, which reaches the
// window itself where no window manager takes it; then over the pause
// dialog, opened by Escape or by the window's focus going elsewhere. Every
// close asks: the quit
// question stands over the paused level; "Stay" goes back to the level, and
// at the end "Quit" ends the program.
// Skipped when Xvfb or xdotool is not installed, or the program is not built.
#include "gamerun.h"
#include "levelbundle.h"
#include "xvfb_drive.h"
#include "files_fixture.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points of the 1024 x 768 screen, the game filling it.
const int kStart[2] = {684, 562};      // the intro's Start
const int kQuestion[2] = {512, 330};   // inside the quit question's panel
const int kStay[2] = {642, 454};
const int kQuit[2] = {382, 454};

bool Light(unsigned long rgb)
{
    return ((rgb >> 16) & 0xFF) > 220 && ((rgb >> 8) & 0xFF) > 210 && (rgb & 0xFF) > 190;
}

class LevelCloseRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!xvfbtest::HaveXvfbTools())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/intro.lua"))
            GTEST_SKIP() << "the program or its bundle is not built";
        ASSERT_TRUE(server.Start("1024x768x24"));
        display.reset(new xvfbtest::TEnvSwap("DISPLAY", server.Display().c_str()));
        ASSERT_TRUE(x.Open());
        dir = filestest::MakeTempDir("levelclose");
    }
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            gamerun::WaitGame(pid, spec);
        }
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // Polls until the condition holds; false after the time or when the
    // program ended.
    bool WaitFor(const std::function<bool()>& condition, int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Click(const int point[2])
    {
        xvfbtest::Xdotool({"mousemove", std::to_string(point[0]), std::to_string(point[1]), "click", "1"});
    }
    bool Asking() { return Light(x.Pixel(kQuestion[0], kQuestion[1])); }
    std::string Log() { return gamerun::Slurp(spec.home + "/stderr.txt"); }

    xvfbtest::TXvfb server;
    std::unique_ptr<xvfbtest::TEnvSwap> display;
    xvfbtest::TXlib x;
    std::string dir;
    gamerun::TRunSpec spec;
    pid_t pid = -1;
};

} // namespace

TEST_F(LevelCloseRun, EveryCloseInTheLevelsFirstSecondsAsks)
{
    // The manor's second night, entered through its intro.
    const std::string bundle = levelbundle::Copy(dir);
    levelbundle::StartOn(bundle, "intro");
    levelbundle::Prefix(bundle, "intro.lua", "vSelected = 5 gSelected = 42");
    levelbundle::Prefix(bundle, "game.lua", "vSelected = 5 gSelected = 42");
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.headless = false;
    spec.options = {"--frames=100000"};
    spec.env = {{"SDL_VIDEODRIVER", "x11"}};
    spec.timeoutSeconds = 240;
    pid = gamerun::StartGame(spec);
    ASSERT_GT(pid, 0);
    const unsigned long wid = xvfbtest::FindWindow("^Tarrowin$");
    ASSERT_NE(wid, 0u);
    // Start, pressed once the intro has come in (again until the level starts).
    bool playing = false;
    for (int tries = 0; tries < 30 && !playing; ++tries) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Click(kStart);
        playing = WaitFor([&] { return Log().find("TGame: venue 5, level 42") != std::string::npos; }, 2000);
    }
    ASSERT_TRUE(playing) << "the level starts";
    const auto started = std::chrono::steady_clock::now();

    // The moments of the close, in ms after the level's start, and how.
    struct Close {
        int ms;
        bool key;   // Alt+F4 rather than the close button's message
    } closes[] = {{0, false}, {400, true}, {1200, false}, {2500, true}, {4000, false}, {6000, true}};
    for (const Close& c : closes) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms after the start, by " + (c.key ? "Alt+F4" : "the close button"));
        std::this_thread::sleep_until(started + std::chrono::milliseconds(c.ms));
        if (c.key)
            xvfbtest::Xdotool({"key", "--window", "W", "alt+F4"}, wid);
        else
            x.Close(wid);
        ASSERT_TRUE(WaitFor([&] { return Asking(); }, 5000)) << "the close asks";
        // Beyond the force-quit time of a second close, then "Stay".
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        Click(kStay);
        ASSERT_TRUE(WaitFor([&] { return !Asking(); }, 5000)) << "Stay goes back to the level";
    }

    // Paused by Escape, and paused by the window's focus going elsewhere
    // (the frames then stop): a close asks, over the pause dialog; "Stay"
    // goes back to the pause dialog, and Escape to the level.
    for (const bool unfocused : {false, true}) {
        SCOPED_TRACE(unfocused ? "out of focus" : "paused by Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        if (unfocused)
            x.Focus(0);
        else
            xvfbtest::Xdotool({"key", "--window", "W", "Escape"}, wid);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_FALSE(Asking());
        x.Close(wid);
        ASSERT_TRUE(WaitFor([&] { return Asking(); }, 5000)) << "a close over the pause dialog asks";
        if (unfocused)
            x.Focus(wid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        Click(kStay);
        ASSERT_TRUE(WaitFor([&] { return !Asking(); }, 5000)) << "Stay goes back to the pause dialog";
        xvfbtest::Xdotool({"key", "--window", "W", "Escape"}, wid);
    }

    // A last close, answered "Quit": the program ends by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    x.Close(wid);
    ASSERT_TRUE(WaitFor([&] { return Asking(); }, 5000));
    Click(kQuit);
    const gamerun::TRun run = gamerun::WaitGame(pid, spec);
    pid = -1;
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("Lua error"), std::string::npos) << run.log;
}
