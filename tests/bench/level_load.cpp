// Benchmark: reading a full level file (every section, 40 guest groups with
// requests) into a stage with its board, with the file parsed anew and with
// its rows taken from the one-file cache (a retried level).
// Goal: a level under 2 ms parsed, well under 1 ms from the cache.
#include "cv/file.h"
#include "cv/platform.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stats.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {
std::string levelText()
{
    std::string t = "Version,2\nRanges for visualization\nHORIZONTAL,0,39\nOBLIQUE_LEFT,40,59\n"
                    "OBLIQUE_RIGHT,60,79\n-,-,-\nRooms\n";
    for (int floor = 1; floor <= 3; ++floor)
        for (int k = 0; k < 5; ++k)
            t += ",DOUBLE," + std::to_string(floor) + "," + std::to_string(5 + 14 * k) + ",RED\n";
    t += "-\nElevators\n,\"0,1,2,3\",12,FAST\n,\"0,1,2,3\",70,SLOW\n-\nBuffetTable\n,0,53,1,2,3\n-\nTrash\n,0,50\n-\n"
         "Mop\n,0,35\n-\nFruitBasket\n,0,40\n-\nCloset\n-\nMusic\n,tw_venue2_1\n-\nGoal,3000\n-\nExpert,4000\n-\n"
         "Drimsa\n,title\n,BLACKOUT,30,2,left,right\n-\nCustomers Group\n,time\n";
    for (int g = 0; g < 40; ++g)
        t += "," + std::to_string(g * 9) + ".5,20,TOURIST,BLUE,2,3,4,2,5,towel,,10,food,\"1,3\",20,recreation,"
             "\"pool,8\",30,wakeup,12\n";
    return t + "-\n";
}

struct Files {
    std::string text = levelText();
    Files()
    {
        char tmpl[] = "/tmp/vantrel-bench-level-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        ZI50::TFile::SetUserDataDirs(ZI50::str(dir ? dir : "/tmp"), ZI50::str(), ZI50::str());
        ZI50::TPlatform::SetConfig("encryptionkey", "BENCHBENCHBE");
        ZI50::TFile::AddMemoryFile("levels/level7.csv", text.data(), (unsigned)text.size());
        KStats::GetInstance();
    }
};

void loadOnce(bool cached)
{
    if (!cached)
        KGameGlobal::GetInstance()->resetLoadedLevelData();
    auto stage = std::make_shared<KStage>();
    stage->loadMap(true);
    KLoadLevel loader;
    loader.Load(7, stage, ZI50::str(), true);
    benchmark::DoNotOptimize(stage->getCustomerGroups().size());
}
} // namespace

static void BM_LevelLoad(benchmark::State& state)
{
    static Files files;
    bool cached = state.range(0) != 0;
    loadOnce(true);
    for (auto _ : state)
        loadOnce(cached);
    state.SetLabel(cached ? "rows from the cache" : "file parsed");
}
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
