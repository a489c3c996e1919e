// Benchmarks of the high-score client's saved-score file: keeping a score
// rewrites and re-encrypts the whole "user:hiscore.dat" on the main thread
// at the end of a level, so the figure that matters is one KeepScore with
// two full tables of 500 rows; and a start-up load of that file.
#include "cv/cvhiscores.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace ZI50;

namespace {

const std::string& UseTempFolder()
{
    static std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / "vantrel-bench-hiscore").string();
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        return f;
    }();
    TFile::SetUserDataDirs(str(folder.c_str()), str(), str());
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "qmtwrnzkPXVD");
    return folder;
}

// Two game modes of 500 rows each, saved.
void FillTables(TCvHiscores& client)
{
    for (const char* mode : {"mode1", "mode2"}) {
        client.SetProperty(TCvHiscores::kGameMode, mode);
        for (int i = 0; i < TCvHiscores::kMaxRows; ++i) {
            client.SetProperty(TCvHiscores::kPlayerName, str(("Player " + std::to_string(i % 40)).c_str()));
            client.KeepScore(100000 - 37 * i, false, "level=12");
        }
    }
}

void BM_KeepScoreIntoFullTables(benchmark::State& state)
{
    const std::string& folder = UseTempFolder();
    TCvHiscores client(true);
    FillTables(client);
    int score = 0;
    for (auto _ : state)
        client.KeepScore(50000 + (score++ % 1000), false, "level=12");
    state.counters["file_bytes"] = (double)std::filesystem::file_size(folder + "/hiscore.dat");
}
BENCHMARK(BM_KeepScoreIntoFullTables)->Unit(benchmark::kMillisecond);

void BM_LoadFullFile(benchmark::State& state)
{
    UseTempFolder();
    {
        TCvHiscores client(true);
        FillTables(client);
    }
    for (auto _ : state) {
        TCvHiscores client(false);
        benchmark::DoNotOptimize(client.GetScoreCount(true));
    }
}
BENCHMARK(BM_LoadFullFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
