// Fitting a player's name into a text window's box (see namefit.h). The
// smaller type is markup around the whole text, so the window's own font and
// line height stay as the script made them and a shorter name later gets the
// full size again.
// Depends on cv/textwindow.h, cv/textgraphic.h.
#include "namefit.h"

#include "cv/textgraphic.h"
#include "cv/textwindow.h"

#include <algorithm>
#include <cmath>

using namespace ZI50;

namespace {

// Sets the text in type of the given size; the width it takes.
int WidthAt(TText* window, const str& text, uint32_t size, uint32_t full)
{
    window->SetText(size >= full ? text : str::getFormatted("<font size='%d'>", int(size)) + text + str("</font>"));
    TRect r;
    window->GetTextBounds(&r);
    return r.right - r.left;
}

} // namespace

str FitNameToBox(TText* window, const str& name, const std::function<str(const str&)>& build, float minScale)
{
    if (!window)
        return name;
    window->SetText(build(name));
    TTextGraphic* graphic = window->GetGraphic();
    if (!graphic)
        return name;
    const uint32_t full = graphic->GetLineHeight();
    // Widths count glyph advances; outlined glyphs are drawn about a pixel
    // further apart than the layout counts, so the text keeps a margin.
    const int whole = int(graphic->GetBoxWidth());
    const int box = whole - std::max(int(full / 3), whole / 5);
    const uint32_t floor = std::max<uint32_t>(1, uint32_t(std::lround(float(full) * minScale)));
    uint32_t size = full;
    str text = build(name);
    int width = WidthAt(window, text, size, full);
    while (width > box && size > floor) {
        size = std::max(floor, std::min(size - 1, uint32_t(float(size) * float(box) / float(width))));
        width = WidthAt(window, text, size, full);
    }
    if (width <= box)
        return name;
    // Still too wide at the smallest type: cut the name, keeping what fits.
    str shown = name;
    for (int keep = int(name.length_u()) - 1; keep >= 1 && width > box; --keep) {
        shown = name.substr(0, keep) + str("...");
        width = WidthAt(window, build(shown), size, full);
    }
    return shown;
}
