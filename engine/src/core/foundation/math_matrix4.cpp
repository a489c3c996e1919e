// The 3D matrix TMat4 (products, inverse, orthographic projection) and the
// quaternion TQuat (matrix conversion, spherical interpolation).
// Depends only on cv/math.h.
#include "cv/math.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace ZI50 {

// Implements 4x4 matrix and quaternion arithmetic for row vectors: a point stands on the left of
// the matrix and translation sits in row 3. In a product a * b the transform a therefore acts
// first. Inverse is built from the cofactors that Adjoint gathers with four-dimensional cross
// products. TQuat::ToMatrix and FromMatrix use the same row layout, so a rotation can pass between
// the two forms, and Slerp blends two such rotations.
const TMat4 TMat4::IDENTITY;
const TQuat TQuat::IDENTITY(0, 0, 0, 1);
const TQuat TQuat::ZERO(0, 0, 0, 0);
// A marker value: no unit quaternion can have these components.
const TQuat TQuat::INVALID(-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);

TMat4::TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

TMat4::TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3)
{
    SetRow(0, r0);
    SetRow(1, r1);
    SetRow(2, r2);
    SetRow(3, r3);
}

TMat4 operator*(const TMat4& a, const TMat4& b)
{
    TMat4 c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return c;
}

// Multiplies on the right, so other acts after the transform already held. The product is built in
// a separate matrix, which makes m *= m work.
TMat4& TMat4::operator*=(const TMat4& other)
{
    *this = *this * other;
    return *this;
}

TMat4& TMat4::operator/=(float s)
{
    for (auto& row : m)
        for (float& e : row)
            e /= s;
    return *this;
}

// Compares bits, not numbers: 0.0 and -0.0 count as different, and identical NaN bits as equal.
bool operator==(const TMat4& a, const TMat4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

TMat4 TMat4::Transpose() const
{
    TMat4 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t.m[i][j] = m[j][i];
    return t;
}

float TMat4::Determinant() const
{
    return DotProduct(GetRow(0), CrossProduct(GetRow(1), GetRow(2), GetRow(3)));
}

// Row i holds the cofactors of row i, with alternating signs. The result is not yet transposed;
// Inverse does that.
TMat4 TMat4::Adjoint() const
{
    TVec4 r0 = GetRow(0), r1 = GetRow(1), r2 = GetRow(2), r3 = GetRow(3);
    return TMat4(CrossProduct(r1, r2, r3), -CrossProduct(r0, r2, r3), CrossProduct(r0, r1, r3),
                 -CrossProduct(r0, r1, r2));
}

TMat4 TMat4::Inverse() const
{
    TMat4 adj = Adjoint();
    // Row 0 times its own cofactors is the determinant, so the work done in Adjoint is reused.
    float d = DotProduct(adj.GetRow(0), GetRow(0));
    // A determinant of exactly zero has no inverse, and the caller gets a default-constructed
    // matrix, the same value as IDENTITY.
    if (d == 0)
        return TMat4();
    TMat4 inv = adj.Transpose();
    inv /= d;
    return inv;
}

TVec4 operator*(const TVec4& v, const TMat4& m)
{
    TVec4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
    return r;
}

// Takes w as 1, so row 3 is added as translation. The resulting w is neither computed nor divided
// by.
TVec3 operator*(const TVec3& v, const TMat4& m)
{
    return TVec3(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                 v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]);
}

// Treats v as a column, so the offset comes from column 3. With a translation of 5 in m[3][0], v *
// m moves the point and m * v does not.
TVec3 operator*(const TMat4& m, const TVec3& v)
{
    return TVec3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3],
                 m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3],
                 m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3]);
}

// Maps left..right and bottom..top to -1..1 and nearZ..farZ to 0..1. With left 0 and right 800, x
// = 400 gives 400 * 0.0025 - 1 = 0. The two ends of each pair must differ, or the division is by
// zero.
TMat4& TMat4::Orthogonal(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    std::memset(m, 0, sizeof m);
    m[0][0] = 2 / (right - left);
    m[1][1] = 2 / (top - bottom);
    m[2][2] = 1 / (farZ - nearZ);
    m[3][0] = (left + right) / (left - right);
    m[3][1] = (bottom + top) / (bottom - top);
    m[3][2] = nearZ / (nearZ - farZ);
    m[3][3] = 1;
    return *this;
}

