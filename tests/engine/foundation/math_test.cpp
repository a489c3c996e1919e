// Conventions of the math and colour types: row vectors, translation in the
// last row, A*B applies A first, singular inverse -> identity, quaternion
// conversions and interpolation, colour packing and HSL.
#include "cv/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZI50;

namespace {
const float kPi = 3.14159265358979f;

void ExpectMatNear(const TMat4& a, const TMat4& b, float tol = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tol) << "element " << r << "," << c;
}

TMat4 Translation(float x, float y, float z)
{
    TMat4 m;
    m.SetRow(3, TVec4(x, y, z, 1));
    return m;
}
}  // namespace

TEST(MathVector, NormalizeLeavesZeroVectorAndScalesOthers)
{
    TVec2 zero;
    zero.Normalize();
    EXPECT_EQ(zero, TVec2(0, 0));
    TVec3 v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.Length(), 1.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_TRUE(TVec2(0.0f, 1) == TVec2(-0.0f, 1));
    EXPECT_FALSE(TVec2(NAN, 0) == TVec2(NAN, 0));
}

TEST(MathVector, CrossProducts)
{
    EXPECT_EQ(CrossProduct(TVec3(1, 0, 0), TVec3(0, 1, 0)), TVec3(0, 0, 1));
    // The 4D cross product of three basis vectors is the fourth, signed.
    TVec4 c = CrossProduct(TVec4(0, 1, 0, 0), TVec4(0, 0, 1, 0), TVec4(0, 0, 0, 1));
    EXPECT_EQ(c, TVec4(1, 0, 0, 0));
    TVec4 u(1, 2, 3, 4), v(-2, 1, 0, 5), w(3, -1, 2, 1);
    TVec4 x = CrossProduct(u, v, w);
    // Orthogonal to all three inputs.
    EXPECT_NEAR(DotProduct(x, u), 0, 1e-4);
    EXPECT_NEAR(DotProduct(x, v), 0, 1e-4);
    EXPECT_NEAR(DotProduct(x, w), 0, 1e-4);
}

TEST(MathMat3, RowVectorsWithTranslationInLastRow)
{
    TMat3 rot;
    rot.Rotate(kPi / 2);
    TVec2 p = TVec2(1, 0) * rot;
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);

    // Scale acts before the translation: (1,1) -> (1,1)*2 + (10,20).
    TMat3 m;
    m.SetTranslation(10, 20);
    m.Scale(2);
    EXPECT_EQ(TVec2(1, 1) * m, TVec2(12, 22));
    EXPECT_EQ(m.GetTranslation(), TVec2(10, 20));
}

TEST(MathMat3, ProductAppliesLeftMatrixFirst)
{
    TMat3 scale(2, 0, 0, 0, 2, 0, 0, 0, 1);
    TMat3 move;
    move.SetTranslation(5, 0);
    // scale then move: (1,0) -> (2,0) -> (7,0); move then scale: (12,0).
    EXPECT_EQ(TVec2(1, 0) * (scale * move), TVec2(7, 0));
    EXPECT_EQ(TVec2(1, 0) * (move * scale), TVec2(12, 0));
    TMat3 acc = scale;
    acc *= move;
    EXPECT_EQ(acc, scale * move);
}

TEST(MathMat3, Multiply2x2KeepsFirstTranslation)
{
    TMat3 a(1, 2, 9, 3, 4, 9, 7, 8, 1);
    TMat3 b(0, 1, 5, 1, 0, 5, 6, 6, 1);
    TMat3 c = TMat3::Multiply2x2(a, b);
    EXPECT_EQ(c, TMat3(2, 1, 0, 4, 3, 0, 7, 8, 1));
}

TEST(MathMat4, InverseOfTranslationAndOfSingularMatrix)
{
    ExpectMatNear(Translation(3, 4, 5).Inverse(), Translation(-3, -4, -5));
    TMat4 zeroRow;
    zeroRow.SetRow(1, TVec4(0, 0, 0, 0));
    EXPECT_EQ(zeroRow.Determinant(), 0.0f);
    EXPECT_TRUE(zeroRow.Inverse() == TMat4::IDENTITY);

    TMat4 m(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, 6, 7, 1);
    ExpectMatNear(m * m.Inverse(), TMat4::IDENTITY);
    ExpectMatNear(m.Inverse() * m, TMat4::IDENTITY);
}

TEST(MathMat4, RowAndColumnVectorTransforms)
{
    TMat4 t = Translation(10, 20, 30);
    EXPECT_EQ(TVec3(1, 2, 3) * t, TVec3(11, 22, 33));
    // As a column vector the translation row is not reached.
    EXPECT_EQ(t * TVec3(1, 2, 3), TVec3(1, 2, 3));
    EXPECT_EQ(t.Transpose() * TVec3(1, 2, 3), TVec3(11, 22, 33));
    TMat4 scale;
    scale(0, 0) = 2;
    // Translate then scale.
    EXPECT_EQ(TVec3(1, 0, 0) * (t * scale), TVec3(22, 20, 30));
    EXPECT_EQ(TVec4(1, 0, 0, 1) * (t * scale), TVec4(22, 20, 30, 1));
}

