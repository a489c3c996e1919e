// Small value types of the engine: float vectors, 2D and 3D matrices, the
// quaternion, integer points and rectangles, and the two colour types.
// Plain copyable records with no heap data; no dependencies.
//
// Matrix conventions: storage is row by row and points are ROW vectors
// multiplied on the left (p' = p * M), so the translation lives in the last
// row, and the product A * B applies A first, then B.
#pragma once
#include <cstdint>

namespace ZI50 {

struct TVec3;
struct TVec4;

struct TVec2 {
    float x = 0, y = 0;

    TVec2() = default;
    TVec2(float x_, float y_) : x(x_), y(y_) {}
    explicit TVec2(const TVec3& v);  // z dropped

    TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
    TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
    TVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    TVec2& operator/=(float s) { x /= s; y /= s; return *this; }
    TVec2 operator-() const { return TVec2(-x, -y); }

    float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    // Divides by the length; a vector of length exactly 0 stays untouched.
    TVec2& Normalize();
};

inline TVec2 operator+(TVec2 a, const TVec2& b) { return a += b; }
inline TVec2 operator-(TVec2 a, const TVec2& b) { return a -= b; }
inline TVec2 operator*(TVec2 a, float s) { return a *= s; }
inline TVec2 operator*(float s, TVec2 a) { return a *= s; }
inline TVec2 operator/(TVec2 a, float s) { return a /= s; }
// Exact float comparison: 0 equals -0 and NaN never equals.
inline bool operator==(const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const TVec2& a, const TVec2& b) { return !(a == b); }

struct TVec3 {
    float x = 0, y = 0, z = 0;

    static const TVec3 ZERO;

    TVec3() = default;
    TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
    explicit TVec3(const TVec4& v);  // w dropped, no division

