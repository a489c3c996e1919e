// TPlatformData: folders, clock, the game's callbacks around start-up, frames,
// events and shut-down, the loader thread's GL context, keyboard, links and
// the loading indicator.
#include "cv/platformdata.h"
#include "cv/renderer.h"
#include <sys/time.h>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <thread>
#include "core/app/services.h"
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "cv/display.h"
#include "cv/event.h"
#include "cv/file.h"
#include "cv/glcontext.h"
#include "cv/host.h"
#include "cv/link.h"
#include "cv/platform.h"
#include "cv/task.h"

namespace ZI50 {

// Carries the program from start-up to shut-down: the constructor sets up folders, clock and task
// list, then start-up, frames, events and shut-down are passed to the callbacks in gGameRoutines.
// Each of those calls sits between making the GL context current and releasing it, so a callback
// need not take the context itself. The loader thread has its own steps, initialise, idle and
// finalise, and learns from msInstance whether the platform still exists. Time comes from one
// function that tests and repeatable runs can override.
str cvSetWorkingDirToResourcesDir(); // bootstrap.cpp

TPlatformData* TPlatformData::msInstance = nullptr;

namespace {

// The fixed clock of repeatable runs: ms per frame and the frames counted.
std::atomic<double> sFixedMsPerFrame{0.0};
std::atomic<uint64_t> sFixedFrames{0};

// dest must hold at least 4096 bytes. strncpy leaves a text of 4095 bytes or more without an end
// mark, so the last line adds one; longer paths are cut, not refused.
void CopyPath(char* dest, const str& src)
{
    strncpy(dest, src.c_str(), 4095);
    dest[4095] = '\0';
}

} // namespace

TPlatformData::TPlatformData(TWindowManager* windowManager, TAssetManager* assetManager,
                             TStringTable* stringTable)
    : mAssetManager(assetManager), mStringTable(stringTable), mWindowManager(windowManager)
{
    msInstance = this;
    mRandom.reset(new TRandom());
    // Kept as a pointer, so a command line stored in gGameRoutines later is still seen by
    // GetCommandLine.
    mCommandLine = &gGameRoutines.mCommandLine;
    mTaskList.reset(new TTaskList());
    srand(static_cast<unsigned>(time(nullptr)));
    TFile::mActiveDir = cvSetWorkingDirToResourcesDir();
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    mStartTime = static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    GetUserCommonAndDesktopDirs();
    CopyPath(mVersion, cvGetBundleVersion());
}

// The link connection holds this object as its sink's user pointer, so it goes first, and its
// destructor cancels without reporting. Clearing msInstance also ends the wait in
// InitializeLoadThread.
TPlatformData::~TPlatformData()
{
    TActivityIndicator::Destroy();
    mUrlConnection.reset();
    if (mTaskList)
        mTaskList->DestroyAll();
    mTaskList.reset();
    mCursor.reset();
    if (msInstance == this)
        msInstance = nullptr;
}

void TPlatformData::GetUserCommonAndDesktopDirs()
{
    CopyPath(mUserDir, cvGetUserDataDir());
    CopyPath(mCommonDir, cvGetCommonDataDir());
    mDesktopDir[0] = '\0';
    // The folders are made when something is first written there
    // (TFile::MakeFoldersFor): a start that writes nothing leaves none.
}

const str& TPlatformData::GetCommandLine() const
{
    static const str kEmpty;
    return mCommandLine ? *mCommandLine : kEmpty;
}

// False means the game's mInit refused to start; the context is released on that path too. A run
// without a window only raises the exit request here and still returns true.
bool TPlatformData::HandleAppStartup()
{
    TDisplay::MakeGLContextCurrent();
    if (gGameRoutines.mInit && !gGameRoutines.mInit(GetCommandLine().c_str())) {
        cvWriteDbg("cvInit reported failure and requested termination.  "
                   "The program ends without running any shut-down step.");
        TDisplay::ReleaseCurrentGLContext();
        return false;
    }
    if (TPlatform::GetConfig(str(TPlatform::kCmdLineApp), str()) == "1")
        Exit(0);
    TDisplay::ReleaseCurrentGLContext();
    return true;
}

void TPlatformData::HandleAppShutdown()
{
    // The flag is raised before any step runs, so a second call, even one made from inside
    // mShutdown, does nothing. The window script closes before the game's own shut-down.
    if (mShutdownDone)
        return;
    mShutdownDone = true;
    TDisplay::MakeGLContextCurrent();
    services::CloseWindowScript(mWindowManager);
    if (gGameRoutines.mShutdown)
        gGameRoutines.mShutdown();
    TDisplay::ReleaseCurrentGLContext();
}

void TPlatformData::AppWindowHidden()
{
    if (!services::IsSoundSystemPaused())
        services::SoundSystemPause(true);
}

void TPlatformData::AppWindowUnhidden()
{
    if (services::IsSoundSystemPaused())
        services::SoundSystemPause(false);
}

void TPlatformData::HandleMemoryWarning()
{
    services::FreeMemoryCaches(mWindowManager);
    SendEvent(MakeTEvent(TEvent::kLowMemoryEvent, 0, TPoint(0, 0), 0));
}

void TPlatformData::Exit(int code)
{
    mExitRequested = true;
}

bool TPlatformData::SendEvent(const TEvent& event)
{
    if (!gGameRoutines.mEvent)
        return false;
    TDisplay::MakeGLContextCurrent();
    bool result = gGameRoutines.mEvent(event);
    TDisplay::ReleaseCurrentGLContext();
    return result;
}

void TPlatformData::HandleFrameUpdate(float seconds)
{
    services::SoundFrameUpdate();
    // Poll can end in SendEvent, which takes and releases the GL context itself, so it comes
    // before the frame takes the context.
    if (mUrlConnection)
        mUrlConnection->Poll();
    TDisplay::MakeGLContextCurrent();
    mTaskList->DoAll(TTask::kUpdate);
    if (gGameRoutines.mUpdate)
        gGameRoutines.mUpdate(seconds);
    TDisplay* display = TDisplay::GetInstance();
    // Both counters are read before Redraw and compared after it: ended 10 to 11 with changed
    // still 7 is a still frame. With changed 7 to 8, no frame ended or no display,
    // ReleaseQuietCode runs.
    const uint32_t ended = display ? display->GetFramesEnded() : 0;
    const uint32_t changed = display ? display->GetFramesChanged() : 0;
    if (display)
        display->Redraw();
    TDisplay::ReleaseCurrentGLContext();
    // A frame that built shader variants leaves the compiler's code resident; it goes
    // before the next frame's uploads add to the resident set. A frame that left the
    // picture as it was drew nothing new, and an idle window skips the look.
    const bool still = display && display->GetFramesEnded() != ended && display->GetFramesChanged() == changed;
    if (!still)
        services::ReleaseQuietCode();
}

void TPlatformData::HandleFrameDraw()
{
    TDisplay::MakeGLContextCurrent();
    if (gGameRoutines.mDraw)
        gGameRoutines.mDraw();
    TDisplay::ReleaseCurrentGLContext();
}

void TPlatformData::Init()
{
    TFile::ScanFolderForResources(str("localization/") + GetPreferredLocalization(), str("."));
}

str TPlatformData::GetPreferredLocalization()
{
    str lang = cvGetPreferredLanguage();
    return lang.empty() ? str("en") : lang;
}

// The lower-cased bundle name is the fallback for the configured game name. Only A to Z change, so
// UTF-8 letters stay intact.
str TPlatformData::GetProductName()
{
    std::string name = cvGetBundleName().c_str();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return TPlatform::GetConfig(str(TPlatform::kGameName), str(name.c_str()));
}

uint32_t TPlatformData::GetMsSinceStart()
{
    // One time for the whole program: a replaced source (tests), else the
    // fixed clock of repeatable runs, else the real monotonic time.
    if (TClock::TTimeSource source = TClock::GetTimeSource())
        return source();
    double perFrame = sFixedMsPerFrame.load();
    // Multiplied from the frame total, so cutting to whole ms does not add up: at 16.5 ms, 3
    // frames give 49.5, returned as 49, and 4 give 66.
    if (perFrame > 0.0)
        return static_cast<uint32_t>(static_cast<double>(sFixedFrames.load()) * perFrame);
    return cvGetMsSinceStart();
}

// Counting restarts at zero, so the fixed time begins again with each call. Zero or a negative
// value turns the fixed clock off.
void TPlatformData::SetFixedClock(double msPerFrame)
{
    sFixedFrames = 0;
    sFixedMsPerFrame = msPerFrame > 0.0 ? msPerFrame : 0.0;
}

void TPlatformData::AdvanceFixedClock()
{
    ++sFixedFrames;
}

bool TPlatformData::HasFixedClock()
{
    return sFixedMsPerFrame.load() > 0.0;
}

void TPlatformData::Sleep(uint32_t ms)
{
    // Widened to 64 bits before multiplying: 5000000 ms is 5000000000 microseconds, more than 32
    // bits hold.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<uint64_t>(ms) * 1000));
}

// Must run on the loader thread, since the GL context is bound to the calling thread. The wait
// also ends when msInstance is cleared, so it does not outlast the platform.
bool TPlatformData::InitializeLoadThread()
{
    Sleep(1000);
    // Wait for the main GL view, unless the program runs without a window.
    if (TPlatform::GetConfig(str(TPlatform::kCmdLineApp), str()) != "1") {
        while (!TDisplay::GetInstance() && msInstance)
            Sleep(1);
    }
    return cvGLBindThreadContext();
}

void TPlatformData::IdleLoadThread()
{
    services::SyncLoaderGLState();
}

void TPlatformData::FinalizeLoadThread()
{
    services::DropLoaderGLState();
    cvGLReleaseThreadContext();
}

void TPlatformData::HandleSetConfig(const str& key, const str& value)
{
    if (key == TPlatform::kWindowTitle) {
        if (TDisplay* display = TDisplay::GetInstance())
            display->SetWindowTitle(value.c_str());
    } else if (key == "fps") {
        // The frame statistics over the frame (the renderer's "fps" option).
        if (TRenderer* renderer = TRenderer::PeekInstance())
            renderer->SetOption(key, value);
    }
}

void TPlatformData::OpenBrowser(const char* url)
{
    str escaped = cvEscapeUrl(url);
    cvWriteDbg("TPlatformData::OpenBrowser: URL = %s", cvUrlForLog(escaped.c_str()).c_str());
    if (!cvIsOpenableUrl(url)) {
        cvWriteDbg("Warning: only http, https and mail links are opened");
        return;
    }
    cvHostLaunchBrowser(url);
}

void TPlatformData::SetKeyboardText(const char* text) {}

void TPlatformData::HideKeyboard()
{
    mKeyboardExposed = false;
}

void TPlatformData::ExposeKeyboard()
{
    mKeyboardExposed = true;
}

void TPlatformData::StartActivityIndicator(int style, TPoint point)
{
    TActivityIndicator* a = TActivityIndicator::GetInstance();
    if (!a)
        a = TActivityIndicator::Create();
    // Styles 1 and 2 pass through; any other, such as 7, becomes 0.
    int mapped = (style == 1 || style == 2) ? style : 0;
    a->StartAnimating(mapped, point.x, point.y);
}

void TPlatformData::StopActivityIndicator()
{
    if (TActivityIndicator* a = TActivityIndicator::GetInstance())
        a->StopAnimating();
}

// One connection is made on first use and kept; OpenURL cancels a link still being followed. An
// address refused at once sends its failure event before this call returns; later outcomes come
// from Poll in HandleFrameUpdate.
void TPlatformData::OpenUrlConnection(const str& url)
{
    if (!mUrlConnection)
        mUrlConnection.reset(new TUrlConnection(
            [](uint32_t type, void* user) {
                static_cast<TPlatformData*>(user)->SendEvent(MakeTEvent(type, 0, TPoint(0, 0), 0));
            },
            this));
    mUrlConnection->OpenURL(url);
}

} // namespace ZI50
