// The mean colour of a sprite's picture drawn alone on black where the game
// draws it, over the pixels a test counts (a dish's food, a bag's body), and
// how far two such colours lie apart. Header only.
#pragma once
#include "render_gl.h"
#include "cv/sprite.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drawncolour {

struct Colour {
    double r = 0, g = 0, b = 0;
    int pixels = 0;
};

inline double Distance(const Colour& a, const Colour& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

inline std::string Show(const Colour& c)
{
    return "(" + std::to_string((int)c.r) + ", " + std::to_string((int)c.g) + ", " + std::to_string((int)c.b) + ")";
}

// counts(r, g, b): whether a pixel belongs to what is measured.
inline Colour MeanOf(const std::shared_ptr<ZI50::TSprite>& sprite,
                     const std::function<bool(double, double, double)>& counts)
{
    ZI50::TDrawSpec spec;
    std::vector<ZI50::TSprite*> chain;
    for (ZI50::TSprite* p = sprite->GetParent(); p; p = p->GetParent())
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    ZI50::rendertest::BeginFrame(0xFF000000u);
    sprite->Draw(spec, 0);
    ZI50::rendertest::EndFrame();
    const ZI50::TRect box = sprite->GetScreenRect(0);
    Colour c;
    for (uint32_t argb : ZI50::rendertest::ScreenRect(box.left, box.top, box.right, box.bottom)) {
        const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        if (!counts(r, g, b))
            continue;
        c.r += r, c.g += g, c.b += b, ++c.pixels;
    }
    if (c.pixels)
        c.r /= c.pixels, c.g /= c.pixels, c.b /= c.pixels;
    return c;
}

} // namespace drawncolour
