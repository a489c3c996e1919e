// Benchmark: the rooms of a busy board. Building a board of 30 rooms (every
// type on every wall, with their labels, doormats, effects and signs) from
// the sample bundle's pictures, as a level load does; and one 16 ms logic
// step of that board with every room idle but one playing its colour-match
// effect (each room checks its effect every step, stopped or not).
// Goal: a 30-room board built well under 30 ms; an idle step under 0.05 ms.
// Run from the build tree: the bundle is found at <binary dir>/../bundle.
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::unique_ptr<ZI50::TAssetManager> gAssets;

void quiet(const ZI50::str&, void*) {}

struct TBoard
{
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;
};

// Thirty rooms: on each of floors 1 to 3, singles and doubles along a flat,
// a rising, a flat and a falling run.
TBoard buildBoard()
{
    TBoard b;
    KGameLogic::deleteAllInstances();
    KGameLogic::selectNamedInstance("bench");
    b.root = KGameLogic::getInstance();
    b.stage = std::make_shared<KStage>();
    b.stage->mWeakThis = b.stage;
    b.stage->mVenue = 2;
    b.root->addEntity(b.stage);
    b.stage->loadPhantomLayer();
    b.stage->loadRoomSignContainer();
    b.stage->loadToppestLayer();
    b.map = std::make_shared<KMap>(false);
    b.stage->mMap = b.map;
    b.stage->addEntity(b.map);
    b.map->init();
    b.map->addTopologyRange(0, 19, ANGLE_HORIZONTAL);
    b.map->addTopologyRange(20, 39, ANGLE_FALLING);
    b.map->addTopologyRange(40, 59, ANGLE_HORIZONTAL);
    b.map->addTopologyRange(60, 79, ANGLE_RISING);
    int n = 0;
    for (int floor = 1; floor <= 3; ++floor)
        for (int column = 2; column < 78 && n < 30; column += 8, ++n)
            b.map->addRoom(n % 2 ? ROOM_DOUBLE : ROOM_SINGLE, n % 10, floor, column, false, {});
    return b;
}

} // namespace

static void BM_BuildThirtyRooms(benchmark::State& state)
{
    // The pictures are loaded once and held, as the level's asset list holds them.
    TBoard held = buildBoard();
    for (auto _ : state) {
        TBoard b = buildBoard();
        benchmark::DoNotOptimize(b.map->getRooms().size());
    }
    KGameLogic::deleteAllInstances();
    KFxFactory::deleteInstance();
}
BENCHMARK(BM_BuildThirtyRooms)->Unit(benchmark::kMillisecond);

static void BM_IdleStepOfThirtyRooms(benchmark::State& state)
{
    TBoard b = buildBoard();
    b.map->getRooms().front()->playAnimColorMatch(0);
    for (auto _ : state)
        b.root->update(16);
    state.counters["rooms"] = (double)b.map->getRooms().size();
    KGameLogic::deleteAllInstances();
    KFxFactory::deleteInstance();
}
BENCHMARK(BM_IdleStepOfThirtyRooms)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The bundle beside the build's tests; without it the rooms build without pictures.
    std::string self = argc > 0 ? argv[0] : "";
    std::string dir = self.substr(0, self.find_last_of('/') + 1) + "../bundle";
    if (chdir(dir.c_str()) != 0)
        std::fprintf(stderr, "no bundle at %s: rooms without pictures\n", dir.c_str());
    ZI50::TPlatform::StartFileSystem(ZI50::str("/tmp/vantrel-bench-rooms"), ZI50::str("/tmp/vantrel-bench-rooms"),
                                     ZI50::str(), ZI50::str("en"));
    ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
    gAssets.reset(new ZI50::TAssetManager);
    // The board's decor and missing pictures write debug lines: not measured.
    ZI50::cvSetDbgListener(&quiet, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ZI50::cvSetDbgListener(nullptr, nullptr);
    gAssets.reset();
    return 0;
}
