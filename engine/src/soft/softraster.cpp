// The CPU rasteriser: spans of triangles found from their edges in fixed point (1/256
// pixel, as software GL snaps vertices), attributes interpolated from planes, texels
// sampled nearest or bilinearly (8-bit weights), fragments blended per pixel; axis-aligned
// quads of the draw cache's sprites drawn as rectangles.
#include "soft/softraster.h"
#include "soft/roundeven.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZI50 {
namespace soft {

namespace {

// Vertex positions are snapped to whole 1/256 pixel steps before coverage is decided, so edge
// tests are exact integer arithmetic. The centre of pixel px then lies at px * 256 + 128, and a
// span comes from solving for px. DrawTriangles clips, then hands vertices to DrawQuad or
// DrawTriangle; where no direct copy or fill applies, both send fragments through Put for the
// alpha test, blending and channel masks.
const int kSub = 256;   // sub-pixel steps

// Two channels share a word, 16 bits apart. With w at most 256 a channel reaches 255 * 256 + 128 =
// 65408, so nothing carries into its neighbour; a larger w would break that.
inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w)   // w in 0..256
{
    uint32_t rb = ((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

inline uint32_t Modulate(uint32_t t, uint32_t c)
{
    // White leaves a texel as it is, so the four multiplications can be skipped.
    if (c == 0xFFFFFFFFu)
        return t;
    return (MulByte(t >> 24, c >> 24) << 24) | (MulByte((t >> 16) & 255, (c >> 16) & 255) << 16) |
           (MulByte((t >> 8) & 255, (c >> 8) & 255) << 8) | MulByte(t & 255, c & 255);
}

inline int WrapIndex(int i, int n, uint8_t mode)
{
    // Repeat: C++ gives the remainder the sign of i, so a negative one is moved up by n. With n =
    // 4, -1 becomes 3.
    if (mode == 1) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    // Mirrored repeat has a period of 2 * n, its second half running backwards. With n = 4, index
    // 4 gives 3 and index -1 gives p = 7, hence 0.
    if (mode == 2) {
        int p = i % (2 * n);
        if (p < 0)
            p += 2 * n;
        return p < n ? p : 2 * n - 1 - p;
    }
    // Any other mode clamps to the edge texels.
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

inline uint32_t SampleNearest(const TSampler& s, float u, float v)
{
    // A cast alone would truncate towards zero and put -0.25 in texel 0; floor puts it in texel
    // -1, which WrapIndex then resolves.
    int x = WrapIndex((int)std::floor(u * s.width), s.width, s.wrapU);
    int y = WrapIndex((int)std::floor(v * s.height), s.height, s.wrapV);
    return s.pixels[size_t(y) * s.width + x];
}

// The sample point in 256ths of a texel, rounded to nearest-even (RoundEven) as software
// GL's sampler rounds it; the weights are its low 8 bits.
inline uint32_t SampleLinear(const TSampler& s, float u, float v)
{
    // Texel centres lie half a texel in, hence the 128 taken off. With width 4 and u = 0.5 this is
    // 512 - 128 = 384: texels 1 and 2, weight 128.
    const int fx = RoundEven(u * float(s.width) * 256.0f) - 128;
    const int fy = RoundEven(v * float(s.height) * 256.0f) - 128;
    // The shift rounds down for negative values too, and the mask gives the matching weight: -128
    // splits into texel -1 and weight 128.
    const int x0 = fx >> 8, y0 = fy >> 8, wx = fx & 255, wy = fy & 255;
    // Both neighbours are wrapped separately, since x0 + 1 may cross the texture's edge when x0
    // does not: under repeat, the last column blends with the first.
    int xa = WrapIndex(x0, s.width, s.wrapU), xb = WrapIndex(x0 + 1, s.width, s.wrapU);
    int ya = WrapIndex(y0, s.height, s.wrapV), yb = WrapIndex(y0 + 1, s.height, s.wrapV);
    const uint32_t* ra = s.pixels + size_t(ya) * s.width;
    const uint32_t* rb = s.pixels + size_t(yb) * s.width;
    return Lerp8(Lerp8(ra[xa], ra[xb], wx), Lerp8(rb[xa], rb[xb], wx), wy);
}

// a * b / 255 as software GL's blender rounds it.
inline uint32_t MulNorm(uint32_t a, uint32_t b)
{
    // The rounding constant goes in after ab >> 8 is taken, unlike in MulByteLanes, and the
    // results can differ: 253 * 191 gives 189 here and 190 there. The two are not interchangeable.
    uint32_t ab = a * b;
    return (ab + (ab >> 8) + 0x80) >> 8;
}

// MulNorm on two channels a word (0x00XX00YY).
inline uint32_t MulNormLanes(uint32_t lanes, uint32_t b)
{
    const uint32_t ab = lanes * b;
    // The inner mask removes the low byte of the upper product, which the shift drops into the
    // lower channel. A channel's sum peaks at 65025 + 254 + 128 = 65407, so it stays within its 16
    // bits.
    return ((ab + ((ab >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
}

// MulNorm(s, a) + MulNorm(d, b) on every channel, saturated.
inline uint32_t MulNormAdd(uint32_t s, uint32_t a, uint32_t d, uint32_t b)
{
    uint32_t rb = MulNormLanes(s & 0x00FF00FFu, a) + MulNormLanes(d & 0x00FF00FFu, b);
    uint32_t ag = MulNormLanes((s >> 8) & 0x00FF00FFu, a) + MulNormLanes((d >> 8) & 0x00FF00FFu, b);
    // A sum of two channels is at most 510, so overflow shows as bit 8 of its lane. over - (over
    // >> 8) turns that bit into 255: 200 + 100 = 0x12C is ORed with 0xFF and masked to 255, while
    // a lane without overflow is unchanged.
    uint32_t over = rb & 0x01000100u;
    rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
    over = ag & 0x01000100u;
    ag = (ag | (over - (over >> 8))) & 0x00FF00FFu;
    return rb | (ag << 8);
}

inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }

// The fragment written over d under the state (the alpha test is the caller's).
inline uint32_t Blend(EBlend mode, uint32_t s, uint32_t d)
{
    // The source alpha scales the alpha channel as well as the colours. Under source over, alpha
    // 128 on an opaque pixel leaves 64 + 127 = 191.
    const uint32_t sa = s >> 24;
    switch (mode) {
    case kBlendNone:
        return s;
    case kBlendSrcOver: {
        // This exit and the next give what the arithmetic would: MulNorm by 255 returns the
        // channel unchanged and by 0 returns 0.
        if (sa == 255)
            return s;
        if (sa == 0)
            return d;
        // Each term rounded as software GL's blender rounds it, then added with
        // saturation; two channels a word.
        return MulNormAdd(s, sa, d, 255 - sa);
    }
    case kBlendAddAlpha: {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= Sat(MulNorm((s >> sh) & 255, sa) + ((d >> sh) & 255)) << sh;
        return out;
    }
    // The target is scaled by the inverse of the source, channel by channel: a source channel of
    // 255 clears it and 0 keeps it.
    case kBlendSubtract: {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= MulNorm((d >> sh) & 255, 255 - ((s >> sh) & 255)) << sh;
        return out;
    }
    case kBlendMultiply: {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= MulNorm((d >> sh) & 255, (s >> sh) & 255) << sh;
        return out;
    }
    case kBlendAdd: {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= Sat(((s >> sh) & 255) + ((d >> sh) & 255)) << sh;
        return out;
    }
    }
    return s;
}

inline void Put(uint32_t* p, uint32_t frag, const TRasterState& st)
{
    // A reference of 0 turns the test off; otherwise a fragment whose alpha equals the reference
    // passes.
    if (st.alphaRef && (frag >> 24) < st.alphaRef)
        return;
    uint32_t out = Blend(st.blend, frag, *p);
    if (!st.colourWrite || !st.alphaWrite) {
        // keep marks the bits that must survive. Blending has already used the whole target pixel,
        // so the masks limit what is stored, not what the blend reads.
        const uint32_t keep = (st.colourWrite ? 0u : 0x00FFFFFFu) | (st.alphaWrite ? 0u : 0xFF000000u);
        out = (out & ~keep) | (*p & keep);
    }
    *p = out;
}

// True when Put would store the fragment unchanged whatever the target holds, so that callers may
// fill whole runs.
inline bool PlainWrite(const TRasterState& st)
{
    return st.blend == kBlendNone && !st.alphaRef && st.colourWrite && st.alphaWrite;
}

// The product is formed in double, so scaling adds no error before rounding. Halves go away from
// zero; 10.3 becomes 2637.
inline int64_t Snap(float v) { return (int64_t)std::lround(double(v) * kSub); }

int64_t FloorDiv(int64_t a, int64_t b)   // b > 0
{
    // Integer division truncates towards zero, so a negative inexact quotient is lowered by one:
    // -1 / 256 gives -1. Without this, spans left of or above the origin would be off by a pixel.
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Rectangles that do not meet give a right below the left or a bottom above the top, so callers
// test for that before using the result.
TRect Cut(const TRect& a, const TRect& b)
{
    return TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

// ---- rectangles --------------------------------------------------------------------------

struct TQuad {
    float x0, y0, x1, y1;   // x0 < x1, y0 < y1
    // These follow the corners after sorting, so u0 may exceed u1 on a mirrored sprite.
    float u0, v0, u1, v1;   // at x0 / y0 and at x1 / y1
    uint32_t colour;
};

// Whether triangles t (a, b, c) and (a, c, d) make an axis-aligned rectangle whose texture
// point follows x and y separately, in one colour.
bool AsQuad(const TRasterVert* t, TQuad* q)
{
    // Six vertices must be readable at t. The comparisons are exact: a pair that misses by the
    // smallest step is drawn as triangles instead.
    const TRasterVert &a = t[0], &b = t[1], &c = t[2], &d = t[5];
    if (t[3].x != a.x || t[3].y != a.y || t[4].x != c.x || t[4].y != c.y || t[3].u != a.u ||
        t[3].v != a.v || t[4].u != c.u || t[4].v != c.v || t[3].colour != a.colour || t[4].colour != c.colour)
        return false;
    if (a.colour != b.colour || a.colour != c.colour || a.colour != d.colour)
        return false;
    const TRasterVert* xEdge1;   // the corner sharing a's y
    const TRasterVert* yEdge1;   // the corner sharing a's x
    // The corners may run from a along x first or along y first. Either way xEdge1 and yEdge1 end
    // up as the neighbours of a on its two sides.
    if (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x) {
        xEdge1 = &b;
        yEdge1 = &d;
    } else if (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) {
        xEdge1 = &d;
        yEdge1 = &b;
    } else {
        return false;
    }
    // u changes only along x, v only along y.
    if (xEdge1->v != a.v || yEdge1->u != a.u || c.u != xEdge1->u || c.v != yEdge1->v)
        return false;
    if (a.x == c.x || a.y == c.y)
        return false;
    // Texture coordinates are swapped together with their edges, which keeps a mirrored sprite
    // mirrored: a at x = 10 with u = 0 and c at x = 2 with u = 1 become x0 = 2, u0 = 1 and x1 =
    // 10, u1 = 0.
    const bool flipX = a.x > c.x, flipY = a.y > c.y;
    q->x0 = flipX ? c.x : a.x;
    q->x1 = flipX ? a.x : c.x;
    q->u0 = flipX ? c.u : a.u;
    q->u1 = flipX ? a.u : c.u;
    q->y0 = flipY ? c.y : a.y;
    q->y1 = flipY ? a.y : c.y;
    q->v0 = flipY ? c.v : a.v;
    q->v1 = flipY ? a.v : c.v;
    q->colour = a.colour;
    return true;
}

void DrawQuad(const TSurface& target, const TRect& area, const TRasterState& st, const TSampler& s,
              const TQuad& q)
{
    // A pixel belongs to the quad by its centre. From x0 = 2.5 to x1 = 5.5 (640 to 1408) the
    // columns are 2, 3 and 4, so a quad starting at 5.5 takes column 5 with no gap or overlap.
    const int64_t fx0 = Snap(q.x0), fx1 = Snap(q.x1), fy0 = Snap(q.y0), fy1 = Snap(q.y1);
    // Centres c with x0 <= c < x1: c = px * 256 + 128.
    const int px0 = (int)CeilDiv(fx0 - kSub / 2, kSub), px1 = (int)CeilDiv(fx1 - kSub / 2, kSub);
    // Centres c with y0 <= c < y1, or y0 < c <= y1 where GL's rows run up.
    const int64_t tie = st.bottomUp ? 1 : 0;
    // The extra step moves a centre lying exactly on an edge to the other quad: with bottomUp, 2.5
    // to 5.5 covers rows 3 to 5 rather than 2 to 4.
    const int py0 = (int)CeilDiv(fy0 + tie - kSub / 2, kSub), py1 = (int)CeilDiv(fy1 + tie - kSub / 2, kSub);
    const TRect r = Cut(area, TRect(px0, py0, px1, py1));
    // This also catches a quad whose sides snapped to the same position, which would divide by
    // zero in the gradients below.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const float sx0 = float(fx0) / kSub, sx1 = float(fx1) / kSub, sy0 = float(fy0) / kSub, sy1 = float(fy1) / kSub;
    const float dudx = (q.u1 - q.u0) / (sx1 - sx0), dvdy = (q.v1 - q.v0) / (sy1 - sy0);
    // Taken at the centre of the first pixel left after clipping. These two values serve only the
    // one-to-one test; the sampling loops work out their own.
    const float uStart = q.u0 + (r.left + 0.5f - sx0) * dudx;
    const float vStart = q.v0 + (r.top + 0.5f - sy0) * dvdy;
    const int n = r.right - r.left;
    if (!s.pixels) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* p = target.pixels + size_t(y) * target.pitch + r.left;
            // An opaque colour under source over replaces the target, so it can be filled like a
            // plain write.
            if (PlainWrite(st) || (st.blend == kBlendSrcOver && (q.colour >> 24) == 255 && !st.alphaRef &&
                                   st.colourWrite && st.alphaWrite)) {
                std::fill(p, p + n, q.colour);
                continue;
            }
            for (int i = 0; i < n; ++i)
                Put(p + i, q.colour, st);
        }
        return;
    }
    // One texel to one pixel at texel centres: texels are read by index.
    const float tx = uStart * s.width - 0.5f, ty = vStart * s.height - 0.5f;
    // Both steps must be close to +1 texel a pixel and the start close to a texel centre. A
    // mirrored quad has a negative step and so goes on to the sampling loops.
    const bool exact = std::fabs(dudx * s.width - 1.0f) < 1e-4f && std::fabs(dvdy * s.height - 1.0f) < 1e-4f &&
                       std::fabs(tx - std::nearbyint(tx)) < 1.0f / 512 && std::fabs(ty - std::nearbyint(ty)) < 1.0f / 512;
    // More than one texel a pixel along x counts as shrinking and takes the linearMin setting; the
    // small margin keeps a one-to-one scale on linearMag.
    const bool linear = (std::fabs(dudx * s.width) > 1.0f + 1e-6f) ? s.linearMin : s.linearMag;
    if (exact) {
        const int ix = (int)std::nearbyint(tx), iy = (int)std::nearbyint(ty);
        // Direct indexing does no wrapping, so the whole clipped area must fall inside the
        // texture; otherwise the sampling loops handle it.
        const bool inside = ix >= 0 && ix + n <= s.width && iy >= 0 && iy + (r.bottom - r.top) <= s.height;
        if (inside) {
            const bool white = q.colour == 0xFFFFFFFFu;
            // Source over may become a copy only because s.opaque promises that the texels have
            // alpha 255.
            const bool copy = white && st.colourWrite && st.alphaWrite && !st.alphaRef &&
                              (st.blend == kBlendNone || (st.blend == kBlendSrcOver && s.opaque));
            for (int y = r.top; y < r.bottom; ++y) {
                uint32_t* p = target.pixels + size_t(y) * target.pitch + r.left;
                const uint32_t* t = s.pixels + size_t(iy + y - r.top) * s.width + ix;
                if (copy) {
                    memcpy(p, t, size_t(n) * 4);
                    continue;
                }
                // The state is checked once a row instead of once a pixel; clear texels leave the
                // target untouched, as Blend would.
                if (white && st.blend == kBlendSrcOver && !st.alphaRef && st.colourWrite && st.alphaWrite) {
                    for (int i = 0; i < n; ++i) {
                        const uint32_t texel = t[i], a = texel >> 24;
                        if (a == 255)
                            p[i] = texel;
                        else if (a)
                            p[i] = Blend(kBlendSrcOver, texel, p[i]);
                    }
                    continue;
                }
                for (int i = 0; i < n; ++i)
                    Put(p + i, Modulate(t[i], q.colour), st);
            }
            return;
        }
    }
    // Each point from its own pixel (not summed along the row), so that a pixel's colour
    // does not depend on where the clip starts the row. u follows x alone and v y alone:
    // the columns' texels and weights are found once, a row's once.
    const int kChunk = 256;
    // The column tables have a fixed size, so a wide quad is drawn in vertical strips: 300 columns
    // take one of 256 and one of 44. xb and wx are filled only for linear sampling.
    int xa[kChunk], xb[kChunk], wx[kChunk];
    for (int c0 = 0; c0 < n; c0 += kChunk) {
        const int m = std::min(kChunk, n - c0);
        for (int i = 0; i < m; ++i) {
            const float u = q.u0 + (r.left + c0 + i + 0.5f - sx0) * dudx;
            if (linear) {
                // The same rounding and half-texel shift as SampleLinear, which must stay in step
                // so that quads and triangles filter alike.
                const int fx = RoundEven(u * float(s.width) * 256.0f) - 128;
                xa[i] = WrapIndex(fx >> 8, s.width, s.wrapU);
                xb[i] = WrapIndex((fx >> 8) + 1, s.width, s.wrapU);
                wx[i] = fx & 255;
            } else {
                xa[i] = WrapIndex((int)std::floor(u * s.width), s.width, s.wrapU);
            }
        }
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* p = target.pixels + size_t(y) * target.pitch + r.left + c0;
            const float v = q.v0 + (y + 0.5f - sy0) * dvdy;
            if (linear) {
                const int fy = RoundEven(v * float(s.height) * 256.0f) - 128;
                const int wy = fy & 255;
                const uint32_t* ra = s.pixels + size_t(WrapIndex(fy >> 8, s.height, s.wrapV)) * s.width;
                const uint32_t* rb = s.pixels + size_t(WrapIndex((fy >> 8) + 1, s.height, s.wrapV)) * s.width;
                for (int i = 0; i < m; ++i) {
                    const uint32_t texel = Lerp8(Lerp8(ra[xa[i]], ra[xb[i]], wx[i]), Lerp8(rb[xa[i]], rb[xb[i]], wx[i]), wy);
                    Put(p + i, Modulate(texel, q.colour), st);
                }
            } else {
                const uint32_t* row = s.pixels + size_t(WrapIndex((int)std::floor(v * s.height), s.height, s.wrapV)) * s.width;
                for (int i = 0; i < m; ++i)
                    Put(p + i, Modulate(row[xa[i]], q.colour), st);
            }
        }
    }
}

// ---- triangles ---------------------------------------------------------------------------

struct TEdge {
    // Start point and direction of the edge, in 1/256 pixel.
    int64_t ax, ay, dx, dy;
    int64_t bias;   // 0: pixels on the edge are inside (top or left edge), 1: outside
};

// Finds the run of covered pixels in each row by solving the three edge inequalities, then
// evaluates colour and texture point at every pixel centre of the run. Either winding is drawn.
void DrawTriangle(const TSurface& target, const TRect& area, const TRasterState& st, const TSampler& s,
                  const TRasterVert& v0, const TRasterVert& v1In, const TRasterVert& v2In)
{
    int64_t X[3] = {Snap(v0.x), Snap(v1In.x), Snap(v2In.x)};
    int64_t Y[3] = {Snap(v0.y), Snap(v1In.y), Snap(v2In.y)};
    const TRasterVert* v[3] = {&v0, &v1In, &v2In};
    // Twice the signed area. Zero, which may arise from snapping alone, must stop here because det
    // below would be zero too.
    int64_t area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area2 == 0)
        return;
    // Swapping two corners makes the area positive, so that the inside is where all three edge
    // functions are positive. The vertex pointers move along to keep attributes with their
    // positions.
    if (area2 < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
        area2 = -area2;
    }
    const int minX = (int)FloorDiv(std::min({X[0], X[1], X[2]}), kSub);
    const int maxX = (int)CeilDiv(std::max({X[0], X[1], X[2]}), kSub);
    const int minY = (int)FloorDiv(std::min({Y[0], Y[1], Y[2]}), kSub);
    const int maxY = (int)CeilDiv(std::max({Y[0], Y[1], Y[2]}), kSub);
    // The box may be a pixel too large, since the edge tests decide coverage; it only limits the
    // rows visited and starts the run.
    const TRect r = Cut(area, TRect(minX, minY, maxX + 1, maxY + 1));
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    TEdge e[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        e[i].ax = X[i];
        e[i].ay = Y[i];
        e[i].dx = X[j] - X[i];
        e[i].dy = Y[j] - Y[i];
        // With y down and a positive area, a left edge runs upwards and a top edge runs to the
        // right. Triangles on either side of a shared edge traverse it in opposite directions, so
        // a centre exactly on it goes to just one. With bottomUp the bottom edge takes the place
        // of the top one, matching the tie in DrawQuad.
        const bool topLeft = e[i].dy < 0 || (e[i].dy == 0 && (st.bottomUp ? e[i].dx < 0 : e[i].dx > 0));
        e[i].bias = topLeft ? 0 : 1;
    }
    // Attribute planes over pixel coordinates (from the snapped positions).
    const double fx0 = double(X[0]) / kSub, fy0 = double(Y[0]) / kSub;
    const double e1x = double(X[1] - X[0]) / kSub, e1y = double(Y[1] - Y[0]) / kSub;
    const double e2x = double(X[2] - X[0]) / kSub, e2y = double(Y[2] - Y[0]) / kSub;
    const double det = e1x * e2y - e2x * e1y;
    float a0[6], dx[6], dy[6];
    // Solves for the gradients that carry f0 at the first vertex to f1 and f2 at the others. a0 is
    // the value at that vertex, so px and py must be measured from it.
    auto plane = [&](int k, double f0, double f1, double f2) {
        const double d1 = f1 - f0, d2 = f2 - f0;
        dx[k] = float((d1 * e2y - d2 * e1y) / det);
        dy[k] = float((d2 * e1x - d1 * e2x) / det);
        a0[k] = float(f0);
    };
    // Planes 0 to 3 hold the colour's bytes from the lowest up; 4 and 5 hold u and v.
    for (int c = 0; c < 4; ++c)
        plane(c, (v[0]->colour >> (c * 8)) & 255, (v[1]->colour >> (c * 8)) & 255, (v[2]->colour >> (c * 8)) & 255);
    plane(4, v[0]->u, v[1]->u, v[2]->u);
    plane(5, v[0]->v, v[1]->v, v[2]->v);
    const bool flat = v[0]->colour == v[1]->colour && v[0]->colour == v[2]->colour;
    // The length of all four texel gradients together. A one-to-one scale gives the square root of
    // 2, about 1.414, which stays below the 1.42 limit and so counts as not shrunk.
    const double scale = std::sqrt(double(dx[4]) * dx[4] * s.width * s.width + double(dy[5]) * dy[5] * s.height * s.height +
                                   double(dx[5]) * dx[5] * s.height * s.height + double(dy[4]) * dy[4] * s.width * s.width);
    const bool linear = scale > 1.42 ? s.linearMin : s.linearMag;

    for (int y = r.top; y < r.bottom; ++y) {
        const int64_t cy = int64_t(y) * kSub + kSub / 2;
        // Both ends are inclusive. Starting from the clipped area means the edges can only narrow
        // the run, so writes stay inside the target.
        int64_t lo = r.left, hi = r.right - 1;   // pixel range
        bool empty = false;
        for (const TEdge& ed : e) {
            // E(cx) = dx * (cy - ay) - dy * (cx - ax) >= bias, cx = px * 256 + 128.
            const int64_t C = ed.dx * (cy - ed.ay) + ed.dy * ed.ax;
            // A horizontal edge has the same value across the row, so it accepts or rejects the
            // row as a whole.
            if (ed.dy == 0) {
                if (C < ed.bias)
                    empty = true;
            } else if (ed.dy < 0) {
                // -dy * cx >= bias - C  ->  cx >= (bias - C) / -dy
                const int64_t cxMin = CeilDiv(ed.bias - C, -ed.dy);
                // From a centre position back to a pixel index, rounded inwards: a cxMin of 640
                // gives pixel 2, and 641 gives pixel 3.
                lo = std::max(lo, CeilDiv(cxMin - kSub / 2, kSub));
            } else {
                // dy * cx <= C - bias
                const int64_t cxMax = FloorDiv(C - ed.bias, ed.dy);
                hi = std::min(hi, FloorDiv(cxMax - kSub / 2, kSub));
            }
        }
        if (empty || lo > hi)
            continue;
        uint32_t* p = target.pixels + size_t(y) * target.pitch;
        const float py = float(y + 0.5 - fy0);
        for (int64_t x = lo; x <= hi; ++x) {
            const float px = float(x + 0.5 - fx0);
            uint32_t colour;
            if (flat) {
                colour = v[0]->colour;
            } else {
                colour = 0;
                for (int c = 0; c < 4; ++c) {
                    float f = a0[c] + dx[c] * px + dy[c] * py;
                    int b = (int)(f + 0.5f);
                    // Rounding in the plane can carry a value slightly past 0 or 255, and without
                    // the clamp it would spill into the neighbouring channels.
                    colour |= uint32_t(b < 0 ? 0 : b > 255 ? 255 : b) << (c * 8);
                }
            }
            uint32_t frag = colour;
            if (s.pixels) {
                const float u = a0[4] + dx[4] * px + dy[4] * py, vv = a0[5] + dx[5] * px + dy[5] * py;
                frag = Modulate(linear ? SampleLinear(s, u, vv) : SampleNearest(s, u, vv), colour);
            }
            Put(p + x, frag, st);
        }
    }
}

} // namespace

// Draws in vertex order, so later triangles blend over earlier ones. One or two vertices left at
// the end are ignored.
void DrawTriangles(const TSurface& target, const TRect& band, const TRasterState& state,
                   const TSampler& sampler, const TRasterVert* verts, uint32_t count)
{
    const TRect area = Cut(Cut(band, state.clip), TRect(0, 0, target.width, target.height));
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    uint32_t i = 0;
    while (i + 3 <= count) {
        TQuad q;
        // The count is checked first because AsQuad reads six vertices. After a miss only one
        // triangle is consumed, so a quad that follows a lone triangle is still found.
        if (i + 6 <= count && AsQuad(verts + i, &q)) {
            DrawQuad(target, area, state, sampler, q);
            i += 6;
            continue;
        }
        DrawTriangle(target, area, state, sampler, verts[i], verts[i + 1], verts[i + 2]);
        i += 3;
    }
}

// Writes the colour without blending, but the clip, channel masks and alpha test of the state
// still apply: a colour with alpha below alphaRef changes nothing.
void FillRect(const TSurface& target, const TRect& band, const TRasterState& state, const TRect& rect,
              uint32_t colour)
{
    const TRect r = Cut(Cut(Cut(band, state.clip), TRect(0, 0, target.width, target.height)), rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // The caller's state is const, so the blend mode is overridden in a copy.
    TRasterState st = state;
    st.blend = kBlendNone;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* p = target.pixels + size_t(y) * target.pitch + r.left;
        if (PlainWrite(st)) {
            std::fill(p, p + (r.right - r.left), colour);
            continue;
        }
        for (int x = r.left; x < r.right; ++x)
            Put(p + (x - r.left), colour, st);
    }
}

} // namespace soft
} // namespace ZI50
