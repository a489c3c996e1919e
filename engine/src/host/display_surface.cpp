// The window's offscreen picture: framebuffer set-up in the main context and
// the presenting draw (one textured quad) in the presenting context.
#include "host/display_surface.h"
#include "host/egl_context.h"
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "cv/dbg.h"
#include "cv/glcontext.h"

namespace ZI50 {

namespace {

// Keeps the game's picture in a texture so that it can be drawn at one size and shown at another.
// Resize builds the texture and its framebuffer in the main context; the picture then arrives
// either through drawing after Bind or as finished pixels through Upload, and Present draws it as
// a quad in the presenting context. TPresentFramebuffer is a separate target of exact size for
// that second context. Both classes call framebuffer functions through one shared table, which
// Load must have filled first.
struct TFboCalls
{
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;

    // The first pointer doubles as the loaded flag: once it is set, later calls return at once.
    bool Load()
    {
        if (genFramebuffers)
            return true;
        genFramebuffers = (PFNGLGENFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glGenFramebuffersOES");
        deleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glDeleteFramebuffersOES");
        bindFramebuffer = (PFNGLBINDFRAMEBUFFEROESPROC)cvGLGetProcAddress("glBindFramebufferOES");
        framebufferTexture2D =
            (PFNGLFRAMEBUFFERTEXTURE2DOESPROC)cvGLGetProcAddress("glFramebufferTexture2DOES");
        checkFramebufferStatus =
            (PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)cvGLGetProcAddress("glCheckFramebufferStatusOES");
        genRenderbuffers = (PFNGLGENRENDERBUFFERSOESPROC)cvGLGetProcAddress("glGenRenderbuffersOES");
        deleteRenderbuffers =
            (PFNGLDELETERENDERBUFFERSOESPROC)cvGLGetProcAddress("glDeleteRenderbuffersOES");
        bindRenderbuffer = (PFNGLBINDRENDERBUFFEROESPROC)cvGLGetProcAddress("glBindRenderbufferOES");
        renderbufferStorage =
            (PFNGLRENDERBUFFERSTORAGEOESPROC)cvGLGetProcAddress("glRenderbufferStorageOES");
        framebufferRenderbuffer =
            (PFNGLFRAMEBUFFERRENDERBUFFEROESPROC)cvGLGetProcAddress("glFramebufferRenderbufferOES");
        bool ok = genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D
                  && checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer
                  && renderbufferStorage && framebufferRenderbuffer;
        // One missing entry clears the flag, so a partly filled table never counts as loaded and
        // the next call looks everything up again.
        if (!ok)
            genFramebuffers = nullptr;
        return ok;
    }
};

// Entries may be called only after Load has returned true; TSavedBindings::Restore relies on
// Resize having checked that.
TFboCalls gFbo;

// Starts at 2, so 1 gives 2; 640 gives 1024, and 512 stays 512.
int PowerOfTwoAtLeast(int n)
{
    int p = 2;
    while (p < n)
        p *= 2;
    return p;
}

// The main context's bindings that making the surface touches; put back after.
struct TSavedBindings
{
    GLint texture = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint renderbuffer = 0;
    GLint framebuffer = 0;
    GLint unpackAlignment = 4;

    TSavedBindings()
    {
        // The unit is read before switching to unit 0, because the texture binding queried next
        // belongs to the active unit.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    }
    // Takes the surface's framebuffer name as it is after the work, 0 if there is none yet.
    void Restore(GLuint surfaceFramebuffer) const
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        gFbo.bindRenderbuffer(GL_RENDERBUFFER_OES, static_cast<GLuint>(renderbuffer));
        // Unit 0 is still active here, so its texture goes back before the caller's unit is
        // selected again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        // A render target that was being drawn stays bound; otherwise the
        // picture's framebuffer is the display's.
        bool target = framebuffer != 0 && static_cast<GLuint>(framebuffer) != surfaceFramebuffer;
        // With surface framebuffer 3, a saved 0 or 3 ends with 3 bound, while a saved 7 (a render
        // target) ends with 7.
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES,
                             target ? static_cast<GLuint>(framebuffer) : surfaceFramebuffer);
    }
};

// Textures stored blue first (GL_EXT_texture_format_BGRA8888).
bool HasBgraTextures()
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* name = "GL_EXT_texture_format_BGRA8888";
    // Only a whole word counts: the match must begin the list or follow a space, and end at a
    // space or the terminator. A null list skips the loop.
    for (const char* p = all; p && (p = strstr(p, name)) != nullptr; p += strlen(name))
        if ((p == all || p[-1] == ' ') && (p[strlen(name)] == ' ' || p[strlen(name)] == '\0'))
            return true;
    return false;
}

} // namespace

// GL deletes need a current context; without one the objects are left to end with their share
// group.
TDisplaySurface::~TDisplaySurface()
{
    if (mFramebuffer && cvGLHasCurrentContext())
        Destroy();
}

