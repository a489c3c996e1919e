// Draws a reference scene headless (a full-screen background, 300 sprites of 64 x 64 from
// one atlas with alpha, 20 sprites from other textures) through the engine's renderer and
// through SDL2's own OpenGL ES renderer (SDL_Renderer "opengles2": Debian's SDL2 is built
// without the GLES 1 renderer). The peer is SDL as a user who wanted speed would set it up:
// batching on (asking for a renderer by name turns it off unless SDL_HINT_RENDER_BATCHING
// says otherwise), SDL's default nearest filtering (what the engine's fast path uses for
// sprites drawn one texel to one pixel; the scene has no others) and the same heap set-up
// as the engine (cvTuneHeap). The peer as this benchmark used to run it (unbatched, linear
// filtering, no heap set-up) runs too, for the figures of before. Each frame ends with a
// one-pixel read-back so that the rendering (llvmpipe) is inside the measured time. Each
// run is a child process drawing 120 frames (after 5 unmeasured) and reporting its median
// frame time; the runs alternate, at 2 and at 8 rasteriser threads (LP_NUM_THREADS), and
// the median of the rounds (VANTREL_BENCH_RUNS, default 5) and the ratios engine / SDL
// are printed (goal: at most 0.9 of SDL at its best). A further child, for reference, runs
// the engine without its heap set-up and with the renderer's fast paths off
// ("renderfastpaths" 0).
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
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace ZI50;

namespace {

const int kWidth = 1024, kHeight = 768, kFrames = 120, kAtlasSprites = 300, kOtherSprites = 20;
const int kSprite = 64, kAtlasSide = 512;   // 8 x 8 frames of 64 x 64

// The scene's pixel data, shared by both renderers (0xAARRGGBB rows).
struct TScene {
    std::vector<uint32_t> background, atlas;
    std::vector<std::vector<uint32_t>> others;
    struct TSprite {
        int x, y, frame, other;
    };
    std::vector<TSprite> sprites;

    TScene()
    {
        background.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background[size_t(y) * kWidth + x] =
                    0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 3) << 8 | 0x40u;
        atlas.resize(size_t(kAtlasSide) * kAtlasSide);
        for (int y = 0; y < kAtlasSide; ++y)
            for (int x = 0; x < kAtlasSide; ++x) {
                float dx = (x % kSprite) - 31.5f, dy = (y % kSprite) - 31.5f;
                float d = std::sqrt(dx * dx + dy * dy);
                uint32_t a = d < 28 ? 255u : d < 32 ? uint32_t((32 - d) / 4 * 255) : 0u;
                uint32_t hue = uint32_t((x / kSprite + y / kSprite * 8) * 4);
                atlas[size_t(y) * kAtlasSide + x] = a << 24 | (255 - hue) << 16 | hue << 8 | 200;
            }
        for (int i = 0; i < kOtherSprites; ++i)
            others.emplace_back(size_t(kSprite) * kSprite, 0xC0000000u | uint32_t(i * 12) << 16 |
                                                               0x8080u);
        uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        for (int i = 0; i < kAtlasSprites + kOtherSprites; ++i)
            sprites.push_back({int(next() % (kWidth - kSprite)), int(next() % (kHeight - kSprite)),
                               int(next() % 64), i < kAtlasSprites ? -1 : i - kAtlasSprites});
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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
          float u0, float v0, float u1, float v1)
{
    TVec2 corners[4] = {TVec2(x, y), TVec2(x + w, y), TVec2(x + w, y + h), TVec2(x, y + h)};
    TVec2 points[2] = {TVec2(u0, v0), TVec2(u1, v1)};
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, 1.0f, TColor(1, 1, 1, 1));
    r->GetDefault2dEffect()->SetTexture(tex);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

double EngineMedianMs(const TScene& s)
{
    TEglContext* ctx = TEglContext::CreateHeadless(kWidth, kHeight);
    if (!ctx) {
        printf("engine: no GL\n");
        return 0;
    }
    TRenderer* r = TRenderer::GetInstance();
    r->SetOption(str("width"), str("1024"));
    r->SetOption(str("height"), str("768"));
    r->SetOption(str("initcache"), str("1"));
    std::shared_ptr<TTexture> bg = TPixelTexture::Make(kWidth, kHeight, s.background);
    std::shared_ptr<TTexture> atlas = TPixelTexture::Make(kAtlasSide, kAtlasSide, s.atlas);
    std::vector<std::shared_ptr<TTexture>> others;
    for (const auto& px : s.others)
        others.push_back(TPixelTexture::Make(kSprite, kSprite, px));
    std::vector<double> times;
    for (int f = 0; f < kFrames + 5; ++f) {
        auto start = std::chrono::steady_clock::now();
        r->BeginDraw();
        r->Begin2d();
        r->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendOpaque);
        Quad(r, bg, 0, 0, kWidth, kHeight, 0, 0, 1, 1);
        r->GetDefault2dEffect()->SetBlendMode(TEffect::kBlendNormal);
        const float fs = float(kSprite) / kAtlasSide;
        for (const auto& sp : s.sprites) {
            if (sp.other < 0)
                Quad(r, atlas, sp.x, sp.y, kSprite, kSprite, (sp.frame % 8) * fs,
                     (sp.frame / 8) * fs, (sp.frame % 8 + 1) * fs, (sp.frame / 8 + 1) * fs);
            else
                Quad(r, others[sp.other], sp.x, sp.y, kSprite, kSprite, 0, 0, 1, 1);
        }
        r->End2d();
        r->EndDraw(false);
        uint32_t px = 0;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px);
        auto end = std::chrono::steady_clock::now();
        if (f >= 5)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    bg.reset();
    atlas.reset();
    others.clear();
    TRenderer::ShutDown();
    TEglContext::Destroy();
    return Median(times);
}

