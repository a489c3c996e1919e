// Start-up of the real game, headless: from spawning build/game/tarrowin on the built bundle
// to its first complete main-menu frame (the menu's debug line "TMainMenu: first complete
// frame"), goal under 300 ms. Peers in the same run, rounds interleaved: the same program
// and bundle with the loader's start delay at its default of 1000 ms (a copy of the bundle
// whose settings leave "loaderstartdelay" out), and an empty game's start to its first
// frame (bench_host_startup's child). Prints medians and ratios, and the part of the figure
// the menu's design fixes: the menu waits 12 animation ticks of 16 ms after it is set up,
// then loads 10 rows of the common asset list "assets.csv" a tick and is complete on the
// tick that finds fewer than 10 left (12 + rows / 10 ticks in all). LP_NUM_THREADS=2 and
// ALSOFT_DRIVERS=null are set when unset; VANTREL_BENCH_RUNS sets the rounds (default 7).
#include "bench_bundle.h"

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

// Rows of the asset list as the game reads them: lines with a cell that is not empty,
// whose first cell does not start with "*" (a comment).
int AssetListRows(const std::string& path)
{
    std::ifstream in(path);
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*' || line.find_first_not_of(", \t") == std::string::npos)
            continue;
        ++rows;
    }
    return rows;
}


// Spawns argv with extra environment, reads fd until a line containing marker (or a byte
// when marker is empty) and returns the milliseconds to it; -1 when it never came. The
// child is killed afterwards: its shut-down is not part of the figure.
double TimeTo(const std::vector<std::string>& args, const std::string& marker, bool viaFd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.push_back(*e);
    if (viaFd)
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
    if (!viaFd) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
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
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n <= 0)
            break;
        if (viaFd || (text.append(buf, size_t(n)), text.find(marker) != std::string::npos)) {
            ms = std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
            break;
        }
    }
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

} // namespace

int main()
{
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
    const std::string game = build + "/game/tarrowin", marker = "TMainMenu: first complete frame";
    const std::vector<std::string> ours = {game, "--bundle=" + bundle, "--headless", "--frames=1000000"};
    const std::vector<std::string> slow = {game, "--bundle=" + tmp + "/bundle", "--headless", "--frames=1000000"};
    const std::vector<std::string> empty = {build + "/tests/bench_host_startup", "--child", "--headless",
                                            "--frames=3"};
    std::vector<double> a, b, c;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(TimeTo(ours, marker, false));
        b.push_back(TimeTo(slow, marker, false));
        c.push_back(TimeTo(empty, "", true));
        if (a.back() < 0 || b.back() < 0) {
            fprintf(stderr, "round %d: the game never showed its main menu (%s)\n", i, game.c_str());
            return 1;
        }
    }
    std::string cleanup = "rm -rf '" + tmp + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    double ma = benchbundle::Median(a), mb = benchbundle::Median(b), mc = benchbundle::Median(c);
    printf("start to the first complete main-menu frame, headless, LP_NUM_THREADS=%s, median of %d "
           "interleaved rounds:\n", getenv("LP_NUM_THREADS"), rounds);
    printf("  the game, bundle settings:            %7.1f ms (goal: under 300 ms, %.2f of it)\n", ma,
           ma / 300.0);
    printf("  the game, loader start delay 1000 ms: %7.1f ms, ratio %.2f\n", mb, ma / mb);
    if (mc > 0)
        printf("  an empty game to its first frame:     %7.1f ms, ratio %.2f\n", mc, ma / mc);
    const int rows = AssetListRows(bundle + "/assets/assets.csv"), ticks = 12 + rows / 10;
    printf("  of which the menu's own wait: %d ticks of 16 ms (12, then %d asset rows, 10 a tick) = %d ms;\n"
           "  start to the menu's set-up and its late ticks: about %.0f ms\n", ticks, rows, ticks * 16,
           ma - ticks * 16.0);
    return 0;
}
