// A fixed pool of particle records (float arrays) with a live list and a free
// list; records move between the lists without allocating.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <list>

namespace ZI50 {

class TParticleCollection {
public:
    typedef std::list<float*> TList;

    TParticleCollection() = default;
    virtual ~TParticleCollection() { Reset(); }
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // Drops every particle; uses storage (not owned) or allocates n x width
    // floats; the free list holds the records with the last one in front.
    void InitNumParticles(int32_t n, int32_t width, float* storage);
    // The front free record (removed from the free list), or null. The caller
    // inserts it into the live list with AddLive.
    float* NewParticle();
    // Puts a record taken by NewParticle at the front of the live list.
    void AddLive(float* record);
    // Returns the live record at it to the front of the free list; the
    // returned iterator is the next live element.
    TList::iterator RemoveParticle(TList::iterator it);
    void Reset();

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetWidth() const { return mRecordBytes / 4; }
    TList& Live() { return mLive; }
    const TList& Live() const { return mLive; }

private:
    float* mStorage = nullptr;
    int32_t mCapacity = 0;
    int32_t mRecordBytes = 0;
    bool mForeign = false;
    TList mLive, mFree;
    int32_t mCount = 0;
};

}  // namespace ZI50
