// Tests in a real window: a private Xvfb server, xdotool and a few Xlib reads
// (pixels of the screen, the window's place and size). Tests skip themselves
// when Xvfb or xdotool is not installed (HaveXvfbTools).
// Xlib stays in the .cpp file: its macros clash with the engine's names.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace xvfbtest {

// True when the program is on PATH.
bool FindProgram(const char* name);
// Xvfb and xdotool are both installed.
bool HaveXvfbTools();

// Runs a program to its end with DISPLAY as the process has it; its standard
// output in *out. The exit status, -1 when it could not run.
int RunProgram(const std::vector<std::string>& args, std::string* out = nullptr);
// Runs xdotool with the arguments; "W" stands for the window id given.
int Xdotool(const std::vector<std::string>& args, unsigned long window = 0);

// An Xvfb server on a free display number, ended with the object.
class TXvfb
{
public:
    TXvfb() = default;
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    // screen: "WIDTHxHEIGHTxDEPTH".
    bool Start(const std::string& screen = "1024x768x24");
    const std::string& Display() const { return mDisplay; }
    // Ends the server now (its clients lose their connection) and waits for it.
    void Stop();

private:
    pid_t mPid = 0;
    std::string mDisplay;
};

// Sets an environment variable for the object's life.
class TEnvSwap
{
public:
    TEnvSwap(const char* name, const char* value);
    ~TEnvSwap();

private:
    std::string mName, mOld;
    bool mHad = false;
};

struct TGeometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The few Xlib calls the tests make themselves, on the display of $DISPLAY,
// with libX11 loaded at run time.
class TXlib
{
public:
    TXlib() = default;
    ~TXlib();
    TXlib(const TXlib&) = delete;
    TXlib& operator=(const TXlib&) = delete;
    bool Open();
    // Gives the window the keyboard focus (0: to nobody).
    void Focus(unsigned long window);
    // Sends what a window manager sends when the user closes the window.
    void Close(unsigned long window);
    // The colour of a screen pixel as 0xRRGGBB; 0xFF000000 when unreadable.
    unsigned long Pixel(int x, int y);
    // The screen's rectangle, row by row, each pixel 0xRRGGBB; false when unreadable.
    bool Pixels(int x, int y, int width, int height, std::vector<unsigned long>* out);
    // The window's place on the screen and its size.
    bool Geometry(unsigned long window, TGeometry* out);
    // Maps a plain window of colour rgb over the screen rectangle (without a window
    // manager's say), and takes it away again: what it covered is exposed.
    unsigned long Cover(int x, int y, int width, int height, unsigned long rgb);
    void Uncover(unsigned long cover);

private:
    struct TCalls;
    void* mLib = nullptr;
    TCalls* mCalls = nullptr;
    void* mDisplay = nullptr;
};

// Keeps the GL driver the process has loaded in memory until the process
// ends. In sanitizer builds the exit-time leak check of an in-process window
// run would otherwise count the blocks the driver still holds (for the
// window's second, presenting context) once the driver is unloaded: they
// lose their owner and their names, though nothing leaks. Call it once GL
// runs (from the first frame).
void KeepGLDriverLoaded();

// The first shown window whose name matches the regular expression, waiting
// for it to appear (a window found before it is shown would take its size
// from the program when it is). 0 when none came.
unsigned long FindWindow(const std::string& namePattern);

} // namespace xvfbtest
