// Benchmarks of ZI50::str: reading character by character by index (linear
// in the length thanks to the position cache), copies, searches and typed
// formatting. Prints the per-character indexing cost at 10 000 and 100 000
// characters and their ratio (goal: within 1.5), then runs Google Benchmark.
#include "cv/str.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace ZI50;

namespace {

// n characters mixing one-, two- and three-byte sequences.
str MakeText(int n)
{
    // The test for 5 comes first, so i = 35 gives the two-byte 0xE9, i = 7 the three-byte 0x20AC
    // and i = 8 the letter 'i'. Every 35 characters hold 7, 4 and 24 of these, 50 bytes in UTF-8,
    // so an index never maps to a byte offset by a fixed factor.
    strbuilder b;
    for (int i = 0; i < n; ++i)
        b += (i % 5 == 0) ? 0xE9 : (i % 7 == 0) ? 0x20AC : 'a' + i % 26;
    return b.getStr();
}

double NanosPerChar(int n)
{
    const str text = MakeText(n);
    // Keeps the total near 20 million reads whatever the length: 2000 rounds at 10 000 characters,
    // 200 at 100 000. n must lie between 1 and 20 000 000, since zero divides by zero and a larger
    // n leaves no rounds to average.
    const int rounds = 20000000 / n;
    long long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        const str s = text;  // a fresh handle each round, same shared data
        const int len = (int)s.length_u();
        for (int i = 0; i < len; ++i)
            sum += s[i];
    }
    const auto end = std::chrono::steady_clock::now();
    // Uses the sum, so that the compiler cannot drop the reading loop as dead code.
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::nano>(end - start).count() / ((double)rounds * n);
}

void BM_IndexRead(benchmark::State& state)
{
    const str s = MakeText((int)state.range(0));
    for (auto _ : state) {
        long long sum = 0;
        const int len = (int)s.length_u();
        for (int i = 0; i < len; ++i)
            sum += s[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexRead)->Arg(10000)->Arg(100000);

void BM_IndexReadBackwards(benchmark::State& state)
{
    const str s = MakeText((int)state.range(0));
    for (auto _ : state) {
        long long sum = 0;
        // The cast to int comes before the subtraction, so an empty string starts at -1 and skips
        // the loop.
        for (int i = (int)s.length_u() - 1; i >= 0; --i)
            sum += s[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexReadBackwards)->Arg(100000);

void BM_CopyShared(benchmark::State& state)
{
    const str s = MakeText(1000);
    for (auto _ : state) {
        str copy = s;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyShared);

void BM_CopyOnWrite(benchmark::State& state)
{
    const str s = MakeText((int)state.range(0));
    for (auto _ : state) {
        str copy = s;
        // s stays alive and const, so every iteration appends to a new copy of the same text.
        copy += 'x';
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * s.bytes());
}
BENCHMARK(BM_CopyOnWrite)->Arg(100)->Arg(10000);

void BM_AppendCharacters(benchmark::State& state)
{
    for (auto _ : state) {
        str s;
        for (int i = 0; i < state.range(0); ++i)
            s += 0xE9;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendCharacters)->Arg(10000);

void BM_FindText(benchmark::State& state)
{
    // Neighbouring letters from MakeText step through the alphabet, so "needle" cannot occur
    // earlier and the search has to cross the whole text.
    const str s = MakeText((int)state.range(0)) + str("needle");
    const str what("needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find(what));
    state.SetBytesProcessed(state.iterations() * s.bytes());
}
BENCHMARK(BM_FindText)->Arg(100000);

void BM_FindTextIgnoreCase(benchmark::State& state)
{
    // The case differs from the pattern's, so the match at the end exists only when case is
    // ignored.
    const str s = MakeText((int)state.range(0)) + str("NEEDLE");
    const str what("needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find(what, kStrIgnoreCase));
    state.SetBytesProcessed(state.iterations() * s.bytes());
}
BENCHMARK(BM_FindTextIgnoreCase)->Arg(100000);

void BM_FindCharBackwards(benchmark::State& state)
{
    // MakeText never yields '!', so the backward search runs from the end to index 0.
    const str s = str("!") + MakeText((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find('!', kStrBackwards));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindCharBackwards)->Arg(100000);

void BM_GetFormatted(benchmark::State& state)
{
    const str name("player \xC3\xA9");
    for (auto _ : state) {
        str s = str::getFormatted("%s scored %d points in %.2f s (%x)", name, 1234, 56.789, 255u);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFormatted);

void BM_GetFormattedUnsafe(benchmark::State& state)
{
    const str name("player \xC3\xA9");
    for (auto _ : state) {
        // Format and values match BM_GetFormatted, so the two timings compare directly; here the
        // name goes in as a UTF-8 pointer instead of a str. The last two values print as 56.79 and
        // ff.
        str s = str::getFormattedUnsafe("%s scored %d points in %.2f s (%x)", name.get_utf8(), 1234,
                                        56.789, 255u);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFormattedUnsafe);

}  // namespace

int main(int argc, char** argv)
{
    // Timed by hand before Google Benchmark reads its flags, so a filter does not skip it. If each
    // index rescanned from the start, the ratio would approach 10 instead of 1.
    const double small = NanosPerChar(10000);
    const double large = NanosPerChar(100000);
    printf("str indexing: %.3f ns/char at 10 000 chars, %.3f ns/char at 100 000 chars, ratio %.2f "
           "(goal <= 1.5)\n",
           small, large, large / small);
    fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
