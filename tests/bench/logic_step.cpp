// Benchmark: one 16 ms logic step of a tree of 1 000 entities with 200
// pending delayed messages (a busy level). Goal: well under 0.1 ms a step.
#include "toskel/logic/gamelogic.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A small entity doing what a game object does each step: a bit of state work.
struct Mover : KGameEntity
{
    int x = 0, v = 1;
    void onUpdate(int dt) override
    {
        x += v * dt;
        if (x > 10000 || x < -10000)
            v = -v;
    }
};

std::shared_ptr<KGameLogic> buildLevel(int entities, int messages)
{
    KGameLogic::deleteAllInstances();
    auto root = KGameLogic::getInstance("bench");
    // Rooms of 24 entities under groups under the root, like a hotel floor.
    std::vector<std::shared_ptr<KGameEntity>> all;
    std::shared_ptr<KGameEntity> group;
    for (int i = 1; i < entities; ++i) {
        auto e = std::make_shared<Mover>();
        if (i % 25 == 1) {
            root->addEntity(e);
            group = e;
        } else {
            group->addEntity(e);
        }
        all.push_back(e);
    }
    // Repeating calls with delays from 0 to 990 ms, owned by entities of the tree.
    for (int m = 0; m < messages; ++m) {
        auto owner = all[(size_t)(m * 7) % all.size()];
        Mover* mover = static_cast<Mover*>(owner.get());
        root->notify([mover] { mover->v = -mover->v; }, (m * 37) % 1000, owner, -1, "bench");
    }
    return root;
}
} // namespace

static void BM_LogicStep(benchmark::State& state)
{
    auto root = buildLevel((int)state.range(0), (int)state.range(1));
    for (auto _ : state)
        root->update(16);
    state.counters["entities"] = (double)state.range(0);
    state.counters["messages"] = (double)root->getMessageCount();
    KGameLogic::deleteAllInstances();
}
BENCHMARK(BM_LogicStep)->Args({1000, 200})->Args({1000, 500})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
