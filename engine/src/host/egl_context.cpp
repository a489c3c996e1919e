// EGL set-up for the whole process: the display, the main GLES 1.1 context and its surface,
// shared contexts for worker threads and the nestable making-current behind cv/glcontext.h.
// Depends on EGL (Mesa), and on host/x11_query.h to read a window's visual.
// Deleting a thread context also deletes that thread's GL state cache.
#define EGL_NO_X11 1
#include "host/egl_context.h"

#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "cv/platform.h"
#include "gles/glstatecache.h"
#include "host/x11_query.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>
#include <vector>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif
#ifndef EGL_PLATFORM_X11_KHR
#define EGL_PLATFORM_X11_KHR 0x31D5
#endif

namespace ZI50 {


class TEglContextData {
public:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    EGLContext present = EGL_NO_CONTEXT;   // window only, made on first use
    bool presentFailed = false;
    bool headless = true;
    bool surfacelessOk = false;
    bool mainSurfaceless = false;   // the main context is made current without a surface
    int pbufferWidth = 0;
    int pbufferHeight = 0;
    unsigned long window = 0;   // kept alive: EGL may hold the pointer to it
    // Headless frames in flight: the fence of the last frame presented (see SwapBuffers).
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC waitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
    EGLSyncKHR lastFrame = EGL_NO_SYNC_KHR;
};

namespace {

std::mutex gInstanceLock;
TEglContext* gEglContext = nullptr;

// The calling thread's shared context (BindThreadContext) and its fallback surface.
struct TThreadContext {
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};
thread_local TThreadContext tThreadContext;
// Balance of cvGLMakeContextCurrent calls on this thread, and whether the outermost call
// made the main context current (only then does the outermost release clear it).
thread_local int tMakeCurrentCount = 0;
thread_local bool tMadeCurrent = false;
// What the calling thread has current, as it was made current here (every context of the
// process is made current through Bind): asking EGL costs the dispatch library a check of
// the process id, a system call, on each of the several asks a frame.
thread_local EGLContext tCurrent = EGL_NO_CONTEXT;
thread_local EGLSurface tCurrentSurface = EGL_NO_SURFACE;

bool Bind(EGLDisplay display, EGLSurface surface, EGLContext context)
{
    if (!eglMakeCurrent(display, surface, surface, context))
        return false;
    tCurrent = context;
    tCurrentSurface = surface;
    return true;
}

const char* EglErrorName(EGLint err)
{
    switch (err) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return "unknown EGL error";
    }
}

void ReportEgl(const char* what)
{
    EGLint err = eglGetError();
    cvWriteDbg("ERROR: %s failed: %s (0x%04x)", what, EglErrorName(err), (unsigned)err);
}

// Configs that draw with GLES 1.1 on the given surface kind, with exactly 8 bits per colour
// channel (drivers list deeper configs first) and the display's depth buffer (none where
// "depthbuffer" is 0: EGL lists the configs of least depth first). visualId 0 matches any.
std::vector<EGLConfig> FindConfigs(EGLDisplay dpy, EGLint surfaceBit, unsigned long visualId,
                                   bool wantAlpha)
{
    const EGLint attribs[] = {
        EGL_SURFACE_TYPE, surfaceBit,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
        EGL_ALPHA_SIZE, wantAlpha ? 8 : 0,
        EGL_DEPTH_SIZE, TEglContext::DisplayDepthBits(),
        EGL_NONE};
    EGLint count = 0;
    std::vector<EGLConfig> out;
    if (!eglChooseConfig(dpy, attribs, nullptr, 0, &count) || count <= 0)
        return out;
    std::vector<EGLConfig> all(count);
    if (!eglChooseConfig(dpy, attribs, all.data(), count, &count))
        return out;
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, vis = 0;
        eglGetConfigAttrib(dpy, all[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(dpy, all[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(dpy, all[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(dpy, all[i], EGL_NATIVE_VISUAL_ID, &vis);
        if (r != 8 || g != 8 || b != 8)
            continue;
        if (visualId != 0 && (unsigned long)vis != visualId)
            continue;
        out.push_back(all[i]);
    }
    return out;
}

EGLContext CreateEsContext(EGLDisplay dpy, EGLConfig cfg, EGLContext share)
{
    const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    return eglCreateContext(dpy, cfg, share, attribs);
}

bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    size_t n = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += n) {
        bool startOk = (p == list || p[-1] == ' ');
        bool endOk = (p[n] == ' ' || p[n] == '\0');
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Opens and initialises the platform's EGL display for GLES 1.1 and notes whether it makes
// contexts current without a surface; false (reported as what) when it cannot.
bool OpenDisplay(TEglContextData& d, EGLenum platform, void* native, const char* what)
{
    d.display = eglGetPlatformDisplay(platform, native, nullptr);
    EGLint major = 0, minor = 0;
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor)) {
        ReportEgl(what);
        d.display = EGL_NO_DISPLAY;
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    d.surfacelessOk =
        HasExtension(eglQueryString(d.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    return true;
}

// A pbuffer has no swap that waits for the picture, and software GL rasterises on threads
// of its own: left alone, the frame loop runs ahead of them and every frame queued holds
// its binned draws (several MB), hundreds of MB within seconds. So the headless present
// keeps at most one frame in flight, as a double-buffered window does: it fences this frame
// and waits for the previous frame's fence. Without fences it waits for this frame.
bool PaceHeadlessFrame(TEglContextData& d)
{
    if (!d.createSync) {
        glFinish();
        return true;
    }
    EGLSyncKHR frame = d.createSync(d.display, EGL_SYNC_FENCE_KHR, nullptr);
    if (frame == EGL_NO_SYNC_KHR) {
        glFinish();
        return true;
    }
    glFlush();
    if (d.lastFrame != EGL_NO_SYNC_KHR) {
        d.waitSync(d.display, d.lastFrame, 0, EGL_FOREVER_KHR);
        d.destroySync(d.display, d.lastFrame);
    }
    d.lastFrame = frame;
    return true;
}

void LoadFenceFunctions(TEglContextData& d)
{
    if (!HasExtension(eglQueryString(d.display, EGL_EXTENSIONS), "EGL_KHR_fence_sync"))
        return;
    d.createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    d.waitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    d.destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (!d.createSync || !d.waitSync || !d.destroySync)
        d.createSync = nullptr;
}

} // namespace

TEglContext::TEglContext() : mData(new TEglContextData) {}

TEglContext::~TEglContext()
{
    TEglContextData& d = *mData;
    if (d.display != EGL_NO_DISPLAY) {
        if (d.lastFrame != EGL_NO_SYNC_KHR)
            d.destroySync(d.display, d.lastFrame);
        Bind(d.display, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (d.present != EGL_NO_CONTEXT)
            eglDestroyContext(d.display, d.present);
        if (d.context != EGL_NO_CONTEXT)
            eglDestroyContext(d.display, d.context);
        if (d.surface != EGL_NO_SURFACE)
            eglDestroySurface(d.display, d.surface);
        eglTerminate(d.display);
        eglReleaseThread();
    }
    delete mData;
}

TEglContext* TEglContext::GetInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    return gEglContext;
}

int TEglContext::DisplayDepthBits()
{
    // An empty value (a key read before it was set) keeps the default.
    const str value = TPlatform::GetConfig(str("depthbuffer"), str("1"));
    return value.empty() || value.to_int() != 0 ? 16 : 0;
}

TEglContext* TEglContext::CreateHeadless(int width, int height)
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gEglContext)
        return gEglContext;
    if (width <= 0 || height <= 0) {
        cvWriteDbg("ERROR: Headless GL surface of %d x %d refused.", width, height);
        return nullptr;
    }

    TEglContext* ctx = new TEglContext;
    TEglContextData& d = *ctx->mData;
    d.headless = true;
    if (!OpenDisplay(d, EGL_PLATFORM_SURFACELESS_MESA, (void*)EGL_DEFAULT_DISPLAY,
                     "Opening the surfaceless EGL display")) {
        delete ctx;
        return nullptr;
    }
    LoadFenceFunctions(d);
    std::vector<EGLConfig> configs = FindConfigs(d.display, EGL_PBUFFER_BIT, 0, true);
    if (configs.empty()) {
        cvWriteDbg("ERROR: No EGL config with 8-bit RGBA and GLES 1.1 for a pbuffer.");
        delete ctx;
        return nullptr;
    }
    d.config = configs[0];
    const EGLint pbAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    d.surface = eglCreatePbufferSurface(d.display, d.config, pbAttribs);
    if (d.surface == EGL_NO_SURFACE) {
        ReportEgl("Creating the pbuffer surface");
        delete ctx;
        return nullptr;
    }
    d.pbufferWidth = width;
    d.pbufferHeight = height;
    if (!ctx->StartMainContext()) {
        delete ctx;
        return nullptr;
    }
    gEglContext = ctx;
    return ctx;
}

bool TEglContext::StartMainContext()
{
    TEglContextData& d = *mData;
    d.context = CreateEsContext(d.display, d.config, EGL_NO_CONTEXT);
    if (d.context == EGL_NO_CONTEXT) {
        ReportEgl("Creating the GLES 1.1 context");
        return false;
    }
    if (!Bind(d.display, d.surface, d.context)) {
        ReportEgl("Making the GLES 1.1 context current");
        return false;
    }
    return true;
}

TEglContext* TEglContext::CreateForWindow(void* x11Display, unsigned long x11Window,
                                          unsigned long visualId)
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gEglContext)
        return gEglContext;
    if (!x11Display || !x11Window) {
        cvWriteDbg("ERROR: No native window given for the GL surface.");
        return nullptr;
    }

    TEglContext* ctx = new TEglContext;
    TEglContextData& d = *ctx->mData;
    d.headless = false;
    d.window = x11Window;
    if (!OpenDisplay(d, EGL_PLATFORM_X11_KHR, x11Display, "Opening the X11 EGL display")) {
        delete ctx;
        return nullptr;
    }
    if (visualId == 0)
        visualId = cvX11WindowVisual(x11Display, x11Window);
    // Configs of the window's own visual first; when it is unknown or none matches, every
    // 8-bit config in the driver's order until one accepts the window.
    std::vector<EGLConfig> configs;
    if (visualId != 0) {
        configs = FindConfigs(d.display, EGL_WINDOW_BIT, visualId, false);
        if (configs.empty())
            cvWriteDbg("Warning: No GLES 1.1 config matches the window's visual 0x%lx.",
                       visualId);
    }
    if (configs.empty())
        configs = FindConfigs(d.display, EGL_WINDOW_BIT, 0, false);
    for (EGLConfig cfg : configs) {
        d.surface = eglCreatePlatformWindowSurface(d.display, cfg, &d.window, nullptr);
        if (d.surface != EGL_NO_SURFACE) {
            d.config = cfg;
            break;
        }
    }
    if (d.surface == EGL_NO_SURFACE) {
        ReportEgl("Creating the window surface");
        delete ctx;
        return nullptr;
    }
    if (!ctx->StartMainContext()) {
        delete ctx;
        return nullptr;
    }
    gEglContext = ctx;
    return ctx;
}

void TEglContext::Destroy()
{
    TGlStateCache::DeleteInstance();   // the calling thread's mirror of a context that ends
    std::lock_guard<std::mutex> guard(gInstanceLock);
    delete gEglContext;
    gEglContext = nullptr;
    tMakeCurrentCount = 0;
}

bool TEglContext::IsHeadless() const { return mData->headless; }

bool TEglContext::MakeCurrent()
{
    TEglContextData& d = *mData;
    const EGLSurface surface = d.mainSurfaceless ? EGL_NO_SURFACE : d.surface;
    if (tCurrent == d.context && tCurrentSurface == surface)
        return true;
    if (!Bind(d.display, surface, d.context)) {
        ReportEgl("Making the main GL context current");
        return false;
    }
    return true;
}

void TEglContext::SetMainSurfaceless(bool on)
{
    TEglContextData& d = *mData;
    d.mainSurfaceless = on && !d.headless && d.surfacelessOk;
}

void TEglContext::ReleaseCurrent()
{
    TEglContextData& d = *mData;
    if (tCurrent == d.context)
        Bind(d.display, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool TEglContext::IsCurrent() const { return tCurrent == mData->context; }

bool TEglContext::HasCurrentContext() { return tCurrent != EGL_NO_CONTEXT; }

bool TEglContext::SwapBuffers()
{
    TEglContextData& d = *mData;
    if (d.headless)
        return PaceHeadlessFrame(d);
    if (!eglSwapBuffers(d.display, d.surface)) {
        ReportEgl("Presenting the frame");
        return false;
    }
    return true;
}

// The presenting context, made on first use.
static bool HavePresentContext(TEglContextData& d)
{
    if (d.headless || d.presentFailed)
        return false;
    if (d.present == EGL_NO_CONTEXT) {
        d.present = CreateEsContext(d.display, d.config, d.context);
        if (d.present == EGL_NO_CONTEXT) {
            ReportEgl("Creating the presenting GL context");
            d.presentFailed = true;
            return false;
        }
    }
    return true;
}

bool TEglContext::MakePresentCurrentSurfaceless()
{
    TEglContextData& d = *mData;
    if (!d.surfacelessOk || !HavePresentContext(d))
        return false;
    if (tCurrent == d.present && tCurrentSurface == EGL_NO_SURFACE)
        return true;
    if (!Bind(d.display, EGL_NO_SURFACE, d.present)) {
        ReportEgl("Making the presenting GL context current without a surface");
        return false;
    }
    return true;
}

bool TEglContext::MakePresentCurrent()
{
    TEglContextData& d = *mData;
    if (!HavePresentContext(d))
        return false;
    if (tCurrent == d.present && tCurrentSurface == d.surface)
        return true;
    if (!Bind(d.display, d.surface, d.present)) {
        ReportEgl("Making the presenting GL context current");
        return false;
    }
    return true;
}

void TEglContext::SetSwapInterval(int interval)
{
    eglSwapInterval(mData->display, interval);
}

void TEglContext::GetSurfaceSize(int* width, int* height) const
{
    const TEglContextData& d = *mData;
    EGLint w = d.pbufferWidth, h = d.pbufferHeight;
    if (!d.headless) {
        eglQuerySurface(d.display, d.surface, EGL_WIDTH, &w);
        eglQuerySurface(d.display, d.surface, EGL_HEIGHT, &h);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

bool TEglContext::BindThreadContext()
{
    TEglContextData& d = *mData;
    TThreadContext& t = tThreadContext;
    if (t.context != EGL_NO_CONTEXT)
        return tCurrent == t.context ||
               Bind(d.display, t.surface, t.context);
    eglBindAPI(EGL_OPENGL_ES_API);   // the bound API is per thread
    t.context = CreateEsContext(d.display, d.config, d.context);
    if (t.context == EGL_NO_CONTEXT) {
        ReportEgl("Creating a shared GL context");
        return false;
    }
    if (!d.surfacelessOk) {
        // Without surfaceless contexts a tiny pbuffer stands in; it is never drawn to.
        const EGLint pbAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        t.surface = eglCreatePbufferSurface(d.display, d.config, pbAttribs);
    }
    if (!Bind(d.display, t.surface, t.context)) {
        ReportEgl("Making a shared GL context current");
        eglDestroyContext(d.display, t.context);
        if (t.surface != EGL_NO_SURFACE)
            eglDestroySurface(d.display, t.surface);
        t = TThreadContext();
        return false;
    }
    return true;
}

void TEglContext::ReleaseThreadContext()
{
    TEglContextData& d = *mData;
    TThreadContext& t = tThreadContext;
    if (t.context == EGL_NO_CONTEXT)
        return;
    // The thread's GL state mirror (and its framebuffer object) goes with its context.
    if (tCurrent == t.context)
        TGlStateCache::DeleteInstance();
    if (tCurrent == t.context)
        Bind(d.display, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(d.display, t.context);
    if (t.surface != EGL_NO_SURFACE)
        eglDestroySurface(d.display, t.surface);
    t = TThreadContext();
    eglReleaseThread();
}

void* TEglContext::GetProcAddress(const char* name) const
{
    return (void*)eglGetProcAddress(name);
}

// ---- cv/glcontext.h ------------------------------------------------------------------

bool cvGLBindThreadContext()
{
    TEglContext* ctx = TEglContext::GetInstance();
    return ctx && ctx->BindThreadContext();
}

void cvGLReleaseThreadContext()
{
    if (TEglContext* ctx = TEglContext::GetInstance())
        ctx->ReleaseThreadContext();
}

bool cvGLMakeContextCurrent()
{
    if (tMakeCurrentCount++ == 0)
        tMadeCurrent = false;
    if (tCurrent != EGL_NO_CONTEXT)
        return true;
    TEglContext* ctx = TEglContext::GetInstance();
    if (!ctx || !ctx->MakeCurrent())
        return false;
    tMadeCurrent = true;
    return true;
}

void cvGLReleaseCurrentContext()
{
    int before = tMakeCurrentCount;
    if (tMakeCurrentCount > 0)
        --tMakeCurrentCount;
    // A context the thread had before the outermost call stays current: releasing it
    // would pull the context from under code that made it current itself.
    if (before <= 1 && tMadeCurrent) {
        tMadeCurrent = false;
        if (TEglContext* ctx = TEglContext::GetInstance())
            ctx->ReleaseCurrent();
    }
}

bool cvGLHasCurrentContext() { return tCurrent != EGL_NO_CONTEXT; }

void* cvGLGetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    return (void*)eglGetProcAddress(name);
}

} // namespace ZI50
