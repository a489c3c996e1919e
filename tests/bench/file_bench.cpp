// Benchmarks of the data layer: the resource scan of 10,000 files, 1,000 reads
// from a pack, cached and uncached preference reads, and a preference write
// with its commit.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ZI50;
namespace fs = std::filesystem;

namespace {

// Appends v as four bytes, lowest first, whatever the host's byte order: 1000 (0x3E8) becomes E8
// 03 00 00.
void PutLE32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Replaces whatever the path held. The stream is a temporary, so the file is flushed and closed
// before the function returns.
void Write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A bundle with 10,000 loose files in 100 folders and one pack of 1,000 entries.
struct TBundle
{
    std::string root;
    TBundle()
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/vantrel-bench-XXXXXX";
        root = mkdtemp(tmpl);
        for (int d = 0; d < 100; ++d)
            for (int f = 0; f < 100; ++f)
                Write(root + "/assets/d" + std::to_string(d) + "/f" + std::to_string(f) + ".png", "x");
        std::string index("CVPK"), data;
        PutLE32(index, 1000);
        // Offsets count from the start of the pack, so the index's full size must be known before
        // its first entry is written: 8 bytes of magic and count, then per entry a length byte,
        // the name, and 8 bytes of offset and size. The names take 5890 bytes in all, so the data
        // starts at 8 + 9000 + 5890 = 14898 and p/e1 lies at 15922.
        uint32_t offset = 8;
        for (int i = 0; i < 1000; ++i)
            offset += 1 + uint32_t(("p/e" + std::to_string(i)).size()) + 8;
        for (int i = 0; i < 1000; ++i)
        {
            std::string name = "p/e" + std::to_string(i);
            // The length has a single byte, which limits a name to 255 characters; the longest
            // here has 6.
            index += char(name.size());
            index += name;
            PutLE32(index, offset + uint32_t(data.size()));
            PutLE32(index, 1024);
            data += std::string(1024, char('a' + i % 26));
        }
        Write(root + "/assets/big.cvp", index + data);
        // The scan is given no folder, so the process moves into the bundle first.
        if (chdir(root.c_str()) != 0)
            perror("chdir");
        TFile::SetUserDataDirs(str((root + "/user").c_str()), str(), str());
    }
    ~TBundle() { fs::remove_all(root); }
};

// Built on the first call and shared by all the benchmarks here; the folder is removed when the
// program exits.
TBundle& Bundle()
{
    static TBundle bundle;
    return bundle;
}

void BM_ResourceScan10k(benchmark::State& state)
{
    // Called ahead of the loop so that writing the files is not timed.
    Bundle();
    for (auto _ : state)
    {
        TFile::ShutDownFileSystem();
        TFile::ScanForResources();
    }
    // 100 x 100 loose files plus the pack's 1,000 entries.
    state.SetItemsProcessed(state.iterations() * 11000);
}
BENCHMARK(BM_ResourceScan10k)->Unit(benchmark::kMillisecond);

void BM_PackRead1000(benchmark::State& state)
{
    Bundle();
    TFile::ShutDownFileSystem();
    TFile::ScanForResources();
    // The names are made beforehand, leaving only open, read and close in the timing.
    std::vector<str> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back(str(("p/e" + std::to_string(i)).c_str()));
    char buf[1024];
    for (auto _ : state)
    {
        for (const str& name : names)
        {
            TFile f;
            f.Open(name, kFileRead);
            benchmark::DoNotOptimize(f.Read(buf, sizeof buf));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PackRead1000)->Unit(benchmark::kMillisecond);

TPrefsDB& Prefs()
{
    // The bundle comes first because it sets the user data folder, and the key is set before the
    // database is created. Profile 0 stays current, leaving profile 1 for the uncached reads.
    static TPrefsDB* db = [] {
        Bundle();
        TPlatform::SetConfig(str("encryptionkey"), str("BENCHKEYABCD"));
        TPrefsDB* p = new TPrefsDB(true);
        p->SetStr(str("name"), str("player"), 0);
        p->SetStr(str("name"), str("other"), 1);
        p->SetCurrentUser(0);
        p->Commit();
        return p;
    }();
    return *db;
}

void BM_GetStrCached(benchmark::State& state)
{
    TPrefsDB& db = Prefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.GetStr(str("name")));
}
BENCHMARK(BM_GetStrCached);

void BM_GetStrUncached(benchmark::State& state)
{
    TPrefsDB& db = Prefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.GetStr(str("name"), str(), 1));  // other profiles are not cached
}
BENCHMARK(BM_GetStrUncached);

void BM_SetStrWithCommit(benchmark::State& state)
{
    TPrefsDB& db = Prefs();
    int i = 0;
    // The counter gives each write a new value.
    for (auto _ : state)
        db.SetInt(str("score"), ++i, TPrefsDB::kCurrentUser, true);
}
BENCHMARK(BM_SetStrWithCommit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
