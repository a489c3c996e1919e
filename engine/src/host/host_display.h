// THostDisplay: the display of the Linux host. With a display server it owns
// a resizable SDL2 window with an EGL window surface; the game draws its
// mode's picture offscreen and the display shows it in the window full
// screen (the desktop's resolution) or windowed, letterboxed, stretched or
// 1:1 as the mode asks, and maps pointer positions back to the picture.
// Without a display server (or with --headless) it draws into an EGL pbuffer
// of 1024 x 768 on a surfaceless display and accepts every mode as it is.
// It keeps the handheld display mode and the render view stack, presents
// frames and can keep a copy of a frame for the screenshot option.
// Depends on SDL2, host/egl_context.h, host/display_surface.h, cv/display.h.
#pragma once
#include <deque>
#include <vector>
#include "cv/display.h"
#include "cv/displayplacement.h"
#include "cv/handheld.h"
#include "host/display_surface.h"
#include "host/x11_shm_image.h"

struct SDL_Window;

namespace ZI50 {

class TEglContext;

class THostDisplay : public TDisplay
{
public:
    THostDisplay();
    ~THostDisplay() override;

    // Creates the "view": a window with GL when wantWindow and SDL video work,
    // otherwise the headless pbuffer. False when there is no GL at all.
    bool CreateView(bool wantWindow, const char* title);
    bool IsHeadless() const { return mWindow == nullptr; }
    SDL_Window* GetWindow() const { return mWindow; }
    bool HasGL() const { return mGL != nullptr; }
    static THostDisplay* GetHost() { return static_cast<THostDisplay*>(TDisplay::GetInstance()); }

    // TDisplay
    bool SetDisplayMode(const TPlatform::TDisplayMode& mode) override;
    TPlatform::TDisplayMode GetDisplayMode() override;
    // A desktop window may leave full screen (the tablet never could).
    bool IsWindowedOK() override { return mWindow != nullptr; }
    void SetWindowTitle(const char* title) override;
    void BringDisplayToFront() override {}
    void SetCursor(std::shared_ptr<TTexture> cursor) override {}
    void ShowMouseCursor(bool show) override {}
    bool IsShowingMouseCursor() override { return false; }
    void SetMousePosition(TPoint point) override {}
    void PushRenderView(const TRenderView& view) override;
    TRenderView PopRenderView() override;
    void Redraw() override;
    TCvVectorList<TPlatform::TDisplayMode>& GetDisplayModes() override { return mModes; }
    void ClearAllInputEvents() override;
    // The offscreen picture of a window, or the pbuffer, keeps its pixels between frames.
    uint32_t GetKeptPicture() const override;

    bool SetHandheldDisplayMode(const THandheldPlatform::TDisplayMode& mode) override;
    THandheldPlatform::TDisplayMode GetHandheldDisplayMode() const override { return mMode; }
    // Device size in pixels (the window's or the pbuffer's), landscape or portrait.
    void GetDeviceDimensions(bool landscape, int* width, int* height) const;
    // The scale factors the last applied mode asked for (1 unless scaling is on).
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }

    // Where the picture lies in the window now (in the pbuffer when headless).
    TDisplayPlacement GetPlacement() const;
    // Window pixel (x, y) in game coordinates; false when it lies on the bars
    // around the picture (the point is still given, past the picture's edge).
    bool WindowToDisplay(float x, float y, TPoint* out) const;

    // Brings the mode up to date with the window after a change from outside
    // (the window resized or maximised, full screen left through the window
    // manager). True when the window's size or its full-screen state changed.
    bool SyncWithWindow();

    // The identity of the main GL view pushed at launch.
    static void* GLViewHandle();

    // Screenshot support: when armed, the next Redraw keeps the frame's pixels
    // before presenting it. ReadCurrentFrame reads whatever the surface holds.
    void ArmCapture() { mCaptureArmed = true; }
    // Also keep the frame during which the game asked to exit.
    void SetCaptureOnExitRequest(bool on) { mCaptureOnExit = on; }
    bool HasCapture() const { return !mCapture.empty(); }
    bool ReadCurrentFrame();
    bool SaveCapture(const std::string& path);

    // Headless test runs spend most of their time rasterising: with n > 1 only
    // every nth Redraw reaches the pixels. The others run the game's drawing
    // (animations advance and their actions fire as in every frame) with the
    // draws into the display dropped; a frame to be captured is always drawn.
    // Windows draw every frame.
    void SetDrawEvery(long n) { mDrawEvery = n < 1 ? 1 : n; }
    // Whether the last Redraw dropped its draws (the surface holds no picture).
    bool SkippedLastRedraw() const { return mSkippedLast; }

