// TDisplaySurface: the picture the game draws when it runs in a window. The
// main context draws into a framebuffer object of the display mode's size
// (a colour texture and a 16-bit depth buffer) instead of the window, and a
// presenting context in the same share group draws that texture onto the
// window, scaled and placed as the mode asks, with black bars around it.
// The game and the screenshots therefore always see the mode's size.
// Depends on GLES 1.1 with OES_framebuffer_object, cv/displayplacement.h.
#pragma once
#include <cstdint>
#include "cv/displayplacement.h"
#include "cv/math.h"

namespace ZI50 {

class TDisplaySurface
{
public:
    TDisplaySurface() = default;
    ~TDisplaySurface();
    TDisplaySurface(const TDisplaySurface&) = delete;
    TDisplaySurface& operator=(const TDisplaySurface&) = delete;

    // Makes or resizes the framebuffer for a width x height picture (the
    // texture is a power of two in each side; the picture is its lower-left
    // part, as GL counts). The main context must be current; its bindings are
    // left as they were, except that the framebuffer stays bound when it, or
    // the window's, was bound before. False when framebuffer objects are
    // missing or the framebuffer is incomplete: the previous one stays.
    bool Resize(int width, int height);
    bool IsReady() const { return mFramebuffer != 0; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t GetFramebuffer() const { return mFramebuffer; }
    // Binds the framebuffer in the current (main) context.
    void Bind() const;

    // Draws the picture at the placement on a surface of surfaceWidth x
    // surfaceHeight pixels, black elsewhere. The presenting context must be
    // current; only its own state changes. With window (surface pixels, top row
    // 0, within the placement) only those pixels are drawn, the same as a whole
    // draw gives them; the rest stays.
    void Present(const TDisplayPlacement& placement, int surfaceWidth, int surfaceHeight,
                 const TRect* window = nullptr) const;

    // Puts a picture drawn in main memory (width x height, rows top first, 0xAARRGGBB)
    // into the framebuffer's texture, rows top..bottom - 1 of it, for the presenting
    // context to draw. The texture binding is left as it was.
    void Upload(const uint32_t* pixels, int width, int height, int top, int bottom);

    // Deletes the GL objects (the main context must be current).
    void Destroy();

private:
    uint32_t mFramebuffer = 0;
    uint32_t mColor = 0;
    uint32_t mDepth = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mTexWidth = 0;
    int mTexHeight = 0;
};

// A framebuffer of the window's size in the presenting context (framebuffer
// objects are not shared between contexts): a scaled picture is drawn into it
// and read back for the window. The presenting context must be current.
class TPresentFramebuffer
{
public:
    TPresentFramebuffer() = default;
    TPresentFramebuffer(const TPresentFramebuffer&) = delete;
    TPresentFramebuffer& operator=(const TPresentFramebuffer&) = delete;
    // Makes it width x height (its pixels then undefined) and binds it; false when the
    // driver cannot.
    bool Resize(int width, int height);
    uint32_t GetFramebuffer() const { return mFramebuffer; }
    void Destroy();

private:
    uint32_t mFramebuffer = 0;
    uint32_t mColor = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace ZI50
