// The 2D particle renderer: one screen-space quad per live particle, written
// into a vertex buffer shared by all 2D particle renderers and drawn as
// indexed triangles, at most kMaxBatchQuads quads per call so 16-bit indices
// never wrap. With "brokenindexedverts" set it draws six vertices per quad
// without indices. With an animated texture each run of particles showing
// the same frame is one draw, placed by the frame's registration point.
#include "cv/particlerenderer.h"

#include <algorithm>
#include <cstdlib>

#include "cv/animatedtexture.h"
#include "cv/effect.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/texture.h"

namespace ZI50 {

// The buffers are static, so one renderer's quads overwrite another's; Draw therefore submits what
// it wrote before it returns. mVertBufferSize counts vertices, not bytes or quads.
TTransformedLitVert* T2dParticleRenderer::mVertBuffer = nullptr;
uint32_t T2dParticleRenderer::mVertBufferSize = 0;
uint16_t* T2dParticleRenderer::mIndices = nullptr;
int T2dParticleRenderer::mParticleSystems = 0;

namespace {
// The four tables share one corner order. sCornersVI turns four corners into two triangles (0, 1,
// 2 and 1, 3, 2), the same pattern UpdateBuffer writes as indices, and sOffsetsVI is sOffsetsI
// read through it. Change one and the others must follow.
const float sOffsets[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
const float sOffsetsI[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const float sOffsetsVI[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
const int sCornersVI[6] = {0, 1, 2, 1, 3, 2};
}  // namespace

T2dParticleRenderer::T2dParticleRenderer() : mQuadSize(1, 1)
{
    // Defaults in the order of GetLuaInitString: position 0, 0; up 0, -1; scale 1; colour 1, 1, 1,
    // 1; frame 0. TLuaParticleSystem::CreateParticles copies the prototype into new particles.
    const float proto[10] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
    std::copy(proto, proto + 10, mProto);
    mBrokenIndexedVerts = std::atoi(TPlatform::GetConfig("brokenindexedverts", "").c_str()) != 0;
    ++mParticleSystems;
}

T2dParticleRenderer::~T2dParticleRenderer()
{
    // The last renderer to go frees the shared buffers. The size must return to 0 with them, or
    // the next UpdateBuffer would take the null buffer for a large enough one.
    if (--mParticleSystems == 0) {
        delete[] mVertBuffer;
        delete[] mIndices;
        mVertBuffer = nullptr;
        mIndices = nullptr;
        mVertBufferSize = 0;
    }
}

str T2dParticleRenderer::GetLuaInitString()
{
    // The sizes add up to the ten floats of the prototype (2 + 2 + 1 + 4 + 1). MakeQuad2di reads a
    // record as a T2dParticle, so order and sizes have to match that layout.
    return "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\n"
           "pColor = Allocate(4);\npFrame = Allocate(1);\n";
}

void T2dParticleRenderer::SetTexture(std::shared_ptr<TTexture> texture)
{
    mTexture = std::move(texture);
    // Without a texture the quad keeps its former size, which is 1 by 1 at the start.
    if (mTexture) mQuadSize = TVec2(float(mTexture->GetWidth()), float(mTexture->GetHeight()));
}

void T2dParticleRenderer::SetRendererOption(const str& name, const float values[4])
{
    if (name == str("blendmode")) mBlendMode = int32_t(uint32_t(values[0]));
}

void T2dParticleRenderer::UpdateBuffer(int capacity)
{
    uint32_t q = mBrokenIndexedVerts ? 6 : 4;
    // The buffer grows but does not shrink. A capacity of 100 with indices needs 400 vertices and
    // gets 800, so a later system of up to 200 particles fits without a new allocation.
    if (capacity <= 0 || uint32_t(capacity) * q <= mVertBufferSize) return;
    mVertBufferSize = 2 * uint32_t(capacity) * q;
    delete[] mVertBuffer;
    mVertBuffer = new TTransformedLitVert[mVertBufferSize]();
    for (uint32_t i = 0; i < mVertBufferSize; ++i) {
        const float* uv = q == 6 ? sOffsetsVI[i % 6] : sOffsetsI[i % 4];
        mVertBuffer[i].u = uv[0];
        mVertBuffer[i].v = uv[1];
    }
    delete[] mIndices;
    mIndices = nullptr;
    if (!mBrokenIndexedVerts) {
        // The indices cover the same doubled capacity as the vertices, up to the batch limit, so a
        // capacity that passes the early return above also has enough indices. Quad 2, for
        // example, gets 8, 9, 10, 9, 11, 10.
        uint32_t quads = std::min<uint32_t>(2 * uint32_t(capacity), kMaxBatchQuads);
        mIndices = new uint16_t[quads * 6];
        for (uint32_t j = 0; j < quads; ++j) {
            uint16_t b = uint16_t(4 * j);
            uint16_t* t = mIndices + 6 * j;
            t[0] = b; t[1] = uint16_t(b + 1); t[2] = uint16_t(b + 2);
            t[3] = uint16_t(b + 1); t[4] = uint16_t(b + 3); t[5] = uint16_t(b + 2);
        }
    }
}

// The up vector rotates the corner offsets. With up at 0, -1 the formulas reduce to cx + sx * ox
// and cy + sy * oy, an upright quad. Up is not normalised here, so its length scales the quad as
// well.
void T2dParticleRenderer::MakeQuad2di(TTransformedLitVert* v, const float* p, const TVec3& centre,
                                      float alpha) const
{
    const T2dParticle& pt = *reinterpret_cast<const T2dParticle*>(p);
    float sx = mQuadSize.x * pt.scale, sy = mQuadSize.y * pt.scale;
    float cx = centre.x + pt.position.x, cy = centre.y + pt.position.y;
    float ux = pt.up.x, uy = pt.up.y;
    // Colour bytes are clamped to 0..255 so overshooting fades do not wrap.
    TColor32 c(pt.color);
    // The system's alpha multiplies the particle's own and the result is truncated: 255 at alpha
    // 0.5 gives 127.
    uint32_t a = uint32_t(float(c.argb >> 24) * std::max(0.0f, std::min(alpha, 1.0f)));
    c.argb = (c.argb & 0x00FFFFFFu) | (a << 24);
    for (int k = 0; k < 4; ++k) {
        float ox = sOffsets[k][0], oy = sOffsets[k][1];
        v[k].x = cx - sx * uy * ox - sy * ux * oy;
        v[k].y = cy + sx * ux * ox - sy * uy * oy;
        v[k].z = centre.z;
        v[k].u = sOffsetsI[k][0];
        v[k].v = sOffsetsI[k][1];
        v[k].color = c;
    }
}

void T2dParticleRenderer::Draw(const TVec3& origin, float alpha, const TParticleCollection& pool)
{
    const int capacity = pool.GetCapacity();
    const int32_t count = pool.GetCount();
    // A pool narrower than ten floats is not drawn, because the record reader below takes columns
    // 0 to 9.
    if (capacity <= 0 || count <= 0 || pool.GetWidth() < 10) return;
    TRenderer* r = TRenderer::GetInstance();
    if (!r) return;
    std::shared_ptr<T2dEffect> effect = r->GetDefault2dEffect();
    // This may replace mVertBuffer, so it has to come before the vertex set takes the pointer.
    UpdateBuffer(capacity);
    if (effect) {
        effect->SetTexture(mTexture);
        effect->SetBlendMode(mBlendMode);
    }
    TVec3 base(origin.x - 0.5f, origin.y - 0.5f, origin.z);
    TVertexSet set(mVertBuffer, 0);
    const uint32_t batchMax = std::min<uint32_t>(uint32_t(capacity), kMaxBatchQuads);
    uint32_t n = 0;
    // Draws the queued quads and starts again at the front of the buffer. With nothing queued it
    // does nothing, so the calls at a frame change and at the end need no test of their own.
    auto flush = [&]() {
        if (n == 0) return;
        if (mBrokenIndexedVerts) {
            set.SetCount(6 * n);
            r->DrawVertices(TRenderer::kTriangleList, set);
        } else {
            set.SetCount(4 * n);
            r->DrawIndexedVertices(TRenderer::kTriangleList, set, mIndices, 6 * n);
        }
        n = 0;
    };
    auto put = [&](const float* p, const TVec3& centre) {
        if (n == batchMax) flush();
        if (mBrokenIndexedVerts) {
            TTransformedLitVert quad[4];
            MakeQuad2di(quad, p, centre, alpha);
            TTransformedLitVert* v = mVertBuffer + 6 * n;
            for (int k = 0; k < 6; ++k) {
                v[k] = quad[sCornersVI[k]];
            }
        } else {
            MakeQuad2di(mVertBuffer + 4 * n, p, centre, alpha);
        }
        ++n;
    };
    // The first ten floats of particle i (0 the newest), gathered from the pool's columns.
    const float* cols[10];
    for (uint32_t x = 0; x < 10; ++x) cols[x] = pool.Column(x);
    float rec[10];
    auto record = [&](int32_t i) {
        // The newest particle sits in the last slot: with 5 particles, i = 0 reads slot 4. Older
        // particles are thus drawn after newer ones. The result points at rec, which the next call
        // overwrites.
        const int32_t slot = count - 1 - i;
        for (uint32_t x = 0; x < 10; ++x) rec[x] = cols[x][slot];
        return static_cast<const float*>(rec);
    };
    std::shared_ptr<TAnimatedTexture> anim =
        mTexture ? std::dynamic_pointer_cast<TAnimatedTexture>(mTexture) : nullptr;
    if (!anim) {
        for (int32_t i = 0; i < count; ++i) put(record(i), base);
    } else {
        // Every frame is placed by its registration point relative to frame 0
        // and stays centred where frames of different size follow each other.
        const TRect rect0 = anim->GetFrameRect(0);
        const float w0 = float(rect0.Width()), h0 = float(rect0.Height());
        const TPoint reg0 = anim->GetRegistrationPoint(0);
        TVec2 offset;
        bool first = true;
        int shown = 0;
        for (int32_t i = 0; i < count; ++i) {
            const float* p = record(i);
            const T2dParticle& pt = *reinterpret_cast<const T2dParticle*>(p);
            const int f = int(pt.frame);
            if (first || f != shown) {
                // Queued quads belong to the frame still selected, so they must be drawn before
                // the switch. Frames 2, 2, 3, 2 give three draws.
                flush();
                anim->SetCurrentFrame(f);
                if (effect) effect->SetTexture(mTexture);
                // A refused frame number leaves the current frame selected.
                const TPoint reg = anim->GetRegistrationPoint(anim->GetCurrentFrame());
                offset = TVec2(float(reg0.x - reg.x), float(reg0.y - reg.y));
                mQuadSize = TVec2(float(anim->GetWidth()), float(anim->GetHeight()));
                // The requested number is remembered, not the one accepted, so a run of particles
                // with the same refused number does not select it again for each of them.
                shown = f;
                first = false;
            }
            const float sc = pt.scale;
            // If frame 0 is 32 wide, this one is 48 and both register at x = 16, the centre moves
            // by 8 at scale 1. The left edge then stays 16 left of the base, where frame 0 has it.
            TVec3 centre(base.x + offset.x * sc + (mQuadSize.x - w0) / 2 * sc,
                         base.y + offset.y * sc + (mQuadSize.y - h0) / 2 * sc, 1.0f);
            put(p, centre);
        }
    }
    flush();
    // The effect is the renderer's default one, so the blend mode is put back for whoever draws
    // with it next.
    if (effect) effect->SetBlendMode(0);
}

}  // namespace ZI50
