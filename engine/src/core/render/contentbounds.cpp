// TContentMap, QuadContentBox and QuadTexels: see contentbounds.h.
#include "core/render/contentbounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ZI50 {

namespace {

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

// Whether any of eight texels (blue, green, red, alpha bytes) from p has alpha above zero:
// bytes 3 and 7 of each of four words, in memory order.
bool CellShows(const uint8_t* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const uint64_t kAlpha = 0x000000FF000000FFull;
#else
    const uint64_t kAlpha = 0xFF000000FF000000ull;
#endif
    uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    return ((words[0] | words[1] | words[2] | words[3]) & kAlpha) != 0;
}

} // namespace

TContentMap::TContentMap(const uint8_t* bgra, int32_t width, int32_t height)
{
    if (!bgra || width <= 0 || height <= 0)
        return;
    mWidth = width, mHeight = height;
    mCols = (width + kCell - 1) / kCell, mRows = (height + kCell - 1) / kCell;
    mWords = (mCols + 63) / 64;
    mBits.assign(size_t(mWords) * mRows, 0);
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bgra + size_t(y) * width * 4;
        uint64_t* cells = &mBits[size_t(y / kCell) * mWords];
        int32_t first = -1, last = -1;
        // A cell's eight texels are read as four words at once; in a cell holding content
        // only the row's first texel and the cell's last are looked for.
        auto shows = [row](int32_t x) { return row[size_t(x) * 4 + 3] != 0; };
        for (int32_t x0 = 0; x0 < width; x0 += kCell) {
            int32_t end = std::min(width, x0 + kCell);
            bool any = end - x0 == kCell && CellShows(row + size_t(x0) * 4);
            for (int32_t x = x0; !any && x < end && end - x0 < kCell; ++x)
                any = shows(x);
            if (!any)
                continue;
            cells[(x0 / kCell) / 64] |= uint64_t(1) << ((x0 / kCell) % 64);
            if (first < 0)
                for (first = x0; !shows(first);)
                    ++first;
            while (!shows(end - 1))
                --end;
            last = end - 1;
        }
        if (first < 0)
            continue;
        left = std::min(left, first), right = std::max(right, last + 1);
        top = std::min(top, y), bottom = y + 1;
    }
    if (right > left)
        mBounds = TRect(left, top, right, bottom);
}

TRect TContentMap::Within(const TRect& area) const
{
    TRect cut;
    cut.Intersect(area, mBounds);
    if (cut.IsEmpty())
        return TRect();
    const int32_t c0 = cut.left / kCell, c1 = (cut.right - 1) / kCell;
    const int32_t r0 = cut.top / kCell, r1 = (cut.bottom - 1) / kCell;
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            if (Cell(c, r)) {
                left = std::min(left, c), right = std::max(right, c);
                top = std::min(top, r), bottom = r;
            }
    if (right < 0)
        return TRect();
    TRect cells(left * kCell, top * kCell, (right + 1) * kCell, (bottom + 1) * kCell);
    TRect out;
    out.Intersect(cells, cut);
    return out;
}

bool QuadTexels(const TTransformedLitVert quad[4], int32_t imageWidth, int32_t imageHeight,
                int32_t storageWidth, int32_t storageHeight, TRect* out)
{
    float u0 = quad[0].u, u1 = u0, v0 = quad[0].v, v1 = v0;
    for (int i = 1; i < 4; ++i) {
        u0 = std::min(u0, quad[i].u), u1 = std::max(u1, quad[i].u);
        v0 = std::min(v0, quad[i].v), v1 = std::max(v1, quad[i].v);
    }
    const float left = u0 * float(storageWidth), right = u1 * float(storageWidth);
    const float top = v0 * float(storageHeight), bottom = v1 * float(storageHeight);
    if (!(left >= 0.0f && top >= 0.0f && right <= float(imageWidth) && bottom <= float(imageHeight)))
        return false;
    const int32_t kReach = 2;
    *out = TRect(std::max(int32_t(std::floor(left)) - kReach, 0), std::max(int32_t(std::floor(top)) - kReach, 0),
                 std::min(int32_t(std::ceil(right)) + kReach, imageWidth),
                 std::min(int32_t(std::ceil(bottom)) + kReach, imageHeight));
    return true;
}

bool QuadContentBox(const TTransformedLitVert quad[4], const TRect& content, int32_t imageWidth,
                    int32_t imageHeight, int32_t storageWidth, int32_t storageHeight, bool clamped,
                    TRect* out)
{
    if (imageWidth <= 0 || imageHeight <= 0 || storageWidth < imageWidth ||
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
    if (content.IsEmpty()) {
        *out = TRect();   // every texel read is transparent
        return true;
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