// A new set of objects is built and checked completely before the old set is touched, so each
// failure return leaves the old picture usable.
bool TDisplaySurface::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!gFbo.Load()) {
        cvWriteDbg("Warning: no framebuffer objects; the picture cannot be scaled to the window");
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int texW = PowerOfTwoAtLeast(width), texH = PowerOfTwoAtLeast(height);
    // The rounded sides are what must fit: a picture 1100 wide needs 2048.
    if (texW > maxSize || texH > maxSize) {
        cvWriteDbg("Warning: a picture of %d x %d is larger than GL allows (%d)", width, height,
                   static_cast<int>(maxSize));
        return false;
    }
    // Only the used part of the texture changes: 800 x 600 and 1024 x 768 both live in 1024 x
    // 1024, so nothing is reallocated and no binding is touched.
    if (mFramebuffer && texW == mTexWidth && texH == mTexHeight) {
        mWidth = width;
        mHeight = height;
        return true;
    }

    // Must be constructed before the first bind below, or it would record the new objects instead
    // of the caller's.
    TSavedBindings saved;
    // No depth buffer where the settings ask for none (as the headless pbuffer).
    const bool withDepth = TEglContext::DisplayDepthBits() > 0;
    // Without a depth buffer depth stays 0, and the later steps treat that as nothing to attach or
    // delete.
    GLuint fbo = 0, color = 0, depth = 0;
    gFbo.genFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    if (withDepth)
        gFbo.genRenderbuffers(1, &depth);
    glBindTexture(GL_TEXTURE_2D, color);
    // The default minifying filter wants mipmaps; this texture has one level and would be
    // incomplete with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Black until the first frame: zeros, not undefined memory. Stored in the window's
    // byte order where the driver can (blue, green, red, alpha), so that reading it back
    // for the window is a copy.
    std::vector<uint8_t> black(static_cast<size_t>(texW) * texH * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum format = HasBgraTextures() ? GL_BGRA_EXT : GL_RGBA;
    // GL ES wants the internal format and the pixel format to be the same, so one value serves for
    // both.
    glTexImage2D(GL_TEXTURE_2D, 0, format, texW, texH, 0, format, GL_UNSIGNED_BYTE, black.data());
    if (withDepth) {
        gFbo.bindRenderbuffer(GL_RENDERBUFFER_OES, depth);
        // Attachments of one framebuffer must have equal sizes here, so depth takes the texture's
        // rounded size, not the picture's.
        gFbo.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, texW, texH);
    }
    gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, fbo);
    gFbo.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, color, 0);
    gFbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    GLenum status = gFbo.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        cvWriteDbg("failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        // Unbound first, then the trial objects go; the members have not changed yet, so Restore
        // gets the previous framebuffer.
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        gFbo.deleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth)
            gFbo.deleteRenderbuffers(1, &depth);
        saved.Restore(mFramebuffer);
        return false;
    }
    // The new framebuffer takes the old one's place (and its name stays the
    // display's framebuffer for the renderer's render targets: reuse it).
    if (mFramebuffer) {
        // The trial framebuffer has proved that the attachments work together. They now replace
        // the old ones under the old name, and only then are the old texture and depth buffer
        // deleted, when nothing is attached to them any more.
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, mFramebuffer);
        gFbo.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, color, 0);
        // A depth of 0 detaches the old depth buffer when the settings no longer ask for one.
        gFbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                     depth);
        gFbo.deleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &mColor);
        if (mDepth)
            gFbo.deleteRenderbuffers(1, &mDepth);
        // Makes the assignment below keep the old name.
        fbo = mFramebuffer;
    }
    mFramebuffer = fbo;
    mColor = color;
    mDepth = depth;
    mWidth = width;
    mHeight = height;
    mTexWidth = texW;
    mTexHeight = texH;
    saved.Restore(mFramebuffer);
    return true;
}

void TDisplaySurface::Bind() const
{
    // Before a successful Resize this does nothing, and the current binding stays.
    if (mFramebuffer && gFbo.Load())
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, mFramebuffer);
}

