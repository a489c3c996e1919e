// Benchmarks of the game-state bus with the metrics handlers on it: ordinary
// states (every call checks the elapsed blocks and updates a timer and the
// handler's copy), "++" counters, and whole status records declared and
// emitted (without a file, so the figure is the language's own cost).
#include "cv/analytics.h"
#include "cv/gamestate.h"
#include "cv/metricshandler.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace ZI50;

namespace {

class Silent : public TAnalyticsPackage
{
public:
    void StartSession(const str&) override {}
    void LogEvent(const str&, const TAnalyticsParameters&) override {}
    void LogError(const str&, const str&, const str&) override {}
} gSilent;

// A bus with the early-access handler (no folder: nothing is written) and
// the analytics bridge, and the game's elapsed blocks declared.
TGameState* MakeBus()
{
    cvSetAnalyticsPackage(&gSilent);
    TGameState* bus = TGameState::CreateInstance();
    TGameState::RegisterHandler(new TVorlookHandler);
    auto* bridge = new TAnalyticsGameStateHandler(str("bench"));
    bridge->AddAnalyticsEventDescriptor(str("*"), {str("a"), str("b"), str("c")});
    TGameState::RegisterHandler(bridge);
    for (int minutes : {15, 30, 45, 59})
    {
        std::string key = "begin-elapsed(" + std::to_string(minutes) + ")";
        bus->SetState(str(key), str(("Progress-" + std::to_string(minutes)).c_str()));
        bus->SetState(str("add-state"), str("PlayedSimpleGame"));
        bus->SetState(str("end-elapsed"), str());
    }
    return bus;
}

void BM_SetOrdinaryState(benchmark::State& state)
{
    TGameState* bus = MakeBus();
    const str keys[] = {str("EndState"), str("NumHappy"), str("PlayTime"), str("mute")};
    int i = 0;
    for (auto _ : state)
    {
        bus->SetState(keys[i & 3], i);
        ++i;
    }
    TGameState::Delete();
}
BENCHMARK(BM_SetOrdinaryState);

void BM_Counter(benchmark::State& state)
{
    TGameState* bus = MakeBus();
    for (auto _ : state)
        bus->SetState(str("++IceBucketDelivered"), str());
    TGameState::Delete();
}
BENCHMARK(BM_Counter);

void BM_StatusRecord(benchmark::State& state)
{
    TGameState* bus = MakeBus();
    for (auto _ : state)
    {
        bus->SetState(str("begin-status"), str("LevelStoryExit"));
        bus->SetState(str("add-value"), str("3"));
        bus->SetState(str("add-timer"), str("PlayTime"));
        bus->SetState(str("add-state"), str("EndState"));
        bus->SetState(str("end-status"), str());
    }
    TGameState::Delete();
}
BENCHMARK(BM_StatusRecord);

} // namespace

BENCHMARK_MAIN();
