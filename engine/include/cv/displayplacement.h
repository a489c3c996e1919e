// TDisplayPlacement: where the game's picture (the display mode's size) lies
// in a window or screen of another size, and the mapping of window pixels
// back to game coordinates. The game always draws its mode's size; the host
// scales that picture onto the window as the mode asks.
// Depends on cv/handheld.h (the mode with its scaling) and cv/math.h.
#pragma once
#include <cstdint>
#include "cv/handheld.h"
#include "cv/math.h"

namespace ZI50 {

struct TDisplayPlacement
{
    // The picture's rectangle in window pixels (it may reach past the window
    // when a 1:1 picture is larger than the window).
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // The game's size (the mode's width and height).
    int32_t mGameWidth = 0;
    int32_t mGameHeight = 0;

    // True when window pixel (x, y) shows the picture; false on the bars.
    bool Contains(float x, float y) const;
    // Game coordinates of window pixel (x, y), rounded down. Points off the
    // picture map past its edges (negative or beyond the game's size), so a
    // drag that leaves the picture ends outside every window.
    TPoint ToGame(float x, float y) const;
    // True when the picture is shown pixel for pixel.
    bool IsOneToOne() const { return mWidth == mGameWidth && mHeight == mGameHeight; }
};

// The picture of mode in a window of windowWidth x windowHeight pixels:
// - letterbox, or scaling 2: the whole picture, as large as fits with its
//   shape kept, centred between black bars;
// - scaling 1: stretched over the whole window;
// - otherwise (scaling 0): pixel for pixel at the window's centre.
// As the display does, scaling 2 keeps both factors when they differ by at
// most 0.0001. A window or mode without area gives a placement without area.
TDisplayPlacement cvPlaceDisplay(const THandheldPlatform::TDisplayMode& mode, int32_t windowWidth,
                                 int32_t windowHeight);

} // namespace ZI50
