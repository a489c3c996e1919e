// Fatal signals leave a line and a backtrace on standard error before the
// program ends with the signal's own status. The handler formats into a
// buffer on its stack and writes with write(2): no lock, no allocation
// (glibc's backtrace is loaded and primed when the handlers are installed).
#include "posix/crash_report.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ZI50 {

namespace {

struct TFatalSignal
{
    int number;
    const char* name;
    const char* what;
};

const TFatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"}, {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},      {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "abort"},
};

// Enough for the handler, the unwinder and the symbol lookup of the report,
// and at least what the processor's signal frame needs.
size_t AltStackSize()
{
    long least = SIGSTKSZ;
#ifdef _SC_SIGSTKSZ
    least = sysconf(_SC_SIGSTKSZ);
#endif
    return least > 65536 ? (size_t)least : 65536;
}

// The first thread to report; any other that dies meanwhile waits for the end.
std::atomic<bool> gReporting{false};

// A line assembled on the stack, written in one call.
class TReportLine
{
public:
    TReportLine& Text(const char* s)
    {
        while (s && *s && mLength < sizeof mBuffer - 1)
            mBuffer[mLength++] = *s++;
        return *this;
    }
    TReportLine& Number(unsigned long long value, unsigned base)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && n < (int)sizeof digits);
        if (base == 16)
            Text("0x");
        while (n > 0 && mLength < sizeof mBuffer - 1)
            mBuffer[mLength++] = digits[--n];
        return *this;
    }
    void Write(int fd)
    {
        mBuffer[mLength++] = '\n';
        for (size_t done = 0; done < mLength;) {
            ssize_t n = write(fd, mBuffer + done, mLength - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += (size_t)n;
        }
        mLength = 0;
    }

private:
    char mBuffer[512];
    size_t mLength = 0;
};

const TFatalSignal* DescribeSignal(int number)
{
    for (const TFatalSignal& s : kFatalSignals)
        if (s.number == number)
            return &s;
    return nullptr;
}

// "ERROR: fatal signal SIGSEGV (segmentation fault) at address 0x0 in thread
// 1234 (the main thread)"; a signal from kill() or raise() names who sent it
// in place of the address.
void WriteHeadline(int number, const siginfo_t* info)
{
    const TFatalSignal* s = DescribeSignal(number);
    TReportLine line;
    line.Text("ERROR: fatal signal ").Text(s ? s->name : "").Text(" (").Text(s ? s->what : "").Text(")");
    if (info && info->si_code <= 0 && info->si_pid == getpid())
        line.Text(" raised by the program itself");
    else if (info && info->si_code <= 0)
        line.Text(" sent by process ").Number((unsigned long long)info->si_pid, 10);
    else if (info && (number == SIGSEGV || number == SIGBUS))
        line.Text(" at address ").Number((unsigned long long)(uintptr_t)info->si_addr, 16);
    const long tid = syscall(SYS_gettid);
    line.Text(" in thread ").Number((unsigned long long)tid, 10);
    if (tid == (long)getpid())
        line.Text(" (the main thread)");
    line.Write(STDERR_FILENO);
}

void WriteBacktrace()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    TReportLine line;
    line.Text("Backtrace (").Number((unsigned long long)count, 10).Text(" frames, innermost first):");
    line.Write(STDERR_FILENO);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void OnFatalSignal(int number, siginfo_t* info, void*)
{
    if (gReporting.exchange(true)) {
        // Another thread is writing its report and will end the program.
        for (;;)
            pause();
    }
    // A report that cannot finish (the unwinder stuck on a broken stack)
    // still ends the program.
    alarm(10);
    WriteHeadline(number, info);
    WriteBacktrace();
    // The handler was reset to the default action on entry and every fatal
    // signal is blocked here: the signal raised again ends the program as
    // soon as the handler returns (a fault also recurs there at once).
    raise(number);
}

// A closed pipe's writer gets EPIPE and reports it. Unlike an ignored
// signal, a caught one is back to its default in the programs we start.
void OnBrokenPipe(int) {}

void SetAltStack(void* stack, size_t size)
{
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = size;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);
}

// True when the calling thread already has an alternate stack.
bool HasOwnAltStack()
{
    stack_t current{};
    return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

bool HasDefaultAction(int number)
{
    struct sigaction old {};
    return sigaction(number, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
}

} // namespace

void cvInstallCrashReport()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    // The first backtrace loads the unwinder (which allocates): now, not in a handler.
    void* frames[4];
    backtrace(frames, 4);
    // The installing (main) thread's, for the life of the process.
    static TCrashStack mainStack;

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const TFatalSignal& s : kFatalSignals)
        sigaddset(&action.sa_mask, s.number);
    for (const TFatalSignal& s : kFatalSignals) {
        if (HasDefaultAction(s.number))
            sigaction(s.number, &action, nullptr);
    }

    if (HasDefaultAction(SIGPIPE)) {
        struct sigaction pipe {};
        pipe.sa_handler = OnBrokenPipe;
        pipe.sa_flags = SA_RESTART;
        sigemptyset(&pipe.sa_mask);
        sigaction(SIGPIPE, &pipe, nullptr);
    }
}

void cvWriteCrashReport(const char* headline)
{
    TReportLine line;
    line.Text(headline);
    line.Write(STDERR_FILENO);
    WriteBacktrace();
}

TCrashStack::TCrashStack()
{
    if (HasOwnAltStack())
        return;
    mSize = AltStackSize();
    mStack = malloc(mSize);
    if (mStack)
        SetAltStack(mStack, mSize);
}

TCrashStack::~TCrashStack()
{
    if (!mStack)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    free(mStack);
}

} // namespace ZI50
