// Rounding of the rasteriser's sample points: a float to the nearest int, ties to even,
// as software GL's sampler rounds them. x86 converts with one SSE instruction; every other
// machine takes the portable path, which gives the same int for every float.
// Depends on the C library's lrint only.
#pragma once
#include <climits>
#include <cmath>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define VANTREL_ROUND_EVEN_SSE 1
#endif

namespace ZI50 {
namespace soft {

// lrint rounds as the current rounding mode says, nearest-even unless a program changes
// it, as the SSE conversion does under the default MXCSR. A float outside int's range
// (or NaN) gives INT_MIN, the SSE conversion's "integer indefinite", rather than
// whatever the narrowing of a long would leave.
inline int RoundEvenPortable(float x)
{
    if (!(x >= -2147483648.0f && x < 2147483648.0f))
        return INT_MIN;
    return int(std::lrint(x));
}

#ifdef VANTREL_ROUND_EVEN_SSE
inline int RoundEvenSse(float x) { return _mm_cvt_ss2si(_mm_set_ss(x)); }
inline int RoundEven(float x) { return RoundEvenSse(x); }
#else
inline int RoundEven(float x) { return RoundEvenPortable(x); }
#endif

} // namespace soft
} // namespace ZI50
