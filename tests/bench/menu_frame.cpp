// The main menu's frame, headless: the real game on the built bundle, measured from its
// first complete main-menu frame on (the menu's debug line) over 120 frames: GL draw
// calls and texture binds per frame (goal: at most 8 draws) and the mean frame time
// (goal: under 4 ms at LP_NUM_THREADS=2), and the CPU time of all threads a frame. The
// headline runs are paced at the game's frame rate: a clock of 16.667 ms a frame
// ("--frame-ms"), so that the menu's idle animations move as a player sees them (2 s of
// menu) while the frames still run back to back and their mean is their cost. The same
// menu with the real clock, 120 frames in the few milliseconds the still frames take
// (nothing moves), is printed beside it, as first measured here. Peers in the same run,
// rounds interleaved, paced as the headline: the same menu drawn whole every frame
// ("renderkeptframes" 0 in a copy of the bundle's settings: the cost of a frame in which
// everything changed, where the still menu otherwise redraws nothing), and the menu with the
// renderer's fast paths off ("renderfastpaths" 0: every quad filtered as set, fills drawn
// as quads, every frame whole). The program runs itself as the child (the game's own
// callbacks, wrapped to time whole frames and count GL calls, interposed here) and reports
// through a pipe.
// LP_NUM_THREADS=2 and ALSOFT_DRIVERS=null are set when unset; VANTREL_BENCH_RUNS sets
// the rounds (default 5); VANTREL_BENCH_VERBOSE=1 lists one frame's draws.
#include "bench_bundle.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "vantrel5/entry.h"

#include <GLES/gl.h>
#include <fcntl.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


namespace {

using TClock = std::chrono::steady_clock;
const int kFrames = 120;

// ---- the child: the game, counted ----------------------------------------------------

std::atomic<bool> sMenuReady{false};
int sDraws = 0, sBinds = 0;
bool sMeasuring = false, sVerbose = false, sListing = false;
GLuint sBound = 0;
std::vector<double> sFrameMs;
std::vector<int> sFrameDraws, sFrameBinds;
TClock::time_point sFrameStart;
double sUpdateMs = 0, sDrawMs = 0;   // summed over the measured frames, for the verbose line
double sCpuStartMs = 0;              // process CPU time (all threads) when measuring began

double CpuMs()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void Listen(const ZI50::str& line, void*)
{
    if (strstr(line.get_utf8(), "TMainMenu: first complete frame"))
        sMenuReady = true;
}


// Writes "ms-a-frame most-draws most-binds cpu-ms-a-frame" to the parent. The frame time is
// the mean (the whole span over the frames): software GL queues frames and blocks now and
// then, so single frames say little. The first frames after the menu appeared are skipped:
// the last loads settle there.
void Report()
{
    const char* fd = getenv("VANTREL_BENCH_FD");
    if (!fd || sFrameMs.size() < 10)
        return;
    double ms = 0;
    int draws = 0, binds = 0;
    for (size_t i = 5; i < sFrameMs.size(); ++i) {
        ms += sFrameMs[i];
        draws = std::max(draws, sFrameDraws[i]);
        binds = std::max(binds, sFrameBinds[i]);
    }
    ms /= double(sFrameMs.size() - 5);
    char text[128];
    int n = snprintf(text, sizeof text, "%f %d %d %f\n", ms, draws, binds,
                     (CpuMs() - sCpuStartMs) / sFrameMs.size());
    if (write(atoi(fd), text, (size_t)n) != n)
        perror("write");
}

// A whole frame runs from one update to the next (update, draw, present). Once enough
// frames are measured the child reports and ends without its shut-down.
void Update(float seconds)
{
    auto now = TClock::now();
    if (sMeasuring) {
        sFrameMs.push_back(std::chrono::duration<double, std::milli>(now - sFrameStart).count());
        sFrameDraws.push_back(sDraws);
        sFrameBinds.push_back(sBinds);
        if (sFrameMs.size() >= (size_t)kFrames) {
            if (sVerbose) {
                double all = 0;
                for (double f : sFrameMs)
                    all += f;
                fprintf(stderr, "per frame: %.2f ms, of which update %.2f ms, draw calls %.2f ms; "
                        "CPU %.2f ms\n", all / kFrames, sUpdateMs / kFrames, sDrawMs / kFrames,
                        (CpuMs() - sCpuStartMs) / kFrames);
            }
            Report();
            _exit(0);
        }
    } else if (sMenuReady) {
        sMeasuring = true;
        sUpdateMs = sDrawMs = 0;
        sCpuStartMs = CpuMs();
    }
    sListing = sVerbose && sMeasuring && sFrameMs.size() == 10;
    sDraws = sBinds = 0;
    sFrameStart = now;
    cvUpdate(seconds);
    sUpdateMs += std::chrono::duration<double, std::milli>(TClock::now() - now).count();
}

void Draw()
{
    auto t0 = TClock::now();
    cvDraw();
    sDrawMs += std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
}

int Child(int argc, char** argv)
{
    sVerbose = getenv("VANTREL_BENCH_VERBOSE") != nullptr;
    ZI50::cvVTInit();
    ZI50::cvSetDbgListener(&Listen, nullptr);
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, Draw, Update, cvShutDown, false);
}

