// A window shows a frame that changed only in places by sending just those places to
// the X server, and the screen then holds exactly what a whole present of the same
// picture holds. The test game draws through the renderer: the whole display one colour
// and a square that moves over it (the renderer redraws only the square's old and new
// places). Once the square stops, the screen is read; a window put over the game and
// taken away again has the picture shown whole; the screen is read again and must equal
// the first reading pixel for pixel. On a screen of the picture's size, on a larger one
// (the picture 1:1 in the middle, black bars around it), and letterboxed on the larger
// one (the picture scaled by 1.25 between bars above and below). Skipped when Xvfb or
// xdotool is not installed.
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

const uint32_t kGround = 0xFF336699u, kMover = 0xFFCC6633u;
const int kMoverSide = 40, kMoverSteps = 60;

// The square's top-left corner after n moves: a diagonal walk that turns at the edges.
TPoint MoverAt(int n)
{
    return TPoint(100 + (n * 13) % 800, 80 + (n * 7) % 600);
}

void DrawMoverFrame(int moves)
{
    TRenderer* r = TRenderer::GetInstance();
    if (!r || !r->BeginDraw())
        return;
    r->FillRect(TURect(0, 0, 1023, 767), TColor(TColor32(kGround)));
    const TPoint p = MoverAt(moves);
    r->FillRect(TURect(p.x, p.y, p.x + kMoverSide - 1, p.y + kMoverSide - 1), TColor(TColor32(kMover)));
    r->Begin2d();
    r->End2d();
    r->EndDraw(false);
}

TDisplay* ShownDisplay()
{
    return TDisplay::GetInstance();
}

