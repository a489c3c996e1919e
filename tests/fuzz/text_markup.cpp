// Fuzz target: the markup interpreter and layout. Any text must lay out, measure, pick
// and hit-test without faults, and markup can never ask for a font size beyond the cap.
#include "cv/textgraphic.h"

#include <cstdint>
#include <cstdlib>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t width = 20 + data[0] * 2;
    const uint32_t flags = data[1] & 31;
    str text((const char*)data + 2, (unsigned long)(size - 2));
    TTextGraphic g(text, width, 100, flags, str(), 16, TColor(0, 0, 0, 1));
    for (int i = 0; i < g.GetLineCount(); ++i)
        for (const TTextRun& r : g.GetLine(i).runs)
            if (r.size > kMaxFontSize)
                std::abort();
    TRect bounds;
    g.GetTextBounds(&bounds, 1);
    g.Pick(TPoint(10, 10));
    g.HitTestCharacter(TPoint(30, 5));
    g.GetMaxScroll(1);
    return 0;
}