// ---- the parent ----------------------------------------------------------------------

// One run on a bundle: median frame ms, most draws and binds in a frame, CPU ms a frame.
bool OneRun(const std::string& bundle, bool paced, double out[4])
{
    std::string text;
    long rssKb = 0;
    std::vector<std::string> args = {"/proc/self/exe", "--child", "--bundle=" + bundle, "--headless",
                                      "--frames=1000000"};
    if (paced)
        args.push_back("--frame-ms=16.667");
    if (!benchbundle::RunChild(args, getenv("VANTREL_BENCH_VERBOSE") != nullptr, text, rssKb))
        return false;
    return sscanf(text.c_str(), "%lf %lf %lf %lf", &out[0], &out[1], &out[2], &out[3]) == 4;
}

} // namespace

// GL calls counted in the child; the verbose listing names each draw's texture and the
// bounds of its float vertices.
namespace {
const void* sVertices = nullptr;
GLint sVertexSize = 0;
GLenum sVertexType = 0;
GLsizei sVertexStride = 0;

void ListDraw(const char* what, GLsizei count)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    if (sVertices && sVertexType == GL_FLOAT && sVertexSize >= 2) {
        const GLsizei stride = sVertexStride ? sVertexStride : GLsizei(sVertexSize * sizeof(float));
        for (GLsizei i = 0; i < count; ++i) {
            const float* p = reinterpret_cast<const float*>(static_cast<const char*>(sVertices) + i * stride);
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
            y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
        }
    }
    GLint filter = 0, blend = glIsEnabled(GL_BLEND);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    fprintf(stderr, "%s %d, texture %u (%s%s), bounds %.0f,%.0f .. %.0f,%.0f\n", what, count, sBound,
            filter == GL_NEAREST ? "nearest" : "linear", blend ? ", blended" : "", x0, y0, x1, y1);
    // Each quad of a batch (six vertices), with its area: the pixels the rasteriser fills.
    if (sVertices && sVertexType == GL_FLOAT && sVertexSize >= 2 && count % 6 == 0 && count > 6) {
        const GLsizei stride = sVertexStride ? sVertexStride : GLsizei(sVertexSize * sizeof(float));
        for (GLsizei q = 0; q < count; q += 6) {
            float a0 = 1e9f, b0 = 1e9f, a1 = -1e9f, b1 = -1e9f;
            for (GLsizei i = q; i < q + 6; ++i) {
                const float* p = reinterpret_cast<const float*>(static_cast<const char*>(sVertices) + i * stride);
                a0 = std::min(a0, p[0]), a1 = std::max(a1, p[0]);
                b0 = std::min(b0, p[1]), b1 = std::max(b1, p[1]);
            }
            fprintf(stderr, "    quad %.0f,%.0f .. %.0f,%.0f (%.0f pixels)\n", a0, b0, a1, b1,
                    (a1 - a0) * (b1 - b0));
        }
    }
}
} // namespace

// Vertices in a buffer object are not in memory the listing can read.
GLuint sArrayBuffer = 0;
extern "C" void glBindBuffer(GLenum target, GLuint buffer)
{
    using Fn = void (*)(GLenum, GLuint);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glBindBuffer"));
    if (target == GL_ARRAY_BUFFER)
        sArrayBuffer = buffer;
    real(target, buffer);
}

