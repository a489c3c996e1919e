// Fuzz target: loading an ".mvec" font image and rasterising every glyph it holds into a
// small texture in memory. Counts and offsets beyond the data must be refused and outlines
// must stop at the end of the data.
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "cv/texture.h"
#include "mem_texture.h"

#include <cstdint>
#include <vector>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMvecFont font(data, size);
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    auto tex = std::make_shared<memtexture::TMemTexture>(64, 64);
    md->mXScale = md->mYScale = 0.5f;
    md->mStrokeWidth[0] = (size & 1) ? 1.5f : 0.0f;
    md->mItalic = (size & 2) != 0;
    md->Start(16, 40, tex);
    for (int i = 0; i < font.GetGlyphCount() && i < 64; ++i)
        md->Draw(font.GetGlyphData(i), font.GetGlyphDataSize(i), 0, 0);
    md->Stop();
    font.GetLeading(true);
    TCvMiniVecDraw::DestroyInstance();
    return 0;
}
