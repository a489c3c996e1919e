// The busiest level of the first hotel (level 10: three floors of rooms, every post, two
// dogs, the skater and the troublemaker) played headless by the real game on the built
// bundle, with a scripted player dragging the guests into the rooms and serving them.
// Each run starts as players do, on the main menu, which loads (and keeps) the game's
// asset list; once its first complete frame is shown the run leaves it for the measured
// screen, as the map's level button does.
// Figures, each beside the same measure on level 2 (a small level) as peer:
// - level load through the intro, as players reach a level: the level intro opens over
//   its preview, a second of play time after it stands the player taps Start, and the
//   load runs from the tap's release to the end of the first frame of play (goal: under
//   400 ms);
// - the cold load, the level's screen entered straight from the menu (no intro): from
//   the level window's start (the map hands over "vSelected" and "gSelected") to the end
//   of the first frame of play; the stage itself holds a load that took 10 to 500 ms
//   until half a second has passed, so the goal is that the load's work fits in that hold
//   (under 500 ms). These runs end at that frame;
// - frame time once the hotel is busy (through the intro): the mean of 300 frames
//   (update, draw, present) from 45 s of play on, with a fixed clock of 33 ms a frame
//   (goal: under 16 ms);
// - the process's peak memory (largest resident set) at the end of those frames (goal:
//   under 160 MB), and that of the cold runs, which end at their first frame of play, each
//   round's printed, on the game's default renderer and on GL;
// - the same frames in a real window (the level through the intro again, full screen on
//   an X server of 1024 x 768: VANTREL_BENCH_DISPLAY names one, otherwise the benchmark
//   starts Xvfb itself), frames not paced to 60 a second so that their work is timed as
//   headless: frame time and CPU time a frame (user and system, all the game's threads)
//   beside the headless ones (goal: at most 1.25 times them, and a frame under 16.7 ms:
//   60 frames a second), and the X server's CPU time a frame.
// Headless frame times are judged against the frame goal of the performance notes, 8 ms.
// The program runs itself as the child (the game's own callbacks, wrapped to time frames
// and to play the touches through the platform's event path, counted from the frame the
// level's load starts) and reports through a pipe. LP_NUM_THREADS=2 and
// ALSOFT_DRIVERS=null are set when unset; VANTREL_BENCH_RUNS sets the rounds (default 3),
// VANTREL_BENCH_KEEP=1 keeps the level bundles (their folder is printed),
// VANTREL_BENCH_LEVEL measures another busy level in its own hotel (20: the second
// hotel's busiest, 30: the third's, 40: the fourth's, 50: the fifth's), a list of them
// ("10,30") or "all" of these five; VANTREL_BENCH_RENDER=default or gl measures on one
// renderer only (both when unset: the default, "auto", draws in main memory on software
// GL; the windowed runs are on it alone); VANTREL_BENCH_VERBOSE=1
// has each child write how its frames on the kept picture were drawn (the renderer's
// "keptframes" counts) when the measured frames start and when they end, the largest
// resident set seen at a frame's start, and each frame in which the process's peak grew by
// a megabyte or more, with the frame and the part of the run (menu, intro, level load,
// play) it fell in; VANTREL_BENCH_LOADONLY=1 ends the runs through the
// intro at their first frame of play too (load figures only: no frame time, and the peak
// is the load's, where a level's peak falls), for comparing builds' loads and peaks across
// many levels in little time. The last lines list every level's largest peak of its rounds
// on each renderer.
#include "bench_levelrun.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "levelplayer.h"
#include "cv/renderer.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include "vantrel5/entry.h"

#include <fcntl.h>
#include <signal.h>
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

struct TTouchLine { long frame; int phase, x, y; };

// CPU time (user and system) of a process in ms: this one's threads, or another's.
double OwnCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
double ProcessCpuMs(long pid)
{
    FILE* f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return 0;
    char text[1024];
    const size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    const char* p = strrchr(text, ')');   // the name may hold spaces
    unsigned long utime = 0, stime = 0;
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return 0;
    return double(utime + stime) * 1e3 / double(sysconf(_SC_CLK_TCK));
}
double sCpuStart = 0, sServerCpuStart = 0;
long sServerPid = 0;
std::string sListing;   // one frame of busy play drawn whole, draw by draw

