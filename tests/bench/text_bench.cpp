// Benchmarks of rich text: laying out a 500-word marked-up paragraph, and laying it out
// and drawing it into a texture in memory through the glyph rasteriser (span cache warm
// and cold). Prints the figures through Google Benchmark.
#include "cv/minivecdraw.h"
#include "cv/textgraphic.h"
#include "cv/texture.h"
#include "mem_texture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace ZI50;

namespace {

str Paragraph()
{
    static const char* words[] = {"guests", "arrive", "at", "the", "<b>hotel</b>", "lobby",
                                  "and", "wait", "<font color='cc0000'>patiently</font>", "for",
                                  "their", "rooms,", "towels", "<i>and</i>", "fresh", "pillows."};
    std::string s;
    for (int i = 0; i < 500; ++i) {
        s += words[i % 16];
        s += ' ';
    }
    return str(s);
}

void BM_Layout500Words(benchmark::State& state)
{
    const str text = Paragraph();
    for (auto _ : state) {
        TTextGraphic g(text, 1000, 2000, 0, str(), 16, TColor(0, 0, 0, 1));
        benchmark::DoNotOptimize(g.GetLineCount());
    }
}
BENCHMARK(BM_Layout500Words)->Unit(benchmark::kMillisecond);

void BM_LayoutAndDraw500Words(benchmark::State& state)
{
    const str text = Paragraph();
    auto tex = std::make_shared<memtexture::TMemTexture>(1024, 2048);
    for (auto _ : state) {
        // Constructing a graphic empties the span cache: every glyph style is rasterised once.
        TTextGraphic g(text, 1000, 2000, 0, str(), 16, TColor(0, 0, 0, 1));
        g.SetAlphaBlend();
        g.Draw(TVec2(0, 0), 2000, 1.0f, 1.0f, tex);
    }
}
BENCHMARK(BM_LayoutAndDraw500Words)->Unit(benchmark::kMillisecond);

void BM_Redraw500WordsWarmCache(benchmark::State& state)
{
    const str text = Paragraph();
    auto tex = std::make_shared<memtexture::TMemTexture>(1024, 2048);
    TTextGraphic g(text, 1000, 2000, 0, str(), 16, TColor(0, 0, 0, 1));
    g.Draw(TVec2(0, 0), 2000, 1.0f, 1.0f, tex);
    for (auto _ : state)
        g.Draw(TVec2(0, 0), 2000, 1.0f, 1.0f, tex);
}
BENCHMARK(BM_Redraw500WordsWarmCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
