// Vector lengths and cross products, and the 2D affine matrix TMat3.
// Depends only on cv/math.h.
#include "cv/math.h"

#include <cmath>

namespace ZI50 {

// Normalizes vectors, forms cross products and composes matrices that act on row vectors: the
// point stands on the left and the translation sits in the bottom row. In a product the left
// matrix therefore acts first. Rotate and Scale build a matrix and combine it through Multiply2x2,
// which works on the upper-left block only, while operator* also carries the translation through
// the right-hand matrix.
const TVec3 TVec3::ZERO(0, 0, 0);
const TVec4 TVec4::ZERO(0, 0, 0, 0);
const TMat3 TMat3::IDENTITY;

float TVec2::Length() const { return std::sqrt(LengthSquared()); }
float TVec3::Length() const { return std::sqrt(LengthSquared()); }
float TVec4::Length() const { return std::sqrt(LengthSquared()); }

TVec2& TVec2::Normalize()
{
    float len = Length();
    // A zero vector has no direction, so it stays zero instead of being divided by zero; (3, 4)
    // has length 5 and becomes (0.6, 0.8).
    if (len != 0)
        *this /= len;
    return *this;
}

TVec3& TVec3::Normalize()
{
    float len = Length();
    if (len != 0)
        *this /= len;
    return *this;
}

TVec4& TVec4::Normalize()
{
    float len = Length();
    if (len != 0)
        *this /= len;
    return *this;
}

TVec3 CrossProduct(const TVec3& a, const TVec3& b)
{
    // Operand order sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them gives
    // (0,0,-1).
    return TVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The result is perpendicular to all three inputs and zero when they are linearly dependent. The
// x, y and z unit vectors in that order give (0, 0, 0, -1).
TVec4 CrossProduct(const TVec4& u, const TVec4& v, const TVec4& w)
{
    // 2x2 minors of rows v and w, named by the two columns they use.
    float xy = v.x * w.y - v.y * w.x;
    float xz = v.x * w.z - v.z * w.x;
    float xw = v.x * w.w - v.w * w.x;
    float yz = v.y * w.z - v.z * w.y;
    float yw = v.y * w.w - v.w * w.y;
    float zw = v.z * w.w - v.w * w.z;
    // Component i: (-1)^i * det of (u, v, w) with column i left out.
    return TVec4(u.y * zw - u.z * yw + u.w * yz,
                 -(u.x * zw - u.z * xw + u.w * xz),
                 u.x * yw - u.y * xw + u.w * xy,
                 -(u.x * yz - u.y * xz + u.z * xy));
}

TMat3::TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{
}

TMat3::TMat3(const TVec3& r0, const TVec3& r1, const TVec3& r2)
    : m{{r0.x, r0.y, r0.z}, {r1.x, r1.y, r1.z}, {r2.x, r2.y, r2.z}}
{
}

TMat3 operator*(const TMat3& a, const TMat3& b)
{
    TMat3 c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return c;
}

TMat3& TMat3::operator*=(const TMat3& other)
{
    *this = *this * other;
    return *this;
}

TMat3 TMat3::Multiply2x2(const TMat3& a, const TMat3& b)
{
    TMat3 c;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
        c.m[i][2] = 0;
    }
    // The bottom row comes from a alone and b's is ignored, so a translation of (5, 7) is still
    // (5, 7) after Scale(2, 2).
    for (int j = 0; j < 3; ++j)
        c.m[2][j] = a.m[2][j];
    return c;
}

TMat3 TMat3::GetRotation(float angle)
{
    // The angle is in radians; at a quarter turn the row vector (1, 0) becomes (c, s), which is
    // (0, 1) up to rounding.
    float c = std::cos(angle), s = std::sin(angle);
    return TMat3(c, s, 0, -s, c, 0, 0, 0, 1);
}

TMat3& TMat3::Rotate(float angle)
{
    *this = Multiply2x2(*this, GetRotation(angle));
    return *this;
}

TMat3& TMat3::Scale(float sx, float sy)
{
    *this = Multiply2x2(*this, TMat3(sx, 0, 0, 0, sy, 0, 0, 0, 1));
    return *this;
}

TVec2 operator*(const TVec2& p, const TMat3& m)
{
    return TVec2(p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[2][1]);
}

}  // namespace ZI50