TMat4& TMat4::Orthogonal(const TRect& r, float nearZ, float farZ)
{
    return Orthogonal(float(r.left), float(r.right), float(r.bottom), float(r.top), nearZ, farZ);
}

// Expects a unit quaternion. A quarter turn about z (z = w = 0.7071) gives m[0][1] = 1, which
// takes the x axis to the y axis.
void TQuat::ToMatrix(TMat4& out) const
{
    out = TMat4(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0,
                2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0,
                2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0,
                0, 0, 0, 1);
}

void TQuat::FromMatrix(const TMat4& source)
{
    TMat4 mat = source;
    mat.m[0][3] = mat.m[1][3] = mat.m[2][3] = 0;
    // A determinant away from 1 means scale or mirroring, such as 8 for a uniform scale of 2. The
    // rows are then rebuilt at right angles and unit length, keeping the direction of row 0.
    if (std::fabs(mat.Determinant() - 1) > 0.01f) {
        TVec3 r0 = TVec3(mat.GetRow(0)).Normalize();
        TVec3 r2 = CrossProduct(r0, TVec3(mat.GetRow(1))).Normalize();
        TVec3 r1 = CrossProduct(r2, r0);
        mat.SetRow(0, TVec4(r0, 0));
        mat.SetRow(1, TVec4(r1, 0));
        mat.SetRow(2, TVec4(r2, 0));
    }
    const auto& e = mat.m;
    float trace = e[0][0] + e[1][1] + e[2][2];
    // Each branch divides by four times the component it solves first, so the choice keeps that
    // component well away from zero. For a quarter turn about z the trace is 1, s is 2.828, and w
    // and z both come out as 0.7071.
    if (trace > 0) {
        float s = 2 * std::sqrt(trace + 1), inv = 1 / s;
        w = s / 4;
        x = (e[1][2] - e[2][1]) * inv;
        y = (e[2][0] - e[0][2]) * inv;
        z = (e[0][1] - e[1][0]) * inv;
    } else if (e[0][0] > e[1][1] && e[0][0] > e[2][2]) {
        float s = 2 * std::sqrt(1 + e[0][0] - e[1][1] - e[2][2]), inv = 1 / s;
        x = s / 4;
        w = (e[1][2] - e[2][1]) * inv;
        y = (e[0][1] + e[1][0]) * inv;
        z = (e[0][2] + e[2][0]) * inv;
    } else if (e[1][1] > e[2][2]) {
        float s = 2 * std::sqrt(1 + e[1][1] - e[0][0] - e[2][2]), inv = 1 / s;
        y = s / 4;
        w = (e[2][0] - e[0][2]) * inv;
        x = (e[0][1] + e[1][0]) * inv;
        z = (e[1][2] + e[2][1]) * inv;
    } else {
        float s = 2 * std::sqrt(1 + e[2][2] - e[0][0] - e[1][1]), inv = 1 / s;
        z = s / 4;
        w = (e[0][1] - e[1][0]) * inv;
        x = (e[0][2] + e[2][0]) * inv;
        y = (e[1][2] + e[2][1]) * inv;
    }
}

TQuat TQuat::Slerp(const TQuat& a, const TQuat& b, float t)
{
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = 1;
    bool linear = false;
    // Rounding can push the dot product of unit quaternions just past 1 or -1, where acos gives
    // NaN, so these cases take the linear path.
    if (c < -1) {
        c = 1;
        s = -1;
        linear = true;
    } else if (c > 1) {
        linear = true;
    } else if (c < 0) {
        // q and -q are the same rotation; flipping b's sign makes the blend take the shorter way
        // round.
        c = -c;
        s = -1;
    }
    // Near c = 1 the sine approaches zero and the division loses accuracy, so close rotations are
    // blended linearly.
    if (!linear && c < 0.99f) {
        float theta = std::acos(c), sinTheta = std::sin(theta);
        float ka = std::sin((1 - t) * theta) / sinTheta;
        float kb = s * std::sin(t * theta) / sinTheta;
        return TQuat(a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb);
    }
    float ka = 1 - t, kb = s * t;
    TVec4 v(a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb);
    // A straight blend falls slightly inside the unit sphere, so the length has to be restored.
    v.Normalize();
    return TQuat(v.x, v.y, v.z, v.w);
}

}  // namespace ZI50
