// The report a dying program leaves: a line naming what ended it and a
// backtrace, on standard error (the debug log), written without taking a
// lock or allocating, so that a fatal signal's handler can write it.
// Plain C types only: the host's X11 file includes it beside Xlib.
#pragma once
#include <cstddef>

namespace ZI50 {

// Once per process, before anything else runs: SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT write "ERROR: fatal signal SIGSEGV (...)" and a
// backtrace, then end the program with the signal's own default action (its
// status, and a core where cores are made). A signal whose handler is
// already set (a sanitizer's, in sanitizer builds) is left to it. The
// handlers run on an alternate stack, so that a stack overflow reports too.
// A write to a closed pipe or socket fails with EPIPE instead of ending the
// program without a word (a lost X server then reports as such).
void cvInstallCrashReport();

// Writes the headline, a line end and the calling thread's backtrace to
// standard error. Safe in a signal handler once cvInstallCrashReport ran.
void cvWriteCrashReport(const char* headline);

// The alternate signal stack of one thread, for the thread's life: a thread
// the engine starts holds one, so that its stack overflow reports too.
// Nothing when the thread has one already.
class TCrashStack
{
public:
    TCrashStack();
    ~TCrashStack();
    TCrashStack(const TCrashStack&) = delete;
    TCrashStack& operator=(const TCrashStack&) = delete;

private:
    void* mStack = nullptr;
    size_t mSize = 0;
};

} // namespace ZI50
