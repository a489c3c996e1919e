// Draws a reference scene headless (a full-screen background, 300 sprites of 64 x 64 from
// one atlas with alpha, 20 sprites from other textures) through the engine's renderer and
// through each of SDL2's own renderers, its peers: "software" (SDL's blitters on one
// thread), "opengl" and "opengles2" (on the same software GL as the engine, with its
// rasteriser threads). Each peer is set up as a user who wanted speed would: batching on,
// nearest filtering, static textures, no depth buffer for the GL ones, and the same heap
// set-up as the engine (cvTuneHeap). Each frame ends with a one-pixel read-back so that the
// rendering is inside the measured time. Each run is a child process drawing 120 frames
// (after 5 unmeasured) and reporting its median frame time and its CPU time a frame (every
// thread); the runs alternate, at 2 and at 8 rasteriser threads (LP_NUM_THREADS), and the
// medians of the rounds (VANTREL_BENCH_RUNS, default 5) are printed beside each peer's, with
// the ratio to the best of them (goal: at most 0.9). The engine runs twice: on its GL ES
// backend and on its backend that draws in main memory ("render" "cpu"), whose frame is
// complete when EndDraw returns.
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
          float u0, float v0, float u1, float v1)
{
    TVec2 corners[4] = {TVec2(x, y), TVec2(x + w, y), TVec2(x + w, y + h), TVec2(x, y + h)};
    TVec2 points[2] = {TVec2(u0, v0), TVec2(u1, v1)};
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, 1.0f, TColor(1, 1, 1, 1));
    r->GetDefault2dEffect()->SetTexture(tex);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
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
    std::shared_ptr<TTexture> bg = TPixelTexture::Make(kWidth, kHeight, s.background);
    std::shared_ptr<TTexture> atlas = TPixelTexture::Make(kAtlasSide, kAtlasSide, s.atlas);
    std::vector<std::shared_ptr<TTexture>> others;
    for (const auto& px : s.others)
        others.push_back(TPixelTexture::Make(kSprite, kSprite, px));
    TClockPair clocks;
    for (int f = 0; f < kFrames + 5; ++f) {
        clocks.Start(f >= 5);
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
    bg.reset();
    atlas.reset();
    others.clear();
    TRenderer::ShutDown();
    TEglContext::Destroy();
    return clocks.Result();
}

// ---- SDL2's renderers -------------------------------------------------------------------

// One of SDL's renderers ("software", "opengl" or "opengles2") as a user who wanted speed
// would set it up: batching on (asking for a renderer by name turns it off unless
// SDL_HINT_RENDER_BATCHING says otherwise), nearest filtering, static textures, and no
// depth buffer for the GL ones (a 2D renderer never tests depth; software GL draws
// without one faster). The caller sets up the heap as the engine's start-up does.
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
    TClockPair clocks;
    for (int f = 0; f < kFrames + 5; ++f) {
        clocks.Start(f >= 5);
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
        clocks.Stop();
    }
    for (SDL_Texture* t : others)
        SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas);
    SDL_DestroyTexture(bg);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return clocks.Result();
}

// One child run ("--engine" or "--sdl=DRIVER") at the given thread count: its median frame
// time and CPU time a frame in ms ({-1, -1} when it failed).
TRun ChildRun(const char* which, int threads)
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
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(which), nullptr};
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

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static const char* const kPeers[] = {"software", "opengl", "opengles2"};
    if (argc > 1) {
        const bool cpu = strcmp(argv[1], "--engine-cpu") == 0;
        const bool engine = cpu || strcmp(argv[1], "--engine") == 0;
        const bool sdl = strncmp(argv[1], "--sdl=", 6) == 0;
        if (!engine && !sdl)
            return 2;
        cvTuneHeap();
        TScene scene;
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
    printf("scene: 1 background %dx%d, %d atlas sprites, %d other sprites, %d frames a run, "
           "median of %d interleaved rounds; CPU is every thread's time a frame\n", kWidth, kHeight,
           kAtlasSprites, kOtherSprites, kFrames, rounds);
    for (int threads : {2, 8}) {
        std::vector<TRun> ours, oursCpu;
        std::vector<std::vector<TRun>> peers(3);
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(ChildRun("--engine", threads));
            oursCpu.push_back(ChildRun("--engine-cpu", threads));
            for (int k = 0; k < 3; ++k) {
                const std::string arg = std::string("--sdl=") + kPeers[k];
                peers[k].push_back(ChildRun(arg.c_str(), threads));
            }
            if (ours.back().ms <= 0) {
                fprintf(stderr, "round %d at %d threads: the engine's run failed\n", i, threads);
                return 1;
            }
        }
        auto medians = [](const std::vector<TRun>& runs, TRun* out) {
            std::vector<double> ms, cpu;
            for (const TRun& r : runs)
                if (r.ms > 0) {
                    ms.push_back(r.ms);
                    cpu.push_back(r.cpu);
                }
            out->ms = ms.empty() ? -1 : Median(ms);
            out->cpu = cpu.empty() ? -1 : Median(cpu);
            return !ms.empty();
        };
        TRun a, c, best;
        medians(ours, &a);
        const bool cpuRan = medians(oursCpu, &c);
        const char* bestName = nullptr;
        printf("LP_NUM_THREADS=%d: engine on GL %.3f ms a frame, CPU %.3f ms a frame\n", threads, a.ms, a.cpu);
        if (cpuRan)
            printf("  engine drawing in main memory (\"render\" \"cpu\", %d threads): %.3f ms a frame, CPU %.3f ms a "
                   "frame\n", threads, c.ms, c.cpu);
        for (int k = 0; k < 3; ++k) {
            TRun p;
            if (!medians(peers[k], &p)) {
                printf("  SDL_Renderer \"%s\": not available\n", kPeers[k]);
                continue;
            }
            printf("  SDL_Renderer \"%s\" at its best: %.3f ms a frame, CPU %.3f ms: engine / it %.3f "
                   "(CPU %.3f)\n", kPeers[k], p.ms, p.cpu, a.ms / p.ms, a.cpu / p.cpu);
            if (!bestName || p.ms < best.ms) {
                best = p;
                bestName = kPeers[k];
            }
        }
        if (bestName)
            printf("  against the best of them (\"%s\"): engine on GL ratio %.3f, CPU ratio %.3f\n",
                   bestName, a.ms / best.ms, a.cpu / best.cpu);
        if (bestName && cpuRan)
            printf("  against the best of them (\"%s\"): engine in main memory ratio %.3f (goal: at most 0.9), "
                   "CPU ratio %.3f\n", bestName, c.ms / best.ms, c.cpu / best.cpu);
    }
    return 0;
}
