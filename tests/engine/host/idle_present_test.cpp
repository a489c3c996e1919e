// A frame that changes nothing is not shown: the display presents a frame only when the
// renderer changed the kept picture, or when the window lost its pixels (exposed, shown
// again). Headless the present is the pbuffer's frame fence; in a window under Xvfb it is
// the copy of the picture to the window and the swap, and the screen keeps showing the
// game. The test game draws the whole display in one colour through the renderer, as a
// still screen does. Window part skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "cv/display.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/renderer.h"
#include "host_harness.h"
#include "xvfb_drive.h"

using namespace ZI50;
using hosttest::Rec;

namespace {

const uint32_t kBlue = 0xFF336699u, kOrange = 0xFFCC6633u;

// One frame: the whole display filled with argb (a queued fill, kept by the renderer).
void FillFrame(uint32_t argb)
{
    TRenderer* r = TRenderer::GetInstance();
    if (!r || !r->BeginDraw())
        return;
    r->FillRect(TURect(0, 0, 1023, 767), TColor(TColor32(argb)));
    r->Begin2d();
    r->End2d();
    r->EndDraw(false);
}

uint32_t Shown()
{
    TDisplay* d = TDisplay::GetInstance();
    return d ? d->GetFramesShown() : 0;
}

// A run of the test game. Queued fills (set at each start: a run's end clears the
// configuration) make the one-colour frame a frame the renderer can keep.
void NewRun()
{
    Rec() = hosttest::TRecord();
    Rec().onInit = [] { TPlatform::SetConfig(str("renderqueuedfills"), str("1")); };
}

class IdlePresent : public ::testing::Test
{
protected:
    void SetUp() override { NewRun(); }
    void TearDown() override
    {
        TPlatform::SetConfig(str("renderqueuedfills"), str("0"));
        Rec() = hosttest::TRecord();
    }
};

// Headless, every frame drawn: the still frames after the first show nothing; a change of
// colour is shown once, and the picture is the new colour.
TEST_F(IdlePresent, HeadlessStillFramesAreNotShownAndAChangeIsShownOnce)
{
    struct Case {
        const char* what;
        int changeAt;      // the frame from which the colour is orange (0: never)
        uint32_t colour;   // the last frame's colour
    } cases[] = {{"still throughout", 0, kBlue}, {"orange from frame 20", 20, kOrange}};
    for (const Case& c : cases) {
        NewRun();
        std::vector<uint32_t> shownAfter;   // frames shown by the end of each update's frame
        int frame = 0;
        Rec().onDraw = [&] {
            ++frame;
            FillFrame(c.changeAt && frame >= c.changeAt ? kOrange : kBlue);
        };
        Rec().onUpdate = [&](int) { shownAfter.push_back(Shown()); };
        const std::string shot = hosttest::MakeTempDir() + "/idle.png";
        ASSERT_EQ(hosttest::RunHost({"--headless", "--frames=40", "--draw-every=1", "--screenshot=" + shot}), 0)
            << c.what;
        ASSERT_GE(shownAfter.size(), 39u) << c.what;
        // Update n comes before the frame n is drawn: shownAfter[n] counts frames 1..n.
        for (int n = 5; n < 39; ++n) {
            const bool changes = c.changeAt && n + 1 == c.changeAt;
            EXPECT_EQ(shownAfter[n + 1] - shownAfter[n], changes ? 1u : 0u) << c.what << ", frame " << n + 1;
        }
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        ASSERT_TRUE(hosttest::ReadPng(shot, &w, &h, &px)) << c.what;
        const size_t at = (size_t(h / 2) * w + w / 2) * 4;
        EXPECT_EQ(uint32_t(px[at]) << 16 | uint32_t(px[at + 1]) << 8 | px[at + 2], c.colour & 0xFFFFFFu)
            << c.what;
    }
}

// In a window under Xvfb: the idle frames show nothing, the screen still shows the game;
// a window put over it and taken away again (what it hid is lost) has the picture shown
// again; a change of colour reaches the screen.
TEST_F(IdlePresent, WindowIdlesAndShowsThePictureAgainWhenExposedUnderXvfb)
{
    if (!xvfbtest::HaveXvfbTools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    xvfbtest::TXvfb server;
    ASSERT_TRUE(server.Start("1024x768x24"));
    xvfbtest::TEnvSwap display("DISPLAY", server.Display().c_str());
    xvfbtest::TEnvSwap driver("SDL_VIDEODRIVER", "x11");
    xvfbtest::TXlib x;
    ASSERT_TRUE(x.Open());

    uint32_t colour = kBlue;
    Rec().onDraw = [&] { FillFrame(colour); };
    unsigned long wid = 0;
    int step = 0, stepStart = 0;
    uint32_t shownAtStart = 0;
    unsigned long cover = 0;
    std::string failure;
    auto screenIs = [&](uint32_t argb) { return x.Pixel(512, 384) == (argb & 0xFFFFFFu); };
    auto next = [&](int n) {
        ++step;
        stepStart = n;
        shownAtStart = Shown();
    };
    Rec().onUpdate = [&](int n) {
        if (n == 1)
            xvfbtest::KeepGLDriverLoaded();
        if (!failure.empty())
            return;
        if (n - stepStart > 600) {
            failure = "timed out at step " + std::to_string(step);
            TPlatformData::GetInstance()->Exit(0);
            return;
        }
        switch (step) {
        case 0:   // the window shows the game
            wid = xvfbtest::FindWindow("^vantrel-idle-test$");
            if (wid && screenIs(kBlue))
                next(n);
            break;
        case 1:   // once the window has settled (its first exposures, the full-screen size),
                  // sixty idle frames show nothing, and the screen still shows the game
            if (n - stepStart == 30)
                shownAtStart = Shown();
            if (n - stepStart < 90)
                break;
            if (Shown() != shownAtStart || !screenIs(kBlue)) {
                failure = "idle frames were shown: " + std::to_string(Shown() - shownAtStart);
                TPlatformData::GetInstance()->Exit(0);
                return;
            }
            cover = x.Cover(312, 284, 400, 200, 0x00FF00);
            next(n);
            break;
        case 2:   // a window over the game hides it, idle frames show nothing below it
            if (n - stepStart < 10)
                break;
            if (Shown() != shownAtStart || x.Pixel(512, 384) != 0x00FF00) {
                failure = "the cover was drawn over: " + std::to_string(Shown() - shownAtStart);
                TPlatformData::GetInstance()->Exit(0);
                return;
            }
            x.Uncover(cover);
            next(n);
            break;
        case 3:   // uncovered, the window is exposed: the picture is shown again
            if (Shown() > shownAtStart && screenIs(kBlue)) {
                colour = kOrange;
                next(n);
            }
            break;
        case 4:   // the change reaches the screen
            if (screenIs(kOrange))
                TPlatformData::GetInstance()->Exit(0);
            break;
        }
    };
    TPlatform::SetConfig(str("windowtitle"), str("vantrel-idle-test"));
    const int status = hosttest::RunHost({"--frames=5000"});
    TPlatform::SetConfig(str("windowtitle"), str(""));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(step, 4);
}

} // namespace
