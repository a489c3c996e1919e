// The game's screen units. Game code is laid out on an 800 x 600 design
// screen; the display is fixed at 1024 x 768, so every design pixel
// constant N becomes N x 1.28, rounded to the nearest integer with halves
// away from zero.
// Depends on cv/math.h (the point type).
#pragma once
#include "cv/math.h"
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
