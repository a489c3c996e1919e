// The host with a real window under Xvfb, driven by xdotool and Xlib: a click
// arrives as a touch and then as mouse down and up, typing gives key down,
// character and key up, losing and regaining focus sends the activation
// event, and closing the window ends the program with one shutdown.
// Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "dialog_run.h"
#include "host_harness.h"
// Xlib last: its macros (None, Status, True...) must not meet the engine headers.
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define VANTREL_HAVE_XLIB 1
#endif

#ifdef VANTREL_HAVE_XLIB
extern char** environ;

using namespace ZI50;
using hosttest::Rec;

namespace {

bool FindProgram(const char* name)
{
    const char* path = getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        std::string candidate = p.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs a program to its end; its standard output in *out. The exit status.
int RunProgram(const std::vector<std::string>& args, std::string* out = nullptr)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string text;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb server on a free display number, ended with the object.
class TXvfb
{
public:
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        int rc = posix_spawnp(&mPid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            mPid = 0;
            return false;
        }
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return false;
        mDisplay = ":" + number;
        return true;
    }
    ~TXvfb()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    const std::string& Display() const { return mDisplay; }

private:
    pid_t mPid = 0;
    std::string mDisplay;
};

// The few Xlib calls the test makes itself, loaded at run time.
struct TXlib
{
    void* lib = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XSetInputFocus) setInputFocus = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XSync) sync = nullptr;
    Display* dpy = nullptr;

    bool Open()
    {
        lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(lib, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(lib, "XCloseDisplay"));
        setInputFocus = reinterpret_cast<decltype(setInputFocus)>(dlsym(lib, "XSetInputFocus"));
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(lib, "XInternAtom"));
        sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(lib, "XSendEvent"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(lib, "XSync"));
        if (!openDisplay || !closeDisplay || !setInputFocus || !internAtom || !sendEvent || !sync)
            return false;
        dpy = openDisplay(nullptr);
        return dpy != nullptr;
    }
    ~TXlib()
    {
        if (dpy)
            closeDisplay(dpy);
        if (lib)
            dlclose(lib);
    }
    void Focus(unsigned long window)
    {
        setInputFocus(dpy, window, RevertToNone, CurrentTime);
        sync(dpy, False);
    }
    // What a window manager sends when the user closes the window.
    void Close(unsigned long window)
    {
        XEvent ev;
        memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = internAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(internAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        sendEvent(dpy, window, False, NoEventMask, &ev);
        sync(dpy, False);
    }
};

class TEnvSwap
{
public:
    TEnvSwap(const char* name, const char* value) : mName(name)
    {
        const char* old = getenv(name);
        mHad = old != nullptr;
        if (old)
            mOld = old;
        setenv(name, value, 1);
    }
    ~TEnvSwap()
    {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName, mOld;
    bool mHad = false;
};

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
                x.Focus(None); // the window loses the focus; frames stop until it is back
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
#endif // VANTREL_HAVE_XLIB
