// The ending signals are noted by a handler that only stores the number (any
// thread may take them); the application loop asks for it between frames.
// Handlers are installed with SA_RESTART, so that no call of another thread
// fails with EINTR because of them.
#include "posix/end_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace ZI50 {

namespace {

struct TEndSignal
{
    int number;
    const char* name;
    const char* again;  // the line of a second one, written from the handler
};

const TEndSignal kEndSignals[] = {
    {SIGTERM, "SIGTERM (a termination request)",
     "ERROR: SIGTERM came again while the program was ending; it ends at once\n"},
    {SIGINT, "SIGINT (an interrupt: Ctrl-C)",
     "ERROR: SIGINT came again while the program was ending; it ends at once\n"},
    {SIGHUP, "SIGHUP (its terminal was closed)",
     "ERROR: SIGHUP came again while the program was ending; it ends at once\n"},
};
const int kCount = sizeof kEndSignals / sizeof kEndSignals[0];

volatile sig_atomic_t gPending = 0;
volatile sig_atomic_t gActedOn = 0;
bool gTaken[kCount] = {};
struct sigaction gOld[kCount];

void WriteAll(const char* text)
{
    for (size_t done = 0, size = strlen(text); done < size;) {
        ssize_t n = write(STDERR_FILENO, text + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
}

void OnEndSignal(int number)
{
    if (!gActedOn) {
        if (gPending == 0)
            gPending = number;
        return;
    }
    // The loop has acted on one and the program is ending: this one ends it
    // now, as the signal would have without us (it is blocked here, so the
    // raised one is delivered as the handler returns).
    const int saved = errno;
    for (const TEndSignal& s : kEndSignals)
        if (s.number == number)
            WriteAll(s.again);
    signal(number, SIG_DFL);
    raise(number);
    errno = saved;
}

} // namespace

void cvTakeEndSignals()
{
    gPending = 0;
    gActedOn = 0;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCount; ++i)
        sigaddset(&action.sa_mask, kEndSignals[i].number);
    for (int i = 0; i < kCount; ++i) {
        if (gTaken[i])
            continue;
        struct sigaction old {};
        if (sigaction(kEndSignals[i].number, nullptr, &old) != 0)
            continue;
        // An ignored signal stays ignored (nohup, a shell's background job).
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;
        if (sigaction(kEndSignals[i].number, &action, &gOld[i]) == 0)
            gTaken[i] = true;
    }
}

void cvReleaseEndSignals()
{
    for (int i = 0; i < kCount; ++i) {
        if (gTaken[i])
            sigaction(kEndSignals[i].number, &gOld[i], nullptr);
        gTaken[i] = false;
    }
    gPending = 0;
    gActedOn = 0;
}

int cvNextEndSignal()
{
    const int number = gPending;
    if (number != 0) {
        gPending = 0;
        gActedOn = 1;
    }
    return number;
}

const char* cvEndSignalName(int number)
{
    for (const TEndSignal& s : kEndSignals)
        if (s.number == number)
            return s.name;
    return "another signal";
}

} // namespace ZI50
