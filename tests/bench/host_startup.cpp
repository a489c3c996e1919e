// Start-up time of the host: from starting a process to its first presented
// frame, headless (goal: under 150 ms). The program runs itself as the child:
// the child is a tiny game that reports through a pipe once its first frame
// has been presented (at its second update) and then ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "cv/bootstrap.h"
#include "cv/event.h"
#include "cv/platform.h"
#include "cv/platformdata.h"

extern char** environ;

namespace {

int sUpdates = 0;

bool Init(const char*) { return true; }
bool Event(const ZI50::TEvent&) { return true; }
void Draw() {}
void Update(float)
{
    if (++sUpdates == 2) {
        const char* fd = getenv("VANTREL_BENCH_FD");
        if (fd && write(atoi(fd), "1", 1) != 1)
            perror("write");
    }
}
void Shutdown() {}

int Child(int argc, char** argv)
{
    ZI50::cvVTInit();
    return ZI50::CorvaneExec(argc, argv, Init, Event, Draw, Update, Shutdown, false);
}

// One start: milliseconds from spawning the child to its report; -1 on failure.
double OneStart()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::string fdText = "VANTREL_BENCH_FD=" + std::to_string(fds[1]);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (strncmp(*e, "VANTREL_BENCH_FD=", 17) != 0)
            env.push_back(*e);
    }
    env.push_back(const_cast<char*>(fdText.c_str()));
    env.push_back(nullptr);
    const char* argv[] = {"host_startup", "--child", "--headless", "--frames=3", nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(argv), env.data()) != 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[1]);
    char c = 0;
    ssize_t n = read(fds[0], &c, 1);
    auto t1 = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    int runs = 15;
    if (const char* r = getenv("VANTREL_BENCH_RUNS"))
        runs = std::max(1, atoi(r));
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double ms = OneStart();
        if (ms < 0) {
            fprintf(stderr, "start %d failed\n", i);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    printf("host start-up to first presented frame (headless), %d runs:\n", runs);
    printf("  min %.1f ms, median %.1f ms, max %.1f ms (goal: under 150 ms)\n", times.front(),
           times[times.size() / 2], times.back());
    return 0;
}