// ---- SDL2's renderer -------------------------------------------------------------------

// best: batching on, nearest filtering (the caller sets up the heap); otherwise as this
// benchmark first ran it: unbatched, linear filtering.
double SdlMedianMs(const TScene& s, bool best)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, best ? "1" : "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, best ? "nearest" : "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("SDL: %s\n", SDL_GetError());
        return 0;
    }
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        printf("SDL: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    if (strcmp(info.name, "opengles2") != 0)
        fprintf(stderr, "peer: SDL_Renderer \"%s\"\n", info.name);
    auto make = [&](int w, int h, const std::vector<uint32_t>& px) {
        SDL_Texture* t =
            SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    SDL_Texture* bg = make(kWidth, kHeight, s.background);
    SDL_SetTextureBlendMode(bg, SDL_BLENDMODE_NONE);
    SDL_Texture* atlas = make(kAtlasSide, kAtlasSide, s.atlas);
    std::vector<SDL_Texture*> others;
    for (const auto& px : s.others)
        others.push_back(make(kSprite, kSprite, px));
    std::vector<double> times;
    for (int f = 0; f < kFrames + 5; ++f) {
        auto start = std::chrono::steady_clock::now();
        SDL_RenderCopy(ren, bg, nullptr, nullptr);
        for (const auto& sp : s.sprites) {
            SDL_Rect dst{sp.x, sp.y, kSprite, kSprite};
            if (sp.other < 0) {
                SDL_Rect src{(sp.frame % 8) * kSprite, (sp.frame / 8) * kSprite, kSprite, kSprite};
                SDL_RenderCopy(ren, atlas, &src, &dst);
            } else {
                SDL_RenderCopy(ren, others[sp.other], nullptr, &dst);
            }
        }
        SDL_Rect one{0, 0, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        SDL_RenderPresent(ren);
        auto end = std::chrono::steady_clock::now();
        if (f >= 5)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    for (SDL_Texture* t : others)
        SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas);
    SDL_DestroyTexture(bg);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return Median(times);
}


// One child run ("--engine" or "--sdl") at the given thread count: its median frame ms.
double ChildRun(const char* which, int threads)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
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
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(which), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data());
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char text[64] = {0};
    ssize_t n = read(fds[0], text, sizeof(text) - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n > 0 ? atof(text) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc > 1) {
        const bool plain = strcmp(argv[1], "--engine-plain") == 0;
        const bool engine = plain || strcmp(argv[1], "--engine") == 0;
        const bool sdlBest = strcmp(argv[1], "--sdl") == 0;
        if (plain)
            TPlatform::SetConfig("renderfastpaths", "0");
        else if (engine || sdlBest)
            cvTuneHeap();
        TScene scene;
        double ms = engine ? EngineMedianMs(scene) : SdlMedianMs(scene, sdlBest);
        const char* fd = getenv("VANTREL_BENCH_FD");
        std::string text = std::to_string(ms) + "\n";
        if (fd && write(atoi(fd), text.c_str(), text.size()) != (ssize_t)text.size())
            perror("write");
        return ms > 0 ? 0 : 1;
    }
    int rounds = 5;
    if (const char* r = getenv("VANTREL_BENCH_RUNS"))
        rounds = std::max(1, atoi(r));
    printf("scene: 1 background %dx%d, %d atlas sprites, %d other sprites, %d frames a run, "
           "median of %d interleaved rounds\n", kWidth, kHeight, kAtlasSprites, kOtherSprites,
           kFrames, rounds);
    for (int threads : {2, 8}) {
        std::vector<double> ours, peer, before, plain;
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(ChildRun("--engine", threads));
            peer.push_back(ChildRun("--sdl", threads));
            before.push_back(ChildRun("--sdl-unbatched", threads));
            plain.push_back(ChildRun("--engine-plain", threads));
            if (ours.back() <= 0 || peer.back() <= 0 || before.back() <= 0 || plain.back() <= 0) {
                fprintf(stderr, "round %d at %d threads failed\n", i, threads);
                return 1;
            }
        }
        const double a = Median(ours), b = Median(peer), c = Median(before), d = Median(plain);
        printf("LP_NUM_THREADS=%d: engine %.3f ms a frame; SDL_Renderer at its best (batched, "
               "nearest, heap set-up) %.3f ms: ratio %.3f (goal: at most 0.9)\n", threads, a, b, a / b);
        printf("  SDL_Renderer as first measured here (unbatched, linear) %.3f ms: ratio %.3f; "
               "engine without heap set-up and fast paths %.3f ms: ratio to SDL at its best %.3f\n",
               c, a / c, d, d / b);
    }
    return 0;
}
