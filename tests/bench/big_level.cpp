// Benchmark: story levels of many guest rows, on the real game with the built bundle,
// entered straight from the main menu (no intro); the second level's board of the first
// hotel, its own guest rows replaced by groups of every kind arriving one every two
// seconds. A level holds at most KLoadLevel::kMaxGuestRows (1000) guest rows: each group
// is a live entity of every logic step and frame (50 000 rows took seconds to load and
// 65 ms a frame to play), and a level with more is refused at load. Figures:
// - a level of 50 000 guest rows (VANTREL_BENCH_ROWS another count): from the level
//   window's start to its refusal (the file read, and refused with its limit named)
//   (goal: under a second);
// - the level at the limit, played: the cold load, from the level window's start to the
//   end of the first frame of play (the stage holds a load for half a second at least;
//   goal: under a second), and the frame time, the mean and the longest of 300 frames
//   (update, draw, present) from the second second of play on, with a fixed clock of
//   33 ms a frame (goal: a mean under 16 ms); beside them the same two figures of the
//   bundle's own level 2 (8 groups);
// - the loader alone, in the played level's child once its frames are done: the level's
//   rows read into a fresh stage with its board (the least of three reads), with 250, 500
//   and 1000 guest rows (its
//   time per thousand rows stays flat: the load is linear in the rows; it grew with the
//   rows when each guest row counted along the rows before it), and with 12 500, 25 000
//   and 50 000 (the rows past the limit are only counted).
// The program runs itself as the child and reports through a pipe. LP_NUM_THREADS=2 and
// ALSOFT_DRIVERS=null are set when unset; VANTREL_BENCH_RUNS sets the rounds (default 3).
#include "bench_levelrun.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stage.h"
#include "toskel/dataparser.h"
#include "vantrel5/entry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
const int kFrameMs = 33, kSettleFrames = 1000 / kFrameMs, kMeasured = 300;
const int kLevel = 2;

int GuestRows()
{
    const char* rows = getenv("VANTREL_BENCH_ROWS");
    return rows && atoi(rows) > 0 ? atoi(rows) : 50000;
}
const int kLoaderRows[6] = {250, 500, KLoadLevel::kMaxGuestRows, 12500, 25000, 50000};

// The guest rows of the level: kinds, colours, sizes and requests taken in turn.
std::string GuestSection(int rows)
{
    static const char* const kKinds[] = {"TOURIST", "YOUNGLADIES", "BUSINESSWOMAN", "HUNGRYMAN"};
    static const char* const kColours[] = {"BLUE", "RED", "GREEN", "YELLOW"};
    static const char* const kRequests[] = {"food,1", "towel,", "food,\"1,2\"", "pillow,", "photo,0"};
    std::ostringstream out;
    out << "Customers Group\n";
    for (int i = 0; i < rows; ++i)
        out << "," << 2 * i << ",30," << kKinds[i % 4] << "," << kColours[(i / 4) % 4] << "," << 1 + i % 2
            << ",3,,,5," << kRequests[i % 5] << "\n";
    out << "-\n";
    return out.str();
}

// The bundle's level file with its guest rows replaced by `rows` of ours.
std::string BigLevel(const std::string& bundle, int rows)
{
    std::string level = benchbundle::Slurp(bundle + "/assets/levels/level" + std::to_string(kLevel) + ".csv");
    const size_t at = level.find("Customers Group");
    const size_t end = at == std::string::npos ? at : level.find("\n-", at);
    if (at == std::string::npos || end == std::string::npos)
        return std::string();
    return level.substr(0, at) + GuestSection(rows) + level.substr(end + 3);
}

// ---- the child: the game, timed -------------------------------------------------------

bool sMenuStood = false, sLeftMenu = false, sStarted = false, sPlaying = false, sLoadTaken = false;
TClock::time_point sStart, sFrameStart;
double sLoadMs = -1;
long sPlayFrames = 0;
std::vector<double> sFrameMs;

