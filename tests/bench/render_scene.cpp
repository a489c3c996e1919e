// Draws two scenes headless through the engine's renderer and through each of SDL2's own
// renderers, its peers: "software" (SDL's blitters on one thread), "opengl" and "opengles2"
// (on the same software GL as the engine, with its rasteriser threads). Scene 1, the
// reference: a full-screen background, 300 sprites of 64 x 64 from one atlas with alpha, 20
// sprites from other textures, all one texel to one pixel. Scene 2, as a level draws: its
// background and sprites scaled to the display, texts from a page of text, and particles as
// small turned, scaled and tinted quads. Each peer is set up as a user who wanted speed
// would: batching on, static textures, nearest filtering where a picture is drawn one to one
// and linear where it is scaled (as the engine samples), each effect's particles in one
// geometry call, no depth buffer for the GL ones, and the same heap set-up as the engine
// (cvTuneHeap). Each frame ends with a one-pixel read-back so that the rendering is inside
// the measured time. Each run is a child process drawing 120 frames (after 5 unmeasured)
// and reporting its median frame time and its CPU time a frame (every thread); the runs
// alternate, at 2 and at 8 rasteriser threads (LP_NUM_THREADS), and the medians of the
// rounds (VANTREL_BENCH_RUNS, default 5) are printed beside each peer's, with the engine's
// frame time over the fastest peer's and its CPU time over the CPU time of the peer that
// takes least (goal: at most 0.9 each). The engine runs twice: on its GL ES backend and on
// its backend that draws in main memory ("render" "cpu"), whose frame is complete when
// EndDraw returns. VANTREL_BENCH_SCENE=1 or 2 runs one scene.
#include "../../engine/src/core/render/rendererimpl.h"
#include "../../engine/src/gles/glestexturedata.h"
#include "../../engine/src/host/egl_context.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/heap.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/vertexset.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace ZI50;

namespace {

const int kWidth = 1024, kHeight = 768, kAtlasSprites = 300, kOtherSprites = 20;
// Frames a run measures: 120, or VANTREL_BENCH_FRAMES (a profile under callgrind wants few).
const int kFrames = getenv("VANTREL_BENCH_FRAMES") ? std::max(1, atoi(getenv("VANTREL_BENCH_FRAMES"))) : 120;
const int kSprite = 64, kAtlasSide = 512;   // 8 x 8 frames of 64 x 64
// Scene 2, about the 1.1 million pixels of a level's frame drawn whole (with its
// background, 1.7 million): frames of 96 x 96 texels, 40 sprites, 40 texts on a page of
// 512 x 512, three effects of 150 particles of 24 x 24 texels.
const int kLevelCell = 96, kLevelSprites = 40, kLevelTexts = 40, kTextPage = 512, kDot = 24, kEffects = 3,
          kEffectParticles = 150;

// The scenes' pixel data, shared by the engine and its peers (0xAARRGGBB rows).
// Scene 1, the reference: a full-screen background and 320 sprites of 64 x 64, all drawn one
// texel to one pixel. Scene 2, as a level draws: its 800 x 600 background and sprites scaled
// to the 1024 x 768 display (most by 1.28, some by other factors, some faded), texts from a
// page of text drawn one to one, and particles: small scaled, turned and tinted quads, one
// effect of them added.
struct TScene {
    int kind = 1;
    std::vector<uint32_t> background, atlas;
    int backgroundW = kWidth, backgroundH = kHeight;
    std::vector<std::vector<uint32_t>> others;
    struct TSprite {
        int x, y, frame, other;
        float w = kSprite, h = kSprite;   // drawn size
        float alpha = 1;
    };
    std::vector<TSprite> sprites;
    // Scene 2's text page, its texts' rectangles on it and where they are drawn.
    std::vector<uint32_t> textPage;
    struct TText {
        int u, v, w, h, x, y;
    };
    std::vector<TText> texts;
    // Scene 2's particle picture and particles.
    std::vector<uint32_t> dot;
    struct TParticle {
        float x, y, size, angle;
        uint32_t colour;   // 0xAARRGGBB
        bool added;
    };
    std::vector<TParticle> particles;

