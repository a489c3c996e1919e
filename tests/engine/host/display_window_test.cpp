// The display in a real window under Xvfb (no window manager), read back from
// the screen's pixels: full screen covers the screen and leaving it returns
// to the last window size; letterbox, stretch and 1:1 place the picture as
// they say; clicks land on the game point under them and clicks on the bars
// reach nothing; a resize from outside, and a full-screen window resized from
// outside, reach the game as the display-mode event.
// Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "cv/handheld.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "host_harness.h"
#include "xvfb_drive.h"

using namespace ZI50;
using hosttest::Rec;
using xvfbtest::TGeometry;
using xvfbtest::Xdotool;

namespace {

// In bytes, 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, that is 0x33, 0x66 and 0x99.
const unsigned long kPicture = 0x336699;  // the test game's clear colour (0.2, 0.4, 0.6)
const unsigned long kBar = 0x000000;

// One stage of the scenario. The update hook first polls done on the same frame that ran act, and
// the next step begins no sooner than the following frame.
struct TStep
{
    const char* what;
    std::function<void()> act;    // once, when the step begins
    std::function<bool()> done;   // every frame until it answers true
};

std::vector<TPoint> MouseDowns()
{
    std::vector<TPoint> out;
    for (const TEvent& e : hosttest::EventsOf(TEvent::kMouseDownEvent))
        out.push_back(e.mPoint);
    return out;
}

TEST(HostDisplayWindow, ModesPlaceThePictureAndClicksFindTheGameUnderXvfb)
{
    if (!xvfbtest::HaveXvfbTools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    xvfbtest::TXvfb server;
    // The server has to be running before its display name can be put into DISPLAY, and both
    // variables must be in place before RunHost creates the window.
    ASSERT_TRUE(server.Start("1920x1080x24"));
    xvfbtest::TEnvSwap display("DISPLAY", server.Display().c_str());
    xvfbtest::TEnvSwap driver("SDL_VIDEODRIVER", "x11");
    xvfbtest::TXlib x;
    ASSERT_TRUE(x.Open());

    Rec() = hosttest::TRecord();
    unsigned long wid = 0;
    TGeometry g;
    // Also leaves the geometry it read in g, which the time-out message prints.
    auto geometryIs = [&](int gx, int gy, int w, int h) {
        return x.Geometry(wid, &g) && g.x == gx && g.y == gy && g.width == w && g.height == h;
    };
    // Takes screen coordinates, so a click in a window away from the origin must add the window's
    // or the picture's offset.
    auto click = [&](int sx, int sy) {
        Xdotool({"mousemove", std::to_string(sx), std::to_string(sy), "click", "1"});
    };
    size_t downsBefore = 0;
    // Asks for at least this many new presses, so a bar click that wrongly got through could
    // satisfy it; the exact count after the run catches that.
    auto clicked = [&](size_t more) { return MouseDowns().size() >= downsBefore + more; };
    auto displayEvents = [] { return hosttest::EventsOf(TEvent::kDisplayModeEvent).size(); };
    size_t displayEventsBefore = 0;
    // Counts frames on which the full-screen geometry already holds, since && skips the increment
    // otherwise; that step passes on the 91st such frame.
    int waited = 0;

    std::vector<TStep> steps = {
        {"the window covers the screen, the picture 1:1 at its centre",
         [&] {
             // The window exists only once the host runs, so it is looked up here, and the later
             // steps reuse wid. The 1024 x 768 picture starts at ((1920 - 1024) / 2, (1080 - 768)
             // / 2) = (448, 156), which leaves x 440 on the bar.
             wid = xvfbtest::FindWindow("^vantrel-display-test$");
             Xdotool({"windowfocus", "--sync", "W"}, wid);
         },
         [&] { return geometryIs(0, 0, 1920, 1080) && x.Pixel(960, 540) == kPicture && x.Pixel(440, 540) == kBar; }},
        {"a click on the bar reaches nothing, one on the picture its point",
         [&] {
             // The count is taken before the clicks, or a quick press would be missed by the wait.
             // The second click is at game point (100, 200), as the picture is unscaled.
             downsBefore = MouseDowns().size();
             click(200, 540);
             click(448 + 100, 156 + 200);
         },
         [&] { return clicked(1); }},
        {"letterbox: bars left and right of a 1440 x 1080 picture",
         [&] { TPlatform::GetInstance()->SetLetterbox(true); },
         [&] { return x.Pixel(230, 540) == kBar && x.Pixel(250, 540) == kPicture && x.Pixel(1690, 540) == kBar; }},
        {"a click at the screen's centre is the game's centre",
         [&] {
             // The scale is 1080 / 768 = 1.40625 and the picture begins at x 240, so (960, 540)
             // gives (720 / 1.40625, 540 / 1.40625) = (512, 384).
             downsBefore = MouseDowns().size();
             click(100, 540);
             click(960, 540);
         },
         [&] { return clicked(1); }},
        {"out of full screen: the window returns to 1024 x 768 where it was",
         [&] { TPlatform::GetInstance()->SetFullscreen(false); },
         [&] { return geometryIs(448, 156, 1024, 768) && x.Pixel(448 + 10, 156 + 10) == kPicture; }},
        {"resized from outside to 1600 x 900: bars, and the display-mode event",
         [&] {
             // Moving to the origin makes window and screen coordinates equal for the pixel checks
             // and clicks that follow. From x 448 a window 1600 wide would also run past the
             // 1920-pixel screen.
             displayEventsBefore = displayEvents();
             Xdotool({"windowmove", "W", "0", "0"}, wid);
             Xdotool({"windowsize", "W", "1600", "900"}, wid);
         },
         [&] {
             // The picture is 1200 x 900 with 200-pixel bars, so it spans x 200 to 1399, and the
             // three samples lie about ten pixels from its edges.
             return geometryIs(0, 0, 1600, 900) && displayEvents() > displayEventsBefore
                    && x.Pixel(190, 450) == kBar && x.Pixel(210, 450) == kPicture && x.Pixel(1410, 450) == kBar;
         }},
        {"clicks in the 1600 x 900 window: bar, then the picture's centre",
         [&] {
             downsBefore = MouseDowns().size();
             click(100, 450);
             click(800, 450);
         },
         [&] { return clicked(1); }},
        {"stretch: the picture fills the window",
         [&] {
             // Starts from the current mode so that only the letterbox flag changes. Scaling 1 is
             // needed as well: without letterbox, 0 would show the picture 1:1 and 2 would still
             // keep its shape.
             TPlatform::TDisplayMode mode = TPlatform::GetInstance()->GetDisplay();
             mode.mLetterbox = false;
             THandheldPlatform::GetInstance()->SetDisplay(THandheldPlatform::TDisplayMode(mode, 1, 1));
         },
         [&] { return x.Pixel(2, 450) == kPicture && x.Pixel(1597, 450) == kPicture; }},
        {"a click a quarter across is a quarter across the game",
         [&] {
             // Stretched, the axes scale separately: 400 / 1600 * 1024 = 256 and 450 / 900 * 768 =
             // 384.
             downsBefore = MouseDowns().size();
             click(400, 450);
         },
         [&] { return clicked(1); }},
        {"full screen again", [&] { TPlatform::GetInstance()->SetFullscreen(true); },
         [&] { return geometryIs(0, 0, 1920, 1080) && ++waited > 90; }},
        {"a full-screen window resized from outside has left full screen",
         [&] {
             displayEventsBefore = displayEvents();
             Xdotool({"windowsize", "W", "800", "600"}, wid);
         },
         [&] {
             return displayEvents() > displayEventsBefore && !TPlatform::GetInstance()->GetDisplay().mFullscreen
                    && geometryIs(0, 0, 800, 600);
         }},
    };

    size_t step = 0;
    int stepStart = 0;
    bool begun = false;
    std::string failure;
    Rec().onUpdate = [&](int n) {
        if (n == 1)
            xvfbtest::KeepGLDriverLoaded();
        // Updates may still arrive after Exit has been asked for; this keeps them from indexing
        // past the last step or replacing the first failure.
        if (!failure.empty() || step >= steps.size())
            return;
        if (!begun) {
            begun = true;
            stepStart = n;
            steps[step].act();
        }
        if (steps[step].done()) {
            ++step;
            begun = false;
            if (step == steps.size())
                TPlatformData::GetInstance()->Exit(0);
        } else if (n - stepStart > 900) {
            // A step gets 900 frames after the one it began on. The first to run out ends the
            // scenario, since later steps build on the window state it should have left.
            failure = std::string("timed out: ") + steps[step].what + " (window " + std::to_string(g.x) + ","
                      + std::to_string(g.y) + " " + std::to_string(g.width) + "x" + std::to_string(g.height) + ")";
            TPlatformData::GetInstance()->Exit(0);
        }
    };
    // Must match the pattern given to FindWindow in the first step.
    TPlatform::SetConfig(str("windowtitle"), str("vantrel-display-test"));
    // Eleven steps of at most about 900 frames stay below 10000, so a stuck step reports its own
    // time-out before this limit ends the run.
    int status = hosttest::RunHost({"--frames=20000"});
    ASSERT_EQ(failure, "");
    EXPECT_EQ(status, 0);
    // Only the clicks on the picture pressed anything, each at its game point.
    std::vector<TPoint> downs = MouseDowns();
    // Seven clicks were sent, three of them on bars. Stopping here on a wrong count also keeps the
    // loop below within the vector.
    ASSERT_EQ(downs.size(), 4u);
    const int want[4][2] = {{100, 200}, {512, 384}, {512, 384}, {256, 384}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(downs[i].x, want[i][0]) << i;
        EXPECT_EQ(downs[i].y, want[i][1]) << i;
    }
}

} // namespace
