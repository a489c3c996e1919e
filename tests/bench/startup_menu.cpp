// Start-up of the real game, headless: from spawning the game on the built bundle to its
// first complete main-menu frame, drawn and shown; the goal is the empty game's start plus
// the menu's designed wait. The benchmark runs
// itself as the game (the program's own callbacks; the menu's debug line "TMainMenu: first
// complete frame" is written while that frame is being drawn): the child reports once that
// frame has been presented, at the next update, as the empty game does, and also when the
// debug line came (the figure as first measured here, beside it). Peers in the same run,
// rounds interleaved: the same game and bundle with the loader's start delay at its default
// of 1000 ms (a copy of the bundle whose settings leave "loaderstartdelay" out), and an empty
// game's start to its first presented frame (bench_host_startup's child). Prints medians
// and ratios, and the part of the figure the menu's design fixes: the menu waits 12
// animation ticks of 16 ms after it is set up, then loads 10 rows of the common asset list
// "assets.csv" a tick and is complete on the tick that finds fewer than 10 left (12 +
// rows / 10 ticks in all). LP_NUM_THREADS=2 and ALSOFT_DRIVERS=null are set when unset;
// VANTREL_BENCH_RUNS sets the rounds (default 7).
#include "bench_bundle.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "vantrel5/entry.h"

#include <signal.h>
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

#include <fcntl.h>
#include <fstream>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// Rows of the asset list the main menu loads: lines with a cell that is not empty, whose
// first cell does not start with "*" (a comment), and without a label (a hotel's rows,
// labelled venue1 to venue5, load when that hotel is played and cost the menu no tick).
int CommonAssetListRows(const std::string& path)
{
    std::ifstream in(path);
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*' || line.find_first_not_of(", \t") == std::string::npos)
            continue;
        // path,kind,[color],[label]
        size_t comma = 0;
        for (int i = 0; i < 3 && comma != std::string::npos; ++i)
            comma = line.find(',', comma == 0 && i == 0 ? 0 : comma + 1);
        const std::string label = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        if (label.find_first_not_of(" \t") == std::string::npos)
            ++rows;
    }
    return rows;
}


// ---- the child: the game, reporting its first complete menu frame ---------------------

bool sMarked = false, sDrawn = false, sReported = false;

void Say(char what)
{
    const char* fd = getenv("VANTREL_BENCH_FD");
    if (fd && write(atoi(fd), &what, 1) != 1)
        perror("write");
}

void Listen(const ZI50::str& line, void*)
{
    if (!sMarked && strstr(line.get_utf8(), "TMainMenu: first complete frame")) {
        sMarked = true;
        Say('m');
    }
}

void Draw()
{
    cvDraw();
    sDrawn = sMarked;
}

// The update after the frame with the complete menu: that frame has been presented.
void Update(float seconds)
{
    if (sDrawn && !sReported) {
        sReported = true;
        Say('f');
    }
    cvUpdate(seconds);
}

int Child(int argc, char** argv)
{
    ZI50::cvVTInit();
    ZI50::cvSetDbgListener(&Listen, nullptr);
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, Draw, Update, cvShutDown, false);
}

// ---- the parent ----------------------------------------------------------------------

// Spawns argv with VANTREL_BENCH_FD and times the bytes the child writes: *marked to an
// 'm' (the debug line), the result to an 'f' or any other byte (the frame shown); -1 when
// it never came. The child is killed afterwards: its shut-down is not part of the figure.
double TimeTo(const std::vector<std::string>& args, double* marked = nullptr)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.push_back(*e);
    envText.push_back("VANTREL_BENCH_FD=" + std::to_string(fds[1]));
    std::vector<char*> env, argv;
    for (auto& e : envText)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = TClock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    double ms = -1;
    for (char c = 0; read(fds[0], &c, 1) == 1;) {
        const double now = std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
        if (c == 'm') {
            if (marked)
                *marked = now;
            continue;
        }
        ms = now;
        break;
    }
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const int rounds = benchbundle::Rounds(7);
    const std::string build = benchbundle::BuildDir(), bundle = build + "/bundle";
    const std::string tmp = benchbundle::MakeTempDir("startup_menu");
    if (tmp.empty())
        return 1;
    setenv("XDG_DATA_HOME", (tmp + "/data").c_str(), 1);  // a fresh player database
    if (!benchbundle::CopyBundleWithSettings(bundle, tmp + "/bundle", "loaderstartdelay", "")) {
        fprintf(stderr, "cannot copy %s\n", bundle.c_str());
        return 1;
    }
    const std::string self = "/proc/self/exe";
    const std::vector<std::string> ours = {self, "--child", "--bundle=" + bundle, "--headless", "--frames=1000000"};
    const std::vector<std::string> slow = {self, "--child", "--bundle=" + tmp + "/bundle", "--headless",
                                           "--frames=1000000"};
    const std::vector<std::string> empty = {build + "/tests/bench_host_startup", "--child", "--headless",
                                            "--frames=3"};
    std::vector<double> a, b, c, marks;
    for (int i = 0; i < rounds; ++i) {
        double mark = -1;
        a.push_back(TimeTo(ours, &mark));
        marks.push_back(mark);
        b.push_back(TimeTo(slow));
        c.push_back(TimeTo(empty));
        if (a.back() < 0 || b.back() < 0) {
            fprintf(stderr, "round %d: the game never showed its main menu\n", i);
            return 1;
        }
    }
    std::string cleanup = "rm -rf '" + tmp + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    double ma = benchbundle::Median(a), mb = benchbundle::Median(b), mc = benchbundle::Median(c);
    printf("start to the first complete main-menu frame shown, headless, LP_NUM_THREADS=%s, median "
           "of %d interleaved rounds:\n", getenv("LP_NUM_THREADS"), rounds);
    // The menu's design fixes its wait: 12 ticks of 16 ms, then ten of the common rows a
    // tick until a tick finds fewer than ten.
    const int rows = CommonAssetListRows(bundle + "/assets/assets.csv"), ticks = 12 + rows / 10;
    const double goal = mc + ticks * 16.0;
    printf("  the game, bundle settings:            %7.1f ms (goal: the empty game's start below plus the "
           "menu's designed wait, %.0f ms; %.2f of it)\n", ma, goal, mc > 0 ? ma / goal : 0.0);
    printf("    (to the menu's debug line, written while that frame is drawn, as first measured "
           "here: %.1f ms)\n", benchbundle::Median(marks));
    printf("  the game, loader start delay 1000 ms: %7.1f ms, ratio %.2f\n", mb, ma / mb);
    if (mc > 0)
        printf("  an empty game to its first frame:     %7.1f ms, ratio %.2f\n", mc, ma / mc);
    printf("  the menu's designed wait: %d ticks of 16 ms (12, then %d common asset rows, 10 a tick) = %d ms;\n"
           "  beyond it and the empty game's start: %.0f ms (the services, the menu's set-up and pictures,\n"
           "  its first frames' shaders)\n", ticks, rows, ticks * 16, ma - goal);
    return 0;
}