    explicit TScene(int k) : kind(k)
    {
        uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        if (kind == 2) {
            MakeLevel(next);
            return;
        }
        background.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background[size_t(y) * kWidth + x] =
                    0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 3) << 8 | 0x40u;
        MakeAtlas(kSprite, 28.0f);
        for (int i = 0; i < kOtherSprites; ++i)
            others.emplace_back(size_t(kSprite) * kSprite, 0xC0000000u | uint32_t(i * 12) << 16 |
                                                               0x8080u);
        for (int i = 0; i < kAtlasSprites + kOtherSprites; ++i)
            sprites.push_back({int(next() % (kWidth - kSprite)), int(next() % (kHeight - kSprite)),
                               int(next() % 64), i < kAtlasSprites ? -1 : i - kAtlasSprites});
    }

    // An atlas of 8 x 8 frames of `cell` texels, each a disc of radius r with a soft edge.
    void MakeAtlas(int cell, float r)
    {
        const int side = cell * 8;
        atlas.resize(size_t(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                float dx = (x % cell) - (cell - 1) / 2.0f, dy = (y % cell) - (cell - 1) / 2.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                uint32_t a = d < r ? 255u : d < r + 4 ? uint32_t((r + 4 - d) / 4 * 255) : 0u;
                uint32_t hue = uint32_t((x / cell + y / cell * 8) * 4);
                atlas[size_t(y) * side + x] = a << 24 | (255 - hue) << 16 | hue << 8 | 200;
            }
    }

    template <class TNext> void MakeLevel(TNext& next)
    {
        backgroundW = 800;
        backgroundH = 600;
        background.resize(size_t(backgroundW) * backgroundH);
        for (int y = 0; y < backgroundH; ++y)
            for (int x = 0; x < backgroundW; ++x)
                background[size_t(y) * backgroundW + x] = 0xFF000000u | uint32_t(x * 255 / backgroundW) << 16 |
                                                          uint32_t((y / 75) % 2 ? 140 : 90) << 8 |
                                                          uint32_t((x ^ y) & 31);
        MakeAtlas(kLevelCell, 42.0f);
        for (int i = 0; i < kLevelSprites; ++i) {
            // Most at the display's scale of the design, some drawn larger or smaller.
            const float scale = i % 10 < 7 ? 1.28f : 0.6f + float(next() % 100) / 100.0f;
            const float side = kLevelCell * scale;
            TSprite sp{int(next() % (kWidth - int(side))), int(next() % (kHeight - int(side))),
                       int(next() % 64), -1};
            sp.w = sp.h = side;
            sp.alpha = i % 10 == 9 ? 0.5f : 1.0f;
            sprites.push_back(sp);
        }
        // Texts: lines of glyph-like strokes, anti-aliased, on one page.
        textPage.assign(size_t(kTextPage) * kTextPage, 0u);
        int u = 0, v = 0;
        for (int i = 0; i < kLevelTexts; ++i) {
            const int w = 40 + int(next() % 160), h = i % 4 == 0 ? 28 : 18;
            if (u + w > kTextPage) {
                u = 0;
                v += 30;
            }
            const uint32_t ink = i % 3 == 0 ? 0xFFFFFFu : i % 3 == 1 ? 0xFFE070u : 0x302010u;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int gx = x % 9, gy = y * 10 / h;
                    const bool stroke = gx < 7 && (gx == 0 || gx == 6 || gy == 0 || gy == 5 || gy == 9) &&
                                        ((x / 9 + i) % 5 != 4);
                    const uint32_t a = stroke ? (gx == 0 || gx == 6 ? 255u : 180u) : 0u;
                    textPage[size_t(v + y) * kTextPage + u + x] = a << 24 | ink;
                }
            texts.push_back({u, v, w, h, int(next() % (kWidth - w)), int(next() % (kHeight - h))});
            u += w + 2;
        }
        dot.resize(size_t(kDot) * kDot);
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                const float dx = x - (kDot - 1) / 2.0f, dy = y - (kDot - 1) / 2.0f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kDot / 2.0f);
                const uint32_t a = d >= 1 ? 0u : uint32_t((1 - d) * 255);
                dot[size_t(y) * kDot + x] = a << 24 | 0xFFFFFFu;
            }
        for (int e = 0; e < kEffects; ++e) {
            const float cx = 150.0f + float(next() % 700), cy = 120.0f + float(next() % 500);
            for (int i = 0; i < kEffectParticles; ++i) {
                const float r = float(next() % 120), t = float(next() % 6283) / 1000.0f;
                const uint32_t a = 80u + next() % 176u;
                particles.push_back({cx + r * std::cos(t), cy + r * std::sin(t), kDot * (0.3f + float(next() % 90) / 100.0f),
                                     float(next() % 6283) / 1000.0f,
                                     a << 24 | (0xFFu << 16) | (uint32_t(120 + e * 60) & 0xFF) << 8 | 0x40u,
                                     e == kEffects - 1});
            }
        }
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A run's median frame time and its CPU time a frame (every thread of the process: the
// rasteriser threads of software GL included), in ms; negative when the run failed.
struct TRun {
    double ms = -1, cpu = -1;
};

