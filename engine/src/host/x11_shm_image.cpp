// The window's picture in MIT-SHM shared memory: set-up, the server's attachment
// (refused by a server on another machine, which the error handler catches), and
// the puts of its rectangles. Xlib and Xext are loaded at run time.
#include "host/x11_shm_image.h"
#include <dlfcn.h>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include "cv/dbg.h"
#include "host/x11_query.h"

namespace ZI50 {

namespace {

// Each pointer takes its type from the X headers through decltype, so a call is checked against
// the real prototype although the function is looked up by name at run time.
struct TShmCalls
{
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XCreateGC) createGC = nullptr;
    decltype(&XFreeGC) freeGC = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XShmQueryExtension) queryExtension = nullptr;
    decltype(&XShmCreateImage) createImage = nullptr;
    decltype(&XShmAttach) attach = nullptr;
    decltype(&XShmDetach) detach = nullptr;
    decltype(&XShmPutImage) putImage = nullptr;
    bool ok = false;
};

// Loaded once and kept for the life of the process.
const TShmCalls& Calls()
{
    static TShmCalls c;
    static std::once_flag once;
    std::call_once(once, [] {
        void* x11 = cvX11Library("libX11.so.6");
        void* xext = cvX11Library("libXext.so.6");
        if (!x11 || !xext)
            return;
        c.getWindowAttributes = (decltype(c.getWindowAttributes))dlsym(x11, "XGetWindowAttributes");
        c.createGC = (decltype(c.createGC))dlsym(x11, "XCreateGC");
        c.freeGC = (decltype(c.freeGC))dlsym(x11, "XFreeGC");
        c.sync = (decltype(c.sync))dlsym(x11, "XSync");
        c.flush = (decltype(c.flush))dlsym(x11, "XFlush");
        c.setErrorHandler = (decltype(c.setErrorHandler))dlsym(x11, "XSetErrorHandler");
        c.queryExtension = (decltype(c.queryExtension))dlsym(xext, "XShmQueryExtension");
        c.createImage = (decltype(c.createImage))dlsym(xext, "XShmCreateImage");
        c.attach = (decltype(c.attach))dlsym(xext, "XShmAttach");
        c.detach = (decltype(c.detach))dlsym(xext, "XShmDetach");
        c.putImage = (decltype(c.putImage))dlsym(xext, "XShmPutImage");
        // One missing function leaves ok false, and Start then refuses, so the other methods need
        // not test single pointers.
        c.ok = c.getWindowAttributes && c.createGC && c.freeGC && c.sync && c.flush && c.setErrorHandler
               && c.queryExtension && c.createImage && c.attach && c.detach && c.putImage;
    });
    return c;
}

// Errors of the attachment (a server elsewhere cannot reach this machine's memory).
bool sAttachFailed = false;
// Stands in for Xlib's default handler, which would end the program on a refused attachment. It
// only sets the flag that Resize reads after its sync.
int NoteAttachError(Display*, XErrorEvent*)
{
    sAttachFailed = true;
    return 0;
}

} // namespace

TX11ShmImage::~TX11ShmImage()
{
    Stop();
}

