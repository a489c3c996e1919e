// The busiest level of the first hotel (level 10: three floors of rooms, every post, two
// dogs, the skater and the troublemaker) played headless by the real game on the built
// bundle, with a scripted player dragging the guests into the rooms and serving them.
// Three figures, each beside the same measure on level 2 (a small level) as peer:
// - level load: from the level window's start (the map hands over "vSelected" and
//   "gSelected") to the end of the first frame of play (goal: under 400 ms); the stage
//   itself holds a load that took 10 to 500 ms until half a second has passed;
// - frame time once the hotel is busy: the mean of 300 frames (update, draw, present) from
//   45 s of play on, with a fixed clock of 33 ms a frame (goal: under 16 ms);
// - the process's peak memory (largest resident set) at the end of those frames (goal:
//   under 160 MB).
// The program runs itself as the child (the game's own callbacks, wrapped to time frames)
// and reports through a pipe. LP_NUM_THREADS=2 and ALSOFT_DRIVERS=null are set when
// unset; VANTREL_BENCH_RUNS sets the rounds (default 3), VANTREL_BENCH_KEEP=1 keeps the
// level bundles (their folder is printed), VANTREL_BENCH_LEVEL measures another busy level
// in its own hotel (20: the second hotel's busiest, 30: the third's, 40: the fourth's, 50: the fifth's).
#include "bench_bundle.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "levelplayer.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include "vantrel5/entry.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>


namespace {

using TClock = std::chrono::steady_clock;
const int kFrameMs = 33, kBusyFrame = 45000 / kFrameMs, kMeasured = 300;

// ---- the child: the game, timed -------------------------------------------------------

bool sStarted = false, sPlaying = false, sLoadTaken = false;
TClock::time_point sStart, sFrameStart;
double sLoadMs = -1;
long sPlayFrames = 0;
std::vector<double> sFrameMs;

void Listen(const ZI50::str& line, void*)
{
    if (!sStarted && strstr(line.get_utf8(), "TGame: venue")) {
        sStarted = true;
        sStart = TClock::now();
    }
}

// Whether the story stage stands ready: loaded, its heroine on the board.
bool StagePlaying()
{
    for (const auto& child : KGameLogic::getInstance("game")->getChildren())
        if (auto stage = std::dynamic_pointer_cast<KStage>(child))
            return !stage->isLoading() && stage->mOlvi != nullptr;
    return false;
}

// Writes "load-ms mean-frame-ms" to the parent and ends at once; the parent reads the
// peak memory from the child's end.
void Report()
{
    double ms = 0;
    for (double f : sFrameMs)
        ms += f;
    char text[96];
    int n = snprintf(text, sizeof text, "%f %f\n", sLoadMs, ms / double(sFrameMs.size()));
    if (const char* fd = getenv("VANTREL_BENCH_FD"))
        if (write(atoi(fd), text, (size_t)n) != n)
            perror("write");
    _exit(0);
}

void Update(float seconds)
{
    auto now = TClock::now();
    if (sPlaying) {
        ++sPlayFrames;
        if (sPlayFrames > kBusyFrame)
            sFrameMs.push_back(std::chrono::duration<double, std::milli>(now - sFrameStart).count());
        if (sFrameMs.size() >= (size_t)kMeasured)
            Report();
    } else if (sStarted && StagePlaying()) {
        sPlaying = true;
    }
    sFrameStart = now;
    cvUpdate(seconds);
}

void Draw()
{
    cvDraw();
    if (sPlaying && !sLoadTaken) {
        sLoadTaken = true;
        sLoadMs = std::chrono::duration<double, std::milli>(TClock::now() - sStart).count();
    }
}

int Child(int argc, char** argv)
{
    ZI50::cvVTInit();
    ZI50::cvSetDbgListener(&Listen, nullptr);
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, Draw, Update, cvShutDown, false);
}

