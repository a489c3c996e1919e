// The host's X11 questions through libX11 loaded at run time, and the report
// of a lost X connection. Xlib's macros (None, Bool, Status) clash with engine
// names, so nothing of the engine but this file's own header and the crash
// report's (plain C types) meets them.
#include "host/x11_query.h"
#include "posix/crash_report.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace ZI50 {

namespace {

struct TXlibCalls
{
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XVisualIDFromVisual) visualIdFromVisual = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&XDisplayString) displayString = nullptr;
    bool ok = false;
};

// Loaded once and kept for the life of the process.
const TXlibCalls& Xlib()
{
    static TXlibCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = cvX11Library("libX11.so.6");
        if (!lib)
            return;
        calls.getWindowAttributes = (decltype(calls.getWindowAttributes))dlsym(lib, "XGetWindowAttributes");
        calls.visualIdFromVisual = (decltype(calls.visualIdFromVisual))dlsym(lib, "XVisualIDFromVisual");
        calls.internAtom = (decltype(calls.internAtom))dlsym(lib, "XInternAtom");
        calls.defaultRootWindow = (decltype(calls.defaultRootWindow))dlsym(lib, "XDefaultRootWindow");
        calls.getWindowProperty = (decltype(calls.getWindowProperty))dlsym(lib, "XGetWindowProperty");
        calls.free = (decltype(calls.free))dlsym(lib, "XFree");
        calls.setIOErrorHandler = (decltype(calls.setIOErrorHandler))dlsym(lib, "XSetIOErrorHandler");
        calls.displayString = (decltype(calls.displayString))dlsym(lib, "XDisplayString");
        calls.ok = calls.getWindowAttributes && calls.visualIdFromVisual && calls.internAtom
                   && calls.defaultRootWindow && calls.getWindowProperty && calls.free;
    });
    return calls;
}

// Xlib calls this when the connection fails; the program cannot go on
// without its window, and Xlib would end it if this returned.
int OnLostConnection(Display* display)
{
    const int reason = errno;
    const char* name = display && Xlib().displayString ? Xlib().displayString(display) : nullptr;
    char line[512];
    snprintf(line, sizeof line,
             "ERROR: the connection to the X server of display \"%s\" was lost (%s); the program ends",
             name ? name : "", reason ? strerror(reason) : "the server closed it");
    cvWriteCrashReport(line);
    _exit(1);
}

} // namespace

void cvX11ReportLostConnection()
{
    if (Xlib().setIOErrorHandler)
        Xlib().setIOErrorHandler(OnLostConnection);
}

void* cvX11Library(const char* name)
{
    void* lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    return lib ? lib : dlopen(name, RTLD_NOW);
}

unsigned long cvX11WindowVisual(void* display, unsigned long window)
{
    const TXlibCalls& x = Xlib();
    if (!x.ok || !display || !window)
        return 0;
    XWindowAttributes attrs;
    if (!x.getWindowAttributes((Display*)display, (Window)window, &attrs) || !attrs.visual)
        return 0;
    return x.visualIdFromVisual(attrs.visual);
}

bool cvX11HasWindowManager(void* display)
{
    const TXlibCalls& x = Xlib();
    if (!x.ok || !display)
        return false;
    Display* dpy = (Display*)display;
    Atom check = x.internAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = x.getWindowProperty(dpy, x.defaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                                 &format, &count, &after, &data);
    bool present = rc == Success && type == XA_WINDOW && count == 1;
    if (data)
        x.free(data);
    return present;
}

} // namespace ZI50