// Checks the extension and the window's pixel format before storing anything, so a refusal leaves
// the object stopped. Success makes no picture yet: Resize does that, and must succeed before Row
// is used.
bool TX11ShmImage::Start(void* x11Display, unsigned long window)
{
    Stop();
    const TShmCalls& c = Calls();
    Display* dpy = static_cast<Display*>(x11Display);
    if (!c.ok || !dpy || !window) {
        cvWriteDbg("Display: no MIT-SHM calls (libXext); frames go to the window through GL");
        return false;
    }
    if (!c.queryExtension(dpy)) {
        cvWriteDbg("Display: the X server has no MIT-SHM; frames go to the window through GL");
        return false;
    }
    XWindowAttributes wa;
    if (!c.getWindowAttributes(dpy, window, &wa) || !wa.visual) {
        cvWriteDbg("Display: the window's visual is unknown; frames go to the window through GL");
        return false;
    }
    const Visual* v = wa.visual;
    // Together with the 32-bit, low-byte-first check in Resize, these masks fix the bytes of a
    // pixel as blue, green, red and one unused.
    if (wa.depth != 24 || (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00
        || v->blue_mask != 0xFF) {
        cvWriteDbg("Display: the window's visual (depth %d, class %d, masks %lx %lx %lx) is not 8-bit BGR; frames "
                   "go to the window through GL", wa.depth, v->c_class, v->red_mask, v->green_mask, v->blue_mask);
        return false;
    }
    mDisplay = dpy;
    mWindow = window;
    mVisual = wa.visual;
    mDepth = wa.depth;
    mGC = c.createGC(dpy, window, 0, nullptr);
    if (!mGC) {
        Stop();
        return false;
    }
    return true;
}

// An unchanged size keeps the present memory and its pixels; any other size gets a new segment, so
// pointers from Row become invalid. A failure while building it ends in Stop, after which Start is
// needed again.
bool TX11ShmImage::Resize(int width, int height)
{
    if (!mDisplay || width <= 0 || height <= 0)
        return false;
    if (mImage && width == mWidth && height == mHeight)
        return true;
    FreeImage();
    const TShmCalls& c = Calls();
    Display* dpy = static_cast<Display*>(mDisplay);
    XShmSegmentInfo* info = new XShmSegmentInfo();
    // -1 stands for no segment, because 0 is a valid segment id.
    info->shmid = -1;
    // No pixel memory is given yet: the image is made first to learn its bytes_per_line, from
    // which the segment's size follows.
    XImage* image = c.createImage(dpy, static_cast<Visual*>(mVisual), static_cast<unsigned>(mDepth), ZPixmap,
                                  nullptr, info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Rows must be packed: a width of 800 has to give 3200 bytes per line.
    bool ok = image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst
              && image->bytes_per_line == width * 4;
    if (ok) {
        info->shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
        // shmat reports failure as -1, not null. It is turned into null below so that FreeImage
        // does not try to detach it.
        info->shmaddr = info->shmid >= 0 ? static_cast<char*>(shmat(info->shmid, nullptr, 0)) : nullptr;
        ok = info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1);
        if (!ok)
            info->shmaddr = nullptr;
    }
    if (ok) {
        image->data = info->shmaddr;
        info->readOnly = False;
        sAttachFailed = false;
        // This first sync delivers errors of earlier requests to the previous handler, so they are
        // not mistaken for a refused attachment. The second one, after the attach, waits for the
        // server's verdict while NoteAttachError is still installed.
        c.sync(dpy, False);
        XErrorHandler old = c.setErrorHandler(&NoteAttachError);
        ok = c.attach(dpy, info) && (c.sync(dpy, False), !sAttachFailed);
        c.setErrorHandler(old);
    }
    // Marked for removal now: it goes when both sides have let go, also if the process dies.
    if (info->shmid >= 0)
        shmctl(info->shmid, IPC_RMID, nullptr);
    // Stored before the failure check so that Stop can release them. mWidth is still 0 at this
    // point, which tells FreeImage that no working attachment exists.
    mImage = image;
    mShmInfo = info;
    if (!ok) {
        cvWriteDbg("Display: no shared memory with the X server; frames go to the window through GL");
        if (image && image->data && !sAttachFailed)
            c.detach(dpy, info), c.sync(dpy, False);
        Stop();
        return false;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

// Needs a picture from a successful Resize, and y within its height; neither is checked here. At
// 800 pixels wide, row 2 starts at byte 6400.
uint8_t* TX11ShmImage::Row(int y) const
{
    XImage* image = static_cast<XImage*>(mImage);
    return reinterpret_cast<uint8_t*>(image->data) + static_cast<size_t>(image->bytes_per_line) * y;
}

void TX11ShmImage::Show(int left, int top, int width, int height)
{
    if (!mImage || width <= 0 || height <= 0)
        return;
    const TShmCalls& c = Calls();
    Display* dpy = static_cast<Display*>(mDisplay);
    // The rectangle has the same position in the picture and in the window. The final False asks
    // for no completion event, so WaitShown is the way to learn that the server has finished
    // reading.
    c.putImage(dpy, mWindow, static_cast<GC>(mGC), static_cast<XImage*>(mImage), left, top, left, top,
               static_cast<unsigned>(width), static_cast<unsigned>(height), False);
    // Sends the request without waiting. The server reads the shared memory later, so pixels
    // changed before WaitShown may appear in this frame.
    c.flush(dpy);
    mOutstanding = true;
}

void TX11ShmImage::WaitShown()
{
    if (!mOutstanding)
        return;
    // XSync returns once the server has processed all requests sent before it, so one wait covers
    // several Show calls.
    Calls().sync(static_cast<Display*>(mDisplay), False);
    mOutstanding = false;
}

void TX11ShmImage::FreeImage()
{
    XImage* image = static_cast<XImage*>(mImage);
    XShmSegmentInfo* info = static_cast<XShmSegmentInfo*>(mShmInfo);
    // mWidth is above 0 only after Resize succeeded, so only a segment the server has attached is
    // detached.
    if (image && image->data && mDisplay && mWidth > 0) {
        // The server lets go before the memory does.
        Calls().detach(static_cast<Display*>(mDisplay), info);
        Calls().sync(static_cast<Display*>(mDisplay), False);
    }
    // The segment is already marked for removal, so its memory is freed once the last side has
    // detached.
    if (info && info->shmaddr)
        shmdt(info->shmaddr);
    if (image) {
        image->data = nullptr;   // not the heap's: XDestroyImage would free it
        // XDestroyImage is a macro that calls through a pointer in the image, so it needs no entry
        // in TShmCalls.
        XDestroyImage(image);
    }
    delete info;
    mImage = nullptr;
    mShmInfo = nullptr;
    mWidth = mHeight = 0;
    mOutstanding = false;
}

// The image goes first because detaching it needs mDisplay, as does freeing the GC. All handles
// end up null, so repeated calls, or one before Start, do nothing.
void TX11ShmImage::Stop()
{
    FreeImage();
    if (mGC && mDisplay)
        Calls().freeGC(static_cast<Display*>(mDisplay), static_cast<GC>(mGC));
    mGC = nullptr;
    mDisplay = nullptr;
    mWindow = 0;
    mVisual = nullptr;
}

} // namespace ZI50
