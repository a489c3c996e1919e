// A fixed pool of particles kept in columns: float x of every particle lies
// in one array (column x), so a pass over the particles reads and writes
// whole arrays. Live particles lie side by side in the order they were made
// (the newest last); expired ones leave by compaction, which keeps that order
// (the oldest leaving costs nothing: the live range starts later), and
// nothing is allocated after the pool is sized.
// Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZI50 {

class TParticleCollection {
public:
    // Columns are padded to a multiple of this many floats, so a pass may run
    // whole groups of lanes past the last live particle.
    static constexpr uint32_t kLanes = 8;

    TParticleCollection() = default;
    virtual ~TParticleCollection() { Reset(); }
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // Drops every particle and sizes the pool for n particles of width floats
    // (all zero).
    void InitNumParticles(int32_t n, int32_t width);
    // The index (GetCount() - 1 after the call) of a new live particle, the
    // newest, whose floats are left as they were; -1 when the pool is full.
    int32_t NewParticle();
    // Removes the live particles j (0 the oldest) whose alive[j] is false; the
    // others keep their order.
    void RemoveDead(const bool* alive);
    void Reset();

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetWidth() const { return mWidth; }
    // Float x of the live particles, the oldest first: GetCount() floats, then
    // at least up to the next multiple of kLanes that may be written freely.
    float* Column(uint32_t x) { return mStorage + std::size_t(x) * mStride + mFirst; }
    const float* Column(uint32_t x) const { return mStorage + std::size_t(x) * mStride + mFirst; }

    // Float x of the i-th live particle from the newest (i = 0) to the oldest:
    // the order in which particles are drawn.
    float Get(int32_t i, uint32_t x) const { return Column(x)[mCount - 1 - i]; }
    void Set(int32_t i, uint32_t x, float v) { Column(x)[mCount - 1 - i] = v; }
    // The i-th live particle's record (GetWidth floats) into out.
    void GetRecord(int32_t i, float* out) const;

private:
    float* mStorage = nullptr;
    int32_t mCapacity = 0;
    int32_t mWidth = 0;
    uint32_t mStride = 0;  // floats from one column to the next
    uint32_t mLimit = 0;   // the live range ends at most here
    uint32_t mFirst = 0;   // where the live range starts
    int32_t mCount = 0;
};

}  // namespace ZI50
