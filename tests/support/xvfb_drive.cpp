// Xvfb, xdotool and Xlib helpers of the real-window tests (see xvfb_drive.h).
#include "xvfb_drive.h"
#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Passed to the spawned programs so that they inherit this process's current variables, including
// changes made by TEnvSwap.
extern char** environ;

namespace xvfbtest {

bool FindProgram(const char* name)
{
    const char* path = getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The last entry has no colon after it, so end becomes the length and start then passes it,
    // ending the loop. For "/usr/bin:/bin", 13 characters long, start takes the values 0, 9 and
    // 14.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        std::string candidate = p.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool HaveXvfbTools()
{
    return FindProgram("Xvfb") && FindProgram("xdotool");
}

// Returns the program's exit status, or -1 when the pipe or the spawn fails or a signal ended the
// program. Only standard output is captured. args must hold at least the program name, and out is
// left alone if nothing was started.
int RunProgram(const std::vector<std::string>& args, std::string* out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write end has to be closed before reading; while it is open, read would never
    // report the end of the output.
    close(fds[1]);
    std::string text;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        // Output is drained before waitpid. In the other order, a program that fills the pipe
        // would block on writing while this process waits for its exit.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Xdotool(const std::vector<std::string>& args, unsigned long window)
{
    std::vector<std::string> all = {"xdotool"};
    // An argument that is exactly "W" stands for the window: {"windowfocus", "W"} with window 42
    // runs "xdotool windowfocus 42". A literal W therefore cannot be passed, not even as a key
    // name.
    for (const std::string& a : args)
        all.push_back(a == "W" ? std::to_string(window) : a);
    return RunProgram(all);
}

// Xvfb picks a free display number itself and writes it to the pipe once it is ready, so parallel
// tests do not compete for a number and no start-up delay has to be guessed.
bool TXvfb::Start(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // The child keeps this descriptor under the same number, because pipe does not mark it
    // close-on-exec.
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    int rc = posix_spawnp(&mPid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With this copy closed, a server that dies early ends the read loop at once instead of
    // running into the timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        mPid = 0;
        return false;
    }
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    // The 10 seconds apply to each wait, not to the whole start. Reading byte by byte stops at the
    // newline: "99" and a newline give the display ":99".
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // mPid stays set here, so Stop or the destructor still ends a server that gave no number.
    if (number.empty())
        return false;
    mDisplay = ":" + number;
    return true;
}

TXvfb::~TXvfb()
{
    Stop();
}

void TXvfb::Stop()
{
    // The test also guards kill: a pid of 0 would signal this process's own group. waitpid reaps
    // the child, and zeroing mPid makes a second Stop harmless.
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    mPid = 0;
}

TEnvSwap::TEnvSwap(const char* name, const char* value) : mName(name)
{
    const char* old = getenv(name);
    // mHad tells an unset variable from an empty one, so the destructor can restore either state.
    // The old text is copied because setenv may invalidate the pointer from getenv.
    mHad = old != nullptr;
    if (old)
        mOld = old;
    setenv(name, value, 1);
}

TEnvSwap::~TEnvSwap()
{
    if (mHad)
        setenv(mName.c_str(), mOld.c_str(), 1);
    else
        unsetenv(mName.c_str());
}

// Xlib entry points looked up at run time. decltype takes the signatures from the headers without
// creating a link dependency on the library.
struct TXlib::TCalls
{
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XSetInputFocus) setInputFocus = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XGetImage) getImage = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype(&XChangeWindowAttributes) changeWindowAttributes = nullptr;
    decltype(&XMapRaised) mapRaised = nullptr;
    decltype(&XDestroyWindow) destroyWindow = nullptr;
};

// Call once per object, and use the other methods only after it returned true. On failure,
// whatever was already acquired stays in the members for the destructor to release.
bool TXlib::Open()
{
    mLib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!mLib)
        return false;
    mCalls = new TCalls;
    TCalls& c = *mCalls;
    c.openDisplay = reinterpret_cast<decltype(c.openDisplay)>(dlsym(mLib, "XOpenDisplay"));
    c.closeDisplay = reinterpret_cast<decltype(c.closeDisplay)>(dlsym(mLib, "XCloseDisplay"));
    c.setInputFocus = reinterpret_cast<decltype(c.setInputFocus)>(dlsym(mLib, "XSetInputFocus"));
    c.internAtom = reinterpret_cast<decltype(c.internAtom)>(dlsym(mLib, "XInternAtom"));
    c.sendEvent = reinterpret_cast<decltype(c.sendEvent)>(dlsym(mLib, "XSendEvent"));
    c.sync = reinterpret_cast<decltype(c.sync)>(dlsym(mLib, "XSync"));
    c.getImage = reinterpret_cast<decltype(c.getImage)>(dlsym(mLib, "XGetImage"));
    c.getWindowAttributes = reinterpret_cast<decltype(c.getWindowAttributes)>(dlsym(mLib, "XGetWindowAttributes"));
    c.translateCoordinates =
        reinterpret_cast<decltype(c.translateCoordinates)>(dlsym(mLib, "XTranslateCoordinates"));
    c.defaultRootWindow = reinterpret_cast<decltype(c.defaultRootWindow)>(dlsym(mLib, "XDefaultRootWindow"));
    c.createSimpleWindow = reinterpret_cast<decltype(c.createSimpleWindow)>(dlsym(mLib, "XCreateSimpleWindow"));
    c.changeWindowAttributes =
        reinterpret_cast<decltype(c.changeWindowAttributes)>(dlsym(mLib, "XChangeWindowAttributes"));
    c.mapRaised = reinterpret_cast<decltype(c.mapRaised)>(dlsym(mLib, "XMapRaised"));
    c.destroyWindow = reinterpret_cast<decltype(c.destroyWindow)>(dlsym(mLib, "XDestroyWindow"));
    if (!c.openDisplay || !c.closeDisplay || !c.setInputFocus || !c.internAtom || !c.sendEvent || !c.sync
        || !c.getImage || !c.getWindowAttributes || !c.translateCoordinates || !c.defaultRootWindow
        || !c.createSimpleWindow || !c.changeWindowAttributes || !c.mapRaised || !c.destroyWindow)
        return false;
    // Null means the display named by DISPLAY, so that variable must already point at the wanted
    // server.
    mDisplay = c.openDisplay(nullptr);
    return mDisplay != nullptr;
}