double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times the frames of a run: wall time per frame, CPU time summed over the measured ones.
class TClockPair {
public:
    void Start(bool measured)
    {
        mMeasured = measured;
        mWall = std::chrono::steady_clock::now();
        mCpu = CpuMs();
    }
    void Stop()
    {
        if (!mMeasured)
            return;
        mTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mWall).count());
        mCpuSum += CpuMs() - mCpu;
    }
    TRun Result() const
    {
        TRun r;
        if (mTimes.empty())
            return r;
        r.ms = Median(mTimes);
        r.cpu = mCpuSum / double(mTimes.size());
        return r;
    }

private:
    bool mMeasured = false;
    std::chrono::steady_clock::time_point mWall;
    double mCpu = 0, mCpuSum = 0;
    std::vector<double> mTimes;
};

// ---- the engine ------------------------------------------------------------------------

class TPixelTexture : public TTexture {
public:
    static std::shared_ptr<TPixelTexture> Make(int w, int h, const std::vector<uint32_t>& px)
    {
        auto t = std::make_shared<TPixelTexture>();
        t->mData.SetFlag(TTextureData::kAlpha, true);
        t->mData.CreateTexture(w, h, false);
        t->mData.FillSurface(w, h, reinterpret_cast<const TColor32*>(px.data()));
        t->mLoadState = kLoaded;
        return t;
    }
    void DrawSprite(const TDrawSpec&) override {}
    void CopyPixels(int32_t, int32_t, const TRect*, std::shared_ptr<TTexture>) override {}
    bool Lock(TColor32**, uint32_t*, ELockModes) override { return false; }
    void Unlock() override {}
    uint32_t GetWidth() override { return mData.mWidth; }
    uint32_t GetHeight() override { return mData.mHeight; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool GetUV(float* t, bool* rotated) override
    {
        if (mData.mWidth == mData.mInternalWidth && mData.mHeight == mData.mInternalHeight)
            return false;
        t[0] = t[1] = 0;
        t[2] = float(mData.mWidth) / float(mData.mInternalWidth);
        t[3] = float(mData.mHeight) / float(mData.mInternalHeight);
        *rotated = false;
        return true;
    }
    TTextureData* GetTextureData() const override { return const_cast<TGLESTextureData*>(&mData); }

private:
    TGLESTextureData mData;
};

void Quad(TRenderer* r, const std::shared_ptr<TTexture>& tex, float x, float y, float w, float h,
          float u0, float v0, float u1, float v1, float alpha = 1.0f)
{
    TVec2 corners[4] = {TVec2(x, y), TVec2(x + w, y), TVec2(x + w, y + h), TVec2(x, y + h)};
    TVec2 points[2] = {TVec2(u0, v0), TVec2(u1, v1)};
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, alpha, TColor(1, 1, 1, 1));
    r->GetDefault2dEffect()->SetTexture(tex);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

// A particle's four corners (top-left, top-right, bottom-left, bottom-right), turned by its
// angle about its centre.
void ParticleCorners(const TScene::TParticle& p, float out[4][2])
{
    static const float kOffsets[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    const float c = std::cos(p.angle), sn = std::sin(p.angle);
    for (int k = 0; k < 4; ++k) {
        const float ox = kOffsets[k][0] * p.size, oy = kOffsets[k][1] * p.size;
        out[k][0] = p.x + ox * c - oy * sn;
        out[k][1] = p.y + ox * sn + oy * c;
    }
}

// Each effect's particles (a run of them with one blend) as indexed quads: add(particle,
// corner, texture point) for each corner in turn, the quads' triangles into indices, then
// draw(added) once an effect's are all there.
template <class TIndex, class TAdd, class TDraw>
void EachEffect(const TScene& s, std::vector<TIndex>& indices, TAdd add, TDraw draw)
{
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t from = 0; from < s.particles.size();) {
        const bool added = s.particles[from].added;
        indices.clear();
        size_t i = from;
        for (TIndex base = 0; i < s.particles.size() && s.particles[i].added == added; ++i, base += 4) {
            float c[4][2];
            ParticleCorners(s.particles[i], c);
            for (int k = 0; k < 4; ++k)
                add(s.particles[i], c[k], kUV[k]);
            for (int k : {0, 1, 2, 1, 3, 2})
                indices.push_back(TIndex(base + k));
        }
        draw(added);
        from = i;
    }
}

// The engine's textures of a scene: [0] background, [1] atlas, [2..] the others (scene 1),
// [2] the text page and [3] the particle picture (scene 2).
std::vector<std::shared_ptr<TTexture>> EngineTextures(const TScene& s)
{
    std::vector<std::shared_ptr<TTexture>> t;
    t.push_back(TPixelTexture::Make(s.backgroundW, s.backgroundH, s.background));
    const int side = int(std::sqrt(double(s.atlas.size())));
    t.push_back(TPixelTexture::Make(side, side, s.atlas));
    if (s.kind == 2) {
        t.push_back(TPixelTexture::Make(kTextPage, kTextPage, s.textPage));
        t.push_back(TPixelTexture::Make(kDot, kDot, s.dot));
    }
    for (const auto& px : s.others)
        t.push_back(TPixelTexture::Make(kSprite, kSprite, px));
    return t;
}

// One frame of the scene through the engine's renderer, as the game draws: sprites as quads
// (the draw cache batches them by texture), particles as indexed triangles of one effect.
void EngineFrame(TRenderer* r, const TScene& s, const std::vector<std::shared_ptr<TTexture>>& t)
{
    r->BeginDraw();
    r->Begin2d();
    r->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendOpaque);
    Quad(r, t[0], 0, 0, kWidth, kHeight, 0, 0, 1, 1);
    r->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendNormal);
    const int cell = s.kind == 2 ? kLevelCell : kSprite;
    const float fs = 1.0f / 8;
    for (const auto& sp : s.sprites) {
        if (sp.other < 0)
            Quad(r, t[1], sp.x, sp.y, sp.w, sp.h, (sp.frame % 8) * fs, (sp.frame / 8) * fs, (sp.frame % 8 + 1) * fs,
                 (sp.frame / 8 + 1) * fs, sp.alpha);
        else
            Quad(r, t[2 + sp.other], sp.x, sp.y, cell, cell, 0, 0, 1, 1);
    }
    for (const auto& tx : s.texts)
        Quad(r, t[2], tx.x, tx.y, tx.w, tx.h, float(tx.u) / kTextPage, float(tx.v) / kTextPage,
             float(tx.u + tx.w) / kTextPage, float(tx.v + tx.h) / kTextPage);
    if (!s.particles.empty()) {
        static std::vector<TTransformedLitVert> verts;
        static std::vector<uint16_t> indices;
        EachEffect(
            s, indices,
            [](const TScene::TParticle& p, const float at[2], const float uv[2]) {
                verts.push_back({at[0], at[1], 0.1f, TColor32(p.colour), uv[0], uv[1]});
            },
            [&](bool added) {
                r->GetDefault2dEffect()->SetTexture(t[3]);
                r->GetDefault2dEffect()->SetBlendMode(added ? TEffect::kBlendAdditiveAlpha : TEffect::kBlendNormal);
                r->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(verts.data(), uint32_t(verts.size())),
                                       indices.data(), uint32_t(indices.size()));
                verts.clear();
            });
        r->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendNormal);
    }
    r->End2d();
    r->EndDraw(false);
}

