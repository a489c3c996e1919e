// The test game's callbacks and helpers (see host_harness.h).
#include "host_harness.h"
#include "scratch.h"
#include <GLES/gl.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>
#include <fstream>
#include "cv/bootstrap.h"
#include "cv/platform.h"
#include "cv/windowmanager.h"

namespace hosttest {

namespace {

// Plays the game for the host tests: five callbacks write what the host does into one static
// record and run the hooks a test has put there. RunHost prepares the start-up and hands the
// callbacks to CorvaneExec. Nothing here clears the record between runs, so a test has to assign a
// fresh one first.
TRecord sRecord;

// The platform exists only while the host runs, so this is for use inside the callbacks.
ZI50::TWindowManager* Windows()
{
    return ZI50::TPlatform::GetInstance()->GetWindowManager();
}

bool Init(const char* commandLine)
{
    sRecord.inits++;
    sRecord.commandLine = commandLine ? commandLine : "";
    if (sRecord.onInit)
        sRecord.onInit();
    return sRecord.initResult;
}

bool Event(const ZI50::TEvent& e)
{
    // Recorded before anything else, because ProcessTouches calls this function again for the
    // mouse events it makes. The touch thus stands in the list ahead of the mouse event it caused.
    sRecord.events.push_back(e);
    if (sRecord.onEvent)
        sRecord.onEvent(e);
    if (e.mType == ZI50::TEvent::kTouchEvent && sRecord.touchesToMouse && e.mTouches)
        return ZI50::TTouchToMouse::GetInstance()->ProcessTouches(*e.mTouches);
    if (sRecord.windows)
        Windows()->HandleEvent(&e);
    return true;
}

void Draw()
{
    sRecord.draws++;
    if (sRecord.onDraw) {
        sRecord.onDraw();
        return;
    }
    glClearColor(sRecord.clear[0], sRecord.clear[1], sRecord.clear[2], sRecord.clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    if (sRecord.windows)
        Windows()->DrawStack();
}

void Update(float seconds)
{
    sRecord.updates++;
    sRecord.dts.push_back(seconds);
    // The windows go first, so the hook sees them as they are after this update.
    if (sRecord.windows)
        Windows()->Update(seconds);
    if (sRecord.onUpdate)
        sRecord.onUpdate(sRecord.updates);
}

void Shutdown()
{
    sRecord.shutdowns++;
    if (sRecord.onShutdown)
        sRecord.onShutdown();
}

} // namespace

TRecord& Rec()
{
    return sRecord;
}

int RunHost(const std::vector<std::string>& args)
{
    EnsureVTInit();
    std::vector<std::string> all;
    all.push_back("hosttest");
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must not grow from here on. The closing
    // null is not counted: two arguments give a count of 3 and four pointers.
    for (std::string& a : all)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return ZI50::CorvaneExec(static_cast<int>(all.size()), argv.data(), Init, Event, Draw, Update,
                             Shutdown, false);
}

// A test that wants its own bundle must set VANTREL_BUNDLE before the first call in the process;
// later calls do nothing.
void EnsureVTInit()
{
    static bool done = false;
    if (!done) {
        done = true;
        // The host tests run on an empty bundle of their own, never on the
        // game's bundle that the build puts beside the test programs' folder.
        if (!getenv("VANTREL_BUNDLE")) {
            std::string bundle = MakeTempDir();
            mkdir((bundle + "/assets").c_str(), 0755);
            setenv("VANTREL_BUNDLE", bundle.c_str(), 1);
        }
        ZI50::cvVTInit();
    }
}

std::string MakeTempDir()
{
    // mkdtemp writes the final name over the X's, so it needs this writable copy. A failure gives
    // an empty path.
    std::string t = TestScratchRoot() + "/vantrel-host-XXXXXX";
    char* d = mkdtemp(&t[0]);
    return d ? std::string(d) : std::string();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool ReadPng(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgba)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set between the two reads, so that libpng converts to four bytes a pixel whatever the file
    // holds; 1024 by 768 gives 3145728 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr))
        return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

std::vector<ZI50::TEvent> EventsOf(uint32_t type)
{
    std::vector<ZI50::TEvent> out;
    for (const ZI50::TEvent& e : sRecord.events) {
        if (e.mType == type)
            out.push_back(e);
    }
    return out;
}

} // namespace hosttest