TXlib::~TXlib()
{
    // The order matters: closing the connection needs the table, and the table's functions live in
    // the library, which is unloaded last.
    if (mDisplay)
        mCalls->closeDisplay(static_cast<Display*>(mDisplay));
    delete mCalls;
    if (mLib)
        dlclose(mLib);
}

void TXlib::Focus(unsigned long window)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    // The window must be viewable, otherwise the server answers with an error, which Xlib's
    // default handler turns into an exit of the process.
    mCalls->setInputFocus(dpy, window, RevertToNone, CurrentTime);
    // XSync waits until the server has processed the request, so the next step of a test sees its
    // effect.
    mCalls->sync(dpy, False);
}

// Sends the message a window manager sends for its close button. The window is not destroyed here;
// its program decides how to respond.
void TXlib::Close(unsigned long window)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = mCalls->internAtom(dpy, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs, matching the use of data.l.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(mCalls->internAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window, whatever
    // events it has selected.
    mCalls->sendEvent(dpy, window, False, NoEventMask, &ev);
    mCalls->sync(dpy, False);
}

unsigned long TXlib::Pixel(int x, int y)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    // Reading the root window gives what the screen shows at that point, including windows lying
    // on top.
    XImage* image = mCalls->getImage(dpy, mCalls->defaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    // A result no real pixel can have, since those are masked to 24 bits.
    if (!image)
        return 0xFF000000ul;
    // XGetPixel and XDestroyImage are macros that call through the image itself, so they need no
    // entry in the table.
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return pixel;
}

bool TXlib::Pixels(int x, int y, int width, int height, std::vector<unsigned long>* out)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    XImage* image = mCalls->getImage(dpy, mCalls->defaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    // The result is row after row: at width 10, column 3 of row 2 is element 23. out is resized
    // only once the image has been fetched, so a failure leaves it as it was.
    out->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            (*out)[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] =
                XGetPixel(image, col, row) & 0xFFFFFFul;
    XDestroyImage(image);
    return true;
}

unsigned long TXlib::Cover(int x, int y, int width, int height, unsigned long rgb)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    // rgb is used directly as the background pixel value, which fits a 24-bit true-colour screen.
    // The returned id is what Uncover takes.
    Window w = mCalls->createSimpleWindow(dpy, mCalls->defaultRootWindow(dpy), x, y, width, height, 0, 0, rgb);
    XSetWindowAttributes attrs;
    // Set before mapping, so that a window manager neither moves nor decorates the cover; it acts
    // on this flag at map time.
    attrs.override_redirect = True;
    mCalls->changeWindowAttributes(dpy, w, CWOverrideRedirect, &attrs);
    mCalls->mapRaised(dpy, w);
    mCalls->sync(dpy, False);
    return w;
}

void TXlib::Uncover(unsigned long cover)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    mCalls->destroyWindow(dpy, cover);
    mCalls->sync(dpy, False);
}

bool TXlib::Geometry(unsigned long window, TGeometry* out)
{
    Display* dpy = static_cast<Display*>(mDisplay);
    XWindowAttributes attrs;
    if (!mCalls->getWindowAttributes(dpy, window, &attrs))
        return false;
    Window child = 0;
    int x = 0, y = 0;
    // The position in attrs is relative to the parent, which may be a window manager's frame.
    // Translating the window's own corner 0, 0 gives root coordinates instead.
    if (!mCalls->translateCoordinates(dpy, window, mCalls->defaultRootWindow(dpy), 0, 0, &x, &y, &child))
        return false;
    out->x = x;
    out->y = y;
    out->width = attrs.width;
    out->height = attrs.height;
    return true;
}

void KeepGLDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD only finds the library already in memory, and RTLD_NODELETE pins it
            // there, so a later dlclose by its owner does not unmap it. Call this after the driver
            // has been loaded, or nothing matches.
            if (name && (strstr(name, "_dri.so") || strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk, so each loaded object is looked at.
            return 0;
        },
        nullptr);
}

unsigned long FindWindow(const std::string& namePattern)
{
    std::string out;
    // --sync makes xdotool wait until a visible window matches, and no time limit is set here. It
    // prints one id per line, and strtoul stops after the first. 0 means the search failed.
    if (RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", namePattern}, &out) != 0)
        return 0;
    return strtoul(out.c_str(), nullptr, 10);
}

} // namespace xvfbtest
