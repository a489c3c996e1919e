// The window's frames through memory shared with the X server: a frame that changed
// the picture is read back only where it changed (the renderer's rectangles) into the
// window's shared image, and the server copies those rectangles to the window. A change
// over most of the picture, a new picture, size or place, or an exposed window sends it
// whole. A picture shown one to one is read from itself; a scaled one is first drawn by
// the presenting context, as the window would show it, into a framebuffer of the
// window's size, only where it changed (its pixels there the same as a whole draw's).
#include <SDL.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "cv/dbg.h"
#include "host/host_display.h"
#include "host/egl_context.h"

namespace ZI50 {

namespace {

bool SamePlace(const TDisplayPlacement& a, const TDisplayPlacement& b)
{
    return a.mLeft == b.mLeft && a.mTop == b.mTop && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
}

int64_t PixelsOf(const TRect& r)
{
    return r.IsEmpty() ? 0 : int64_t(r.Width()) * r.Height();
}

// Blacks the window's picture around the placed one.
void BlackBars(TX11ShmImage& image, const TDisplayPlacement& p, int width, int height)
{
    const int left = std::max(0, std::min(p.mLeft, width)), right = std::max(0, std::min(p.mLeft + p.mWidth, width));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        if (y < p.mTop || y >= p.mTop + p.mHeight) {
            memset(row, 0, size_t(width) * 4);
            continue;
        }
        memset(row, 0, size_t(left) * 4);
        memset(row + size_t(right) * 4, 0, size_t(width - right) * 4);
    }
}

// The window pixels a change of the picture's rectangle r reaches when the picture is
// scaled with linear filtering (each pixel mixes the two texels around its centre on
// each axis): the rectangle grown by a texel and a pixel on each side, within the picture.
TRect ScaledReach(const TRect& r, const TDisplayPlacement& p, int ww, int wh)
{
    const double sx = double(p.mWidth) / p.mGameWidth, sy = double(p.mHeight) / p.mGameHeight;
    const int left = p.mLeft + int(std::floor((r.left - 1) * sx)) - 1;
    const int top = p.mTop + int(std::floor((r.top - 1) * sy)) - 1;
    const int right = p.mLeft + int(std::ceil((r.right + 1) * sx)) + 1;
    const int bottom = p.mTop + int(std::ceil((r.bottom + 1) * sy)) + 1;
    return TRect(std::max({left, p.mLeft, 0}), std::max({top, p.mTop, 0}),
                 std::min({right, p.mLeft + p.mWidth, ww}), std::min({bottom, p.mTop + p.mHeight, wh}));
}

} // namespace

void THostDisplay::StartSharedPresent(unsigned long window)
{
    const char* off = getenv("VANTREL_PRESENT_SHM");
    if (off && !strcmp(off, "0"))
        return;
    if (mX11Display && window && mShm.Start(mX11Display, window))
        cvWriteDbg("Display: frames go to the window through shared memory, only where they changed");
}

void THostDisplay::TakeDamage(bool* whole, std::vector<TRect>* rects)
{
    *whole = mDamageWhole;
    rects->swap(mDamage);
    mDamage.clear();
    mDamageWhole = false;
}

// Called for a frame to be shown; false when the shared image does not show this one.
bool THostDisplay::NoteSharedPresent(bool unchanged, int ww, int wh)
{
    if (!mShm.IsStarted())
        return false;
    const TDisplayPlacement placed = cvPlaceDisplay(mMode, ww, wh);
    if (!placed.IsOneToOne() && mScaledThroughGL) {
        mShmPending = false;
        mPendingRects.clear();
        return false;
    }
    bool whole = false;
    std::vector<TRect> rects;
    TakeDamage(&whole, &rects);
    // A frame that changed the picture without saying where (drawn outside the renderer)
    // changed all of it.
    whole = whole || (!unchanged && rects.empty()) || mPresentDue || ww != mPresentWindowW || wh != mPresentWindowH
            || !SamePlace(placed, mPresented) || mPictureId != mShownPicture;
    mPresentDue = false;
    mShmPending = true;
    mPendingWhole = mPendingWhole || whole;
    if (!mPendingWhole)
        mPendingRects.insert(mPendingRects.end(), rects.begin(), rects.end());
    else
        mPendingRects.clear();
    glFlush();   // the rasteriser starts on it now
    return true;
}

void THostDisplay::ShowPendingFrameNow()
{
    if (!mShmPending || !mGL)
        return;
    TDisplay::MakeGLContextCurrent();
    ShowPendingFrame();
    TDisplay::ReleaseCurrentGLContext();
}