TRun EngineRun(const TScene& s, bool cpu)
{
    // The display the game asks for in its settings: a 2D game's, without a depth buffer.
    TPlatform::SetConfig(str("depthbuffer"), str("0"));
    TPlatform::SetConfig(str("render"), str(cpu ? "cpu" : "gl"));
    TEglContext* ctx = TEglContext::CreateHeadless(kWidth, kHeight);
    if (!ctx) {
        printf("engine: no GL\n");
        return TRun();
    }
    TRenderer* r = TRenderer::GetInstance();
    r->SetOption(str("width"), str("1024"));
    r->SetOption(str("height"), str("768"));
    r->SetOption(str("initcache"), str("1"));
    std::vector<std::shared_ptr<TTexture>> textures = EngineTextures(s);
    TClockPair clocks;
    for (int f = 0; f < kFrames + 5; ++f) {
        clocks.Start(f >= 5);
        EngineFrame(r, s, textures);
        uint32_t px = 0;
        const uint32_t* frame = nullptr;
        int32_t fw = 0, fh = 0;
        if (TRendererImpl::GetInstance()->GetMemoryFrame(&frame, &fw, &fh))
            px = frame[0];
        else
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px);
        clocks.Stop();
        if (f == 0 && px == 0)
            printf("engine: nothing drawn\n");
    }
    textures.clear();
    TRenderer::ShutDown();
    TEglContext::Destroy();
    return clocks.Result();
}

