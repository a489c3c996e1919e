// Lines and points: where GL's rasteriser puts their vertices, the band of a line between
// its ends as the diamond-exit rule moves them, the pixels inside with GL's choice on
// their edges, and the runs of pixels alike handed on as quads. The arithmetic is single
// precision, step for step as the rasteriser's, so that ends falling exactly on a pixel's
// edge or diamond come out as they do there.
#include "soft/softlines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZI50 {
namespace soft {

namespace {

const int64_t kOne = 256;         // sub-pixel steps
const int64_t kHalfWidth = 128;   // half the band, in steps

float SignOf(float x) { return x >= 0 ? 1.0f : -1.0f; }
float Fraction(float x) { return x - std::floor(x); }
int64_t SnapStep(float v) { return (int64_t)std::lrint(v * 256.0f); }

int64_t FloorQuotient(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Which pixel centres lying exactly on the band's edges belong to it.
struct TTies {
    bool minMajor, maxMajor;   // on its ends, at the lower and the higher major coordinate
    bool low, high;            // on its sides, at the lower and the higher minor coordinate
};

// The band's two ends along the major axis (x here; y-major lines come transposed), in
// steps with pixel centres on whole pixels, as the rasteriser sets a line up: an end is
// moved to the edge of its pixel where the diamond-exit rule and the plain band disagree.
struct TBand {
    int64_t x0, y0, x1, y1;   // x0 <= x1
};

TBand SetUp(float ax, float ay, float bx, float by)
{
    float v1x = ax, v1y = ay, v2x = bx, v2y = by;
    float dx = v1x - v2x, dy = v1y - v2y;
    const float dydx = dy / dx;
    const float x1diff = Fraction(v1x) - 0.5f, y1diff = Fraction(v1y) - 0.5f;
    const float x2diff = Fraction(v2x) - 0.5f;
    float y2diff = Fraction(v2y) - 0.5f;
    if (y2diff == -0.5f && dy < 0)
        y2diff = 0.5f;
    bool drawStart, drawEnd;
    if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
        drawStart = true;
    } else if (SignOf(x1diff) == SignOf(-dx)) {
        drawStart = false;
    } else if (SignOf(-y1diff) != SignOf(dy)) {
        drawStart = true;
    } else {
        const float cross = Fraction(v1y) + x1diff * dydx;
        drawStart = cross > 0.0f && cross < 1.0f;
    }
    if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
        drawEnd = false;
    } else if (SignOf(x2diff) != SignOf(-dx)) {
        drawEnd = false;
    } else if (SignOf(-y2diff) == SignOf(dy)) {
        drawEnd = true;
    } else {
        const float cross = Fraction(v2y) + x2diff * dydx;
        drawEnd = cross > 0.0f && cross < 1.0f;
    }
    const bool willDrawStart = SignOf(-x1diff) != SignOf(dx);
    const bool willDrawEnd = SignOf(x2diff) == SignOf(-dx) || x2diff == 0;
    float xOff = 0, yOff = 0, xOffEnd = 0, yOffEnd = 0;
    if (dx < 0) {
        std::swap(v1x, v2x);
        std::swap(v1y, v2y);
        if (willDrawStart != drawStart) {
            xOffEnd = -x1diff - 0.5f;
            yOffEnd = xOffEnd * dydx;
        }
        if (willDrawEnd != drawEnd) {
            xOff = -x2diff - 0.5f;
            yOff = xOff * dydx;
        }
    } else {
        if (willDrawStart != drawStart) {
            xOff = -x1diff + 0.5f;
            yOff = xOff * dydx;
        }
        if (willDrawEnd != drawEnd) {
            xOffEnd = -x2diff + 0.5f;
            yOffEnd = xOffEnd * dydx;
        }
    }
    TBand b;
    b.x0 = SnapStep((v1x + xOff) - 0.5f);
    b.y0 = SnapStep((v1y + yOff) - 0.5f);
    b.x1 = SnapStep((v2x + xOffEnd) - 0.5f);
    b.y1 = SnapStep((v2y + yOffEnd) - 0.5f);
    if (b.x0 > b.x1) {
        std::swap(b.x0, b.x1);
        std::swap(b.y0, b.y1);
    }
    return b;
}

uint32_t MixColour(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const float ca = float((a >> s) & 255), cb = float((b >> s) & 255);
        const int v = (int)(ca + (cb - ca) * t + 0.5f);
        out |= uint32_t(std::max(0, std::min(255, v))) << s;
    }
    return out;
}

// Appends the pixels left..right-1 x top..bottom-1 in one look.
void PushRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TRasterVert& look,
              std::vector<TRasterVert>* out)
{
    TRasterVert c[4] = {look, look, look, look};
    c[0].x = float(left), c[0].y = float(top);
    c[1].x = float(right), c[1].y = float(top);
    c[2].x = float(right), c[2].y = float(bottom);
    c[3].x = float(left), c[3].y = float(bottom);
    for (int i : {0, 1, 2, 0, 2, 3})
        out->push_back(c[i]);
}

