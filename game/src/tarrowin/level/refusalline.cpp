// A refused tap's line: its layouts and its place (see refusalline.h).
// Depends on refusalline.h, cv/textgraphic.h, toskel/screenscale.h.
#include "tarrowin/level/refusalline.h"
#include "cv/textgraphic.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace refusalline {

namespace {

const char* const kFont = "fonts/barmeno.mvec";

// The letters' size as the font lays them out (an estimate, from the
// number of letters, where the font cannot be read).
ZI50::TVec2 measure(const ZI50::str& words, int size, int lines)
{
    ZI50::TTextGraphic layout(markup(words), 8192, (uint32_t)(4 * size * lines), 0, ZI50::str(kFont),
                              (uint32_t)size, ZI50::TColor(1, 1, 1, 1));
    ZI50::TRect bounds;
    layout.GetTextBounds(&bounds, 1.0f);
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        return ZI50::TVec2((float)(bounds.right - bounds.left), (float)std::max(bounds.bottom - bounds.top, size * lines));
    size_t longest = 0, run = 0;
    for (char c : words.std_str()) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return ZI50::TVec2((float)longest * size * 0.55f + kScaled(12), (float)(size * lines));
}

Layout layoutOf(const ZI50::str& words, int size, int lines)
{
    Layout l;
    l.words = words;
    l.size = size;
    l.ink = measure(words, size, lines);
    // Room for the outline and the font's overhangs, so that the box never
    // wraps the words again.
    l.box = ZI50::TVec2(std::ceil(l.ink.x) + kScaled(16), std::max(std::ceil(l.ink.y) + kScaled(10), (float)kScaled(30)));
    return l;
}

} // namespace

ZI50::str markup(const ZI50::str& words)
{
    return ZI50::str("<outline color='000000' size='1'>") + words + "</outline>";
}

std::vector<Layout> layouts(const ZI50::str& words, const std::vector<int>& sizes)
{
    std::vector<Layout> out;
    const std::string text = words.std_str();
    // The two halves nearest in length (in letters, which the font follows
    // closely enough to choose the split).
    size_t split = std::string::npos, best = text.size();
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') {
            const size_t longer = std::max(i, text.size() - i - 1);
            if (longer < best)
                best = longer, split = i;
        }
    const ZI50::str wrapped(split == std::string::npos ? text : text.substr(0, split) + "\n" + text.substr(split + 1));
    for (int at : sizes) {
        out.push_back(layoutOf(words, at, 1));
        if (split != std::string::npos)
            out.push_back(layoutOf(wrapped, at, 2));
    }
    return out;
}

ZI50::TRect inkAt(ZI50::TVec2 corner, const Layout& layout)
{
    const int left = (int)(corner.x + (layout.box.x - layout.ink.x) / 2);
    const int top = (int)(corner.y + (layout.box.y - layout.ink.y) / 2);
    return ZI50::TRect(left, top, left + (int)std::ceil(layout.ink.x), top + (int)std::ceil(layout.ink.y));
}

Placed place(ZI50::TVec2 point, const std::vector<Layout>& layouts, float width, float bottom,
             const std::function<int64_t(const ZI50::TRect&)>& cover, const ZI50::TVec2* rows)
{
    // Off the tapped thing's floor, a line seems to speak of what is there.
    const float offFloor = (float)kScaled(400);
    struct Try {
        float far;
        ZI50::TVec2 corner;
        size_t layout;
    };
    std::vector<Try> tries;
    // Heights four pixels apart up to a floor away, over the point or
    // shifted sideways (still over it where the letters are long).
    const int reach = kScaled(120), step = 4;
    const float sideways[] = {0, (float)kScaled(40), -(float)kScaled(40), (float)kScaled(90), -(float)kScaled(90),
                              (float)kScaled(150), -(float)kScaled(150)};
    // Two lines are a little harder to read than one, smaller letters
    // harder still.
    const float harder = (float)kScaled(20);
    for (size_t l = 0; l < layouts.size(); ++l) {
        const ZI50::TVec2 box = layouts[l].box;
        for (float dx : sideways)
            for (int dy = -reach; dy <= reach; dy += step) {
                // The box on the screen, its letters above the bottom (a
                // little clear of it: the outline and the font's overhangs
                // draw past what the layout measures).
                const ZI50::TVec2 ink = layouts[l].ink, margin = (box - ink) / 2;
                const float edge = (float)kScaled(3), top = std::max(edge, margin.y);
                const float inkTop = std::clamp(point.y + dy - ink.y / 2, top, std::max(top, bottom - edge - ink.y));
                const ZI50::TVec2 corner(std::clamp(point.x + dx - box.x / 2, 0.0f, std::max(0.0f, width - box.x)),
                                         std::floor(inkTop - margin.y));
                const ZI50::TRect letters = inkAt(corner, layouts[l]);
                // How far the letters are from the point: up or down, and
                // sideways only when they do not reach over it.
                const float midY = (letters.top + letters.bottom) / 2.0f;
                const float off =
                    std::max(0.0f, std::max((float)letters.left - point.x, point.x - (float)letters.right));
                const bool away = rows && (letters.top < rows->x || letters.bottom > rows->y);
                tries.push_back({std::fabs(midY - point.y) + off + std::fabs(dx) / 8 + (float)l * harder +
                                     (away ? offFloor : 0.0f),
                                 corner, l});
            }
    }
    std::stable_sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) { return a.far < b.far; });
    Placed best;
    bool any = false;
    for (const Try& t : tries) {
        const int64_t area = cover ? cover(inkAt(t.corner, layouts[t.layout])) : 0;
        if (!any || area < best.covered) {
            best.corner = t.corner, best.layout = t.layout, best.covered = area;
            any = true;
        }
        if (area == 0)
            break;
    }
    return best;
}

} // namespace refusalline
