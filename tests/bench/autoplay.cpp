// Benchmark: the autoplayer playing the campaign of the bundle's story levels
// (a fresh player, the upgrade shop before each level spending what the
// levels earned) and ten minutes of the first hotel's endless shift, without
// drawing, as fast as the logic allows. Reported: the speed as a multiple of
// real time (game time over wall time, level loading and shop visits
// included), the cost of one 16 ms step, the process's peak resident memory,
// and the scores and won levels as a check that the levels were played.
#include "autoplay_shop.h"
#include "autoplayer.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const int kLevelLimitMs = 20 * 60 * 1000;
const int kEndlessMs = 10 * 60 * 1000;

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

static void BM_AutoplayBundle(benchmark::State& state)
{
    double gameMs = 0, wallMs = 0, score = 0, won = 0;
    for (auto _ : state) {
        autoplay::LevelWorld world;
        const auto start = std::chrono::steady_clock::now();
        autoplay::ResetProfile();
        for (int level : autoplay::BundleLevels()) {
            if (level >= 2)
                autoplay::VisitShop(world, level);
            if (!world.Story(level)) {
                state.SkipWithError("a level could not be made");
                return;
            }
            autoplay::Autoplayer player(world);
            if (player.Play(kLevelLimitMs) == autoplay::Outcome::kWon) {
                autoplay::RecordWin(level, world.stage()->mScore);
                won += 1;
            }
            gameMs += world.elapsed();
            score += world.stage()->mScore;
            world.Close();
        }
        if (world.Endless(1, 1)) {
            autoplay::Autoplayer player(world);
            player.Play(kEndlessMs);
            gameMs += world.elapsed();
            score += world.stage()->mScore;
            world.Close();
        }
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_realtime"] = wallMs > 0 ? gameMs / wallMs : 0;
    state.counters["step_us"] = gameMs > 0 ? wallMs * 1000.0 / (gameMs / 16.0) : 0;
    state.counters["game_s"] = gameMs / 1000.0 / (double)state.iterations();
    state.counters["score"] = score / (double)state.iterations();
    state.counters["levels_won"] = won / (double)state.iterations();
    state.counters["peak_rss_MB"] = (double)peakResidentKb() / 1024.0;
}
BENCHMARK(BM_AutoplayBundle)->Iterations(2)->Unit(benchmark::kMillisecond);

// The engine on its null sound driver and a private data folder, as in the tests.
int main(int argc, char** argv)
{
    char folder[] = "/tmp/vantrel-bench-XXXXXX";
    if (mkdtemp(folder))
        setenv("XDG_DATA_HOME", folder, 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
