// Placing the game's picture in a window (letterbox, stretch, 1:1) and
// mapping window pixels back to game coordinates. Plain arithmetic, shared by
// drawing and input so that both always agree.
#include "cv/displayplacement.h"
#include <algorithm>
#include <cmath>

namespace ZI50 {

namespace {

// Half of d rounded down, also for negative d (a picture wider than the window).
int32_t HalfDown(int32_t d)
{
    return d >= 0 ? d / 2 : -((-d + 1) / 2);
}

} // namespace

TDisplayPlacement cvPlaceDisplay(const THandheldPlatform::TDisplayMode& mode, int32_t windowWidth,
                                 int32_t windowHeight)
{
    TDisplayPlacement p;
    // Sizes past 16384 are refused by the display; the cap keeps the
    // arithmetic in range whatever arrives here.
    const int32_t kMaxSide = 1 << 16;
    if (mode.mWidth == 0 || mode.mHeight == 0 || mode.mWidth > static_cast<uint32_t>(kMaxSide)
        || mode.mHeight > static_cast<uint32_t>(kMaxSide) || windowWidth <= 0 || windowHeight <= 0)
        return p;
    p.mGameWidth = static_cast<int32_t>(mode.mWidth);
    p.mGameHeight = static_cast<int32_t>(mode.mHeight);
    const bool fit = mode.mLetterbox || mode.mScaling == 2;
    if (fit) {
        double sx = static_cast<double>(windowWidth) / p.mGameWidth;
        double sy = static_cast<double>(windowHeight) / p.mGameHeight;
        if (std::fabs(sx - sy) > 0.0001)
            sx = sy = std::min(sx, sy);
        p.mWidth = std::max<int32_t>(1, static_cast<int32_t>(std::lround(p.mGameWidth * sx)));
        p.mHeight = std::max<int32_t>(1, static_cast<int32_t>(std::lround(p.mGameHeight * sy)));
        p.mWidth = std::min(p.mWidth, windowWidth);
        p.mHeight = std::min(p.mHeight, windowHeight);
    } else if (mode.mScaling == 1) {
        p.mWidth = windowWidth;
        p.mHeight = windowHeight;
    } else {
        p.mWidth = p.mGameWidth;
        p.mHeight = p.mGameHeight;
    }
    p.mLeft = HalfDown(windowWidth - p.mWidth);
    p.mTop = HalfDown(windowHeight - p.mHeight);
    return p;
}

bool TDisplayPlacement::Contains(float x, float y) const
{
    return mWidth > 0 && mHeight > 0 && x >= mLeft && y >= mTop && x < mLeft + mWidth
           && y < mTop + mHeight;
}

TPoint TDisplayPlacement::ToGame(float x, float y) const
{
    if (mWidth <= 0 || mHeight <= 0)
        return TPoint(-1, -1);
    // The pixel's centre, so that a 1:1 picture maps each pixel to itself.
    double gx = (static_cast<double>(x) + 0.5 - mLeft) * mGameWidth / mWidth;
    double gy = (static_cast<double>(y) + 0.5 - mTop) * mGameHeight / mHeight;
    // Far outside points are held near the picture: int32 must hold them.
    gx = std::max(-1.0e6, std::min(gx, 1.0e6));
    gy = std::max(-1.0e6, std::min(gy, 1.0e6));
    return TPoint(static_cast<int32_t>(std::floor(gx)), static_cast<int32_t>(std::floor(gy)));
}

} // namespace ZI50
