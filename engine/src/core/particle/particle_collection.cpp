// The particle pool: live and free lists of records; list nodes are spliced
// between the two lists so creating and removing particles never allocates.
#include "cv/particlecollection.h"

#include <cstddef>
#include <iterator>

namespace ZI50 {

void TParticleCollection::InitNumParticles(int32_t n, int32_t width, float* storage)
{
    Reset();
    if (n <= 0 || width < 0) return;
    if (storage) {
        mStorage = storage;
        mForeign = true;
    } else {
        mStorage = new float[size_t(n) * size_t(width > 0 ? width : 1)]();
        mForeign = false;
    }
    mCapacity = n;
    mRecordBytes = width * 4;
    for (int32_t i = 0; i < n; ++i) mFree.push_front(mStorage + size_t(i) * size_t(width));
}

float* TParticleCollection::NewParticle()
{
    if (mFree.empty()) return nullptr;
    // Park the node at the back of the live list until AddLive moves it.
    mLive.splice(mLive.end(), mFree, mFree.begin());
    return mLive.back();
}

void TParticleCollection::AddLive(float* record)
{
    if (!mLive.empty() && mLive.back() == record) {
        mLive.splice(mLive.begin(), mLive, std::prev(mLive.end()));
    } else {
        mLive.push_front(record);
    }
    ++mCount;
}

TParticleCollection::TList::iterator TParticleCollection::RemoveParticle(TList::iterator it)
{
    TList::iterator next = std::next(it);
    mFree.splice(mFree.begin(), mLive, it);
    --mCount;
    return next;
}

void TParticleCollection::Reset()
{
    if (!mForeign) delete[] mStorage;
    mStorage = nullptr;
    mForeign = false;
    mCapacity = 0;
    mRecordBytes = 0;
    mLive.clear();
    mFree.clear();
    mCount = 0;
}

}  // namespace ZI50