// ---- SDL2's renderers -------------------------------------------------------------------

// One frame of the scene through an SDL renderer, at its best: sprites and texts with
// SDL_RenderCopyF (batched), each effect's particles in one SDL_RenderGeometry call.
void SdlFrame(SDL_Renderer* ren, const TScene& s, SDL_Texture* bg, SDL_Texture* atlas, SDL_Texture* page,
              SDL_Texture* dot, const std::vector<SDL_Texture*>& others)
{
    SDL_RenderCopy(ren, bg, nullptr, nullptr);
    const int cell = s.kind == 2 ? kLevelCell : kSprite;
    for (const auto& sp : s.sprites) {
        SDL_FRect dst{float(sp.x), float(sp.y), sp.w, sp.h};
        if (sp.other >= 0) {
            SDL_RenderCopyF(ren, others[sp.other], nullptr, &dst);
            continue;
        }
        SDL_Rect src{(sp.frame % 8) * cell, (sp.frame / 8) * cell, cell, cell};
        if (sp.alpha < 1)
            SDL_SetTextureAlphaMod(atlas, Uint8(sp.alpha * 255));
        SDL_RenderCopyF(ren, atlas, &src, &dst);
        if (sp.alpha < 1)
            SDL_SetTextureAlphaMod(atlas, 255);
    }
    for (const auto& tx : s.texts) {
        SDL_Rect src{tx.u, tx.v, tx.w, tx.h}, dst{tx.x, tx.y, tx.w, tx.h};
        SDL_RenderCopy(ren, page, &src, &dst);
    }
    if (s.particles.empty())
        return;
    static std::vector<SDL_Vertex> verts;
    static std::vector<int> indices;
    EachEffect(
        s, indices,
        [](const TScene::TParticle& p, const float at[2], const float uv[2]) {
            const SDL_Color c{Uint8(p.colour >> 16), Uint8(p.colour >> 8), Uint8(p.colour), Uint8(p.colour >> 24)};
            verts.push_back({{at[0], at[1]}, c, {uv[0], uv[1]}});
        },
        [&](bool added) {
            SDL_SetTextureBlendMode(dot, added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(ren, dot, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
            verts.clear();
        });
}

// One of SDL's renderers ("software", "opengl" or "opengles2") as a user who wanted speed
// would set it up: batching on (asking for a renderer by name turns it off unless
// SDL_HINT_RENDER_BATCHING says otherwise), static textures, nearest filtering where a
// picture is drawn one to one and linear where it is scaled (as the engine samples), and no
// depth buffer for the GL ones (a 2D renderer never tests depth; software GL draws without
// one faster). The caller sets up the heap as the engine's start-up does.
TRun SdlRun(const TScene& s, const char* driver)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("SDL: %s\n", SDL_GetError());
        return TRun();
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const bool gl = strcmp(driver, "software") != 0;
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight,
                                       SDL_WINDOW_HIDDEN | (gl ? SDL_WINDOW_OPENGL : 0));
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    SDL_RendererInfo info;
    if (!ren || SDL_GetRendererInfo(ren, &info) != 0 || strcmp(info.name, driver) != 0) {
        fprintf(stderr, "peer: no SDL_Renderer \"%s\" (%s)\n", driver, ren ? info.name : SDL_GetError());
        if (ren)
            SDL_DestroyRenderer(ren);
        if (win)
            SDL_DestroyWindow(win);
        SDL_Quit();
        return TRun();
    }
    std::vector<SDL_Texture*> made;
    auto make = [&](int w, int h, const std::vector<uint32_t>& px, bool scaled) {
        SDL_Texture* t =
            SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        made.push_back(t);
        return t;
    };
    const bool level = s.kind == 2;
    SDL_Texture* bg = make(s.backgroundW, s.backgroundH, s.background, level);
    SDL_SetTextureBlendMode(bg, SDL_BLENDMODE_NONE);
    const int side = int(std::sqrt(double(s.atlas.size())));
    SDL_Texture* atlas = make(side, side, s.atlas, level);
    SDL_Texture* page = level ? make(kTextPage, kTextPage, s.textPage, false) : nullptr;
    SDL_Texture* dot = level ? make(kDot, kDot, s.dot, true) : nullptr;
    std::vector<SDL_Texture*> others;
    for (const auto& px : s.others)
        others.push_back(make(kSprite, kSprite, px, false));
    TClockPair clocks;
    for (int f = 0; f < kFrames + 5; ++f) {
        clocks.Start(f >= 5);
        SdlFrame(ren, s, bg, atlas, page, dot, others);
        SDL_Rect one{0, 0, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        SDL_RenderPresent(ren);
        clocks.Stop();
    }
    for (SDL_Texture* t : made)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return clocks.Result();
}

// One child run ("--engine", "--engine-cpu" or "--sdl=DRIVER") of a scene at the given
// thread count: its median frame time and CPU time a frame in ms ({-1, -1} when it failed).
TRun ChildRun(const char* which, int scene, int threads)
{
    int fds[2];
    if (pipe(fds) != 0)
        return TRun();
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "LP_NUM_THREADS=", 15) != 0)
            envText.push_back(*e);
    envText.push_back("LP_NUM_THREADS=" + std::to_string(threads));
    envText.push_back("VANTREL_BENCH_FD=" + std::to_string(fds[1]));
    std::vector<char*> env;
    for (auto& e : envText)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    std::string sceneArg = "--scene=" + std::to_string(scene);
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(which), &sceneArg[0], nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data());
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return TRun();
    }
    char text[96] = {0};
    ssize_t n = read(fds[0], text, sizeof(text) - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TRun r;
    if (n <= 0 || sscanf(text, "%lf %lf", &r.ms, &r.cpu) != 2)
        return TRun();
    return r;
}

