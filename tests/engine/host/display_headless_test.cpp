// The display without a window: it takes every well-formed mode and reports
// it, refuses sizes it cannot hold without changing anything (nothing of the
// refused mode reaches the screen window), sends no display-mode event, and
// its screenshots are the game's whole 1024 x 768 picture whatever the mode.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "cv/display.h"
#include "cv/handheld.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/windowmanager.h"
#include "host_harness.h"

using namespace ZI50;
using hosttest::Rec;

namespace {

TEST(HostDisplayHeadless, TakesAndReportsModesRefusesBadSizesAndShootsTheWholePicture)
{
    Rec() = hosttest::TRecord();
    std::string shot = hosttest::MakeTempDir() + "/shot.png";
    TPlatform::TDisplayMode switched;
    THandheldPlatform::TDisplayMode fitted;
    std::vector<std::string> refusedButChanged;
    bool switchesAccepted = false;
    Rec().onUpdate = [&](int n) {
        if (n != 1)
            return;
        TPlatform* p = TPlatform::GetInstance();
        switchesAccepted = p->SetFullscreen(false) && p->SetLetterbox(true);
        switched = p->GetDisplay();
        TPlatform::TDisplayMode base = switched;
        THandheldPlatform::GetInstance()->SetDisplay(THandheldPlatform::TDisplayMode(base, 2, 1));
        fitted = TDisplay::GetInstance()->GetHandheldDisplayMode();

        struct Bad {
            const char* what;
            uint32_t w, h;
        } bad[] = {{"width -1", 0xFFFFFFFFu, 768}, {"height -1", 1024, 0xFFFFFFFFu}, {"no height", 1024, 0},
                   {"wider than a texture", 20000, 768}};
        for (const Bad& b : bad) {
            TPlatform::TDisplayMode mode = p->GetDisplay();
            mode.mWidth = b.w;
            mode.mHeight = b.h;
            mode.mFullscreen = true;
            bool accepted = p->SetDisplay(mode);
            TPlatform::TDisplayMode now = p->GetDisplay();
            TRect screen = TWindowManager::GetInstance()->GetScreen()->GetWindowRect();
            if (accepted || now.mWidth != 1024 || now.mHeight != 768 || now.mFullscreen
                || screen.right - screen.left != 1024 || screen.bottom - screen.top != 768)
                refusedButChanged.push_back(b.what);
        }
    };
    ASSERT_EQ(hosttest::RunHost({"--headless", "--frames=3", "--screenshot=" + shot}), 0);

    EXPECT_TRUE(switchesAccepted);
    EXPECT_FALSE(switched.mFullscreen);
    EXPECT_TRUE(switched.mLetterbox);
    EXPECT_EQ(fitted.mScaling, 2);
    EXPECT_EQ(refusedButChanged, std::vector<std::string>());
    EXPECT_TRUE(hosttest::EventsOf(TEvent::kDisplayModeEvent).empty());

    // Letterboxed and fitted or not, the shot is the game's picture: no bars.
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(hosttest::ReadPng(shot, &w, &h, &rgba));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    size_t off = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] != 51 || rgba[i + 1] != 102 || rgba[i + 2] != 153)
            ++off;
    }
    EXPECT_EQ(off, 0u);
}

} // namespace