bool sMenuStood = false, sLeftMenu = false, sVerbose = false;
bool sIntro = false, sStarted = false, sPlaying = false, sLoadTaken = false;
TClock::time_point sStart, sFrameStart;
double sLoadMs = -1;
long sFrame = 0, sLevelFrame = -1, sIntroStood = -1, sPlayFrames = 0;
std::vector<TTouchLine> sTouches;
size_t sNextTouch = 0;
std::vector<double> sFrameMs;
// With VANTREL_BENCH_VERBOSE: the largest resident set seen at a frame's start, and where.
struct TPeakSeen { long kb = 0, frame = -1; const char* phase = "menu"; } sPeakSeen;

void Listen(const ZI50::str& line, void*)
{
    if (!sMenuStood && strstr(line.get_utf8(), "TMainMenu: first complete frame"))
        sMenuStood = true;
    if (!sIntro && !sStarted && strstr(line.get_utf8(), "TGame: venue")) {
        sStarted = true;
        sStart = TClock::now();
    }
}

// The touches file's "frame,phase,x,y" lines (phases began, moved, ended).
void ReadTouches(const char* path)
{
    std::ifstream in(path ? path : "");
    std::string line;
    while (std::getline(in, line)) {
        TTouchLine t;
        char phase[16];
        if (sscanf(line.c_str(), "%ld,%15[a-z],%d,%d", &t.frame, phase, &t.x, &t.y) != 4)
            continue;
        t.phase = !strcmp(phase, "began") ? ZI50::TEvent::kTouchBegan
                  : !strcmp(phase, "moved") ? ZI50::TEvent::kTouchMoved : ZI50::TEvent::kTouchEnded;
        sTouches.push_back(t);
    }
}

