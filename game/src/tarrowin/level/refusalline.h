// How a refused tap's line saying why is written and where it goes: on one
// line or, where one line finds no free place, on two, and in smaller
// letters where even two find none (beside a crowded lobby's counter); near the tap, wholly
// on the screen and above the score bar, where its letters cover least of
// what a player reads (ideally nothing).
// Main thread only (the font's layout). Depends on cv/math.h, cv/str.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace refusalline {

// One way to write the words.
struct Layout {
    ZI50::str words;  // with a line break where it is wrapped
    int size = 0;     // the font's size
    ZI50::TVec2 box;  // the text sprite's box
    ZI50::TVec2 ink;  // the letters, centred in the box
};

// The markup a line is drawn with (red letters outlined in black are
// read over any floor).
ZI50::str markup(const ZI50::str& words);

// The ways to write the words, the most readable first: at each font size
// in turn (the largest first), on one line, then on two split at the space
// that gives the shortest longest line.
std::vector<Layout> layouts(const ZI50::str& words, const std::vector<int>& sizes);

// Where a layout's letters are with its box's top-left corner at corner.
ZI50::TRect inkAt(ZI50::TVec2 corner, const Layout& layout);

struct Placed {
    ZI50::TVec2 corner;  // the box's top-left corner
    size_t layout = 0;   // which of the layouts
    int64_t covered = 0; // how much the letters cover there
};

// The place nearest the point, over it or beside it, whose letters cover
// nothing (cover: how much of an ink rectangle lies over what must stay in
// sight), else the one that covers least; a more readable layout before a
// less readable one at the same distance. The box lies in [0, width) across
// and below 0, and the letters above bottom.
// Where rows are given (rows.x the top, rows.y the bottom: the tapped
// thing's floor), a place whose letters lie there comes before one off it.
Placed place(ZI50::TVec2 point, const std::vector<Layout>& layouts, float width, float bottom,
             const std::function<int64_t(const ZI50::TRect&)>& cover, const ZI50::TVec2* rows = nullptr);

} // namespace refusalline
