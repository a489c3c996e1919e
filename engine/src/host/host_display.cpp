// The Linux host's display: SDL2 window + EGL window surface, or the headless
// pbuffer; presenting frames, the handheld display mode and frame capture.
#include "host/host_display.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cmath>
#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "host/egl_context.h"
#include "host/screenshot.h"

namespace ZI50 {

namespace {
const int kDefaultWidth = 1024;
const int kDefaultHeight = 768;
int sGLViewTag; // its address names the one GL view
}

void* THostDisplay::GLViewHandle()
{
    return &sGLViewTag;
}

THostDisplay::THostDisplay()
{
    mMode.mWidth = kDefaultWidth;
    mMode.mHeight = kDefaultHeight;
    mMode.mThird = 0;
    mMode.mFullscreen = true;
    mMode.mLetterbox = false;
    mMode.mScaling = 0;
    mMode.mOrientation = 1;
}

THostDisplay::~THostDisplay()
{
    // Destroying the display ends the GL of the process (EGL before the window:
    // SDL owns the X connection the window surface lives on).
    TDisplay::ReleaseCurrentGLContext();
    if (mGL)
        TEglContext::Destroy();
    mGL = nullptr;
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
}

bool THostDisplay::CreateView(bool wantWindow, const char* title)
{
    if (wantWindow) {
        mWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kDefaultWidth, kDefaultHeight, SDL_WINDOW_HIDDEN);
        if (!mWindow) {
            cvWriteDbg("Warning: no window (%s); running headless", SDL_GetError());
        } else {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(mWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
                SDL_ShowWindow(mWindow);
                mGL = TEglContext::CreateForWindow(info.info.x11.display,
                                                   static_cast<unsigned long>(info.info.x11.window), 0);
            } else {
                cvWriteDbg("Warning: the window is not an X11 window; running headless");
            }
            if (!mGL) {
                SDL_DestroyWindow(mWindow);
                mWindow = nullptr;
            }
        }
    }
    if (!mGL)
        mGL = TEglContext::CreateHeadless(kDefaultWidth, kDefaultHeight);
    if (!mGL) {
        cvWriteDbg("ERROR: no OpenGL ES 1.1 context could be made; frames are not drawn");
        return false;
    }
    // Ask for vertical sync for real GPUs; software GL does not block on it,
    // so the host paces frames itself as well.
    if (mGL->MakeCurrent()) {
        mGL->SetSwapInterval(mWindow ? 1 : 0);
        int w = 0, h = 0;
        mGL->GetSurfaceSize(&w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mGL->ReleaseCurrent();
    }
    return true;
}

bool THostDisplay::SetDisplayMode(const TPlatform::TDisplayMode& mode)
{
    THandheldPlatform::TDisplayMode m = mMode;
    static_cast<TPlatform::TDisplayMode&>(m) = mode;
    return SetHandheldDisplayMode(m);
}

TPlatform::TDisplayMode THostDisplay::GetDisplayMode()
{
    return static_cast<const TPlatform::TDisplayMode&>(mMode);
}

void THostDisplay::SetWindowTitle(const char* title)
{
    if (mWindow && title)
        SDL_SetWindowTitle(mWindow, title);
}

void THostDisplay::PushRenderView(const TRenderView& view)
{
    if (view.mView != GLViewHandle())
        cvWriteDbg("PushRenderView called with view other than GL view.  This is not yet supported.");
    mViews.push_back(view);
}

TRenderView THostDisplay::PopRenderView()
{
    if (mViews.empty()) {
        cvWriteDbg("ERROR: PopRenderView with no render view");
        return TRenderView();
    }
    TRenderView v = mViews.back();
    mViews.pop_back();
    if (v.mView != GLViewHandle())
        cvWriteDbg("PopRenderView somehow found view other than GL view.  This is not yet supported.");
    return v;
}

// Drops the input that is queued and not yet delivered.
void THostDisplay::ClearAllInputEvents()
{
    if (mWindow) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
    }
}