// Gathers a line's pixels into runs along its major axis of one look each.
class TRuns {
public:
    TRuns(const TLineSpace& space, bool yMajor, std::vector<TRasterVert>* out)
        : mSpace(space), mYMajor(yMajor), mOut(out)
    {
    }
    ~TRuns() { Close(); }
    // The pixel at internal (x, y).
    void Add(int32_t x, int32_t y, const TRasterVert& look)
    {
        if (mSpace.target)
            y = -1 - y;
        const int32_t along = mYMajor ? y : x, across = mYMajor ? x : y;
        if (mOpen && across == mAcross && (along == mTo || along == mFrom - 1) && look.colour == mLook.colour &&
            look.u == mLook.u && look.v == mLook.v) {
            mFrom = std::min(mFrom, along);
            mTo = std::max(mTo, along + 1);
            return;
        }
        Close();
        mOpen = true;
        mAcross = across;
        mFrom = along;
        mTo = along + 1;
        mLook = look;
    }

private:
    void Close()
    {
        if (!mOpen)
            return;
        mOpen = false;
        if (mYMajor)
            PushRect(mAcross, mFrom, mAcross + 1, mTo, mLook, mOut);
        else
            PushRect(mFrom, mAcross, mTo, mAcross + 1, mLook, mOut);
    }
    const TLineSpace& mSpace;
    bool mYMajor;
    std::vector<TRasterVert>* mOut;
    bool mOpen = false;
    int32_t mAcross = 0, mFrom = 0, mTo = 0;
    TRasterVert mLook{};
};

// The viewport in the rasteriser's frame: x0 <= x <= x1, y0 <= y <= y1.
void ViewBounds(const TLineSpace& space, float* x0, float* y0, float* x1, float* y1)
{
    *x0 = space.left;
    *x1 = space.left + space.width;
    *y0 = space.target ? -(space.top + space.height) : space.top;
    *y1 = space.target ? -space.top : space.top + space.height;
}

TRasterVert Between(const TRasterVert& a, const TRasterVert& b, float t)
{
    TRasterVert v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.colour = MixColour(a.colour, b.colour, t);
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}

// Cuts the segment to the viewport as GL clips it (the part inside, ends on the edge
// included); false when nothing of it is inside.
bool ClipToView(TRasterVert* a, TRasterVert* b, const TLineSpace& space)
{
    float x0, y0, x1, y1;
    ViewBounds(space, &x0, &y0, &x1, &y1);
    float t0 = 0, t1 = 1;
    const float dx = b->x - a->x, dy = b->y - a->y;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a->x - x0, x1 - a->x, a->y - y0, y1 - a->y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return false;
    const TRasterVert from = *a, to = *b;
    if (t0 > 0)
        *a = Between(from, to, t0);
    if (t1 < 1)
        *b = Between(from, to, t1);
    return true;
}

} // namespace

void TLineSpace::Place(float ndcX, float ndcY, float* x, float* y) const
{
    *x = std::fma(ndcX, width * 0.5f, left + width * 0.5f);
    if (!target) {
        *y = std::fma(ndcY, -height * 0.5f, top + height * 0.5f);
        return;
    }
    // A render target's rows run up in GL's window, and its rasteriser sees them turned:
    // negated (exactly), row r of the turned frame is the target's row -1 - r.
    *y = -std::fma(-ndcY, height * 0.5f, top + height * 0.5f);
}

void AppendLine(const TRasterVert& aIn, const TRasterVert& bIn, const TLineSpace& space,
                std::vector<TRasterVert>* out)
{
    TRasterVert a = aIn, b = bIn;
    if ((a.x == b.x && a.y == b.y) || !ClipToView(&a, &b, space))
        return;
    const bool yMajor = std::fabs(a.x - b.x) < std::fabs(a.y - b.y);
    const bool rising = (a.x - b.x) * (a.y - b.y) >= 0;
    TTies ties;
    if (yMajor)
        ties = {false, true, true, false};
    else
        ties = {true, !space.target, !rising, rising};
    // In the frame of the major axis.
    const float ma = yMajor ? a.y : a.x, na = yMajor ? a.x : a.y;
    const float mb = yMajor ? b.y : b.x, nb = yMajor ? b.x : b.y;
    const TBand band = SetUp(ma, na, mb, nb);
    if (band.x1 == band.x0)
        return;
    TRuns runs(space, yMajor, out);
    const int64_t den = band.x1 - band.x0;
    for (int64_t p = FloorQuotient(band.x0, kOne) - 1; p <= FloorQuotient(band.x1, kOne) + 1; ++p) {
        const int64_t P = p * kOne;
        if (P < band.x0 || (P == band.x0 && !ties.minMajor) || P > band.x1 || (P == band.x1 && !ties.maxMajor))
            continue;
        const int64_t num = (band.y1 - band.y0) * (P - band.x0);
        const int64_t mid = FloorQuotient(band.y0 * den + num, den * kOne);
        for (int64_t q = mid - 2; q <= mid + 2; ++q) {
            const int64_t Q = q * kOne;
            const int64_t low = (Q - band.y0 + kHalfWidth) * den - num;
            const int64_t high = (band.y0 + kHalfWidth - Q) * den + num;
            if (low < 0 || (low == 0 && !ties.low) || high < 0 || (high == 0 && !ties.high))
                continue;
            const float t = ((float(p) + 0.5f) - ma) / (mb - ma);
            TRasterVert look = a;
            look.colour = MixColour(a.colour, b.colour, t);
            look.u = a.u + (b.u - a.u) * t;
            look.v = a.v + (b.v - a.v) * t;
            if (yMajor)
                runs.Add((int32_t)q, (int32_t)p, look);
            else
                runs.Add((int32_t)p, (int32_t)q, look);
        }
    }
}

void AppendPoint(const TRasterVert& p, const TLineSpace& space, std::vector<TRasterVert>* out)
{
    float x0, y0, x1, y1;
    ViewBounds(space, &x0, &y0, &x1, &y1);
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1)
        return;   // GL drops a point outside the viewport
    const int32_t x = (int32_t)FloorQuotient(SnapStep(p.x), kOne);
    int32_t y = (int32_t)(-FloorQuotient(-SnapStep(p.y), kOne) - 1);
    if (space.target)
        y = -1 - y;
    PushRect(x, y, x + 1, y + 1, p, out);
}

} // namespace soft
} // namespace ZI50