extern "C" void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    using Fn = void (*)(GLint, GLenum, GLsizei, const void*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glVertexPointer"));
    sVertices = sArrayBuffer ? nullptr : pointer;
    sVertexSize = size;
    sVertexType = type;
    sVertexStride = stride;
    real(size, type, stride, pointer);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using Fn = void (*)(GLenum, GLint, GLsizei);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawArrays"));
    ++sDraws;
    if (sListing)
        ListDraw("draw arrays", count);
    real(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    using Fn = void (*)(GLenum, GLsizei, GLenum, const void*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawElements"));
    ++sDraws;
    if (sListing)
        fprintf(stderr, "draw elements %d indices, texture %u\n", count, sBound);
    real(mode, count, type, indices);
}

extern "C" void glBindTexture(GLenum target, GLuint name)
{
    using Fn = void (*)(GLenum, GLuint);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glBindTexture"));
    ++sBinds;
    sBound = name;
    real(target, name);
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const int rounds = benchbundle::Rounds(5);
    const std::string build = benchbundle::BuildDir(), bundle = build + "/bundle";
    const std::string tmp = benchbundle::MakeTempDir("menu_frame");
    if (tmp.empty())
        return 1;
    setenv("XDG_DATA_HOME", (tmp + "/data").c_str(), 1);
    // Peers: every frame drawn whole, and the renderer's fast paths off.
    const std::string whole = tmp + "/whole", slow = tmp + "/bundle";
    if (!benchbundle::CopyBundleWithSettings(bundle, whole, "renderkeptframes",
                                             "  <renderkeptframes>0</renderkeptframes>\n") ||
        !benchbundle::CopyBundleWithSettings(bundle, slow, "renderfastpaths",
                                             "  <renderfastpaths>0</renderfastpaths>\n")) {
        fprintf(stderr, "cannot copy %s\n", bundle.c_str());
        return 1;
    }
    // Runs: paced as the game runs, paced whole, paced fast paths off, unpaced as the game runs.
    const std::string bundles[4] = {bundle, whole, slow, bundle};
    const bool paced[4] = {true, true, true, false};
    std::vector<double> ms[4], draws[4], binds[4], cpu[4];
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 4; ++k) {
            double r[4];
            if (!OneRun(bundles[k], paced[k], r)) {
                fprintf(stderr, "round %d: no main menu measured\n", i);
                return 1;
            }
            ms[k].push_back(r[0]);
            draws[k].push_back(r[1]);
            binds[k].push_back(r[2]);
            cpu[k].push_back(r[3]);
        }
    }
    std::string cleanup = "rm -rf '" + tmp + "'";
    if (system(cleanup.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    using benchbundle::Median;
    printf("main menu, headless, LP_NUM_THREADS=%s, %d frames a run, median of %d interleaved "
           "rounds:\n", getenv("LP_NUM_THREADS"), kFrames, rounds);
    const char* names[4] = {"as the game runs:    ", "every frame whole:   ", "fast paths off:      ",
                            "unpaced (real clock):"};
    for (int k = 0; k < 4; ++k) {
        if (k == 0)
            printf(" paced at 16.667 ms of game time a frame (idle animations move, 2 s of menu):\n");
        if (k == 3)
            printf(" as first measured here, frames on the real clock back to back (nothing moves):\n");
        char core[64] = "";
        if (paced[k])
            snprintf(core, sizeof core, ", %.0f %% of a core at 60 frames a second", Median(cpu[k]) * 6.0);
        printf("  %s%6.2f ms a frame (%.2f ms of CPU, all threads%s), %2.0f draws at most, %2.0f "
               "texture binds%s\n", names[k], Median(ms[k]), Median(cpu[k]), core, Median(draws[k]),
               Median(binds[k]), k == 0 ? " (goals: under 4 ms, at most 8 draws)" : "");
    }
    printf("  ratio to fast paths off: %.2f (time), %.2f (CPU), %.2f (draws); every frame whole: "
           "%.2f (time), %.2f (CPU), %.2f (draws)\n",
           Median(ms[0]) / Median(ms[2]), Median(cpu[0]) / Median(cpu[2]), Median(draws[0]) / Median(draws[2]),
           Median(ms[1]) / Median(ms[2]), Median(cpu[1]) / Median(cpu[2]), Median(draws[1]) / Median(draws[2]));
    return 0;
}
