// Rectangle union and intersection, and the colour types TColor and TColor32
// (byte conversions, HSL). Depends only on cv/math.h.
#include "cv/math.h"

#include <algorithm>

namespace ZI50 {

void TRect::Union(const TRect& a, const TRect& b)
{
    *this = TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

void TRect::Intersect(const TRect& a, const TRect& b)
{
    *this = TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}

void TColor::Init(unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    r = float(red) / 255;
    g = float(green) / 255;
    b = float(blue) / 255;
    a = float(alpha) / 255;
}

void TColor::Init(const TColor32& c)
{
    Init(c.Red(), c.Green(), c.Blue(), c.Alpha());
}

static float HueComponent(float p, float q, float t)
{
    if (t < 0)
        t += 1;
    else if (t > 1)
        t -= 1;
    if (t < 0.16666667f)
        return p + (q - p) * 6 * t;
    if (t < 0.5f)
        return q;
    if (t < 0.6666667f)
        return p + (q - p) * 6 * (0.6666667f - t);
    return p;
}

void TColor::FromHSL(float hue, float saturation, float lightness, float alpha)
{
    float q = lightness < 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    float p = 2 * lightness - q;
    r = HueComponent(p, q, hue + 0.33333334f);
    g = HueComponent(p, q, hue);
    b = HueComponent(p, q, hue - 0.33333334f);
    a = alpha;
}

// Truncates component * 255 to a byte; out-of-range values are clamped so
// they cannot spill into the neighbouring channel.
static uint32_t ToByte(float v)
{
    float scaled = v * 255;
    if (!(scaled > 0))  // also catches NaN
        return 0;
    if (scaled >= 255)
        return 255;
    return uint32_t(scaled);
}

TColor32::TColor32(const TColor& c)
    : argb((ToByte(c.a) << 24) | (ToByte(c.r) << 16) | (ToByte(c.g) << 8) | ToByte(c.b))
{
}

}  // namespace ZI50
