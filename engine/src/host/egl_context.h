// The process's OpenGL ES 1.1 contexts over EGL: one EGLDisplay for the whole run, the main
// context on a window surface (native X11 window made by the host) or, headless, on a pbuffer
// of a surfaceless Mesa display; plus shared contexts for worker threads (the loader).
// Depends on EGL only; this header carries no EGL types so tests can include it.
#pragma once

namespace ZI50 {

class TEglContextData;

class TEglContext {
public:
    // Creates the process's GL on a surfaceless display with a width x height pbuffer.
    // When a context already exists it is returned as it is. Null when EGL or GLES 1.1 is
    // unavailable (a debug line says why).
    static TEglContext* CreateHeadless(int width = 1024, int height = 768);
    // Creates the process's GL on a native X11 window: x11Display is the X `Display*`,
    // x11Window the window's XID. visualId may name the window's X visual; 0 asks X for it.
    // The context is made current on the calling thread. Null on failure.
    static TEglContext* CreateForWindow(void* x11Display, unsigned long x11Window,
                                        unsigned long visualId = 0);
    // Bits of the display's depth buffer: 16, or 0 where the settings' "depthbuffer" is 0
    // (a game that draws only 2D: software GL blends and copies sprites along a much faster
    // path into a picture that has no depth buffer). Without one, depth tests always pass.
    static int DisplayDepthBits();
    // The existing instance, or null.
    static TEglContext* GetInstance();
    // Ends every context and surface and terminates the display. Threads that still hold a
    // shared context must have released it.
    static void Destroy();

    bool IsHeadless() const;
    // Makes the main context and its surface current on the calling thread. A context is
    // current on one thread at a time.
    bool MakeCurrent();
    // Clears the calling thread's current context when it is the main context.
    void ReleaseCurrent();
    // In a window whose picture the main context draws offscreen, the main context needs
    // no surface: made current without one (where EGL allows it) it costs no trip to the X
    // server each frame. Only the presenting context then binds the window surface.
    void SetMainSurfaceless(bool on);
    // True when the main context is current on the calling thread.
    bool IsCurrent() const;
    // True when any EGL context is current on the calling thread.
    static bool HasCurrentContext();
    // Presents the back buffer. Headless (a pbuffer) it only paces the frame loop: at most
    // one frame stays queued for the rasteriser, so its binned draws do not pile up.
    bool SwapBuffers();
    // Makes the presenting context current on the window surface: a second context in the
    // main context's share group, which shows the frame the main context drew without
    // touching the main context's state. MakeCurrent returns to the main context. False
    // headless, or when the context cannot be made.
    bool MakePresentCurrent();
    // The presenting context without a surface, to draw into a framebuffer of its own (a
    // scaled picture read back for the window); false where EGL cannot.
    bool MakePresentCurrentSurfaceless();
    // Asks for a swap interval (0 or 1); ignored where unsupported.
    void SetSwapInterval(int interval);
    // Size of the main surface in pixels (the window's current size, or the pbuffer's).
    void GetSurfaceSize(int* width, int* height) const;
    // A new GLES 1.1 context sharing objects with the main context, made current on the
    // calling thread with no surface. True when the thread already has one.
    bool BindThreadContext();
    // Releases and destroys the calling thread's shared context.
    void ReleaseThreadContext();
    // Extension entry point (the OES framebuffer functions are not exported by the library).
    void* GetProcAddress(const char* name) const;

private:
    TEglContext();
    ~TEglContext();
    TEglContext(const TEglContext&) = delete;
    TEglContext& operator=(const TEglContext&) = delete;
    // The last step of both main contexts, once display, config and surface
    // are set: creates the GLES 1.1 context and makes it current.
    bool StartMainContext();

    TEglContextData* mData;
};

} // namespace ZI50
