// The particle pool in columns: one aligned block of width columns, each
// padded past the capacity by a group of lanes. The live range moves up as
// the oldest particles leave and back down when it reaches the end.
#include "cv/particlecollection.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace ZI50 {

void TParticleCollection::InitNumParticles(int32_t n, int32_t width)
{
    Reset();
    if (n <= 0 || width < 0) return;
    mCapacity = n;
    mWidth = width;
    mLimit = (uint32_t(n) + kLanes - 1) / kLanes * kLanes;
    mStride = mLimit + kLanes;
    const size_t floats = size_t(mStride) * size_t(width > 0 ? width : 1);
    mStorage = new (std::align_val_t(32)) float[floats]();
}

int32_t TParticleCollection::NewParticle()
{
    if (mCount >= mCapacity) return -1;
    if (mFirst + uint32_t(mCount) >= mLimit) {
        // The live range reached the end: move it to the start of the columns.
        for (int32_t x = 0; x < mWidth; ++x) {
            float* c = mStorage + size_t(x) * mStride;
            std::memmove(c, c + mFirst, size_t(mCount) * sizeof(float));
        }
        mFirst = 0;
    }
    return mCount++;
}

void TParticleCollection::RemoveDead(const bool* alive)
{
    const uint32_t n = uint32_t(mCount);
    uint32_t lead = 0;
    while (lead < n && !alive[lead]) ++lead;
    uint32_t i = lead;
    while (i < n && alive[i]) ++i;
    uint32_t to = i;
    // Survivors past the first gap move down, a run of them at a time.
    while (i < n) {
        while (i < n && !alive[i]) ++i;
        const uint32_t from = i;
        while (i < n && alive[i]) ++i;
        if (i > from) {
            for (int32_t x = 0; x < mWidth; ++x) {
                float* c = Column(uint32_t(x));
                std::memmove(c + to, c + from, (i - from) * sizeof(float));
            }
            to += i - from;
        }
    }
    // The oldest that left before every survivor just shift the range.
    mFirst += lead;
    mCount = int32_t(to - lead);
    if (mCount == 0) mFirst = 0;
}

void TParticleCollection::GetRecord(int32_t i, float* out) const
{
    for (int32_t x = 0; x < mWidth; ++x) out[x] = Get(i, uint32_t(x));
}

void TParticleCollection::Reset()
{
    ::operator delete[](mStorage, std::align_val_t(32));
    mStorage = nullptr;
    mCapacity = 0;
    mWidth = 0;
    mStride = 0;
    mLimit = 0;
    mFirst = 0;
    mCount = 0;
}

}  // namespace ZI50