// The resident set in KB (statm).
long ResidentKb()
{
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f && fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    if (f)
        fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The part of the run a frame belongs to.
const char* Phase()
{
    return !sLeftMenu ? "menu" : sPlaying ? "play" : sStarted ? "level load" : "intro";
}

// The process's peak resident set so far in KB (VmHWM).
long PeakKb()
{
    long kb = 0;
    char line[128];
    FILE* f = fopen("/proc/self/status", "r");
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    if (f)
        fclose(f);
    return kb;
}

// The frames in which the peak grew by a megabyte or more, and the peak after each.
struct TPeakRise { long frame, kb; const char* phase; };
std::vector<TPeakRise> sPeakRises;
long sLastPeakKb = 0;

void NotePeak()
{
    const long kb = ResidentKb();
    if (kb > sPeakSeen.kb)
        sPeakSeen = {kb, sFrame, Phase()};
    const long peak = PeakKb();
    if (peak - sLastPeakKb >= 1024 && sFrame > 0)
        sPeakRises.push_back({sFrame - 1, peak, Phase()});
    sLastPeakKb = peak;
}

// Writes "load-ms mean-frame-ms" to the parent and ends at once; the parent reads the
// peak memory from the child's end.
void Report()
{
    if (sVerbose) {
        fprintf(stderr, "kept frames at the end: %s\n",
                ZI50::TRenderer::GetInstance()->GetOption("keptframes").get_utf8());
        fprintf(stderr, "largest resident set at a frame's start: %.1f MB, frame %ld (%s)\n",
                sPeakSeen.kb / 1024.0, sPeakSeen.frame, sPeakSeen.phase);
        for (const TPeakRise& r : sPeakRises)
            fprintf(stderr, "peak rose to %.1f MB in frame %ld (%s)\n", r.kb / 1024.0, r.frame, r.phase);
    }
    double ms = 0;
    for (double f : sFrameMs)
        ms += f;
    const double frames = sFrameMs.empty() ? 1.0 : double(sFrameMs.size());
    const double cpu = sFrameMs.empty() ? 0.0 : (OwnCpuMs() - sCpuStart) / frames;
    const double server = sServerPid && !sFrameMs.empty() ? (ProcessCpuMs(sServerPid) - sServerCpuStart) / frames : 0.0;
    char line[160];
    snprintf(line, sizeof line, "%f %f %f %f\n", sLoadMs, sFrameMs.empty() ? 0.0 : ms / frames, cpu, server);
    const std::string text = line + sListing;
    if (const char* fd = getenv("VANTREL_BENCH_FD"))
        if (write(atoi(fd), text.data(), text.size()) != ssize_t(text.size()))
            perror("write");
    _exit(0);
}

// Through the intro: a second after it stands, a tap on Start; the load starts at its
// release.
void TapStart()
{
    if (sIntroStood < 0 && benchlevel::IntroStands())
        sIntroStood = sFrame;
    if (sIntroStood < 0)
        return;
    const long at = sIntroStood + benchlevel::kReadFrames;
    if (sFrame == at) {
        benchlevel::SendTouch(ZI50::TEvent::kTouchBegan, benchlevel::kStartX, benchlevel::kStartY);
    } else if (sFrame == at + 2) {
        sStarted = true;
        sStart = TClock::now();
        sLevelFrame = sFrame + 1;
        benchlevel::SendTouch(ZI50::TEvent::kTouchEnded, benchlevel::kStartX, benchlevel::kStartY);
    }
}

// Once the main menu stands, on to the measured screen.
void LeaveMenuOnce()
{
    if (!sMenuStood || sLeftMenu)
        return;
    sLeftMenu = true;
    benchlevel::LeaveMenu();
}

void FeedTouches()
{
    LeaveMenuOnce();
    if (!sLeftMenu)
        return;
    if (sIntro && sLevelFrame < 0)
        TapStart();
    else if (!sIntro && sLevelFrame < 0)
        sLevelFrame = 0;
    while (sLevelFrame >= 0 && sNextTouch < sTouches.size() && sTouches[sNextTouch].frame <= sFrame - sLevelFrame) {
        const TTouchLine& t = sTouches[sNextTouch++];
        benchlevel::SendTouch(t.phase, t.x, t.y);
    }
}

void Update(float seconds)
{
    auto now = TClock::now();
    if (sVerbose)
        NotePeak();
    FeedTouches();
    if (sPlaying) {
        ++sPlayFrames;
        if (sPlayFrames == kBusyFrame + 1 && getenv("VANTREL_BENCH_VERBOSE"))
            fprintf(stderr, "kept frames at the start: %s\n",
                    ZI50::TRenderer::GetInstance()->GetOption("keptframes").get_utf8());
        // Before the measured frames, one is drawn whole and listed.
        if (sPlayFrames == kBusyFrame - 2) {
            ZI50::TRenderer::GetInstance()->SetOption("forgetframe", "1");
            ZI50::TRenderer::GetInstance()->SetOption("drawlisting", "1");
        } else if (sPlayFrames == kBusyFrame - 1) {
            sListing = ZI50::TRenderer::GetInstance()->GetOption("drawlisting").std_str();
        }
        if (sPlayFrames == kBusyFrame + 1) {
            sCpuStart = OwnCpuMs();
            sServerCpuStart = sServerPid ? ProcessCpuMs(sServerPid) : 0;
        }
        if (sPlayFrames > kBusyFrame)
            sFrameMs.push_back(std::chrono::duration<double, std::milli>(now - sFrameStart).count());
        if (sFrameMs.size() >= (size_t)kMeasured)
            Report();
    } else if (sStarted && benchlevel::StagePlaying()) {
        sPlaying = true;
    }
    ++sFrame;
    sFrameStart = now;
    cvUpdate(seconds);
}

void Draw()
{
    cvDraw();
    if (sPlaying && !sLoadTaken) {
        sLoadTaken = true;
        sLoadMs = std::chrono::duration<double, std::milli>(TClock::now() - sStart).count();
        // The cold runs measure the load alone.
        if (!sIntro || getenv("VANTREL_BENCH_LOADONLY"))
            Report();
    }
}

int Child(int argc, char** argv)
{
    const char* path = getenv("VANTREL_BENCH_PATH");
    sIntro = path && !strcmp(path, "intro");
    sVerbose = getenv("VANTREL_BENCH_VERBOSE") != nullptr;
    if (const char* server = getenv("VANTREL_BENCH_XPID"))
        sServerPid = atol(server);
    ReadTouches(getenv("VANTREL_BENCH_TOUCHES"));
    ZI50::cvVTInit();
    ZI50::cvSetDbgListener(&Listen, nullptr);
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, Draw, Update, cvShutDown, false);
}

// ---- the parent ----------------------------------------------------------------------

// The level's bundle (benchlevel::LevelBundle) and the player's touches beside it.
bool LevelBundle(const std::string& bundle, const std::string& copy, int level, const std::string& first)
{
    if (!benchlevel::LevelBundle(bundle, copy, level, first))
        return false;
    const std::string levelFile = bundle + "/assets/levels/level" + std::to_string(level) + ".csv";
    const auto rooms = levelplayer::GuestRooms(levelFile);
    std::ofstream(copy + "/touches.csv")
        << levelplayer::Script(rooms, levelplayer::Lobby(levelFile, (level - 1) / 10 + 1), kBusyFrame + kMeasured + 400,
                               60, 100);
    return !rooms.empty();
}

