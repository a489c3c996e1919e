// The CPU rasteriser's rounding of sample points: nearest, ties to even, the same int
// from the portable path every machine has and from the SSE conversion x86 uses.
#include "../../../engine/src/soft/roundeven.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

using namespace ZI50::soft;

namespace {

struct Case {
    float in;
    int out;
};

// Ties both ways, negatives, the neighbours of a tie, and floats that do not fit an int.
const Case kCases[] = {
    {0.0f, 0},           {-0.0f, 0},          {0.5f, 0},           {1.5f, 2},
    {2.5f, 2},           {3.5f, 4},           {-0.5f, 0},          {-1.5f, -2},
    {-2.5f, -2},         {-3.5f, -4},         {0.49999997f, 0},    {0.50000006f, 1},
    {2.4999998f, 2},     {2.5000002f, 3},     {-2.5000002f, -3},   {127.5f, 128},
    {128.5f, 128},       {-128.5f, -128},     {65535.5f, 65536},   {8388607.5f, 8388608},
    {8388606.5f, 8388606}, {2147483520.0f, 2147483520}, {-2147483648.0f, INT_MIN},
    {2147483648.0f, INT_MIN}, {-2147483904.0f, INT_MIN}, {1e20f, INT_MIN}, {-1e20f, INT_MIN},
    {std::numeric_limits<float>::infinity(), INT_MIN},
    {-std::numeric_limits<float>::infinity(), INT_MIN},
    {std::numeric_limits<float>::quiet_NaN(), INT_MIN},
};

} // namespace

TEST(RoundEven, TiesGoToEvenAndOutOfRangeGivesIntMin)
{
    for (const Case& c : kCases) {
        volatile float in = c.in;   // converted at run time, not folded by the compiler
        EXPECT_EQ(RoundEvenPortable(in), c.out) << "portable, " << c.in;
        EXPECT_EQ(RoundEven(in), c.out) << "used, " << c.in;
#ifdef VANTREL_ROUND_EVEN_SSE
        EXPECT_EQ(RoundEvenSse(in), c.out) << "SSE, " << c.in;
#endif
    }
}

#ifdef VANTREL_ROUND_EVEN_SSE
// Both paths alike on every quarter around the textures' sizes (ties among them) and on
// floats of any bit pattern (tiny, huge, NaNs), drawn from a fixed sequence.
TEST(RoundEven, PortableAndSsePathsAgree)
{
    for (int q = -20000; q <= 20000; ++q) {
        const float x = q * 0.25f;
        ASSERT_EQ(RoundEvenPortable(x), RoundEvenSse(x)) << x;
    }
    uint32_t bits = 12345;
    for (int i = 0; i < 100000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        ASSERT_EQ(RoundEvenPortable(x), RoundEvenSse(x)) << x << " (bits " << bits << ")";
    }
}
#endif
