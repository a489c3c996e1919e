// SamplesTexelCentres: the check behind nearest sampling of pixel-exact sprites (see
// texelexact.h). Depends on cv/math.h and cv/vertexset.h only; no GL call.
#include "gles/texelexact.h"

#include <cmath>
#include <cstddef>

namespace ZI50 {
namespace GL {

namespace {

// A texel may be off its centre by this much and still be the same texel under either
// filter; linear then mixes in at most 1/1000 of a neighbour, well under one colour step.
const double kEps = 1e-3;

bool Near(double a, double b) { return std::fabs(a - b) < kEps; }
bool Whole(double a) { return Near(a, std::floor(a + 0.5)); }

// The window is reached by an integer translation with each axis kept or mirrored: pixel
// centres are then at half-integers of vertex space too.
bool WholePixelTransform(const TMat4& modelview, const TMat4& projection, const TRect& viewport)
{
    TMat4 a = modelview;
    a *= projection;
    if (!Near(a(0, 3), 0) || !Near(a(1, 3), 0) || !Near(a(2, 3), 0) || !Near(a(3, 3), 1))
        return false;   // a perspective: no
    const double hw = 0.5 * (viewport.right - viewport.left), hh = 0.5 * (viewport.bottom - viewport.top);
    const double sx = a(0, 0) * hw, sy = a(1, 1) * hh;
    const double ox = viewport.left + (a(3, 0) + 1) * hw, oy = viewport.top + (a(3, 1) + 1) * hh;
    return Near(std::fabs(sx), 1) && Near(std::fabs(sy), 1) && Near(a(1, 0), 0) &&
           Near(a(2, 0), 0) && Near(a(0, 1), 0) && Near(a(2, 1), 0) && Whole(ox) && Whole(oy);
}

// The texel coordinate t over a triangle, as t = a x + b y + c: 0 when it follows x alone
// one to one with a whole offset, 1 when it follows y so, -1 otherwise (a picture stored
// turned in an atlas has u follow y and v follow x). A triangle of no area draws nothing
// and passes as 2.
int OneToOneAxis(const double x[3], const double y[3], const double t[3])
{
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(det) < 1e-9)
        return 2;
    const double a = ((t[1] - t[0]) * (y[2] - y[0]) - (t[2] - t[0]) * (y[1] - y[0])) / det;
    const double b = ((x[1] - x[0]) * (t[2] - t[0]) - (x[2] - x[0]) * (t[1] - t[0])) / det;
    const double c = t[0] - a * x[0] - b * y[0];
    if (!Whole(c))
        return -1;
    if (Near(std::fabs(a), 1) && Near(b, 0))
        return 0;
    if (Near(std::fabs(b), 1) && Near(a, 0))
        return 1;
    return -1;
}

} // namespace

bool SamplesTexelCentres(const TMat4& modelview, const TMat4& projection, const TRect& viewport,
                         TVertexSet::EVertexType type, const void* vertices, uint32_t count,
                         const uint16_t* indices, uint32_t indexCount, uint32_t texWidth,
                         uint32_t texHeight)
{
    size_t stride = 0, uvAt = 0;
    if (type == TVertexSet::kTransformedLitVert) {
        stride = sizeof(TTransformedLitVert);
        uvAt = offsetof(TTransformedLitVert, u);
    } else if (type == TVertexSet::kPreScaledTransformedLitVert) {
        stride = sizeof(TPreScaledTransformedLitVert);
        uvAt = offsetof(TPreScaledTransformedLitVert, u);
    } else {
        return false;
    }
    const uint32_t n = indices ? indexCount : count;
    if (!vertices || n < 3 || texWidth == 0 || texHeight == 0 ||
        !WholePixelTransform(modelview, projection, viewport))
        return false;
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    for (uint32_t i = 0; i + 2 < n; i += 3) {
        double x[3], y[3], u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t at = indices ? indices[i + k] : i + k;
            if (at >= count)
                return false;
            const float* p = reinterpret_cast<const float*>(base + at * stride);
            const float* uv = reinterpret_cast<const float*>(base + at * stride + uvAt);
            x[k] = p[0];
            y[k] = p[1];
            u[k] = double(uv[0]) * texWidth;
            v[k] = double(uv[1]) * texHeight;
        }
        const int uAxis = OneToOneAxis(x, y, u), vAxis = OneToOneAxis(x, y, v);
        if (uAxis == 2 || vAxis == 2)
            continue;
        if (uAxis < 0 || vAxis < 0 || uAxis == vAxis)
            return false;
    }
    return true;
}

} // namespace GL
} // namespace ZI50
