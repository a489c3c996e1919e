// Benchmark: one 16 ms logic step of a busy hotel's guests: 20 groups of
// three on a four-floor board with two elevators, half of them walking
// between floors to their rooms, every group losing patience, over the
// first 32 s of play. Goal: a small
// part of a frame (well under 0.5 ms a step).
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {
struct Hotel {
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
};

Hotel build(int groups)
{
    Hotel h;
    KGameLogic::deleteAllInstances();
    KGameLogic::selectNamedInstance("bench");
    h.root = KGameLogic::getInstance();
    h.stage = std::make_shared<KStage>();
    h.stage->mWeakThis = h.stage;
    h.stage->mVenue = 1;
    h.root->addEntity(h.stage);
    h.map = std::make_shared<KMap>(false);
    h.stage->mMap = h.map;
    h.stage->addEntity(h.map);
    h.map->init();
    h.map->addTopologyRange(0, 79, ANGLE_HORIZONTAL);
    h.map->addElevator(std::list<int>{0, 1, 2, 3}, 10, "");
    h.map->addElevator(std::list<int>{0, 1, 2, 3}, 72, "");
    for (int i = 0; i < groups; ++i) {
        auto g = std::make_shared<KCustomerGroup>((customersGroup_t)(i % 3), 60, i % 5, 100000, h.stage, 3);
        h.stage->addEntity(g);
        g->init();
        g->loadSprites();
        g->setPatience(10);
        if (i % 2 == 0) {
            // On the way to a room upstairs.
            std::shared_ptr<KRoom> room = h.map->addRoom(ROOM_DOUBLE, 0, 1 + i % 3, 20 + 4 * (i % 10), false, {});
            g->getGroupState().setState(KCustomerGroup::kStateLobby);
            g->goToRoom(room);
        } else {
            g->getGroupState().setState(KCustomerGroup::kStateLobby);
        }
        h.groups.push_back(g);
    }
    return h;
}
} // namespace

static void BM_GuestsStep(benchmark::State& state)
{
    Hotel h = build((int)state.range(0));
    for (auto _ : state)
        h.root->update(16);
    state.counters["groups"] = (double)state.range(0);
    state.counters["guests"] = (double)state.range(0) * 3;
    KGameLogic::deleteAllInstances();
}
// 2000 steps: the 32 s in which the walking groups ride up and every group
// keeps losing patience without running out (60 s a heart).
BENCHMARK(BM_GuestsStep)->Arg(20)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