    // The window shows the picture again at the next frame, changed or not
    // (it was exposed, shown or restored).
    void PresentAgain() { mPresentDue = true; }
    // A frame drawn and not yet shown (frames go to the window at the start of the next
    // one) is shown now: the frames stop.
    void ShowPendingFrameNow();
    // Frames shown through shared memory with the X server (MIT-SHM).
    uint32_t GetFramesShownShared() const { return mFramesShownShared; }
    // Whether frames go to the window through shared memory.
    bool PresentsShared() const { return mShm.IsStarted(); }

private:
    uint32_t mPictureId = 1;   // changes whenever the kept picture is made anew
    bool SkipsThisRedraw();
    void DrawView();
    void PresentFrame(bool unchanged);
    // The shared-memory present (host_present_shm.cpp): a frame that changed the picture
    // is noted with what it changed and shown at the start of the next frame, while
    // the game updates as the rasteriser finishes it.
    void StartSharedPresent(unsigned long window);
    bool NoteSharedPresent(bool unchanged, int windowWidth, int windowHeight);
    void ShowPendingFrame();
    bool ScaledToImage(const TDisplayPlacement& placed, int windowWidth, int windowHeight, bool whole,
                       const std::vector<TRect>& rects);
    void CopyToImage(uint32_t framebuffer, int height, const TRect& rect, int left, int top);
    void TakeDamage(bool* whole, std::vector<TRect>* rects);
    static void BindFramebuffer(uint32_t name);
    bool CaptureNow();
    // The picture when the renderer draws it in main memory (null otherwise).
    static const uint32_t* MemoryFrame(int* width, int* height);
    // Such a picture put into the offscreen picture's texture, for GL to show it.
    void UploadMemoryFrame();
    bool ApplyToWindow(const THandheldPlatform::TDisplayMode& mode);
    bool IsWindowFullscreen() const;
    bool EnterFullscreen();
    bool LeaveFullscreen();
    void ShowWindow();

    SDL_Window* mWindow = nullptr;
    TEglContext* mGL = nullptr;
    std::deque<TRenderView> mViews;
    THandheldPlatform::TDisplayMode mMode;
    TCvVectorList<TPlatform::TDisplayMode> mModes;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    TDisplaySurface mSurface;      // the picture, when there is a window
    void* mX11Display = nullptr;   // the X connection of the window (SDL's)
    bool mShown = false;           // the window is hidden until a mode is applied
    bool mCoveredByHand = false;   // full screen without a window manager: moved over the screen
    int mWindowedX = 0;            // where the window was before full screen
    int mWindowedY = 0;
    int mWindowedW = 1024;         // the last size of the window out of full screen
    int mWindowedH = 768;
    int mPresentW = 0;             // the surface's size at the last frame shown
    int mPresentH = 0;
    TDisplayPlacement mPresented;  // where the picture was at the last frame shown
    bool mPresentDue = true;       // the next frame is shown even when unchanged
    int mPresentWindowW = 0;       // the window's size (SDL's) at the last frame shown
    int mPresentWindowH = 0;
    int mKnownW = 0;               // the window's size when last looked at
    int mKnownH = 0;
    bool mCoverSeen = false;       // in full screen, the window has covered the screen
    uint32_t mFullscreenSince = 0; // when full screen was asked for (SDL ticks)
    uint32_t mRestoreUntil = 0;    // leaving full screen: size events until then are stale
    bool mCaptureArmed = false;
    bool mCaptureOnExit = false;
    long mDrawEvery = 1;
    long mRedraws = 0;
    bool mSkippedLast = false;
    std::vector<uint8_t> mCapture;
    int mCaptureW = 0;
    int mCaptureH = 0;
    TX11ShmImage mShm;             // the window's picture shared with the X server
    bool mShmPending = false;      // a changed frame waits to be shown
    bool mPendingWhole = false;    // all of it, or
    std::vector<TRect> mPendingRects;   // the picture's rectangles it changed
    uint32_t mShownPicture = 0;    // mPictureId at the last frame shown
    uint32_t mFramesShownShared = 0;
    std::vector<uint8_t> mReadRows;   // a rectangle read back, bottom row first
    bool mReadBgra = true;         // the driver reads pixels in the window's byte order
    TPresentFramebuffer mPresentTarget;   // the scaled picture, in the presenting context
    bool mScaledThroughGL = false; // the presenting context could not draw it offscreen
};

} // namespace ZI50
