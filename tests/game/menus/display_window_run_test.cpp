// The game in a real window under Xvfb (a 1920 x 1080 screen, no window
// manager), played with xdotool as a player would: a first run opens full
// screen and stretched; the options' boxes letterbox the picture, leave full
// screen and stretch it again; a window resized to 1600 x 900 shows the whole
// picture between bars; every button is pressed at its place at each size,
// down to the quit question. A second run opens as the first one was left.
// Skipped when Xvfb or xdotool is not installed, or the program is not built.
#include "gamerun.h"
#include "xvfb_drive.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

namespace fs = std::filesystem;
using xvfbtest::TGeometry;
using xvfbtest::Xdotool;

namespace {

// Where the 1024 x 768 picture lies on the screen.
struct TPicture
{
    int left, top, width, height;
    // The screen pixel over the middle of game pixel (x, y).
    int X(int x) const { return left + static_cast<int>((x + 0.5) * width / 1024); }
    int Y(int y) const { return top + static_cast<int>((y + 0.5) * height / 768); }
};

// Game points of the bundle's menus (1024 x 768).
const int kOptionsSign[2] = {860, 430};   // main menu: Options; cream when the menu shows
const int kOptionsPanel[2] = {512, 440};  // inside the options panel
const int kFullScreenBox[2] = {320, 284};
const int kShapeBox[2] = {320, 346};
const int kOptionsDone[2] = {512, 560};
const int kQuitButton[2] = {920, 710};
const int kQuitYes[2] = {382, 454};

bool Light(unsigned long rgb)
{
    return ((rgb >> 16) & 0xFF) > 220 && ((rgb >> 8) & 0xFF) > 220 && (rgb & 0xFF) > 200;
}

class DisplayWindowRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!xvfbtest::HaveXvfbTools())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle + "/assets/scripts/mainmenu.lua"))
            GTEST_SKIP() << "the program or its bundle is not built";
        ASSERT_TRUE(server.Start("1920x1080x24"));
        display.reset(new xvfbtest::TEnvSwap("DISPLAY", server.Display().c_str()));
        ASSERT_TRUE(x.Open());
        home = (fs::temp_directory_path() / ("tarrowin-display-" + std::to_string(getpid()))).string();
        fs::remove_all(home);
    }
    void TearDown() override
    {
        if (!home.empty() && !HasFailure())
            fs::remove_all(home);
    }

    // Starts the program in a window and finds the window.
    bool Start()
    {
        spec.home = home;
        spec.headless = false;
        spec.options = {"--frames=100000"};
        spec.env = {{"SDL_VIDEODRIVER", "x11"}};
        spec.timeoutSeconds = 240;
        pid = gamerun::StartGame(spec);
        wid = pid > 0 ? xvfbtest::FindWindow("^Tarrowin$") : 0;
        return wid != 0;
    }
    // Polls until the condition holds; false after the time or when the
    // program ended.
    bool WaitFor(const char* what, const std::function<bool()>& condition, int seconds = 90)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            int status = 0;
            if (pid <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                ADD_FAILURE() << "the program ended while waiting for " << what;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "waited in vain: " << what << " (window " << g.x << "," << g.y << " " << g.width << "x"
                      << g.height << ")";
        return false;
    }
    bool GeometryIs(int gx, int gy, int w, int h)
    {
        return x.Geometry(wid, &g) && g.x == gx && g.y == gy && g.width == w && g.height == h;
    }
    bool SizeIs(int w, int h) { return x.Geometry(wid, &g) && g.width == w && g.height == h; }
    void Click(const TPicture& p, const int point[2])
    {
        Xdotool({"mousemove", std::to_string(p.X(point[0])), std::to_string(p.Y(point[1])), "click", "1"});
    }
    unsigned long At(const TPicture& p, const int point[2]) { return x.Pixel(p.X(point[0]), p.Y(point[1])); }
    // The window to the screen's corner, at 1600 x 900.
    void Resize1600x900()
    {
        Xdotool({"windowmove", "W", "0", "0"}, wid);
        Xdotool({"windowsize", "W", "1600", "900"}, wid);
    }
    // Quit and its question at the picture's place; the program ends by itself.
    void QuitAndEnd(const TPicture& p)
    {
        Click(p, kQuitButton);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Click(p, kQuitYes);
        gamerun::TRunSpec waitSpec = spec;
        waitSpec.timeoutSeconds = 60;
        gamerun::TRun run = gamerun::WaitGame(pid, waitSpec);
        pid = -1;
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    }
    void Abandon()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            gamerun::WaitGame(pid, spec);
            pid = -1;
        }
    }

    xvfbtest::TXvfb server;
    std::unique_ptr<xvfbtest::TEnvSwap> display;
    xvfbtest::TXlib x;
    std::string home;
    gamerun::TRunSpec spec;
    pid_t pid = -1;
    unsigned long wid = 0;
    TGeometry g;
};