void Listen(const ZI50::str& line, void*)
{
    if (!sMenuStood && strstr(line.get_utf8(), "TMainMenu: first complete frame"))
        sMenuStood = true;
    if (!sStarted && strstr(line.get_utf8(), "TGame: venue")) {
        sStarted = true;
        sStart = TClock::now();
    }
    // The refused level: its time to the refusal, and the child is done.
    if (sStarted && strstr(line.get_utf8(), "cannot be played")) {
        const double ms = std::chrono::duration<double, std::milli>(TClock::now() - sStart).count();
        benchlevel::ToParent(std::to_string(ms) + "\n");
        _exit(0);
    }
}

// The level's rows with `rows` guest rows read into a fresh stage of the hotel with its
// board; the time of the read alone.
double LoaderMs(const std::string& board, int rows)
{
    auto parsed = std::make_shared<KDataParser::RowList>();
    std::istringstream lines(board + GuestSection(rows));
    for (std::string line; std::getline(lines, line);) {
        KDataParser::Row row = KDataParser::parseString(ZI50::str(line.c_str()));
        if (KDataParser::acceptRow(row))
            parsed->push_back(row);
    }
    auto stage = std::make_shared<KStage>();
    stage->mWeakThis = stage;
    stage->mVenue = 1;
    stage->loadMap(true);
    KLoadLevel loader;
    const auto start = TClock::now();
    loader.loadRows(parsed, stage, true, "big level");
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Writes "load-ms mean-frame-ms longest-frame-ms loader-ms..." (kLoaderRows) to the parent
// and ends.
void Report()
{
    double sum = 0, longest = 0;
    for (double f : sFrameMs) {
        sum += f;
        longest = std::max(longest, f);
    }
    std::string text = std::to_string(sLoadMs) + " " + std::to_string(sum / double(sFrameMs.size())) + " " +
                       std::to_string(longest);
    // The board without guests: the level file up to its guest rows.
    const std::string level = benchbundle::Slurp("assets/levels/level" + std::to_string(kLevel) + ".csv");
    const std::string board = level.substr(0, level.find("Customers Group"));
    // The least of three reads of each size: the machine's other work only adds.
    for (int rows : kLoaderRows)
        text += " " + std::to_string(std::min({LoaderMs(board, rows), LoaderMs(board, rows), LoaderMs(board, rows)}));
    benchlevel::ToParent(text + "\n");
    _exit(0);
}

void Update(float seconds)
{
    auto now = TClock::now();
    if (sMenuStood && !sLeftMenu) {
        sLeftMenu = true;
        benchlevel::LeaveMenu();
    }
    if (sPlaying) {
        ++sPlayFrames;
        if (sPlayFrames > kSettleFrames)
            sFrameMs.push_back(std::chrono::duration<double, std::milli>(now - sFrameStart).count());
        if (sFrameMs.size() >= (size_t)kMeasured)
            Report();
    } else if (sStarted && benchlevel::StagePlaying()) {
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

// The bundle leading from the menu to the level's screen, its levels folder a folder of
// links but for the big level's file.
bool BigBundle(const std::string& bundle, const std::string& copy, int rows)
{
    if (!benchlevel::LevelBundle(bundle, copy, kLevel, "game"))
        return false;
    const std::string from = bundle + "/assets/levels", to = copy + "/assets/levels";
    unlink(to.c_str());
    mkdir(to.c_str(), 0755);
    DIR* dir = opendir(from.c_str());
    if (!dir)
        return false;
    const std::string mine = "level" + std::to_string(kLevel) + ".csv";
    bool linked = true;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != mine)
            linked = linked && symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0;
    }
    closedir(dir);
    const std::string level = BigLevel(bundle, rows);
    std::ofstream(to + "/" + mine, std::ios::binary) << level;
    return linked && !level.empty();
}

// One child on the bundle: what it wrote (empty when it wrote nothing).
std::string RunOnce(const std::string& bundle, const std::string& home)
{
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string text;
    long rssKb = 0;
    const int frames = 2400 + kSettleFrames + kMeasured;
    if (!benchbundle::RunChild({"/proc/self/exe", "--child", "--bundle=" + bundle, "--headless",
                                "--frames=" + std::to_string(frames), "--frame-ms=" + std::to_string(kFrameMs)},
                               getenv("VANTREL_BENCH_VERBOSE") != nullptr, text, rssKb))
        return std::string();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const int rounds = benchbundle::Rounds(3), rows = GuestRows();
    const std::string build = benchbundle::BuildDir(), bundle = build + "/bundle";
    const std::string tmp = benchbundle::MakeTempDir("big_level");
    if (tmp.empty() || !BigBundle(bundle, tmp + "/big", rows) ||
        !BigBundle(bundle, tmp + "/limit", KLoadLevel::kMaxGuestRows) ||
        !benchlevel::LevelBundle(bundle, tmp + "/peer", kLevel, "game")) {
        fprintf(stderr, "cannot make the big levels' bundles from %s\n", bundle.c_str());
        return 1;
    }
    // [0] refusal, [1] load at the limit, [2] mean frame, [3] longest frame, [4..9] the
    // loader; [10] the bundle's own level: its cold load, [11] its mean frame.
    std::vector<double> figures[12];
    for (int i = 0; i < rounds; ++i) {
        const std::string refused = RunOnce(tmp + "/big", tmp + "/data-big" + std::to_string(i));
        const std::string played = RunOnce(tmp + "/limit", tmp + "/data-limit" + std::to_string(i));
        const std::string peer = RunOnce(tmp + "/peer", tmp + "/data-peer" + std::to_string(i));
        double r[12];
        if (sscanf(peer.c_str(), "%lf %lf", &r[10], &r[11]) != 2) {
            fprintf(stderr, "round %d: the bundle's level %d was never measured\n", i, kLevel);
            return 1;
        }
        if (sscanf(refused.c_str(), "%lf", &r[0]) != 1 ||
            sscanf(played.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &r[1], &r[2], &r[3], &r[4], &r[5], &r[6],
                   &r[7], &r[8], &r[9]) != 9) {
            fprintf(stderr, "round %d: the levels were never measured\n", i);
            return 1;
        }
        for (int k = 0; k < 12; ++k)
            figures[k].push_back(r[k]);
    }
    std::string cleanup = "rm -rf '" + tmp + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    printf("level %d with many guest rows, played headless, LP_NUM_THREADS=%s, median of %d rounds:\n", kLevel,
           getenv("LP_NUM_THREADS"), rounds);
    printf("  %5d guest rows: level window to refusal    %8.1f ms (goal: under 1000 ms)\n", rows,
           benchbundle::Median(figures[0]));
    printf("  %5d guest rows: cold load to first frame   %8.1f ms (goal: under 1000 ms)\n", KLoadLevel::kMaxGuestRows,
           benchbundle::Median(figures[1]));
    printf("  %5d guest rows: frame time, mean of %d      %8.2f ms (goal: under 16 ms)\n", KLoadLevel::kMaxGuestRows,
           kMeasured, benchbundle::Median(figures[2]));
    printf("  %5d guest rows: frame time, longest of them %7.2f ms\n", KLoadLevel::kMaxGuestRows,
           benchbundle::Median(figures[3]));
    printf("  peer, the bundled level (8 groups): cold load %7.1f ms, frame time %.2f ms\n",
           benchbundle::Median(figures[10]), benchbundle::Median(figures[11]));
    for (int k = 0; k < 6; ++k)
        printf("  loader alone, %5d guest rows               %8.1f ms (%.2f ms per 1000 rows)\n", kLoaderRows[k],
               benchbundle::Median(figures[4 + k]), benchbundle::Median(figures[4 + k]) / (kLoaderRows[k] / 1000.0));
    return 0;
}