// The medians of a side's rounds; false when none ran.
bool Medians(const std::vector<TRun>& runs, TRun* out)
{
    std::vector<double> ms, cpu;
    for (const TRun& r : runs)
        if (r.ms > 0) {
            ms.push_back(r.ms);
            cpu.push_back(r.cpu);
        }
    out->ms = ms.empty() ? -1 : Median(ms);
    out->cpu = cpu.empty() ? -1 : Median(cpu);
    return !ms.empty();
}

const char* const kPeers[] = {"software", "opengl", "opengles2"};

// A scene's rounds at one thread count, and its lines: each side's medians, and each engine
// backend's ratios, its frame time to the fastest peer's and its CPU time to the CPU time of
// the peer that takes least (goal: at most 0.9 each).
bool MeasureScene(int scene, int threads, int rounds)
{
    std::vector<TRun> ours, oursCpu;
    std::vector<std::vector<TRun>> peers(3);
    for (int i = 0; i < rounds; ++i) {
        ours.push_back(ChildRun("--engine", scene, threads));
        oursCpu.push_back(ChildRun("--engine-cpu", scene, threads));
        for (int k = 0; k < 3; ++k) {
            const std::string arg = std::string("--sdl=") + kPeers[k];
            peers[k].push_back(ChildRun(arg.c_str(), scene, threads));
        }
        if (ours.back().ms <= 0) {
            fprintf(stderr, "scene %d, round %d at %d threads: the engine's run failed\n", scene, i, threads);
            return false;
        }
    }
    TRun a, c, fastest, leanest;
    Medians(ours, &a);
    const bool cpuRan = Medians(oursCpu, &c);
    const char *fastestName = nullptr, *leanestName = nullptr;
    printf("scene %d, LP_NUM_THREADS=%d: engine on GL %.3f ms a frame, CPU %.3f ms a frame\n", scene, threads, a.ms,
           a.cpu);
    if (cpuRan)
        printf("  engine drawing in main memory (\"render\" \"cpu\"): %.3f ms a frame, CPU %.3f ms a frame\n", c.ms,
               c.cpu);
    for (int k = 0; k < 3; ++k) {
        TRun p;
        if (!Medians(peers[k], &p)) {
            printf("  SDL_Renderer \"%s\": not available\n", kPeers[k]);
            continue;
        }
        printf("  SDL_Renderer \"%s\" at its best: %.3f ms a frame, CPU %.3f ms a frame\n", kPeers[k], p.ms, p.cpu);
        if (!fastestName || p.ms < fastest.ms) {
            fastest = p;
            fastestName = kPeers[k];
        }
        if (!leanestName || p.cpu < leanest.cpu) {
            leanest = p;
            leanestName = kPeers[k];
        }
    }
    if (!fastestName)
        return true;
    auto ratios = [&](const char* who, const TRun& e) {
        printf("  %s: frame %.3f of the fastest peer's (\"%s\"), CPU %.3f of the least CPU a peer takes (\"%s\") "
               "(goal: at most 0.9 each)\n", who, e.ms / fastest.ms, fastestName, e.cpu / leanest.cpu, leanestName);
    };
    ratios("engine on GL", a);
    if (cpuRan)
        ratios("engine in main memory", c);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc > 1) {
        const bool cpu = strcmp(argv[1], "--engine-cpu") == 0;
        const bool engine = cpu || strcmp(argv[1], "--engine") == 0;
        const bool sdl = strncmp(argv[1], "--sdl=", 6) == 0;
        if (!engine && !sdl)
            return 2;
        const int kind = argc > 2 && strcmp(argv[2], "--scene=2") == 0 ? 2 : 1;
        cvTuneHeap();
        TScene scene(kind);
        TRun run = engine ? EngineRun(scene, cpu) : SdlRun(scene, argv[1] + 6);
        const char* fd = getenv("VANTREL_BENCH_FD");
        char text[96];
        snprintf(text, sizeof text, "%f %f\n", run.ms, run.cpu);
        if (fd && write(atoi(fd), text, strlen(text)) != (ssize_t)strlen(text))
            perror("write");
        return run.ms > 0 ? 0 : 1;
    }
    int rounds = 5;
    if (const char* r = getenv("VANTREL_BENCH_RUNS"))
        rounds = std::max(1, atoi(r));
    // VANTREL_BENCH_SCENE=1 or 2 measures one scene only.
    const int only = getenv("VANTREL_BENCH_SCENE") ? atoi(getenv("VANTREL_BENCH_SCENE")) : 0;
    printf("%d frames a run, median of %d interleaved rounds; CPU is every thread's time a frame\n", kFrames, rounds);
    printf("scene 1: 1 background %dx%d, %d atlas sprites, %d other sprites, all one texel to one pixel\n", kWidth,
           kHeight, kAtlasSprites, kOtherSprites);
    printf("scene 2, as a level draws: a background of 800x600 scaled to %dx%d, %d sprites scaled (7 in 10 by 1.28, "
           "the rest by 0.6 to 1.6; 1 in 10 at half alpha), %d texts one to one from a page, %d effects of %d "
           "particles turned, scaled and tinted (one added)\n", kWidth, kHeight, kLevelSprites, kLevelTexts,
           kEffects, kEffectParticles);
    for (int scene : {1, 2})
        for (int threads : {2, 8})
            if ((!only || only == scene) && !MeasureScene(scene, threads, rounds))
                return 1;
    return 0;
}