TEST(MathMat4, EqualityIsBitwise)
{
    TMat4 a, b;
    b(0, 1) = -0.0f;
    EXPECT_FALSE(a == b);  // unlike the vectors, -0 differs from 0
    EXPECT_TRUE(a == TMat4::IDENTITY);
}

TEST(MathMat4, OrthogonalMapsScreenToClipSpace)
{
    TMat4 m;
    m.Orthogonal(0, 1024, 768, 0, 0, 1);
    EXPECT_EQ(TVec4(0, 0, 0, 1) * m, TVec4(-1, 1, 0, 1));
    EXPECT_EQ(TVec4(1024, 768, 1, 1) * m, TVec4(1, -1, 1, 1));
    TMat4 r;
    r.Orthogonal(TRect(0, 0, 1024, 768), 0, 1);
    EXPECT_TRUE(r == m);
}

TEST(MathQuat, MatrixRoundTripAndSlerp)
{
    TVec4 axis(1, 2, 3, 0);
    axis.Normalize();
    float half = 0.6f;
    TQuat q(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    TMat4 m;
    q.ToMatrix(m);
    TQuat back;
    back.FromMatrix(m);
    float sign = back.w * q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, q.x, 1e-5);
    EXPECT_NEAR(back.y * sign, q.y, 1e-5);
    EXPECT_NEAR(back.z * sign, q.z, 1e-5);
    EXPECT_NEAR(back.w * sign, q.w, 1e-5);

    // Equal inputs: the linear path, normalised.
    TQuat same = TQuat::Slerp(q, q, 0.3f);
    EXPECT_NEAR(same.x, q.x, 1e-6);
    EXPECT_NEAR(same.w, q.w, 1e-6);
    // q and -q: the shorter arc, so t = 1 gives q again.
    TQuat neg = -1.0f * q;
    TQuat end = TQuat::Slerp(q, neg, 1);
    EXPECT_NEAR(end.x, q.x, 1e-5);
    EXPECT_NEAR(end.w, q.w, 1e-5);
    // Halfway between identity and a 90 degree turn about z is 45 degrees.
    TQuat z90(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
    TQuat mid = TQuat::Slerp(TQuat::IDENTITY, z90, 0.5f);
    EXPECT_NEAR(mid.z, std::sin(kPi / 8), 1e-5);
    EXPECT_NEAR(mid.w, std::cos(kPi / 8), 1e-5);
    EXPECT_EQ(TQuat::INVALID.x, -3.4028235e38f);
}

TEST(MathRect, UnionIntersectAndOffsets)
{
    TRect a(0, 0, 10, 10), b(5, 5, 20, 15), c(30, 30, 40, 40), r;
    r.Union(a, b);
    EXPECT_EQ(r, TRect(0, 0, 20, 15));
    r.Intersect(a, b);
    EXPECT_EQ(r, TRect(5, 5, 10, 10));
    r.Intersect(a, c);  // disjoint: not tested, right < left
    EXPECT_LT(r.right, r.left);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(TRect(TPoint(1, 2), TPoint(3, 4)) - TPoint(1, 1), TRect(0, 1, 2, 3));
    EXPECT_TRUE(a.Contains(TPoint(0, 9)));
    EXPECT_FALSE(a.Contains(TPoint(10, 0)));  // right edge exclusive
}

TEST(MathColor, PackingTruncatesAndByteOrder)
{
    TColor32 c(TColor(1, 0.5f, 0, 1));
    EXPECT_EQ(c.argb, 0xFFFF7F00u);
    EXPECT_EQ(c.Red(), 0xFFu);
    EXPECT_EQ(c.Green(), 0x7Fu);
    TColor32 p(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(p.argb, 0x78123456u);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p.argb);
    EXPECT_EQ(bytes[0], 0x56);  // blue, green, red, alpha in memory
    EXPECT_EQ(bytes[3], 0x78);
    p.SetAlpha(0);
    EXPECT_EQ(p.argb, 0x00123456u);
    // Out of range components stay inside their own byte.
    EXPECT_EQ(TColor32(TColor(2, -1, 0, 1)).argb, 0xFFFF0000u);
    TColor f;
    f.Init(TColor32(0x80FF0000u));
    EXPECT_EQ(f, TColor(1, 0, 0, 128 / 255.0f));
}

TEST(MathColor, FromHSL)
{
    TColor red;
    red.FromHSL(0, 1, 0.5f, 1);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_LT(red.b, 0.000001f);
    EXPECT_EQ(red.a, 1.0f);
    TColor grey;
    grey.FromHSL(0.7f, 0, 0.25f, 0.5f);
    EXPECT_EQ(grey, TColor(0.25f, 0.25f, 0.25f, 0.5f));
    TColor green;
    green.FromHSL(1.0f / 3, 1, 0.5f, 1);
    EXPECT_NEAR(green.g, 1, 1e-6);
    EXPECT_NEAR(green.r, 0, 1e-6);
}
