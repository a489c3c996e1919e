// Benchmark: the board's route search at its worst: six elevators serving
// every floor, blocks on each floor, and a target no elevator reaches, so
// that both searches (avoiding the blocks, then ignoring them) run to the
// end. Also a common case: three floors apart, a route of two rides.
// Goal: under 20 us a search.
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/logic/gamelogic.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {
std::shared_ptr<KMap> sixShaftBoard(bool everyFloor)
{
    KGameLogic::deleteAllInstances();
    auto root = KGameLogic::getInstance("bench");
    auto map = std::make_shared<KMap>(false);
    root->addEntity(map);
    map->init();
    map->addTopologyRange(0, 30, ANGLE_HORIZONTAL);
    map->addTopologyRange(31, 50, ANGLE_RISING);
    map->addTopologyRange(51, 79, ANGLE_HORIZONTAL);
    const char* const speeds[] = {"", "FAST", "SLOW"};
    for (int i = 0; i < 6; ++i) {
        std::list<int> floors{0, 1, 2, 3};
        if (!everyFloor)
            floors = i % 2 ? std::list<int>{0, 1, 2} : std::list<int>{1, 2, 3};
        map->addElevator(floors, 5 + i * 13, speeds[i % 3]);
    }
    for (int floor = 0; floor < 4; ++floor)
        map->setBlockedPosition(floor, 40 + floor, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    return map;
}
} // namespace

static void BM_RouteSearchUnreachable(benchmark::State& state)
{
    auto map = sixShaftBoard(true);
    for (auto _ : state) {
        elevator_path_t path = map->getElevatorsPath(2, 0, 70, 5);
        benchmark::DoNotOptimize(path);
    }
    KGameLogic::deleteAllInstances();
}
BENCHMARK(BM_RouteSearchUnreachable)->Unit(benchmark::kMicrosecond);

static void BM_RouteSearchTwoRides(benchmark::State& state)
{
    auto map = sixShaftBoard(false);
    for (auto _ : state) {
        elevator_path_t path = map->getElevatorsPath(2, 0, 70, 3);
        benchmark::DoNotOptimize(path);
    }
    state.counters["rides"] = (double)map->getElevatorsPath(2, 0, 70, 3).size();
    KGameLogic::deleteAllInstances();
}
BENCHMARK(BM_RouteSearchTwoRides)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