void THostDisplay::ShowPendingFrame()
{
    if (!mShmPending)
        return;
    mShmPending = false;
    bool whole = mPendingWhole;
    mPendingWhole = false;
    std::vector<TRect> rects;
    rects.swap(mPendingRects);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    const TDisplayPlacement placed = cvPlaceDisplay(mMode, ww, wh);
    if ((!placed.IsOneToOne() && mScaledThroughGL) || !mShm.Resize(ww, wh)) {
        mPresentDue = true;   // through GL at the next frame
        return;
    }
    const int pw = mSurface.GetWidth(), ph = mSurface.GetHeight();
    whole = whole || ww != mPresentWindowW || wh != mPresentWindowH || !SamePlace(placed, mPresented)
            || mPictureId != mShownPicture;
    int64_t area = 0;
    for (const TRect& r : rects)
        area += PixelsOf(r);
    if (area * 2 > int64_t(pw) * ph)
        whole = true;   // one pass over the picture costs less than many cut ones
    if (whole)
        rects.assign(1, TRect(0, 0, pw, ph));
    mShm.WaitShown();   // the server has taken the last frame's pixels
    if (!placed.IsOneToOne()) {
        if (!ScaledToImage(placed, ww, wh, whole, rects)) {
            cvWriteDbg("Display: a scaled picture goes to the window through GL");
            mScaledThroughGL = true;
            mPresentDue = true;
            return;
        }
    } else {
        if (whole)
            BlackBars(mShm, placed, ww, wh);
        for (const TRect& r : rects) {
            // The window's part of the rectangle (a picture larger than the window shows its middle).
            const TRect win(std::max(r.left + placed.mLeft, 0), std::max(r.top + placed.mTop, 0),
                            std::min(std::min(r.right, pw) + placed.mLeft, ww),
                            std::min(std::min(r.bottom, ph) + placed.mTop, wh));
            if (win.IsEmpty())
                continue;
            const TRect pic(win.left - placed.mLeft, win.top - placed.mTop, win.right - placed.mLeft,
                            win.bottom - placed.mTop);
            CopyToImage(mSurface.GetFramebuffer(), mSurface.GetHeight(), pic, win.left, win.top);
            if (!whole)
                mShm.Show(win.left, win.top, win.Width(), win.Height());
        }
        if (whole)
            mShm.Show(0, 0, ww, wh);
    }
    mPresentW = ww;
    mPresentH = wh;
    mPresented = placed;
    mPresentWindowW = ww;
    mPresentWindowH = wh;
    mShownPicture = mPictureId;
    ++mFramesShown;
    ++mFramesShownShared;
    if (!whole)
        ++mFramesShownInPart;
}

// The scaled picture drawn by the presenting context where it changed (all of it when
// whole), read back into the shared image; false when the presenting context cannot
// (the window then shows it through GL). rects: the picture's changed rectangles. The
// main context is current again afterwards. Sends what it read.
bool THostDisplay::ScaledToImage(const TDisplayPlacement& placed, int ww, int wh, bool whole,
                                 const std::vector<TRect>& rects)
{
    std::vector<TRect> windowRects;
    if (whole) {
        windowRects.push_back(TRect(0, 0, ww, wh));
    } else {
        for (const TRect& r : rects) {
            const TRect w = ScaledReach(r, placed, ww, wh);
            if (!w.IsEmpty())
                windowRects.push_back(w);
        }
    }
    UploadMemoryFrame();
    if (!mGL->MakePresentCurrentSurfaceless())
        return false;
    const bool ok = mPresentTarget.Resize(ww, wh);
    if (ok) {
        for (const TRect& w : windowRects)
            mSurface.Present(placed, ww, wh, whole ? nullptr : &w);
        for (const TRect& w : windowRects)
            CopyToImage(mPresentTarget.GetFramebuffer(), wh, w, w.left, w.top);
        BindFramebuffer(0);
    }
    mGL->MakeCurrent();
    if (!ok)
        return false;
    for (const TRect& w : windowRects)
        mShm.Show(w.left, w.top, w.Width(), w.Height());
    return true;
}

// Reads a rectangle (top row 0) of the framebuffer, height rows high, into the shared
// image at (left, top). The framebuffer's top row is its GL row height - 1.
void THostDisplay::CopyToImage(uint32_t framebuffer, int height, const TRect& pic, int left, int top)
{
    const int w = pic.Width(), h = pic.Height();
    // A picture drawn in main memory is copied from there (the shared image's order).
    int fw = 0, fh = 0;
    const uint32_t* frame = framebuffer == mSurface.GetFramebuffer() ? MemoryFrame(&fw, &fh) : nullptr;
    if (frame) {
        for (int i = 0; i < h; ++i) {
            const int row = pic.top + i;
            if (row < 0 || row >= fh || pic.left < 0 || pic.right > fw)
                continue;
            memcpy(mShm.Row(top + i) + size_t(left) * 4, frame + size_t(row) * fw + pic.left, size_t(w) * 4);
        }
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    const GLuint picture = framebuffer;
    if (static_cast<GLuint>(bound) != picture)
        BindFramebuffer(picture);
    // Grown, never cleared: every byte is read into.
    if (mReadRows.size() < size_t(w) * h * 4)
        mReadRows.resize(size_t(w) * h * 4);
    const GLint y = height - pic.bottom;
    if (mReadBgra) {
        while (glGetError() != GL_NO_ERROR) {
        }
        glReadPixels(pic.left, y, w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE, mReadRows.data());
        if (glGetError() != GL_NO_ERROR) {
            cvWriteDbg("Display: the driver reads no BGRA pixels; they are reordered");
            mReadBgra = false;
        }
    }
    if (!mReadBgra)
        glReadPixels(pic.left, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, mReadRows.data());
    if (static_cast<GLuint>(bound) != picture)
        BindFramebuffer(static_cast<uint32_t>(bound));
    const size_t rowBytes = size_t(w) * 4;
    for (int i = 0; i < h; ++i) {
        const uint8_t* from = mReadRows.data() + rowBytes * size_t(i);
        uint8_t* to = mShm.Row(top + h - 1 - i) + size_t(left) * 4;
        if (mReadBgra) {
            memcpy(to, from, rowBytes);
            continue;
        }
        for (int x = 0; x < w; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
}

} // namespace ZI50