TEST(PartialPresent, ChangedPlacesAloneGiveTheScreenAWholePresentGivesUnderXvfb)
{
    if (!xvfbtest::HaveXvfbTools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    struct Case {
        const char* screen;
        bool letterbox;
        int width, height;
        int left, top;   // where the picture lies
        double scale;    // and its scale
    } cases[] = {{"1024x768x24", false, 1024, 768, 0, 0, 1.0},
                 {"1280x1024x24", false, 1280, 1024, 128, 128, 1.0},
                 {"1280x1024x24", true, 1280, 1024, 0, 32, 1.25}};
    for (const Case& c : cases) {
        xvfbtest::TXvfb server;
        ASSERT_TRUE(server.Start(c.screen)) << c.screen << (c.letterbox ? " letterboxed" : "");
        xvfbtest::TEnvSwap display("DISPLAY", server.Display().c_str());
        xvfbtest::TEnvSwap driver("SDL_VIDEODRIVER", "x11");
        xvfbtest::TXlib x;
        ASSERT_TRUE(x.Open()) << c.screen << (c.letterbox ? " letterboxed" : "");

        Rec() = hosttest::TRecord();
        Rec().onInit = [] { TPlatform::SetConfig(str("renderqueuedfills"), str("1")); };
        int moves = 0, step = 0, stepStart = 0;
        uint32_t shownBefore = 0, inPartBefore = 0;
        unsigned long cover = 0;
        std::vector<unsigned long> partial, whole;
        std::string failure;
        Rec().onDraw = [&] { DrawMoverFrame(moves); };
        auto next = [&](int n) {
            ++step;
            stepStart = n;
        };
        auto fail = [&](const std::string& why) {
            failure = why;
            TPlatformData::GetInstance()->Exit(0);
        };
        const unsigned long blue = kGround & 0xFFFFFFu;
        Rec().onUpdate = [&](int n) {
            if (n == 1)
                xvfbtest::KeepGLDriverLoaded();
            if (!failure.empty())
                return;
            if (n - stepStart > 900)
                return fail("timed out at step " + std::to_string(step));
            switch (step) {
            case 0:   // the window shows the game and has settled (its first exposures)
                if (n == 1 && c.letterbox)
                    TPlatform::GetInstance()->SetLetterbox(true);
                if (xvfbtest::FindWindow("^vantrel-partial-test$") &&
                    x.Pixel(c.left + 2, c.top + 2) == blue && n - stepStart > 60) {
                    inPartBefore = ShownDisplay()->GetFramesShownInPart();
                    next(n);
                }
                break;
            case 1:   // the square walks; then stands while the last frames are shown
                if (moves < kMoverSteps)
                    ++moves;
                else if (n - stepStart > kMoverSteps + 20)
                    next(n);
                break;
            case 2:   // read back what the changed places made of the screen
                if (ShownDisplay()->GetFramesShownInPart() - inPartBefore < kMoverSteps / 2)
                    return fail("frames shown in part: " +
                                std::to_string(ShownDisplay()->GetFramesShownInPart() - inPartBefore));
                if (!x.Pixels(0, 0, c.width, c.height, &partial))
                    return fail("the screen cannot be read");
                shownBefore = ShownDisplay()->GetFramesShown();
                cover = x.Cover(0, 0, c.width, c.height, 0x00FF00);
                next(n);
                break;
            case 3:   // covered and uncovered: the window is exposed
                if (n - stepStart < 5)
                    break;
                x.Uncover(cover);
                shownBefore = ShownDisplay()->GetFramesShown();
                next(n);
                break;
            case 4:   // the whole picture is shown again
                if (ShownDisplay()->GetFramesShown() > shownBefore && n - stepStart > 10) {
                    if (!x.Pixels(0, 0, c.width, c.height, &whole))
                        return fail("the screen cannot be read");
                    TPlatform::GetInstance()->SetLetterbox(false);
                    TPlatformData::GetInstance()->Exit(0);
                    next(n);
                }
                break;
            }
        };
        TPlatform::SetConfig(str("windowtitle"), str("vantrel-partial-test"));
        const int status = hosttest::RunHost({"--frames=5000"});
        TPlatform::SetConfig(str("windowtitle"), str(""));
        TPlatform::SetConfig(str("renderqueuedfills"), str("0"));
        Rec() = hosttest::TRecord();
        ASSERT_EQ(failure, "") << c.screen << (c.letterbox ? " letterboxed" : "");
        ASSERT_EQ(status, 0) << c.screen << (c.letterbox ? " letterboxed" : "");
        ASSERT_EQ(step, 5) << c.screen << (c.letterbox ? " letterboxed" : "");
        ASSERT_EQ(partial.size(), whole.size()) << c.screen << (c.letterbox ? " letterboxed" : "");
        size_t differ = 0, first = partial.size();
        for (size_t i = 0; i < partial.size(); ++i)
            if (partial[i] != whole[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << c.screen << (c.letterbox ? " letterboxed" : "") << ": first at (" << first % size_t(c.width) << ", "
                              << first / size_t(c.width) << ")";
        // And the screen shows the picture: the square where it stands, the picture
        // where it stood, black around the picture.
        // Game point (gx, gy) on the screen.
        auto at = [&](int gx, int gy) {
            const size_t sx = size_t(c.left + gx * c.scale), sy = size_t(c.top + gy * c.scale);
            return whole[sy * size_t(c.width) + sx];
        };
        const TPoint last = MoverAt(kMoverSteps), earlier = MoverAt(kMoverSteps / 2);
        EXPECT_EQ(at(last.x + kMoverSide / 2, last.y + kMoverSide / 2), kMover & 0xFFFFFFu) << c.screen << (c.letterbox ? " letterboxed" : "");
        EXPECT_EQ(at(earlier.x + kMoverSide / 2, earlier.y + kMoverSide / 2), blue) << c.screen << (c.letterbox ? " letterboxed" : "");
        if (c.top > 0) {
            EXPECT_EQ(whole[size_t(c.top / 2) * size_t(c.width) + size_t(c.width / 2)], 0x000000u) << c.screen << (c.letterbox ? " letterboxed" : "");
        }
    }
}

} // namespace
