// TRandom: the reference MT19937 generator (init_genrand, init_by_array,
// genrand_int32, genrand_res53). Depends only on cv/task.h.
#include "cv/task.h"

namespace ZI50 {

// Holds N state words and an index of the next one to hand out. Seeding fills the words and sets
// the index to N, so the following Rand32 regenerates the whole block before it returns a number.
// RandDouble uses two Rand32 draws and RandRange one RandDouble, so adding or reordering calls
// changes what later callers get. The fixed key here gives default-built generators the same
// sequence.
TRandom::TRandom()
{
    static const uint32_t kDefaultSeed[4] = {0xd4c4cf4bu, 0x3e2019a7u, 0xe6489797u, 0x5746fcb5u};
    SeedArray(kDefaultSeed, 4);
}

void TRandom::Seed(uint32_t seed)
{
    mState[0] = seed;
    for (int i = 1; i < N; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + uint32_t(i);
    mIndex = N;  // the next draw regenerates the state
}

void TRandom::SeedArray(const uint32_t* key, int count)
{
    Seed(19650218u);
    if (!key || count <= 0) {
        // The reference loop would read key[0]; an empty key seeds as {0}.
        static const uint32_t kZero = 0;
        key = &kZero;
        count = 1;
    }
    int i = 1, j = 0;
    // Running for the larger of N and count mixes in the whole key and reaches the whole state,
    // whichever is longer.
    for (int k = N > count ? N : count; k; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
        ++i;
        ++j;
        if (i >= N) {
            // Slot 0 takes the last word so that mState[i - 1] continues the chain when i restarts
            // at 1.
            mState[0] = mState[N - 1];
            i = 1;
        }
        if (j >= count)
            j = 0;
    }
    for (int k = N - 1; k; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= N) {
            mState[0] = mState[N - 1];
            i = 1;
        }
    }
    // The next regeneration reads only the top bit of this word; setting it rules out an all-zero
    // state, which would produce zeros forever.
    mState[0] = 0x80000000u;
    mIndex = N;
}

uint32_t TRandom::Rand32()
{
    static const int M = 397;
    static const uint32_t kMatrixA = 0x9908b0dfu, kUpper = 0x80000000u, kLower = 0x7fffffffu;
    if (mIndex >= N) {
        if (mIndex == N + 1)
            Seed(5489u);  // never seeded: the reference default
        int k = 0;
        // Splitting the loop at N - M avoids a modulo: from there on k + M would pass the end, so
        // the next loop reads the already renewed words from 0.
        for (; k < N - M; ++k) {
            uint32_t y = (mState[k] & kUpper) | (mState[k + 1] & kLower);
            mState[k] = mState[k + M] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        for (; k < N - 1; ++k) {
            uint32_t y = (mState[k] & kUpper) | (mState[k + 1] & kLower);
            mState[k] = mState[k + (M - N)] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        uint32_t y = (mState[N - 1] & kUpper) | (mState[0] & kLower);
        mState[N - 1] = mState[M - 1] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        mIndex = 0;
    }
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double TRandom::RandDouble()
{
    uint32_t a = Rand32() >> 5, b = Rand32() >> 6;
    // a has 27 bits and b 26, so a * 2^26 + b stays below 2^53 and the result lies in [0, 1).
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

// Both ends are included: for 1 to 6, a draw of 0.5 gives 1 + int(3.0), which is 4.
int TRandom::RandRange(int lo, int hi)
{
    // 64-bit so that the widest ranges cannot overflow.
    return int(int64_t(lo) + int64_t(RandDouble() * (double(hi) - double(lo) + 1.0)));
}

}  // namespace ZI50