// ---- the parent ----------------------------------------------------------------------

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// copy: the built bundle as links, but for the screen flow (its first screen the story
// level) and the level screen's script (the hotel and level set), written anew.
bool LevelBundle(const std::string& bundle, const std::string& copy, int level)
{
    if (!benchbundle::CopyBundleWithSettings(bundle, copy, "\x01", ""))
        return false;
    const std::string from = bundle + "/assets", to = copy + "/assets";
    std::string flow = Slurp(from + "/transitions.csv");
    const std::string first = "start,mainmenu,mainmenu,";
    const size_t at = flow.find(first);
    if (at == std::string::npos)
        return false;
    flow.replace(at, first.size(), "start,mainmenu,game,");
    unlink((to + "/transitions.csv").c_str());
    std::ofstream(to + "/transitions.csv", std::ios::binary) << flow;
    // The scripts folder becomes a folder of links with its own level script.
    unlink((to + "/scripts").c_str());
    mkdir((to + "/scripts").c_str(), 0755);
    DIR* dir = opendir((from + "/scripts").c_str());
    if (!dir)
        return false;
    bool linked = true;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "game.lua")
            linked = linked && symlink((from + "/scripts/" + name).c_str(), (to + "/scripts/" + name).c_str()) == 0;
    }
    closedir(dir);
    if (!linked)
        return false;
    std::ofstream(to + "/scripts/game.lua", std::ios::binary)
        << "vSelected = " << (level - 1) / 10 + 1 << " gSelected = " << level << "\n"
        << Slurp(from + "/scripts/game.lua");
    const auto rooms = levelplayer::GuestRooms(from + "/levels/level" + std::to_string(level) + ".csv");
    std::ofstream(copy + "/touches.csv") << levelplayer::Script(rooms, kBusyFrame + kMeasured + 400, 60, 100);
    return !rooms.empty();
}

// One run: load ms, mean frame ms, peak resident MB.
bool OneRun(const std::string& copy, double out[3])
{
    std::string text;
    long rssKb = 0;
    if (!benchbundle::RunChild({"/proc/self/exe", "--child", "--bundle=" + copy, "--headless",
                                "--frames=" + std::to_string(kBusyFrame + kMeasured + 600),
                                "--frame-ms=" + std::to_string(kFrameMs), "--touches=" + copy + "/touches.csv"},
                               false, text, rssKb))
        return false;
    out[2] = rssKb / 1024.0;
    return sscanf(text.c_str(), "%lf %lf", &out[0], &out[1]) == 2;
}


} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const int rounds = benchbundle::Rounds(3);
    const std::string build = benchbundle::BuildDir(), bundle = build + "/bundle";
    const std::string tmp = benchbundle::MakeTempDir("level_play");
    if (tmp.empty())
        return 1;
    const char* chosen = getenv("VANTREL_BENCH_LEVEL");
    const int levels[2] = {chosen && atoi(chosen) > 0 ? atoi(chosen) : 10, 2};
    for (int level : levels)
        if (!LevelBundle(bundle, tmp + "/level" + std::to_string(level), level)) {
            fprintf(stderr, "cannot make a bundle for level %d from %s\n", level, bundle.c_str());
            return 1;
        }
    std::vector<double> load[2], frame[2], peak[2];
    for (int i = 0; i < rounds; ++i)
        for (int k = 0; k < 2; ++k) {
            // A fresh player each run: no upgrades, no saved progress.
            const std::string home = tmp + "/data" + std::to_string(i) + std::to_string(k);
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            double r[3];
            if (!OneRun(tmp + "/level" + std::to_string(levels[k]), r)) {
                fprintf(stderr, "round %d: level %d was never measured\n", i, levels[k]);
                return 1;
            }
            load[k].push_back(r[0]);
            frame[k].push_back(r[1]);
            peak[k].push_back(r[2]);
        }
    // VANTREL_BENCH_KEEP=1 keeps the bundles, to run one level again under a profiler.
    if (getenv("VANTREL_BENCH_KEEP")) {
        fprintf(stderr, "bundles kept in %s\n", tmp.c_str());
    } else {
        std::string cleanup = "rm -rf '" + tmp + "'";
        if (system(cleanup.c_str()) != 0)
            fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    }
    printf("hotel %d, level %d played headless, LP_NUM_THREADS=%s, median of %d interleaved rounds "
           "(peer: level 2):\n", (levels[0] - 1) / 10 + 1, levels[0], getenv("LP_NUM_THREADS"), rounds);
    printf("  level load to the first frame of play: %7.1f ms (goal: under 400 ms, %.2f of it); level 2 "
           "%.1f ms, ratio %.2f\n", benchbundle::Median(load[0]), benchbundle::Median(load[0]) / 400.0, benchbundle::Median(load[1]),
           benchbundle::Median(load[0]) / benchbundle::Median(load[1]));
    printf("  frame time, busy hotel:                %7.2f ms (goal: under 16 ms, %.2f of it); level 2 "
           "%.2f ms, ratio %.2f\n", benchbundle::Median(frame[0]), benchbundle::Median(frame[0]) / 16.0, benchbundle::Median(frame[1]),
           benchbundle::Median(frame[0]) / benchbundle::Median(frame[1]));
    printf("  peak memory:                           %7.1f MB (goal: under 160 MB, %.2f of it); level 2 "
           "%.1f MB, ratio %.2f\n", benchbundle::Median(peak[0]), benchbundle::Median(peak[0]) / 160.0, benchbundle::Median(peak[1]),
           benchbundle::Median(peak[0]) / benchbundle::Median(peak[1]));
    return 0;
}
