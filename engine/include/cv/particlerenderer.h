// Particle renderers: the abstract interface a particle system draws through,
// and the 2D renderer that turns each live particle into one textured,
// coloured, rotated and scaled screen-space quad, drawn in indexed batches.
// Depends on cv/math.h, cv/particlecollection.h, cv/str.h, cv/texture.h, cv/vertexset.h.
#pragma once

#include <cstdint>
#include <memory>

#include "cv/math.h"
#include "cv/particlecollection.h"
#include "cv/str.h"
#include "cv/vertexset.h"

namespace ZI50 {

class TTexture;

class TParticleRenderer {
public:
    virtual ~TParticleRenderer() = default;
    // Draws the pool's live particles from the newest to the oldest.
    virtual void Draw(const TVec3& origin, float alpha, const TParticleCollection& pool) = 0;
    virtual void SetTexture(std::shared_ptr<TTexture> texture) = 0;
    virtual void SetRendererOption(const str& name, const float values[4]) = 0;
    virtual float* GetPrototypeParticle() = 0;
    virtual int GetPrototypeParticleSize() = 0;
    virtual str GetLuaInitString() = 0;
};

// The first ten floats of every record the 2D renderer draws.
struct T2dParticle {
    TVec2 position;
    TVec2 up;
    float scale;
    TColor color;
    float frame;
};

class T2dParticleRenderer : public TParticleRenderer {
public:
    T2dParticleRenderer();
    ~T2dParticleRenderer() override;

    void Draw(const TVec3& origin, float alpha, const TParticleCollection& pool) override;
    void SetTexture(std::shared_ptr<TTexture> texture) override;
    void SetRendererOption(const str& name, const float values[4]) override;
    float* GetPrototypeParticle() override { return mProto; }
    int GetPrototypeParticleSize() override { return 10; }
    str GetLuaInitString() override;

    // Makes the shared buffers large enough for capacity quads.
    void UpdateBuffer(int capacity);
    // Fills the 4 vertices of one particle's quad.
    void MakeQuad2di(TTransformedLitVert* v, const float* particle, const TVec3& centre, float alpha) const;

    int32_t GetBlendMode() const { return mBlendMode; }
    const TVec2& GetQuadSize() const { return mQuadSize; }
    static uint32_t GetVertBufferSize() { return mVertBufferSize; }

    // One indexed draw holds at most this many quads (16-bit indices).
    static const int kMaxBatchQuads = 16384;

private:
    int32_t mBlendMode = 0;
    TVec2 mQuadSize;
    float mProto[10];
    std::shared_ptr<TTexture> mTexture;
    bool mBrokenIndexedVerts = false;

    static TTransformedLitVert* mVertBuffer;
    static uint32_t mVertBufferSize;
    static uint16_t* mIndices;
    static int mParticleSystems;
};

}  // namespace ZI50