void THostDisplay::GetDeviceDimensions(bool landscape, int* width, int* height) const
{
    int w = kDefaultWidth, h = kDefaultHeight;
    if (mWindow)
        SDL_GetWindowSize(mWindow, &w, &h);
    else if (mGL)
        mGL->GetSurfaceSize(&w, &h);
    if ((landscape && w < h) || (!landscape && w > h))
        std::swap(w, h);
    *width = w;
    *height = h;
}

bool THostDisplay::SetHandheldDisplayMode(const THandheldPlatform::TDisplayMode& mode)
{
    if (mode.mWidth == 0xFFFFFFFFu || mode.mHeight == 0xFFFFFFFFu || mode.mWidth == 0 || mode.mHeight == 0)
        return false;
    if (mViews.empty() && !mGL)
        return false;
    bool landscape = mode.mOrientation == 1;
    // There is no rotation on a desktop: a window of the mode's size shows it
    // as it is. A headless pbuffer keeps its size.
    if (mWindow && mode.mScaling == 0 && mode.mWidth <= 16384 && mode.mHeight <= 16384) {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        if (w != static_cast<int>(mode.mWidth) || h != static_cast<int>(mode.mHeight))
            SDL_SetWindowSize(mWindow, static_cast<int>(mode.mWidth), static_cast<int>(mode.mHeight));
    }
    int dw = 0, dh = 0;
    GetDeviceDimensions(landscape, &dw, &dh);
    float sx = 1.0f, sy = 1.0f;
    if (mode.mScaling == 1 || mode.mScaling == 2) {
        sx = static_cast<float>(dw) / static_cast<float>(mode.mWidth);
        sy = static_cast<float>(dh) / static_cast<float>(mode.mHeight);
        if (mode.mScaling == 2 && std::fabs(sx - sy) > 0.0001f)
            sx = sy = std::min(sx, sy);
    }
    mScaleX = sx;
    mScaleY = sy;
    mMode = mode;
    return true;
}

TPoint THostDisplay::WindowToDisplay(float x, float y) const
{
    int w = kDefaultWidth, h = kDefaultHeight;
    if (mWindow)
        SDL_GetWindowSize(mWindow, &w, &h);
    float fx = x, fy = y;
    if (w > 0 && h > 0) {
        fx = x * static_cast<float>(mMode.mWidth) / static_cast<float>(w);
        fy = y * static_cast<float>(mMode.mHeight) / static_cast<float>(h);
    }
    return TPoint(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
}

void THostDisplay::Redraw()
{
    DrawView();
}

void THostDisplay::DrawView()
{
    if (!mGL)
        return;
    TDisplay::MakeGLContextCurrent();
    typedef void (*BindFramebufferFn)(GLenum, GLuint);
    static BindFramebufferFn bindFramebuffer =
        reinterpret_cast<BindFramebufferFn>(cvGLGetProcAddress("glBindFramebufferOES"));
    if (bindFramebuffer)
        bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    TPlatformData* data = TPlatformData::GetInstance();
    if (data) {
        data->HandleFrameDraw();
    } else {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (mCaptureArmed || (mCaptureOnExit && data && data->IsExitRequested())) {
        mCaptureArmed = false;
        if (bindFramebuffer)
            bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        CaptureNow();
    }
    mGL->SwapBuffers();
    TDisplay::ReleaseCurrentGLContext();
}

bool THostDisplay::CaptureNow()
{
    int w = 0, h = 0;
    mGL->GetSurfaceSize(&w, &h);
    std::vector<uint8_t> pixels;
    if (!ReadFramePixels(w, h, &pixels))
        return false;
    mCapture.swap(pixels);
    mCaptureW = w;
    mCaptureH = h;
    return true;
}

bool THostDisplay::ReadCurrentFrame()
{
    if (!mGL)
        return false;
    TDisplay::MakeGLContextCurrent();
    bool ok = CaptureNow();
    TDisplay::ReleaseCurrentGLContext();
    return ok;
}

bool THostDisplay::SaveCapture(const std::string& path)
{
    if (mCapture.empty()) {
        cvWriteDbg("Warning: no frame was drawn; no screenshot written to \"%s\"", path.c_str());
        return false;
    }
    return WritePngFile(path, mCaptureW, mCaptureH, mCapture);
}

} // namespace ZI50
