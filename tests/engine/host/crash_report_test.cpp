// A program that dies says why: a child process runs the host's start-up as
// the program does, then dies in one of the ways a player's game can (a bad
// address, a stack overflow on the main thread or on an engine thread, an
// abort, a signal sent by another process, the X server going away). Each
// leaves its line and a backtrace on standard error, and the status says it
// did not end well. A write to a closed pipe does not end the program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>
#include "cv/thread.h"
#include "host_harness.h"
#include "xvfb_drive.h"

using hosttest::Rec;
using hosttest::RunHost;

namespace {

// The first lines of every backtrace: its heading, then a frame.
const std::string kBacktrace = "\nBacktrace \\([0-9]+ frames, innermost first\\):\n[^\n]*\\[0x[0-9a-f]+\\]";

volatile bool gDeeper = true;

// Recurses until the stack runs out.
int Deep(int depth)
{
    volatile char frame[512];
    frame[0] = (char)depth;
    return gDeeper ? Deep(depth + 1) + frame[0] : 0;
}

class TDeepThread : public ZI50::TThread
{
public:
    void Task(TExitFlag*) override { Deep(0); }
};

// The child is a fresh program: no handler of the test program's (or of a
// sanitizer's) stands before the host's own, and it makes no core file.
void AsAFreshProgram()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(sig, SIG_DFL);
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// Another process sends the signal and ends; the caller waits for it.
void SentByAnotherProcess(int sig)
{
    const pid_t target = getpid();
    if (fork() == 0) {
        kill(target, sig);
        _exit(0);
    }
    for (;;)
        pause();
}

// Runs the host headless and calls die at its third frame; ends the child
// normally (which fails the test) when die returns.
void DieInHost(const std::function<void()>& die)
{
    AsAFreshProgram();
    Rec() = hosttest::TRecord();
    Rec().onUpdate = [&](int frame) {
        if (frame == 3)
            die();
    };
    RunHost({"--headless", "--frames=10"});
    _exit(0);
}

struct TCrash
{
    const char* what;
    std::function<void()> die;
    int signal;
    std::string line;  // a regular expression for the whole line
};

TEST(CrashReport, AFatalSignalLeavesItsLineAndABacktrace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string mainThread = " in thread [0-9]+ \\(the main thread\\)";
    const std::vector<TCrash> cases = {
        {"a write to a bad address", [] { *(volatile int*)(uintptr_t)16 = 1; }, SIGSEGV,
         "ERROR: fatal signal SIGSEGV \\(segmentation fault\\) at address 0x10" + mainThread},
        {"a stack overflow", [] { Deep(0); }, SIGSEGV,
         "ERROR: fatal signal SIGSEGV \\(segmentation fault\\) at address 0x[0-9a-f]+" + mainThread},
        {"a stack overflow on an engine thread",
         [] {
             TDeepThread thread;
             thread.StartTask();
             thread.KillThreadAndWait();
         },
         SIGSEGV, "ERROR: fatal signal SIGSEGV \\(segmentation fault\\) at address 0x[0-9a-f]+ in thread [0-9]+"},
        {"an abort", [] { abort(); }, SIGABRT,
         "ERROR: fatal signal SIGABRT \\(abort\\) raised by the program itself" + mainThread},
        {"a signal from another process", [] { SentByAnotherProcess(SIGBUS); }, SIGBUS,
         "ERROR: fatal signal SIGBUS \\(bus error\\) sent by process [0-9]+ in thread [0-9]+( \\(the main thread\\))?"},
    };
    for (const TCrash& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(DieInHost(c.die), testing::KilledBySignal(c.signal), c.line + kBacktrace);
    }
}

// After the host's start-up, a write to a pipe nobody reads fails with EPIPE
// (the writer reports it: the X connection's writer as a lost server) where
// it would end the program without a word.
void WriteToAClosedPipe()
{
    AsAFreshProgram();
    signal(SIGPIPE, SIG_DFL);
    Rec() = hosttest::TRecord();
    int result = -1;
    Rec().onUpdate = [&](int frame) {
        int fds[2];
        if (frame != 3 || pipe(fds) != 0)
            return;
        close(fds[0]);
        result = write(fds[1], "x", 1) < 0 && errno == EPIPE ? 7 : 1;
        close(fds[1]);
    };
    RunHost({"--headless", "--frames=5"});
    _exit(result);
}

TEST(CrashReport, AWriteToAClosedPipeFailsWithoutEndingTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WriteToAClosedPipe(), testing::ExitedWithCode(7), "");
}

// The game in a window on a private X server, which goes away under it.
void LoseTheXServer()
{
    AsAFreshProgram();
    xvfbtest::TXvfb server;
    if (!server.Start())
        _exit(3);
    xvfbtest::TEnvSwap display("DISPLAY", server.Display().c_str());
    xvfbtest::TEnvSwap driver("SDL_VIDEODRIVER", "x11");
    Rec() = hosttest::TRecord();
    Rec().onUpdate = [&](int frame) {
        if (frame == 5)
            server.Stop();
    };
    RunHost({"--frames=600"});
    _exit(0);
}

TEST(CrashReport, ALostXConnectionLeavesItsLineAndABacktrace)
{
    if (!xvfbtest::HaveXvfbTools())
        GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoseTheXServer(), testing::ExitedWithCode(1),
                "ERROR: the connection to the X server of display \":[0-9]+\" was lost \\([^)]+\\); the program ends"
                    + kBacktrace);
}

} // namespace
