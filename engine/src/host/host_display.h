// THostDisplay: the display of the Linux host. With a display server it owns
// an SDL2 window with an EGL window surface; without one (or with --headless)
// an EGL pbuffer of 1024 x 768 on a surfaceless display. It keeps the
// handheld display mode, the render view stack, presents frames and can keep
// a copy of a frame for the screenshot option.
// Depends on SDL2, host/egl_context.h, cv/display.h, cv/handheld.h.
#pragma once
#include <deque>
#include <vector>
#include "cv/display.h"
#include "cv/handheld.h"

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
    bool IsWindowedOK() override { return false; }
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

    bool SetHandheldDisplayMode(const THandheldPlatform::TDisplayMode& mode) override;
    THandheldPlatform::TDisplayMode GetHandheldDisplayMode() const override { return mMode; }
    // Device size in pixels (the window's or the pbuffer's), landscape or portrait.
    void GetDeviceDimensions(bool landscape, int* width, int* height) const;
    // The scale factors the last applied mode asked for (1 unless scaling is on).
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }

    // Window pixels to display coordinates (the mode's pixels).
    TPoint WindowToDisplay(float x, float y) const;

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

private:
    void DrawView();
    bool CaptureNow();

    SDL_Window* mWindow = nullptr;
    TEglContext* mGL = nullptr;
    std::deque<TRenderView> mViews;
    THandheldPlatform::TDisplayMode mMode;
    TCvVectorList<TPlatform::TDisplayMode> mModes;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mCaptureArmed = false;
    bool mCaptureOnExit = false;
    std::vector<uint8_t> mCapture;
    int mCaptureW = 0;
    int mCaptureH = 0;
};

} // namespace ZI50