    TVec3& operator+=(const TVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    TVec3& operator-=(const TVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    TVec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    TVec3 operator-() const { return TVec3(-x, -y, -z); }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;
    TVec3& Normalize();
};

inline TVec3 operator+(TVec3 a, const TVec3& b) { return a += b; }
inline TVec3 operator-(TVec3 a, const TVec3& b) { return a -= b; }
inline TVec3 operator*(TVec3 a, float s) { return a *= s; }
inline TVec3 operator*(float s, TVec3 a) { return a *= s; }
inline TVec3 operator/(TVec3 a, float s) { return a /= s; }
inline bool operator==(const TVec3& a, const TVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const TVec3& a, const TVec3& b) { return !(a == b); }

inline float DotProduct(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVec3 CrossProduct(const TVec3& a, const TVec3& b);

struct TVec4 {
    float x = 0, y = 0, z = 0, w = 0;

    static const TVec4 ZERO;

    TVec4() = default;
    TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    TVec4(const TVec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    TVec4& operator+=(const TVec4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    TVec4& operator-=(const TVec4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    TVec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    TVec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    TVec4 operator-() const { return TVec4(-x, -y, -z, -w); }

    float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const;
    TVec4& Normalize();
};

inline TVec4 operator+(TVec4 a, const TVec4& b) { return a += b; }
inline TVec4 operator-(TVec4 a, const TVec4& b) { return a -= b; }
inline TVec4 operator*(TVec4 a, float s) { return a *= s; }
inline TVec4 operator*(float s, TVec4 a) { return a *= s; }
inline TVec4 operator/(TVec4 a, float s) { return a /= s; }
inline bool operator==(const TVec4& a, const TVec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const TVec4& a, const TVec4& b) { return !(a == b); }

inline float DotProduct(const TVec4& a, const TVec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Four-dimensional cross product: component i is (-1)^i times the 3x3
// determinant of the rows u, v, w with column i left out.
TVec4 CrossProduct(const TVec4& u, const TVec4& v, const TVec4& w);

inline TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}
inline TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

struct TRect;

// 2D affine transform for row vectors: (x, y) -> (x*m00 + y*m10 + m20,
// x*m01 + y*m11 + m21). Row 2 holds the translation.
struct TMat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static const TMat3 IDENTITY;

    TMat3() = default;
    // Nine floats in row order.
    TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    TMat3(const TVec3& r0, const TVec3& r1, const TVec3& r2);

    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    TVec3 GetRow(int r) const { return TVec3(m[r][0], m[r][1], m[r][2]); }
    void SetRow(int r, const TVec3& v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; }
    const float* Data() const { return &m[0][0]; }

    TVec2 GetTranslation() const { return TVec2(m[2][0], m[2][1]); }
    void SetTranslation(float x, float y) { m[2][0] = x; m[2][1] = y; }

    // this = this * other (this applied first).
    TMat3& operator*=(const TMat3& other);

    // Upper-left 2x2 block = product of the two blocks; row 2 copied from a
    // (a's translation stays); elements (0,2) and (1,2) are 0.
    static TMat3 Multiply2x2(const TMat3& a, const TMat3& b);
    // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1); angle in radians.
    static TMat3 GetRotation(float angle);
    // Rotation and scale act after the existing linear part and before the
    // translation: p -> (p * L) * R + t.
    TMat3& Rotate(float angle);
    TMat3& Scale(float sx, float sy);
    TMat3& Scale(float s) { return Scale(s, s); }
};

TMat3 operator*(const TMat3& a, const TMat3& b);
TVec2 operator*(const TVec2& p, const TMat3& m);
inline bool operator==(const TMat3& a, const TMat3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}
inline bool operator!=(const TMat3& a, const TMat3& b) { return !(a == b); }

// 3D transform and projection for row vectors; row 3 holds the translation.
// The memory layout (row-major, row vectors) equals OpenGL's column-major
// layout for column vectors, so Data() can be loaded into GL directly.
struct TMat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const TMat4 IDENTITY;

    TMat4() = default;
    // Sixteen floats in row order.
    TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
          float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3);

    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    TVec4 GetRow(int r) const { return TVec4(m[r][0], m[r][1], m[r][2], m[r][3]); }
    void SetRow(int r, const TVec4& v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; m[r][3] = v.w; }
    const float* Data() const { return &m[0][0]; }
    float* Data() { return &m[0][0]; }

    TMat4& operator*=(const TMat4& other);
    TMat4& operator/=(float s);

    TMat4 Transpose() const;
    // Row 0 dotted with CrossProduct(row 1, row 2, row 3).
    float Determinant() const;
    TMat4 Adjoint() const;
    // The inverse; the identity when the determinant is exactly 0.
    TMat4 Inverse() const;

    // Maps x left..right and y bottom..top to -1..1 and z near..far to 0..1.
    TMat4& Orthogonal(float left, float right, float bottom, float top, float nearZ, float farZ);
    // The same with the rectangle's edges; a y-down screen rectangle gives a
    // y-flipping projection.
    TMat4& Orthogonal(const TRect& r, float nearZ, float farZ);
};

TMat4 operator*(const TMat4& a, const TMat4& b);
// Bitwise equality of the sixteen floats (unlike the vector comparisons).
bool operator==(const TMat4& a, const TMat4& b);
inline bool operator!=(const TMat4& a, const TMat4& b) { return !(a == b); }
// Row vector times matrix, all four components.
TVec4 operator*(const TVec4& v, const TMat4& m);
// Row vector with w = 1; no division by w.
TVec3 operator*(const TVec3& v, const TMat4& m);
// Column vector with w = 1; no division.
TVec3 operator*(const TMat4& m, const TVec3& v);

// Rotation quaternion: vector part x, y, z; scalar part w.
struct TQuat {
    float x = 0, y = 0, z = 0, w = 0;

    static const TQuat IDENTITY;  // (0, 0, 0, 1)
    static const TQuat ZERO;      // (0, 0, 0, 0)
    static const TQuat INVALID;   // every component the most negative float

    TQuat() = default;
    TQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    TQuat& operator+=(const TQuat& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }

    // The rotation matrix for row vectors.
    void ToMatrix(TMat4& m) const;
    // The rotation of m's upper 3x3 block (re-orthonormalised when its
    // determinant is off 1 by more than 0.01).
    void FromMatrix(const TMat4& m);
    // Spherical interpolation along the shorter arc; near-parallel inputs
    // are interpolated linearly and normalised.
    static TQuat Slerp(const TQuat& a, const TQuat& b, float t);
};

inline TQuat operator*(float s, const TQuat& q) { return TQuat(q.x * s, q.y * s, q.z * s, q.w * s); }
inline bool operator==(const TQuat& a, const TQuat& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const TQuat& a, const TQuat& b) { return !(a == b); }

struct TPoint {
    int32_t x = 0, y = 0;

    TPoint() = default;
    TPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
};

inline TPoint operator+(const TPoint& a, const TPoint& b) { return TPoint(a.x + b.x, a.y + b.y); }
inline TPoint operator-(const TPoint& a, const TPoint& b) { return TPoint(a.x - b.x, a.y - b.y); }
inline bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }

// Integer rectangle; right and bottom are exclusive.
struct TRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    TRect() = default;
    TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    TPoint TopLeft() const { return TPoint(left, top); }
    TPoint BottomRight() const { return TPoint(right, bottom); }

    // this = the smallest rectangle holding both.
    void Union(const TRect& a, const TRect& b);
    // this = the overlap; not tested, so disjoint rectangles give right < left
    // or bottom < top (callers test IsEmpty themselves).
    void Intersect(const TRect& a, const TRect& b);
};

inline bool operator==(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
// Every edge moved by -p.
inline TRect operator-(const TRect& r, const TPoint& p) { return TRect(r.left - p.x, r.top - p.y, r.right - p.x, r.bottom - p.y); }
inline TRect operator+(const TRect& r, const TPoint& p) { return TRect(r.left + p.x, r.top + p.y, r.right + p.x, r.bottom + p.y); }
// The area two rectangles share; 0 when they do not overlap.
inline int64_t OverlapArea(const TRect& a, const TRect& b)
{
    const int64_t w = int64_t(a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
    const int64_t h = int64_t(a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The rectangle type of clipping and fills (same fields as TRect).
struct TURect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    TURect() = default;
    TURect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    explicit TURect(const TRect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    explicit operator TRect() const { return TRect(left, top, right, bottom); }

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Called by code that fills a TURect; it checks nothing.
    TURect& Check() { return *this; }
};

inline bool operator==(const TURect& a, const TURect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const TURect& a, const TURect& b) { return !(a == b); }

struct TColor32;

// Colour as four floats, each nominally 0..1.
struct TColor {
    float r = 0, g = 0, b = 0, a = 0;

    TColor() = default;
    TColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit TColor(const TColor32& c) { Init(c); }

    // Each component = value / 255.
    void Init(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void Init(const TColor32& c);
    // Hue, saturation, lightness and alpha, all 0..1.
    void FromHSL(float hue, float saturation, float lightness, float alpha);
};

inline bool operator==(const TColor& x, const TColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline bool operator!=(const TColor& x, const TColor& y) { return !(x == y); }

// Packed colour 0xAARRGGBB. In memory (little-endian) its bytes lie as blue,
// green, red, alpha, the pixel order of the texture store.
struct TColor32 {
    uint32_t argb = 0;

    TColor32() = default;
    explicit TColor32(uint32_t packed) : argb(packed) {}
    TColor32(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : argb((uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue) {}
    // Each component times 255, truncated (1, 0.5, 0, 1 packs 0xFFFF7F00);
    // components outside 0..1 are clamped to 0..255.
    explicit TColor32(const TColor& c);

    unsigned Alpha() const { return argb >> 24; }
    unsigned Red() const { return (argb >> 16) & 0xFF; }
    unsigned Green() const { return (argb >> 8) & 0xFF; }
    unsigned Blue() const { return argb & 0xFF; }
    void SetAlpha(unsigned char alpha) { argb = (argb & 0x00FFFFFFu) | (uint32_t(alpha) << 24); }
};

inline bool operator==(const TColor32& x, const TColor32& y) { return x.argb == y.argb; }
inline bool operator!=(const TColor32& x, const TColor32& y) { return x.argb != y.argb; }

}  // namespace ZI50
