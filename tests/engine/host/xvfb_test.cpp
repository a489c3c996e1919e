// The host with a real window under Xvfb, driven by xdotool and Xlib: a click
// arrives as a touch and then as mouse down and up, typing gives key down,
// character and key up, losing and regaining focus sends the activation
// event, and closing the window asks the game with one quit request (the
// game answers by ending the program, with one shutdown).
// Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "dialog_run.h"
#include "host_harness.h"
#include "xvfb_drive.h"

using namespace ZI50;
using hosttest::Rec;
using xvfbtest::FindProgram;
using xvfbtest::RunProgram;
using xvfbtest::TEnvSwap;
using xvfbtest::TXlib;
using xvfbtest::TXvfb;

namespace {

bool Has(uint32_t type, uint32_t value)
{
    for (const TEvent& e : Rec().events) {
        if (e.mType == type && e.mValue == value)
            return true;
    }
    return false;
}

TEST(HostWindow, ClickTypeFocusAndCloseUnderXvfb)
{
    if (!FindProgram("Xvfb") || !FindProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb server;
    ASSERT_TRUE(server.Start());
    TEnvSwap display("DISPLAY", server.Display().c_str());
    TEnvSwap driver("SDL_VIDEODRIVER", "x11");
    TXlib x;
    ASSERT_TRUE(x.Open());

    Rec() = hosttest::TRecord();
    enum { kFind, kPace, kClick, kType, kFocusOut, kFocusIn, kClose, kDone } step = kFind;
    unsigned long wid = 0;
    int stepStart = 0;
    std::string failure;
    size_t activationsBefore = 0;
    auto fail = [&](const std::string& why) {
        failure = why;
        TPlatformData::GetInstance()->Exit(0);
    };
    std::vector<std::chrono::steady_clock::time_point> frameTimes;
    Rec().onUpdate = [&](int n) {
        if (!failure.empty() || step == kDone)
            return;
        if (n - stepStart > 600)
            return fail("step " + std::to_string(step) + " timed out");
        if (n == 1)
            xvfbtest::KeepGLDriverLoaded();
        switch (step) {
        case kFind: {
            std::string out;
            if (RunProgram({"xdotool", "search", "--sync", "--name", "^vantrel-xvfb-test$"}, &out) != 0)
                return fail("window not found");
            wid = strtoul(out.c_str(), nullptr, 10);
            if (RunProgram({"xdotool", "windowfocus", "--sync", std::to_string(wid)}) != 0)
                return fail("focus failed");
            step = kPace;
            stepStart = n;
            break;
        }
        case kPace:
            // Sixty frames to measure the pace by, then the click.
            frameTimes.push_back(std::chrono::steady_clock::now());
            if (frameTimes.size() == 61) {
                RunProgram({"xdotool", "mousemove", "--window", std::to_string(wid), "100", "200", "click", "1"});
                step = kClick;
                stepStart = n;
            }
            break;
        case kClick:
            if (Has(TEvent::kMouseUpEvent, 0)) {
                RunProgram({"xdotool", "type", "a"});
                RunProgram({"xdotool", "key", "Return", "Left", "F3"});
                step = kType;
                stepStart = n;
            }
            break;
        case kType:
            if (Has(TEvent::kKeyUpEvent, TEvent::kFnBase + 2)) {
                activationsBefore = hosttest::EventsOf(TEvent::kActivateEvent).size();
                step = kFocusOut;
                stepStart = n;
                x.Focus(0); // the window loses the focus; frames stop until it is back
            }
            break;
        case kFocusIn:
            step = kClose;
            stepStart = n;
            x.Close(wid);
            break;
        default:
            break;
        }
    };
    Rec().onEvent = [&](const TEvent& e) {
        if (step == kClose && e.mType == TEvent::kQuitEvent) {
            // The game's question answered "quit".
            TPlatformData::GetInstance()->Exit(0);
            return;
        }
        if (step == kFocusOut && e.mType == TEvent::kActivateEvent && e.mValue == 0) {
            step = kFocusIn;
            x.Focus(wid);
        }
    };
    TPlatform::SetConfig(str("windowtitle"), str("vantrel-xvfb-test"));
    int status = hosttest::RunHost({"--frames=5000"});
    ASSERT_EQ(failure, "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Rec().shutdowns, 1);
    EXPECT_EQ(step, kClose);
    // The close reached the game as one quit request, not as an ended program.
    EXPECT_EQ(hosttest::EventsOf(TEvent::kQuitEvent).size(), 1u);

    // The click: a touch, then mouse down at the click; a touch, then mouse up.
    std::vector<uint32_t> pointer;
    for (const TEvent& e : Rec().events) {
        if (e.mType == TEvent::kTouchEvent || e.mType == TEvent::kMouseDownEvent || e.mType == TEvent::kMouseUpEvent)
            pointer.push_back(e.mType);
    }
    EXPECT_EQ(pointer, (std::vector<uint32_t>{14, 1, 14, 3}));
    for (const TEvent& e : Rec().events) {
        if (e.mType == TEvent::kMouseDownEvent || e.mType == TEvent::kMouseUpEvent) {
            EXPECT_EQ(e.mPoint.x, 100);
            EXPECT_EQ(e.mPoint.y, 200);
        }
    }
    // Typing "a": key down, character, key up, each 97.
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (const TEvent& e : Rec().events) {
        if (e.mType == TEvent::kKeyDownEvent || e.mType == TEvent::kCharEvent || e.mType == TEvent::kKeyUpEvent)
            keys.emplace_back(e.mType, e.mValue);
    }
    // Return, Left and F3 have codes of their own.
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t code : {97u, TEvent::kEnter, TEvent::kLeft, TEvent::kFnBase + 2}) {
        want.emplace_back(7, code);
        want.emplace_back(9, code);
        want.emplace_back(8, code);
    }
    EXPECT_EQ(keys, want);
    // With a window, frames are paced to about 60 per second.
    ASSERT_EQ(frameTimes.size(), 61u);
    double seconds = std::chrono::duration<double>(frameTimes.back() - frameTimes.front()).count();
    EXPECT_LT(60 / seconds, 70.0);
    // Focus: value 0 when lost, then 1 when regained.
    auto act = hosttest::EventsOf(TEvent::kActivateEvent);
    ASSERT_EQ(act.size(), activationsBefore + 2);
    EXPECT_EQ(act[activationsBefore].mValue, 0u);
    EXPECT_EQ(act[activationsBefore + 1].mValue, 1u);
}

// Runs the dialog in a window on a private Xvfb and clicks and types into
// it; 0 when every answer is right.
int DriveDialogUnderXvfb()
{
    TXvfb server;
    if (!server.Start())
        return 100;
    TEnvSwap display("DISPLAY", server.Display().c_str());
    TEnvSwap driver("SDL_VIDEODRIVER", "x11");
    std::string wid;
    // One action every ten frames, each given as xdotool arguments.
    const std::vector<std::vector<std::string>> actions = {
        {"mousemove", "--window", "W", "60", "55", "click", "1"},    // push
        {"mousemove", "--window", "W", "130", "55", "click", "1"},   // toggle
        {"mousemove", "--window", "W", "100", "90", "click", "1"},   // radio r2
        {"mousemove", "--window", "W", "130", "172", "click", "1"},  // the text edit
        {"type", "Ann"},
        {"mousemove", "--window", "W", "42", "200", "mousedown", "1"}, // the thumb
        {"mousemove", "--window", "W", "132", "200"},
        {"mouseup", "1"},
        {"mousemove", "--window", "W", "350", "295", "click", "1"},  // close
    };
    std::string failure;
    dialogrun::TDialogOutcome out = dialogrun::RunDialog(
        hosttest::MakeTempDir() + "/bundle", {"--frames=3000"},
        [&](int frame, const dialogrun::TDialogOutcome& seen) {
            if (!failure.empty())
                return;
            if (wid.empty()) {
                std::string text;
                if (RunProgram({"xdotool", "search", "--sync", "--name", "^vantrel-dialog$"}, &text) != 0)
                    failure = "window not found";
                else if (RunProgram({"xdotool", "windowfocus", "--sync", text.substr(0, text.find('\n'))}) != 0)
                    failure = "focus failed";
                wid = text.substr(0, text.find('\n'));
                if (!failure.empty())
                    TPlatformData::GetInstance()->Exit(0);
                return;
            }
            size_t step = static_cast<size_t>(frame / 10);
            if (frame % 10 == 0 && step >= 1 && step <= actions.size()) {
                std::vector<std::string> args = {"xdotool"};
                for (const std::string& a : actions[step - 1])
                    args.push_back(a == "W" ? wid : a);
                RunProgram(args);
            }
            if (seen.result == "close" || frame > 2000)
                TPlatformData::GetInstance()->Exit(0);
        });
    int bad = failure.empty() ? 0 : 1;
    if (out.status != 0 || out.result != "close") bad |= 2;
    if (out.log.rfind("3:push 3:toggle 3:r2 ", 0) != 0) bad |= 4;
    if (out.edit != "Ann") bad |= 8;
    if (!out.toggleOn || out.radio != "r2") bad |= 16;
    if (out.slider < 0.45f || out.slider > 0.55f) bad |= 32;
    if (bad)
        fprintf(stderr, "%s status %d result '%s' log '%s' edit '%s' toggle %d radio %s slider %g\n",
                failure.c_str(), out.status, out.result.c_str(), out.log.c_str(), out.edit.c_str(),
                out.toggleOn, out.radio.c_str(), out.slider);
    return bad;
}

// The screen library's dialog in a real window, clicked and typed into by
// xdotool as a player would: the same answers as under scripted touches,
// plus the typed text in the text edit.
TEST(HostWindow, DialogDrivenByXdotoolUnderXvfb)
{
    if (!FindProgram("Xvfb") || !FindProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _exit: no exit-time leak check of the unloaded GL driver (see dialog_run_test.cpp).
    EXPECT_EXIT(_exit(DriveDialogUnderXvfb()), ::testing::ExitedWithCode(0), "");
}

} // namespace