// The X server the windowed runs use: VANTREL_BENCH_DISPLAY, or an Xvfb of 1024 x 768
// started here (its pid in *server, to be ended by the caller). "" when there is none.
std::string StartServer(pid_t* server)
{
    *server = 0;
    if (const char* given = getenv("VANTREL_BENCH_DISPLAY"))
        return given;
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                          nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(server, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string number;
    char c;
    while (rc == 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (rc != 0)
        *server = 0;
    return number.empty() ? "" : ":" + number;
}

// One run: load ms, mean frame ms, peak resident MB, CPU ms a frame, the X server's CPU
// ms a frame. A cold run ends at the first frame of play (no frame time). display: ""
// headless, else the X server of a windowed run (through the intro).
bool OneRun(const std::string& copy, bool intro, const std::string& display, long serverPid, double out[5],
            std::string* listing = nullptr)
{
    std::string text;
    long rssKb = 0;
    setenv("VANTREL_BENCH_PATH", intro ? "intro" : "cold", 1);
    setenv("VANTREL_BENCH_TOUCHES", (copy + "/touches.csv").c_str(), 1);
    const int frames = intro ? kBusyFrame + kMeasured + 1200 : 900;
    std::vector<std::string> args = {"/proc/self/exe", "--child", "--bundle=" + copy,
                                     "--frames=" + std::to_string(frames), "--frame-ms=" + std::to_string(kFrameMs)};
    if (display.empty()) {
        args.push_back("--headless");
        unsetenv("VANTREL_BENCH_XPID");
    } else {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("VANTREL_FRAME_PACING", "0", 1);
        if (serverPid)
            setenv("VANTREL_BENCH_XPID", std::to_string(serverPid).c_str(), 1);
    }
    const bool ran = benchbundle::RunChild(args, getenv("VANTREL_BENCH_VERBOSE") != nullptr, text, rssKb);
    unsetenv("VANTREL_BENCH_XPID");
    if (!ran)
        return false;
    out[2] = rssKb / 1024.0;
    if (listing && text.find('\n') != std::string::npos)
        *listing = text.substr(text.find('\n') + 1);
    return sscanf(text.c_str(), "%lf %lf %lf %lf", &out[0], &out[1], &out[3], &out[4]) == 4;
}

// One row: the figure, its goal's share, the peer's and the ratio.
void Row(const char* what, const char* unit, const char* format, const std::vector<double>& mine,
         const std::vector<double>& peer, double goal)
{
    const double m = benchbundle::Median(mine), p = benchbundle::Median(peer);
    printf("  %-44s", what);
    printf(format, m);
    if (goal > 0)
        printf(" %s (goal: under %g %s, %.2f of it); level 2 ", unit, goal, unit, m / goal);
    else
        printf(" %s; level 2 ", unit);
    printf(format, p);
    printf(" %s, ratio %.2f\n", unit, m / p);
}

// A peak row: every round's peak, the level's and level 2's, beside the goal.
void PeakRow(const char* what, const std::vector<double>& mine, const std::vector<double>& peer, double goal)
{
    auto list = [](const std::vector<double>& v) {
        std::string text;
        char one[32];
        for (double x : v) {
            snprintf(one, sizeof one, "%s%.1f", text.empty() ? "" : ", ", x);
            text += one;
        }
        return text;
    };
    const double worst = mine.empty() ? 0 : *std::max_element(mine.begin(), mine.end());
    printf("  %-44s%s MB (rounds; goal: under %g MB, %s); level 2 %s MB\n", what, list(mine).c_str(), goal,
           worst < goal ? "met" : "not met", list(peer).c_str());
}

// A windowed row: the figure beside the headless one of the same rounds.
void WindowRow(const char* what, const std::vector<double>& window, const std::vector<double>& headless)
{
    const double w = benchbundle::Median(window), h = benchbundle::Median(headless);
    std::vector<double> ratios;
    for (size_t i = 0; i < window.size() && i < headless.size(); ++i)
        ratios.push_back(window[i] / headless[i]);
    printf("  %-44s%7.2f ms; headless %7.2f ms, ratio %.2f (rounds' own %.2f to %.2f; goal: at most 1.25)\n", what, w,
           h, w / h, *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

// The figures of one level on one renderer, every round's.
struct TSide {
    std::vector<double> load[2], frame, peak[2], cpu, windowFrame, windowCpu, serverCpu;
    std::string listing;
};

// The levels measured: VANTREL_BENCH_LEVEL, one level (10 when unset), a list ("10,30") or
// "all" (each hotel's busiest: 10, 20, 30, 40, 50).
std::vector<int> ChosenLevels()
{
    const char* chosen = getenv("VANTREL_BENCH_LEVEL");
    std::string text = chosen && *chosen ? chosen : "10";
    if (text == "all")
        return {10, 20, 30, 40, 50};
    std::vector<int> levels;
    for (size_t from = 0; from < text.size();) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            comma = text.size();
        const int level = atoi(text.substr(from, comma - from).c_str());
        if (level > 0 && level != 2)
            levels.push_back(level);
        from = comma + 1;
    }
    return levels.empty() ? std::vector<int>{10} : levels;
}

// A level's rows on one renderer, against level 2's.
void PrintLevel(int level, const char* renderer, const TSide& side, const TSide& peer, bool loadOnly,
                const std::string& display)
{
    printf("hotel %d, level %d played headless on %s, LP_NUM_THREADS=%s, median of %zu interleaved rounds "
           "(peer: level 2):\n", (level - 1) / 10 + 1, level, renderer, getenv("LP_NUM_THREADS"), side.load[0].size());
    Row("level load, intro's Start to first play frame", "ms", "%7.1f", side.load[0], peer.load[0], 400);
    Row("level load, cold (no intro) to first frame", "ms", "%7.1f", side.load[1], peer.load[1], 500);
    if (loadOnly) {
        PeakRow("peak memory, through the intro's load:", side.peak[0], peer.peak[0], 160);
        PeakRow("peak memory, cold (to the first frame):", side.peak[1], peer.peak[1], 160);
        return;
    }
    Row("frame time, busy hotel:", "ms", "%7.2f", side.frame, peer.frame, 8);
    Row("CPU time a frame (user and system):", "ms", "%7.2f", side.cpu, peer.cpu, 0);
    // Where a frame goes: each layer (the folder of the pictures drawn), and with
    // VANTREL_BENCH_VERBOSE every draw.
    printf("  one frame of busy play drawn whole (level %d, first round):\n", level);
    for (size_t at = 0; at < side.listing.size();) {
        const size_t end = std::min(side.listing.find('\n', at), side.listing.size());
        const std::string line = side.listing.substr(at, end - at);
        if (line.rfind("layer ", 0) == 0 || line.rfind("frame ", 0) == 0 || getenv("VANTREL_BENCH_VERBOSE"))
            printf("    %s\n", line.c_str());
        at = end + 1;
    }
    PeakRow("peak memory, through the intro:", side.peak[0], peer.peak[0], 160);
    PeakRow("peak memory, cold (to the first frame):", side.peak[1], peer.peak[1], 160);
    if (side.windowFrame.empty())
        return;
    printf("level %d in a window on %s (1024 x 768, full screen, frames not paced), the same rounds:\n", level,
           getenv("VANTREL_BENCH_DISPLAY") ? display.c_str() : "Xvfb");
    WindowRow("frame time in a window:", side.windowFrame, side.frame);
    WindowRow("CPU time a frame in a window:", side.windowCpu, side.cpu);
    const double worst = *std::max_element(side.windowFrame.begin(), side.windowFrame.end());
    printf("  %-44s%7.2f ms (goal: under 16.7 ms, 60 frames a second: %s)\n", "slowest round's frame in a window:",
           worst, worst < 1000.0 / 60.0 ? "met" : "not met");
    if (!side.serverCpu.empty())
        printf("  %-44s%7.2f ms\n", "the X server's CPU time a frame:", benchbundle::Median(side.serverCpu));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const int rounds = benchbundle::Rounds(3);
    const bool loadOnly = getenv("VANTREL_BENCH_LOADONLY") != nullptr;
    const std::string build = benchbundle::BuildDir(), bundle = build + "/bundle";
    const std::string tmp = benchbundle::MakeTempDir("level_play");
    if (tmp.empty())
        return 1;
    // The measured levels, then level 2, the peer of each.
    std::vector<int> levels = ChosenLevels();
    levels.push_back(2);
    const char* firsts[2] = {"intro", "game"};
    auto copyOf = [&](int level, int path) { return tmp + "/level" + std::to_string(level) + firsts[path]; };
    for (int level : levels)
        for (int path = 0; path < 2; ++path)
            if (!LevelBundle(bundle, copyOf(level, path), level, firsts[path])) {
                fprintf(stderr, "cannot make a bundle for level %d from %s\n", level, bundle.c_str());
                return 1;
            }
    // The renderers: VANTREL_BENCH_RENDER "default" (the game's choice, "render" "auto"),
    // "gl", or "both" (when unset).
    const std::string which = getenv("VANTREL_BENCH_RENDER") ? getenv("VANTREL_BENCH_RENDER") : "both";
    std::vector<std::string> renderers;
    if (which != "gl")
        renderers.push_back("default");
    if (which != "default")
        renderers.push_back("gl");
    pid_t server = 0;
    const std::string display = loadOnly ? "" : StartServer(&server);
    if (display.empty() && !loadOnly)
        fprintf(stderr, "no X server (Xvfb not found, VANTREL_BENCH_DISPLAY not set): no windowed row\n");
    // sides[renderer][level]; the windowed run (the measured levels only, on the default
    // renderer) follows its headless one in each round.
    std::vector<std::vector<TSide>> sides(renderers.size(), std::vector<TSide>(levels.size()));
    bool failed = false;
    for (int i = 0; i < rounds && !failed; ++i)
        for (size_t r = 0; r < renderers.size() && !failed; ++r) {
            if (renderers[r] == "gl")
                setenv("VANTREL_RENDER_CPU", "0", 1);
            else
                unsetenv("VANTREL_RENDER_CPU");
            for (size_t k = 0; k < levels.size() && !failed; ++k)
                for (int path = 0; path < 3; ++path) {
                    const bool windowed = path == 2;
                    if (windowed && (levels[k] == 2 || display.empty() || renderers[r] != "default"))
                        continue;
                    // A fresh player each run: no upgrades, no saved progress.
                    const std::string home = tmp + "/data" + std::to_string(i) + std::to_string(r) +
                                             std::to_string(k) + std::to_string(path);
                    setenv("XDG_DATA_HOME", home.c_str(), 1);
                    TSide& side = sides[r][k];
                    double v[5];
                    if (!OneRun(copyOf(levels[k], windowed ? 0 : path), path != 1, windowed ? display : "", server, v,
                                i == 0 && path == 0 ? &side.listing : nullptr) ||
                        v[0] < 0) {
                        fprintf(stderr, "round %d: level %d on %s (%s) was never measured\n", i, levels[k],
                                renderers[r].c_str(),
                                windowed ? "in a window" : path == 0 ? "through the intro" : "cold");
                        failed = true;
                        break;
                    }
                    if (windowed) {
                        side.windowFrame.push_back(v[1]);
                        side.windowCpu.push_back(v[3]);
                        side.serverCpu.push_back(v[4]);
                        continue;
                    }
                    side.load[path].push_back(v[0]);
                    side.peak[path].push_back(v[2]);
                    if (path == 0) {
                        side.frame.push_back(v[1]);
                        side.cpu.push_back(v[3]);
                    }
                }
        }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    // VANTREL_BENCH_KEEP=1 keeps the bundles, to run one level again under a profiler.
    if (getenv("VANTREL_BENCH_KEEP")) {
        fprintf(stderr, "bundles kept in %s\n", tmp.c_str());
    } else {
        std::string cleanup = "rm -rf '" + tmp + "'";
        if (system(cleanup.c_str()) != 0)
            fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    }
    if (failed)
        return 1;
    for (size_t r = 0; r < renderers.size(); ++r)
        for (size_t k = 0; k + 1 < levels.size(); ++k)
            PrintLevel(levels[k], renderers[r] == "gl" ? "GL" : "the default renderer", sides[r][k], sides[r].back(),
                       loadOnly, display);
    // Every peak beside the goal, each level and level 2 on each renderer.
    printf("peak memory %s, the largest of %d rounds (goal: under 160 MB):\n",
           loadOnly ? "through the intro's load" : "through the intro", rounds);
    bool allMet = true;
    for (size_t r = 0; r < renderers.size(); ++r) {
        printf("  %-22s", renderers[r] == "gl" ? "GL:" : "default renderer:");
        for (size_t k = 0; k < levels.size(); ++k) {
            const std::vector<double>& p = sides[r][k].peak[0];
            const double worst = *std::max_element(p.begin(), p.end());
            allMet = allMet && worst < 160;
            printf(" level %d %.1f MB;", levels[k], worst);
        }
        printf("\n");
    }
    printf("  every peak under 160 MB: %s\n", allMet ? "yes" : "no");
    return 0;
}
