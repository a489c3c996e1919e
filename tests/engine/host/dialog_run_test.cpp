// A dialog made by the screen library, run by the real host headless and
// driven only by scripted touches: the taps reach the widgets through the
// touch translator, DoModal returns the name of the button that closed it, and
// the dialog's frame matches a golden image. Each run is a child process,
// because the resources folder is chosen once per process. The children end
// with _exit: in sanitizer builds the GL driver, unloaded at the host's end,
// leaves unnamed blocks that the exit-time leak check would count (leaks of
// our own code are checked by the in-process and game-run tests).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "cv/platform.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "dialog_run.h"
#include "golden.h"
#include "host_harness.h"

using namespace ZI50;

namespace {

// Taps at the centres of the widgets (screen pixels; the dialog body sits at
// (20, 30)), a drag of the slider's thumb, and the close button last.
const char* kTouches =
    "frame,phase,x,y\n"
    "10,0,60,55\n11,2,60,55\n"        // push
    "14,0,130,55\n15,2,130,55\n"      // toggle on
    "18,0,100,90\n19,2,100,90\n"      // radio r2
    "22,0,150,90\n23,2,150,90\n"      // radio r3
    "26,0,42,200\n27,1,132,200\n28,1,172,200\n29,2,172,200\n"; // slider drag
const char* kClose = "40,0,350,295\n41,2,350,295\n";

TEST(DialogRun, ScriptedTouchesDriveTheDialogAndTheCloseButtonEndsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = hosttest::MakeTempDir();
    const std::string touches = dir + "/touches.csv";
    hosttest::WriteFile(touches, std::string(kTouches) + kClose);
    EXPECT_EXIT(
        {
            dialogrun::TDialogOutcome out = dialogrun::RunDialog(dir + "/bundle", {"--headless", "--frames=60",
                "--frame-ms=16", "--touches=" + touches});
            int bad = 0;
            if (out.status != 0) bad |= 1;
            if (out.result != "close") bad |= 2;
            // Clicks (3), the slider's changes (9) and release (10), the close (6).
            if (out.log.rfind("3:push 3:toggle 3:r2 3:r3 9:slider 9:slider 10:slider 3:close 6:", 0) != 0)
                bad |= 4;
            if (!out.toggleOn || out.radio != "r3") bad |= 8;
            if (out.slider < 0.7f || out.slider > 0.8f) bad |= 16;
            if (bad)
                fprintf(stderr, "status %d result '%s' log '%s' toggle %d radio %s slider %g\n", out.status,
                        out.result.c_str(), out.log.c_str(), out.toggleOn, out.radio.c_str(), out.slider);
            _exit(bad);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DialogRun, TheDialogAfterTheTapsMatchesItsGoldenImage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fixed folder: the child process runs this body again from the start.
    const std::string dir = std::string(VANTREL_BINARY_DIR) + "/dialog-golden-run";
    mkdir(dir.c_str(), 0700);
    const std::string touches = dir + "/touches.csv", shot = dir + "/dialog.png";
    hosttest::WriteFile(touches, kTouches);
    EXPECT_EXIT(
        {
            dialogrun::TDialogOutcome out = dialogrun::RunDialog(dir + "/bundle", {"--headless", "--frames=40",
                "--frame-ms=16", "--touches=" + touches, "--screenshot=" + shot});
            _exit(out.status == 0 && out.result.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(shot, &frame));
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("widget_dialog", frame, 3, 0.002, &why)) << why;
}

} // namespace
