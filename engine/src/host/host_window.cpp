// The host display's window: full screen and back, the last window size, the
// window's changes from outside and where the picture lies in it.
// Depends on SDL2, host/x11_query.h (is there a window manager?).
#include <SDL.h>
#include "cv/dbg.h"
#include "host/host_display.h"
#include "host/x11_query.h"

namespace ZI50 {

namespace {
// How long the window may take to reach its size after a full-screen switch;
// its size events meanwhile say nothing about what the player did.
const uint32_t kRestoreMs = 1000;
}

bool THostDisplay::IsWindowFullscreen() const
{
    return mWindow && (mCoveredByHand || (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0);
}

void THostDisplay::ShowWindow()
{
    if (mWindow && !mShown) {
        SDL_ShowWindow(mWindow);
        mShown = true;
        mPresentDue = true;
    }
}

// Full screen at the desktop's resolution. A window manager does it when
// asked; without one the window itself is moved over the whole screen.
bool THostDisplay::EnterFullscreen()
{
    SDL_GetWindowPosition(mWindow, &mWindowedX, &mWindowedY);
    if (!cvX11HasWindowManager(mX11Display)) {
        SDL_Rect bounds;
        int index = SDL_GetWindowDisplayIndex(mWindow);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) {
            cvWriteDbg("Warning: full screen refused (%s)", SDL_GetError());
            return false;
        }
        SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
        mCoveredByHand = true;
    } else if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        cvWriteDbg("Warning: full screen refused (%s)", SDL_GetError());
        return false;
    }
    mCoverSeen = false;
    mFullscreenSince = SDL_GetTicks();
    return true;
}

// Back to a window of the last window size (where it was, without a window
// manager; with one, the manager places it).
bool THostDisplay::LeaveFullscreen()
{
    if (mCoveredByHand) {
        mCoveredByHand = false;
        SDL_SetWindowPosition(mWindow, mWindowedX, mWindowedY);
    } else if (SDL_SetWindowFullscreen(mWindow, 0) != 0) {
        cvWriteDbg("Warning: leaving full screen refused (%s)", SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(mWindow, mWindowedW, mWindowedH);
    mRestoreUntil = SDL_GetTicks() + kRestoreMs;
    return true;
}

// The window takes the mode: the picture's size, then full screen or the
// last window size. Nothing changes when a step is refused.
bool THostDisplay::ApplyToWindow(const THandheldPlatform::TDisplayMode& mode)
{
    const bool newSize = mode.mWidth != mMode.mWidth || mode.mHeight != mMode.mHeight;
    const int w = static_cast<int>(mode.mWidth), h = static_cast<int>(mode.mHeight);
    auto resizePicture = [this](int width, int height) {
        TDisplay::MakeGLContextCurrent();
        bool ok = mSurface.Resize(width, height);
        ++mPictureId;
        TDisplay::ReleaseCurrentGLContext();
        return ok;
    };
    if (mSurface.IsReady()) {
        if (!resizePicture(w, h))
            return false;
    } else if (mode.mFullscreen || mode.mScaling != 0 || mode.mLetterbox) {
        // Drawn straight into the window, the picture can be neither scaled
        // nor placed: only a window of its own size shows it.
        cvWriteDbg("Warning: this display shows only a 1:1 window; the mode is refused");
        return false;
    }
    // A new picture size is the new window size: it shows 1:1 again.
    const bool fullscreen = IsWindowFullscreen();
    const int oldWindowedW = mWindowedW, oldWindowedH = mWindowedH;
    if (!fullscreen && mShown && !newSize && SDL_TICKS_PASSED(SDL_GetTicks(), mRestoreUntil))
        SDL_GetWindowSize(mWindow, &mWindowedW, &mWindowedH);
    if (newSize) {
        mWindowedW = w;
        mWindowedH = h;
    }
    bool ok = true;
    if (mode.mFullscreen && !fullscreen)
        ok = EnterFullscreen();
    else if (!mode.mFullscreen && fullscreen)
        ok = LeaveFullscreen();
    else if (!mode.mFullscreen && (newSize || !mShown))
        SDL_SetWindowSize(mWindow, mWindowedW, mWindowedH);
    if (!ok) {
        mWindowedW = oldWindowedW;
        mWindowedH = oldWindowedH;
        if (newSize && mSurface.IsReady())
            resizePicture(static_cast<int>(mMode.mWidth), static_cast<int>(mMode.mHeight));
        return false;
    }
    ShowWindow();
    return true;
}

bool THostDisplay::SyncWithWindow()
{
    if (!mWindow || !mShown)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    bool fullscreen = IsWindowFullscreen();
    const uint32_t now = SDL_GetTicks();
    if (fullscreen) {
        SDL_Rect bounds;
        int index = SDL_GetWindowDisplayIndex(mWindow);
        bool covers = index >= 0 && SDL_GetDisplayBounds(index, &bounds) == 0 && w >= bounds.w && h >= bounds.h;
        if (covers) {
            mCoverSeen = true;
        } else if (mCoverSeen && SDL_TICKS_PASSED(now, mFullscreenSince + kRestoreMs)) {
            // The window manager (or the player, without one) took the window
            // out of full screen and gave it a size of its own: the window is
            // what the player sees, and its size is the window size now.
            mCoverSeen = false;
            mWindowedW = w;
            mWindowedH = h;
            if (mCoveredByHand)
                mCoveredByHand = false;
            else
                SDL_SetWindowFullscreen(mWindow, 0);
            SDL_SetWindowSize(mWindow, w, h);
            fullscreen = false;
        }
    } else if (!SDL_TICKS_PASSED(now, mRestoreUntil) && (w != mWindowedW || h != mWindowedH)) {
        // A size event of the full-screen window, or of the way back: the
        // window is still on its way to its own size.
    } else if (w > 0 && h > 0) {
        mRestoreUntil = now;
        mWindowedW = w;
        mWindowedH = h;
    }
    const bool changed = w != mKnownW || h != mKnownH || fullscreen != mMode.mFullscreen;
    mKnownW = w;
    mKnownH = h;
    mMode.mFullscreen = fullscreen;
    return changed;
}

TDisplayPlacement THostDisplay::GetPlacement() const
{
    if (!mWindow || !mSurface.IsReady()) {
        // Drawn straight into the surface: the picture sits at its corner.
        TDisplayPlacement p;
        p.mWidth = p.mGameWidth = static_cast<int32_t>(mMode.mWidth);
        p.mHeight = p.mGameHeight = static_cast<int32_t>(mMode.mHeight);
        return p;
    }
    // The size of the last frame shown is what the player sees and points
    // at; the window's own idea of its size may run ahead of it.
    int w = mPresentW, h = mPresentH;
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(mWindow, &w, &h);
    return cvPlaceDisplay(mMode, w, h);
}

bool THostDisplay::WindowToDisplay(float x, float y, TPoint* out) const
{
    TDisplayPlacement p = GetPlacement();
    *out = p.ToGame(x, y);
    return p.Contains(x, y);
}

} // namespace ZI50
