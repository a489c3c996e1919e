// Where the glyphs of a rich-text run go along their line: one advance per glyph shared by
// the layout (widths, wrapping, alignment), the drawing and the caret hit test, so the
// three cannot drift apart. An outlined glyph advances by half the outline's width more
// than its own advance, which keeps the strokes of neighbouring letters from running
// together; in wide track its cell grows by the outline's width on both sides as well and
// the glyph sits one outline width into its cell.
// Depends on cv/textgraphic.h, cv/font.h.
#pragma once
#include "cv/font.h"
#include "cv/textgraphic.h"

#include <cstdint>
#include <vector>

namespace ZI50 {
namespace glyphstep {

// True when the run's outline widens its glyph cells on both sides.
inline bool WidensCells(const TTextRun& run)
{
    return run.track == 1 && run.outlineSize > 0 && run.scale > 0;
}

// Advance of a glyph in font units, the room its outline takes included.
inline float Advance(const TTextRun& run, int glyph)
{
    float advance = run.font->GetGlyphAdvance(glyph);
    if (run.outlineSize > 0 && run.scale > 0) {
        const float room = 2 * run.outlineSize + (WidensCells(run) ? 8 * run.outlineSize : 0);
        advance += room / run.scale;  // quarter pixels to font units
    }
    return advance;
}

// Quarter pixels (before the draw scale) from a cell's start to where its glyph is drawn.
inline float Lead(const TTextRun& run) { return WidensCells(run) ? run.outlineSize * 4 : 0; }

// The slant that entering (or leaving) italic adds before the run, in quarter pixels times
// the draw scale.
inline float ItalicStep(const TTextRun& run, float scale)
{
    const float m = run.italic ? run.font->GetDescent() : run.font->GetAscent();
    return m * (run.scale * scale) / 3;
}

// Walks a run's characters as drawing places them, at a draw scale. For each character
// (a backslash escape counts as its escaped character) it moves the pen by the glyph's
// lead, calls glyph(index of the character's first code point, glyph index or -1, pen at
// the cell's start) with the pen where the glyph is drawn, and moves the pen to the cell's
// end. A character without a glyph takes no room. move(distance) moves the caller's pen
// along the line; *pen follows the same distance.
template <class Move, class Glyph>
void Walk(const TTextRun& run, const std::vector<uint32_t>& chars, float scale, float* pen,
          Move&& move, Glyph&& glyph)
{
    const int n = (int)chars.size();
    const float lead = Lead(run) * scale;
    for (int i = run.start; i <= run.end && i < n; ++i) {
        const int first = i;
        uint32_t c = chars[i];
        if (c == '\\' && i + 1 < n)
            c = chars[++i];
        const int g = run.font ? run.font->GetGlyphIndex(c) : -1;
        if (g < 0) {
            glyph(first, -1, *pen);
            continue;
        }
        const float cell = *pen;
        const float step = (run.scale * Advance(run, g)) * scale;
        move(lead);
        *pen += lead;
        glyph(first, g, cell);
        move(step - lead);
        *pen = cell + step;
    }
}

} // namespace glyphstep
} // namespace ZI50