void TDisplaySurface::Present(const TDisplayPlacement& p, int surfaceWidth, int surfaceHeight,
                              const TRect* window) const
{
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (window) {
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom: on a surface 600 high, rows 100 to 149 become y
        // 450 with height 50.
        glScissor(window->left, surfaceHeight - window->bottom, window->Width(), window->Height());
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Clears the bars too, which is why it is left out when only a part is redrawn.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Checked after the clear, so a whole draw without a picture still leaves a black surface.
    if (!mColor || p.mWidth <= 0 || p.mHeight <= 0)
        return;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that one unit is one pixel and y grows downwards, as in the
    // placement.
    glOrthof(0.0f, static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight), 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mColor);
    // Pixel for pixel stays exact; a scaled picture is filtered.
    GLint filter = p.IsOneToOne() ? GL_NEAREST : GL_LINEAR;
    // The filter is stored in the texture, not the context, so it is set again for each draw to
    // suit the current placement.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Takes the texel as it is, so the context's current colour cannot tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // The picture's top row is GL row height - 1 of the texture.
    const float u = static_cast<float>(mWidth) / static_cast<float>(mTexWidth);
    const float v = static_cast<float>(mHeight) / static_cast<float>(mTexHeight);
    const float l = static_cast<float>(p.mLeft), t = static_cast<float>(p.mTop);
    const float r = l + static_cast<float>(p.mWidth), b = t + static_cast<float>(p.mHeight);
    // Strip order: top left, top right, bottom left, bottom right.
    const GLfloat corners[8] = {l, t, r, t, l, b, r, b};
    // The top corners take v and the bottom ones 0, which turns the picture upright. For 800 x 600
    // in 1024 x 1024, u is 0.78125 and v about 0.586, so the unused texture area is not shown.
    const GLfloat uvs[8] = {0.0f, v, u, v, 0.0f, 0.0f, u, 0.0f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The arrays point at locals of this call, so they are switched off before it returns.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
}

// Unlike the surface's Resize, this drops the old objects first: after a failed rebuild there is
// no framebuffer at all. A renderbuffer holds the colour, so the size is not rounded up.
bool TPresentFramebuffer::Resize(int width, int height)
{
    if (width <= 0 || height <= 0 || !gFbo.Load())
        return false;
    if (mFramebuffer && width == mWidth && height == mHeight) {
        // Bound here as well, since callers may count on the binding after every true result.
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, mFramebuffer);
        return true;
    }
    Destroy();
    gFbo.genFramebuffers(1, &mFramebuffer);
    gFbo.genRenderbuffers(1, &mColor);
    gFbo.bindRenderbuffer(GL_RENDERBUFFER_OES, mColor);
    gFbo.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, mFramebuffer);
    gFbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, mColor);
    if (gFbo.checkFramebufferStatus(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        cvWriteDbg("Display: no framebuffer of the window's size (%d x %d) for the scaled picture", width, height);
        Destroy();
        return false;
    }
    // Recorded only once complete, so a failed size is never mistaken for an existing one.
    mWidth = width;
    mHeight = height;
    return true;
}

// Leaves framebuffer 0 bound whatever was bound before. Zeroed names make a second call return at
// once.
void TPresentFramebuffer::Destroy()
{
    if (!mFramebuffer || !gFbo.Load())
        return;
    gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    gFbo.deleteFramebuffers(1, &mFramebuffer);
    gFbo.deleteRenderbuffers(1, &mColor);
    mFramebuffer = mColor = 0;
    mWidth = mHeight = 0;
}

void TDisplaySurface::Destroy()
{
    if (!mFramebuffer || !gFbo.Load())
        return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    // Only the surface's own binding is undone; a render target bound at this moment stays bound.
    if (static_cast<GLuint>(bound) == mFramebuffer)
        gFbo.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    gFbo.deleteFramebuffers(1, &mFramebuffer);
    glDeleteTextures(1, &mColor);
    // GL ignores the name 0, so a surface without depth needs no check.
    gFbo.deleteRenderbuffers(1, &mDepth);
    mFramebuffer = mColor = mDepth = 0;
    mWidth = mHeight = mTexWidth = mTexHeight = 0;
}

// GL row 0 is the picture's bottom row: the rows go in reversed, in the texture's format.
void TDisplaySurface::Upload(const uint32_t* pixels, int width, int height, int top, int bottom)
{
    // Pixels of any size but the current one are dropped, so the caller must resize first.
    if (!mColor || width != mWidth || height != mHeight)
        return;
    // Rows outside the picture are cut off; an empty range ends the call before any GL work.
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    if (bottom <= top)
        return;
    const bool bgra = HasBgraTextures();
    std::vector<uint32_t> rows(size_t(width) * (bottom - top));
    for (int r = top; r < bottom; ++r) {
        // With rows 10 to 19, row 10 goes to staging row 9 and row 19 to staging row 0.
        uint32_t* to = rows.data() + size_t(bottom - 1 - r) * width;
        const uint32_t* from = pixels + size_t(r) * width;
        if (bgra) {
            // On a little-endian machine 0xAARRGGBB already lies in memory as blue, green, red,
            // alpha.
            memcpy(to, from, size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint32_t p = from[x];
            // Swaps red and blue and keeps alpha and green: 0xFF102030 becomes 0xFF302010.
            to[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, mColor);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Must match the format the texture was made with; Resize chooses it by the same extension
    // test.
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    // For rows 10 to 19 of a picture 600 high the block starts at GL row 580, so picture row 10
    // lands on GL row 589, which is 600 - 1 - 10.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height - bottom, width, bottom - top, format, GL_UNSIGNED_BYTE,
                    rows.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

} // namespace ZI50
