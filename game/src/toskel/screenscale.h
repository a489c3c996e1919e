// The game's screen units. Game code is laid out on an 800 x 600 design
// screen; the display is fixed at 1024 x 768, so every design pixel
// constant N becomes N x 1.28, rounded to the nearest integer with halves
// away from zero.
// Depends on cv/math.h (the point type).
#pragma once
#include "cv/math.h"
#include <algorithm>
#include <cmath>

constexpr float kGameScreenScale = 1.28f;
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 600;
constexpr int SCREEN_WIDTH = 1024;   // design width x scale, rounded
constexpr int SCREEN_HEIGHT = 768;   // design height x scale, rounded

// A design pixel constant in screen pixels (halves away from zero).
inline int kScaled(float designPixels)
{
    return (int)std::lround(designPixels * kGameScreenScale);
}

// A design point in screen pixels.
inline ZI50::TVec2 scaled(float x, float y)
{
    return ZI50::TVec2((float)kScaled(x), (float)kScaled(y));
}

// How far a drawn box must move to lie whole on the screen: in from the
// left or right edge and down from the top (nothing on the board reaches
// the bottom edge, where the HUD stands). An empty box stays.
inline ZI50::TVec2 moveOntoScreen(const ZI50::TRect& r)
{
    ZI50::TVec2 in(0, 0);
    if (r.IsEmpty())
        return in;
    if (r.left < 0)
        in.x = (float)-r.left;
    else if (r.right > SCREEN_WIDTH)
        in.x = (float)(SCREEN_WIDTH - r.right);
    if (r.top < 0)
        in.y = (float)-r.top;
    return in;
}

// A point moved so that a w x h box drawn centred on it lies on the screen.
inline ZI50::TVec2 centredOnScreen(ZI50::TVec2 p, float w, float h)
{
    p.x = std::max(w / 2, std::min(p.x, (float)SCREEN_WIDTH - w / 2));
    p.y = std::max(h / 2, std::min(p.y, (float)SCREEN_HEIGHT - h / 2));
    return p;
}
