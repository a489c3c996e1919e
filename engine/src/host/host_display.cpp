// The Linux host's display: SDL2 window + EGL window surface, or the headless
// pbuffer; presenting frames, the handheld display mode and frame capture.
// The window's own states (full screen, size, placement): host_window.cpp.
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
#include "core/render/rendererimpl.h"
#include "gles/glutil.h"
#include "host/egl_context.h"
#include "host/screenshot.h"

namespace ZI50 {

namespace {
bool SamePlacement(const TDisplayPlacement& a, const TDisplayPlacement& b)
{
    return a.mLeft == b.mLeft && a.mTop == b.mTop && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
}

const int kDefaultWidth = 1024;
const int kDefaultHeight = 768;
const int kMinWindowWidth = 320;     // a window smaller than this shows too little
const int kMinWindowHeight = 240;
const uint32_t kMaxModeSide = 16384;     // the largest picture side a mode may ask for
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
    if (mWindow)
        cvWriteDbg("Display: %u frames shown (%u through shared memory, %u of them in part), %u unchanged ones "
                   "not shown", mFramesShown, mFramesShownShared, mFramesShownInPart, mFramesUnshown);
    mShm.Stop();   // on SDL's X connection, which goes with the window
    // Destroying the display ends the GL of the process (EGL before the window:
    // SDL owns the X connection the window surface lives on).
    TDisplay::ReleaseCurrentGLContext();
    if (mGL && mSurface.IsReady() && mGL->MakeCurrent()) {
        mSurface.Destroy();
        mGL->ReleaseCurrent();
    }
    if (mGL)
        TEglContext::Destroy();
    mGL = nullptr;
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
}

bool THostDisplay::CreateView(bool wantWindow, const char* title)
{
    unsigned long x11Window = 0;
    if (wantWindow) {
        // Hidden until the first mode is applied, so that it opens as the
        // mode asks (full screen or windowed) instead of changing at once.
        mWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kDefaultWidth, kDefaultHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!mWindow) {
            cvWriteDbg("Warning: no window (%s); running headless", SDL_GetError());
        } else {
            SDL_SetWindowMinimumSize(mWindow, kMinWindowWidth, kMinWindowHeight);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(mWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
                mX11Display = info.info.x11.display;
                x11Window = static_cast<unsigned long>(info.info.x11.window);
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
        int w = kDefaultWidth, h = kDefaultHeight;
        if (!mWindow)
            mGL->GetSurfaceSize(&w, &h);
        // In a window the game draws its picture offscreen and a second
        // context shows it; the picture's framebuffer is bound from here on,
        // so the renderer takes it for the display's.
        else if (!mGL->MakePresentCurrent() || !mGL->MakeCurrent()
                 || !mSurface.Resize(static_cast<int>(mMode.mWidth), static_cast<int>(mMode.mHeight))) {
            cvWriteDbg("Warning: the picture is drawn straight into the window, which keeps its size");
            SDL_SetWindowResizable(mWindow, SDL_FALSE);
            mMode.mFullscreen = false;
        } else {
            mGL->SetMainSurfaceless(true);
            StartSharedPresent(x11Window);
        }
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mGL->ReleaseCurrent();
    }
    if (mWindow)
        SDL_GetWindowSize(mWindow, &mKnownW, &mKnownH);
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
    // No rotation on a desktop: a landscape and a portrait mode of one size
    // draw the same picture. Sizes past what a texture may hold are refused.
    if (mode.mWidth == 0xFFFFFFFFu || mode.mHeight == 0xFFFFFFFFu || mode.mWidth == 0 || mode.mHeight == 0
        || mode.mWidth > kMaxModeSide || mode.mHeight > kMaxModeSide)
        return false;
    if (mViews.empty() && !mGL)
        return false;
    if (mWindow && !ApplyToWindow(mode))
        return false;
    bool landscape = mode.mOrientation == 1;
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

void THostDisplay::Redraw()
{
    mSkippedLast = SkipsThisRedraw();
    GL::SetDisplayDrawsDropped(mSkippedLast);
    DrawView();
    GL::SetDisplayDrawsDropped(false);
    // The picture did not take this frame: the next one drawn is drawn whole.
    if (mSkippedLast)
        ++mPictureId;
}

bool THostDisplay::SkipsThisRedraw()
{
    if (mDrawEvery <= 1 || !IsHeadless())
        return false;
    long index = mRedraws++;
    if (mCaptureArmed)
        return false;
    TPlatformData* data = TPlatformData::GetInstance();
    if (mCaptureOnExit && data && data->IsExitRequested())
        return false;
    return index % mDrawEvery != 0;
}

void THostDisplay::BindFramebuffer(uint32_t name)
{
    typedef void (*BindFramebufferFn)(GLenum, GLuint);
    static BindFramebufferFn bind =
        reinterpret_cast<BindFramebufferFn>(cvGLGetProcAddress("glBindFramebufferOES"));
    if (bind)
        bind(GL_FRAMEBUFFER_OES, name);
}

uint32_t THostDisplay::GetKeptPicture() const
{
    if (!mGL || (mWindow && !mSurface.IsReady()))
        return 0;
    return mPictureId;
}

void THostDisplay::DrawView()
{
    if (!mGL)
        return;
    TDisplay::MakeGLContextCurrent();
    // The last frame's picture goes to the window now that the rasteriser has had the
    // game's update to finish it, and before this frame draws over it.
    ShowPendingFrame();
    // The view's framebuffer. In a window it is the picture's, which stays
    // bound in the main context from its making on: binding it here would
    // pull it from under a render target the renderer has yet to put back
    // (and the renderer would then detach the picture's texture).
    if (!mSurface.IsReady())
        BindFramebuffer(0);
    TPlatformData* data = TPlatformData::GetInstance();
    const uint32_t ended = mFramesEnded, changed = mFramesChanged;
    if (data) {
        data->HandleFrameDraw();
    } else {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (mCaptureArmed || (mCaptureOnExit && data && data->IsExitRequested())) {
        mCaptureArmed = false;
        CaptureNow();
    }
    // A frame the renderer ended without changing the kept picture needs no present.
    PresentFrame(mFramesEnded != ended && mFramesChanged == changed);
    TDisplay::ReleaseCurrentGLContext();
}

// Shows the frame: the offscreen picture drawn onto the window by the
// presenting context, or the surface itself when there is no picture. An
// unchanged picture is shown again only when the window asks (exposed,
// shown, resized) or its place in the window moved: copying it to the window
// costs a software GL draw and a trip through the X server every frame.
void THostDisplay::PresentFrame(bool unchanged)
{
    if (!mWindow || !mSurface.IsReady()) {
        bool whole = false;
        std::vector<TRect> rects;
        TakeDamage(&whole, &rects);   // nothing shows it in part
        // The pbuffer's present only keeps frames from queueing up.
        if (unchanged && !mWindow) {
            ++mFramesUnshown;
            return;
        }
        mGL->SwapBuffers();
        ++mFramesShown;
        return;
    }
    // SDL's window size costs nothing; the surface's asks the X server.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    if (unchanged && !mPresentDue && ww == mPresentWindowW && wh == mPresentWindowH &&
        SamePlacement(cvPlaceDisplay(mMode, mPresentW, mPresentH), mPresented)) {
        ++mFramesUnshown;
        return;
    }
    if (NoteSharedPresent(unchanged, ww, wh))
        return;
    bool whole = false;
    std::vector<TRect> rects;
    TakeDamage(&whole, &rects);   // the whole picture is drawn to the window
    UploadMemoryFrame();
    int sw = 0, sh = 0;
    mGL->GetSurfaceSize(&sw, &sh);
    const TDisplayPlacement placed = cvPlaceDisplay(mMode, sw, sh);
    if (!mGL->MakePresentCurrent()) {
        // It was made at launch; a failure now is the driver's (written by
        // the context layer). The main context stays current.
        mGL->MakeCurrent();
        return;
    }
    mSurface.Present(placed, sw, sh);
    mPresentW = sw;
    mPresentH = sh;
    mPresented = placed;
    mPresentWindowW = ww;
    mPresentWindowH = wh;
    mPresentDue = false;
    mGL->SwapBuffers();
    ++mFramesShown;
    mGL->MakeCurrent();
}

const uint32_t* THostDisplay::MemoryFrame(int* width, int* height)
{
    TRendererImpl* impl = TRendererImpl::GetInstance();
    const uint32_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    if (!impl || !impl->GetMemoryFrame(&pixels, &w, &h) || !pixels || w <= 0 || h <= 0)
        return nullptr;
    *width = w;
    *height = h;
    return pixels;
}

void THostDisplay::UploadMemoryFrame()
{
    int w = 0, h = 0;
    if (const uint32_t* pixels = MemoryFrame(&w, &h))
        mSurface.Upload(pixels, w, h, 0, h);
}

// Reads the view's framebuffer; the binding the frame left is put back. A picture drawn
// in main memory is read from there, placed where GL would have drawn it (its first row
// at the surface's row of the display's height, counted from the bottom).
bool THostDisplay::CaptureNow()
{
    int w = 0, h = 0;
    int fw = 0, fh = 0;
    if (const uint32_t* frame = MemoryFrame(&fw, &fh)) {
        if (mSurface.IsReady()) {
            w = mSurface.GetWidth();
            h = mSurface.GetHeight();
        } else {
            mGL->GetSurfaceSize(&w, &h);
        }
        if (w <= 0 || h <= 0)
            return false;
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            const int r = y - (h - fh);
            if (r < 0 || r >= fh)
                continue;
            const uint32_t* from = frame + size_t(r) * fw;
            uint8_t* to = pixels.data() + size_t(y) * w * 4;
            for (int x = 0; x < std::min(w, fw); ++x, to += 4) {
                const uint32_t p = from[x];
                to[0] = uint8_t(p >> 16);
                to[1] = uint8_t(p >> 8);
                to[2] = uint8_t(p);
                to[3] = uint8_t(p >> 24);
            }
        }
        mCapture.swap(pixels);
        mCaptureW = w;
        mCaptureH = h;
        return true;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (mSurface.IsReady()) {
        w = mSurface.GetWidth();
        h = mSurface.GetHeight();
        BindFramebuffer(mSurface.GetFramebuffer());
    } else {
        mGL->GetSurfaceSize(&w, &h);
        BindFramebuffer(0);
    }
    std::vector<uint8_t> pixels;
    bool ok = ReadFramePixels(w, h, &pixels);
    BindFramebuffer(static_cast<uint32_t>(bound));
    if (!ok)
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
