// AlphaContentBounds and QuadContentBox: see contentbounds.h.
#include "core/render/contentbounds.h"

#include <algorithm>
#include <cmath>

namespace ZI50 {

namespace {

bool RowHasContent(const uint8_t* row, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        if (row[size_t(x) * 4 + 3] != 0)
            return true;
    return false;
}

// One axis of the quad: display coordinates p0 < p1 and the texture coordinates t0, t1 at
// them (storage units). Gives the display span [*lo, *hi] where texels from first to last
// (storage texels of side size, either end open when at the image's edge) can show.
bool AxisSpan(float p0, float p1, float t0, float t1, float first, float last, bool openLow,
              bool openHigh, int32_t storage, float* lo, float* hi)
{
    const float texels = (t1 - t0) * float(storage);
    if (!(std::fabs(texels) > 0.0f) || (p1 - p0) < std::fabs(texels) * 0.999f)
        return false;   // minified (or degenerate): mipmaps and wide footprints are not followed
    const float scale = (p1 - p0) / texels;   // display pixels per texel, signed
    auto at = [&](float texel) { return p0 + (texel - t0 * float(storage)) * scale; };
    // A mirrored axis (texels running against the display's) puts the low texels last.
    const float away = scale > 0.0f ? INFINITY : -INFINITY;
    const float a = openLow ? -away : at(first), b = openHigh ? away : at(last);
    *lo = std::min(a, b);
    *hi = std::max(a, b);
    return true;
}

} // namespace

TRect AlphaContentBounds(const uint8_t* bgra, int32_t width, int32_t height)
{
    if (!bgra || width <= 0 || height <= 0)
        return TRect();
    const size_t pitch = size_t(width) * 4;
    int32_t top = 0, bottom = height;
    while (top < height && !RowHasContent(bgra + pitch * top, width))
        ++top;
    if (top == height)
        return TRect();
    while (!RowHasContent(bgra + pitch * (bottom - 1), width))
        --bottom;
    int32_t left = width, right = 0;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* row = bgra + pitch * y;
        for (int32_t x = 0; x < left; ++x)
            if (row[size_t(x) * 4 + 3] != 0) {
                left = x;
                break;
            }
        for (int32_t x = width; x-- > right;)
            if (row[size_t(x) * 4 + 3] != 0) {
                right = x + 1;
                break;
            }
    }
    return TRect(left, top, right, bottom);
}

bool QuadContentBox(const TTransformedLitVert quad[4], const TRect& content, int32_t imageWidth,
                    int32_t imageHeight, int32_t storageWidth, int32_t storageHeight, bool clamped,
                    TRect* out)
{
    if (content.IsEmpty() || imageWidth <= 0 || imageHeight <= 0 || storageWidth < imageWidth ||
        storageHeight < imageHeight)
        return false;
    // An upright rectangle whose u follows x and whose v follows y.
    float x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, quad[i].x), x1 = std::max(x1, quad[i].x);
        y0 = std::min(y0, quad[i].y), y1 = std::max(y1, quad[i].y);
    }
    if (!(x1 > x0) || !(y1 > y0))
        return false;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    bool seen[4] = {};
    for (int i = 0; i < 4; ++i) {
        const bool right = quad[i].x == x1, bottom = quad[i].y == y1;
        if ((!right && quad[i].x != x0) || (!bottom && quad[i].y != y0))
            return false;
        seen[int(right) * 2 + int(bottom)] = true;
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3]))
        return false;
    bool haveU[2] = {}, haveV[2] = {};
    for (int i = 0; i < 4; ++i) {
        float& u = quad[i].x == x1 ? u1 : u0;
        bool& hu = haveU[quad[i].x == x1];
        float& v = quad[i].y == y1 ? v1 : v0;
        bool& hv = haveV[quad[i].y == y1];
        if ((hu && u != quad[i].u) || (hv && v != quad[i].v))
            return false;
        u = quad[i].u, v = quad[i].v;
        hu = hv = true;
    }
    // Two texels of the filter's reach. Content within it of the image's edge keeps that
    // side open: clamped sampling reads the edge texels beyond it; repeated sampling reads
    // them at the far side too, so both sides stay open.
    const int32_t kReach = 2;
    bool lowX = content.left < kReach, highX = content.right > imageWidth - kReach;
    bool lowY = content.top < kReach, highY = content.bottom > imageHeight - kReach;
    if (!clamped) {
        lowX = highX = lowX || highX;
        lowY = highY = lowY || highY;
    }
    // Storage beyond the image (right and below it) holds texels of no known alpha.
    highX = highX || storageWidth != imageWidth;
    highY = highY || storageHeight != imageHeight;
    float left, right, top, bottom;
    if (!AxisSpan(x0, x1, u0, u1, float(content.left - kReach), float(content.right + kReach),
                  lowX, highX, storageWidth, &left, &right) ||
        !AxisSpan(y0, y1, v0, v1, float(content.top - kReach), float(content.bottom + kReach),
                  lowY, highY, storageHeight, &top, &bottom))
        return false;
    auto pixel = [](float value, bool up) {
        if (!(value > -1e6f))
            return -1000000;
        if (!(value < 1e6f))
            return 1000000;
        return int32_t(up ? std::ceil(value) + 1.0f : std::floor(value) - 1.0f);
    };
    *out = TRect(pixel(left, false), pixel(top, false), pixel(right, true), pixel(bottom, true));
    return true;
}

} // namespace ZI50