TEST_F(DisplayWindowRun, OptionsSwitchTheWindowAndButtonsWorkAtEverySizeAcrossARestart)
{
    const TPicture screenStretched = {0, 0, 1920, 1080};
    const TPicture screenLetterboxed = {240, 0, 1440, 1080};
    const TPicture window = {0, 0, 1600, 900};
    const TPicture windowLetterboxed = {200, 0, 1200, 900};

    // A first run: full screen, the picture stretched over the whole screen.
    ASSERT_TRUE(Start());
    bool ok = WaitFor("full screen", [&] { return GeometryIs(0, 0, 1920, 1080); })
              && WaitFor("the main menu", [&] { return Light(At(screenStretched, kOptionsSign)); });
    ok = ok && (Click(screenStretched, kOptionsSign), true)
         && WaitFor("the options", [&] { return Light(At(screenStretched, kOptionsPanel)); });
    // Keep the picture's shape: bars left and right.
    ok = ok && (Click(screenStretched, kShapeBox), true)
         && WaitFor("bars", [&] { return x.Pixel(100, 540) == 0 && x.Pixel(1820, 540) == 0; })
         && WaitFor("the options between bars", [&] { return Light(At(screenLetterboxed, kOptionsPanel)); });
    // Full screen off: a 1024 x 768 window, then resized from outside.
    ok = ok && (Click(screenLetterboxed, kFullScreenBox), true)
         && WaitFor("a window", [&] { return SizeIs(1024, 768); });
    ok = ok && (Resize1600x900(), true)
         && WaitFor("1600 x 900 with bars", [&] {
                return GeometryIs(0, 0, 1600, 900) && x.Pixel(100, 450) == 0 && x.Pixel(1500, 450) == 0
                       && Light(At(windowLetterboxed, kOptionsPanel));
            });
    // Stretched in the window, then letterboxed again.
    ok = ok && (Click(windowLetterboxed, kShapeBox), true)
         && WaitFor("stretched in the window", [&] { return x.Pixel(100, 450) != 0 && Light(At(window, kOptionsPanel)); });
    ok = ok && (Click(window, kShapeBox), true)
         && WaitFor("bars again", [&] { return x.Pixel(100, 450) == 0; });
    ok = ok && (Click(windowLetterboxed, kOptionsDone), true)
         && WaitFor("the main menu again", [&] { return Light(At(windowLetterboxed, kOptionsSign)); });
    if (!ok)
        return Abandon();
    QuitAndEnd(windowLetterboxed);

    // The second run opens as the first was left: windowed, letterboxed.
    ASSERT_TRUE(Start());
    ok = WaitFor("a window", [&] { return SizeIs(1024, 768); });
    ok = ok && (Resize1600x900(), true)
         && WaitFor("the main menu between bars", [&] {
                return GeometryIs(0, 0, 1600, 900) && x.Pixel(100, 450) == 0
                       && Light(At(windowLetterboxed, kOptionsSign));
            });
    if (!ok)
        return Abandon();
    QuitAndEnd(windowLetterboxed);
}

} // namespace
