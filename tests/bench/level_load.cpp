// Benchmark: reading a level's file into a fresh stage with its board, on the live game.
// The game runs headless as this benchmark's child and goes as a player does from the
// main menu through the level's intro (Start tapped a second after it stands); once the
// level plays, with its pictures loaded, its GL context and its screen's scripts, the
// child reads the same level file into new stages: parsed anew (the one-file cache
// emptied first) and with its rows taken from the cache (a retried level), 20 times each.
// Level 10 (the first hotel's busiest) unless VANTREL_BENCH_LEVEL names another;
// VANTREL_BENCH_RUNS sets the rounds (default 3), each a child of its own; medians.
// Goal: the file's parsing (parsed less cached) under 2 ms.
#include "bench_levelrun.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
const int kLoads = 20;

int ChosenLevel()
{
    const char* chosen = getenv("VANTREL_BENCH_LEVEL");
    return chosen && atoi(chosen) > 0 ? atoi(chosen) : 10;
}

// One read of the level's file into a new stage of the level's hotel with its board.
double LoadOnce(int level, bool cached)
{
    const auto start = TClock::now();
    if (!cached)
        KGameGlobal::GetInstance()->resetLoadedLevelData();
    auto stage = std::make_shared<KStage>();
    stage->mWeakThis = stage;
    stage->mVenue = (level - 1) / 10 + 1;
    stage->loadMap(true);
    KLoadLevel loader;
    loader.Load(level, stage, ZI50::str(), true);
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// In the child, once the level plays: "parsed-ms cached-ms rooms", medians of kLoads.
std::string AtPlay()
{
    const int level = ChosenLevel();
    std::vector<double> parsed, cached;
    LoadOnce(level, true);
    for (int i = 0; i < kLoads; ++i) {
        parsed.push_back(LoadOnce(level, false));
        cached.push_back(LoadOnce(level, true));
    }
    auto stage = benchlevel::GameStage();
    const size_t rooms = stage && stage->mMap ? stage->mMap->getRooms().size() : 0;
    return std::to_string(benchbundle::Median(parsed)) + " " + std::to_string(benchbundle::Median(cached)) + " " +
           std::to_string(rooms) + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return benchlevel::RunToPlay(argc, argv, AtPlay);
    const int level = ChosenLevel(), rounds = benchbundle::Rounds(3);
    const std::string tmp = benchlevel::PrepareIntroBundle("level_load", level);
    if (tmp.empty())
        return 1;
    std::vector<double> parsed, cached;
    int rooms = 0;
    for (int i = 0; i < rounds; ++i) {
        double p = 0, c = 0;
        if (sscanf(benchlevel::PlayRound(tmp, i).c_str(), "%lf %lf %d", &p, &c, &rooms) != 3) {
            fprintf(stderr, "round %d: level %d never played\n", i, level);
            return 1;
        }
        parsed.push_back(p);
        cached.push_back(c);
    }
    if (system(("rm -rf '" + tmp + "'").c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    const double p = benchbundle::Median(parsed), c = benchbundle::Median(cached);
    printf("level %d's file read into a new stage with its board (%d rooms), on the live game through its intro,\n"
           "median of %d rounds of %d reads:\n", level, rooms, rounds, kLoads);
    printf("  file parsed:          %7.3f ms\n", p);
    printf("  rows from the cache:  %7.3f ms\n", c);
    printf("  parsing alone (the difference): %.3f ms (goal: under 2 ms, %.2f of it); the rest is the stage and its\n"
           "  board, rooms with their pictures and labels (the first goal, under 1 ms from the cache, was set for a\n"
           "  board without pictures)\n", p - c, (p - c) / 2.0);
    return 0;
}
