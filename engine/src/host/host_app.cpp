// The Linux host's application object: launch, lifecycle from window focus and
// minimising, the 60 fps frame tick (back to back when headless), the SDL
// event pump and the orderly end of the program (input: host_input.cpp).
#include "host/host_app.h"
#include <SDL.h>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include "cv/bootstrap.h"
#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "gles/glestexturedata.h"
#include "host/host_display.h"
#include "host/screenshot.h"
#include "host/x11_query.h"
#include "posix/end_signals.h"
#include "posix/openal_output.h"

namespace ZI50 {

THostApp* THostApp::msInstance = nullptr;

namespace {

const double kFramePeriod = 1.0 / 60.0;

double NowSeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool HasDisplayServer()
{
    const char* d = getenv("DISPLAY");
    return d && *d;
}

} // namespace

THostApp::THostApp(int argc, char** argv) : mArgc(argc), mArgv(argv)
{
    mOptions = ParseHostOptions(argc, argv);
}

THostApp::~THostApp()
{
    if (msInstance == this)
        msInstance = nullptr;
}

int THostApp::Run()
{
    msInstance = this;
    for (const std::string& err : mOptions.mErrors)
        cvWriteDbg("Warning: %s", err.c_str());
    if (mOptions.mCheckDisplay)
        return CheckDisplay();
    // SIGTERM, SIGINT and SIGHUP end the program as a quit does, with a line
    // naming the signal; one that comes while the program starts is acted on
    // as soon as the loop runs. SDL is kept from taking them for itself.
    cvTakeEndSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    // "nowindow" = "1" (from "settings.xml") is a program run without a window.
    mHeadless = mOptions.mHeadless || !HasDisplayServer()
                || TPlatform::GetConfig(str(TPlatform::kCmdLineApp), str()) == "1";
    if (!mHeadless) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            cvWriteDbg("Warning: the display \"%s\" cannot be opened (%s); running headless at 60 frames a second",
                       getenv("DISPLAY"), SDL_GetError());
            mHeadless = true;
            mPaceHeadless = true;
        } else {
            mSdlStarted = true;
            cvX11ReportLostConnection();
        }
    }
    if (mHeadless) {
        // No sound device either; a value set by the user (a capture driver) wins.
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (SDL_Init(SDL_INIT_EVENTS) == 0)
            mSdlStarted = true;
        else
            cvWriteDbg("Warning: no event queue (%s)", SDL_GetError());
    }

    TPlatformData::SetFixedClock(mOptions.mFrameMs);
    if (!mOptions.mTouches.empty()) {
        std::vector<std::string> errors;
        mTouchScript.Load(mOptions.mTouches, &errors);
        for (const std::string& err : errors)
            cvWriteDbg("Warning: touches file: %s", err.c_str());
    }

    DidFinishLaunching();
    if (!mDone) {
        // The application becomes active once it has launched.
        DidBecomeActive();
        if (mOptions.mFrames == 0)
            Finish(0);
    }
    while (!mDone) {
        if (EndOnSignal())
            break;
        SDL_Event e;
        while (!mDone && SDL_PollEvent(&e))
            HandleEvent(e);
        if (mDone || EndOnSignal())
            break;
        if (mActive) {
            Tick();
            if (!mDone && (!mHeadless || mPaceHeadless))
                PaceFrame();
        } else if (SDL_WaitEventTimeout(&e, 100)) {
            HandleEvent(e);
        }
    }

    // After a failed init callback only the host's own parts end: the services
    // stay as they are (the platform singleton still holds them).
    delete mBootstrapper;
    mBootstrapper = nullptr;
    if (TDisplay::GetInstance())
        TDisplay::DestroyInstance();
    mDisplay = nullptr;
    TPlatformData::SetFixedClock(0.0);
    if (mSdlStarted)
        SDL_Quit();
    mSdlStarted = false;
    cvReleaseEndSignals();
    msInstance = nullptr;
    return mStatus;
}

bool THostApp::EndOnSignal()
{
    const int number = cvNextEndSignal();
    if (number == 0 || mDone)
        return mDone;
    cvWriteDbg("The program was asked to end by %s; it ends as a quit does", cvEndSignalName(number));
    Finish(0);
    return true;
}

int THostApp::CheckDisplay()
{
    const char* name = getenv("DISPLAY");
    if (!name || !*name) {
        cvWriteDbg("no display is named (DISPLAY is not set)");
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        cvWriteDbg("the display \"%s\" cannot be opened (%s)", name, SDL_GetError());
        return 1;
    }
    SDL_Quit();
    return 0;
}

void THostApp::DidFinishLaunching()
{
    // The sound device opens on a thread of its own while the GL driver loads below; the
    // sound manager, made later in its place among the services, takes it.
    cvOpenSoundOutputEarly();
    // The display and the GL view.
    mDisplay = new THostDisplay();
    TDisplay::SetInstance(mDisplay);
    str title = TPlatform::GetConfig(str("windowtitle"), TPlatform::GetConfig(str("gamename"), str("vantrel")));
    mDisplay->CreateView(!mHeadless, title.c_str());
    if (!mHeadless && mDisplay->IsHeadless())
        mPaceHeadless = true;  // the window could not be made
    mHeadless = mDisplay->IsHeadless();
    mDisplay->SetDrawEvery(mOptions.mDrawEvery);

    // The delegate's own set-up and the view controller's.
    mBootstrapper = new TBootstrapper();
    mDidFinishLaunching = false;
    mDidBecomeActive = false;
    mTimeOfLastEventInMs = TPlatformData::GetMsSinceStart();
    mActive = false;

    mBootstrapper->AssembleServices();
    TRenderView view;
    view.mView = THostDisplay::GLViewHandle();
    mDisplay->PushRenderView(view);
    if (!mBootstrapper->mPlatformData || !mBootstrapper->mPlatformData->HandleAppStartup()) {
        // The init callback failed: the program ends at once, with no shut-down.
        mStatus = -1;
        mTerminated = true;
        mDone = true;
        return;
    }
    mDidFinishLaunching = true;
    if (mDidBecomeActive)
        DidBecomeActive();
}

void THostApp::DidBecomeActive()
{
    mDidBecomeActive = true;
    if (!mDidFinishLaunching || mTerminated || mAppActive)
        return;
    mAppActive = true;
    mDisplay->SetDisplayMode(mDisplay->GetDisplayMode());
    TPlatformData* data = mBootstrapper->mPlatformData;
    data->AppWindowUnhidden();
    data->SendEvent(MakeTEvent(TEvent::kActivateEvent, 1, TPoint(0, 0), 0));
    SetActive(true);
}

void THostApp::WillResignActive()
{
    if (!mDidBecomeActive || !mAppActive || mTerminated)
        return;
    mAppActive = false;
    SetActive(false);
    TPlatformData* data = mBootstrapper->mPlatformData;
    data->AppWindowHidden();
    data->SendEvent(MakeTEvent(TEvent::kActivateEvent, 0, TPoint(0, 0), 0));
}

void THostApp::DidReceiveMemoryWarning()
{
    if (!mDidFinishLaunching || mTerminated)
        return;
    // Caches may free GL objects: the main context is current throughout.
    TDisplay::MakeGLContextCurrent();
    TRawMemoryCache::FreeMemory(); // the texture store's staging buffer
    mBootstrapper->mPlatformData->HandleMemoryWarning();
    TDisplay::ReleaseCurrentGLContext();
}

void THostApp::WillTerminate()
{
    if (mTerminated)
        return;
    mTerminated = true;
    SetActive(false);
    if (!mOptions.mScreenshot.empty() && mDisplay && !mDisplay->HasCapture()) {
        if (mDisplay->SkippedLastRedraw()) {
            // The last frame's draws were dropped: draw it again, whole.
            mDisplay->ArmCapture();
            mDisplay->Redraw();
        }
        if (!mDisplay->HasCapture())
            mDisplay->ReadCurrentFrame();
    }
    if (mBootstrapper) {
        if (mBootstrapper->mPlatformData)
            mBootstrapper->mPlatformData->HandleAppShutdown();
        mBootstrapper->DestroyServices();
        delete mBootstrapper;
        mBootstrapper = nullptr;
    }
    // A name that became a FIFO, a device or a link during the run is
    // refused as it is at the start (status 2).
    mScreenshotRefused = !mOptions.mScreenshot.empty() && !ScreenshotTargetProblem(mOptions.mScreenshot).empty();
    if (!mOptions.mScreenshot.empty() && (!mDisplay || !mDisplay->SaveCapture(mOptions.mScreenshot))) {
        cvWriteDbg("ERROR: the screenshot \"%s\" was not written", mOptions.mScreenshot.c_str());
        mScreenshotFailed = true;
    }
    TDisplay::DestroyInstance();
    mDisplay = nullptr;
}

void THostApp::Finish(int status)
{
    if (!mTerminated)
        WillTerminate();
    // A run asked for a picture it did not write has failed.
    mStatus = (status == 0 && mScreenshotFailed) ? (mScreenshotRefused ? 2 : 1) : status;
    mDone = true;
}

// Closing the window asks the game, as the system's quit request does: the
// game puts its quit question and ends the program itself. Before launch,
// or when the close comes again within kForceQuitSeconds (a game that
// cannot ask), the program ends at once. A close while the window is out of
// focus makes it the active window again and reaches the game once it has
// caught up (it pauses on losing the focus), so the question stands over
// the pause. One close gives both a window close and an SDL quit: they
// count as one request.
void THostApp::RequestQuit()
{
    const double kForceQuitSeconds = 2.0, kSameCloseSeconds = 0.25;
    const double now = NowSeconds();
    const double since = now - mQuitRequestTime;
    if (mQuitRequestTime > 0.0 && since < kSameCloseSeconds)
        return;
    TPlatformData* data = mBootstrapper ? mBootstrapper->mPlatformData : nullptr;
    if (!mDidFinishLaunching || !data || (mQuitRequestTime > 0.0 && since < kForceQuitSeconds)) {
        cvWriteDbg("The window's close ends the program at once");
        Finish(0);
        return;
    }
    cvWriteDbg("The window's close asks the game to quit");
    mQuitRequestTime = now;
    mQuitDelayFrames = 0;
    if (!mAppActive) {
        DidBecomeActive();
        mQuitDelayFrames = kQuitAfterRefocusFrames;
        return;
    }
    data->SendEvent(MakeTEvent(TEvent::kQuitEvent, 0, TPoint(0, 0), 0));
}

// Counts down a close held while the game catches up after the focus.
void THostApp::SendHeldQuit(TPlatformData* data)
{
    if (mQuitDelayFrames <= 0 || --mQuitDelayFrames > 0)
        return;
    data->SendEvent(MakeTEvent(TEvent::kQuitEvent, 0, TPoint(0, 0), 0));
}

void THostApp::SetActive(bool active)
{
    // The last frame drawn reaches the window before the frames stop.
    if (!active && mActive && mDisplay)
        mDisplay->ShowPendingFrameNow();
    mActive = active;
    mNextFrameTime = 0.0;
}

void THostApp::Tick()
{
    if (!mActive)
        return;
    if (TPlatformData::HasFixedClock())
        TPlatformData::AdvanceFixedClock();
    uint32_t now = TPlatformData::GetMsSinceStart();
    TPlatformData* data = TPlatformData::GetInstance();
    if (data) {
        if (data->IsExitRequested()) {
            cvWriteDbg("The application (or the Vantrel engine itself) has requested termination.");
            Finish(0);
            return;
        }
        FeedScriptedTouches();
        if (mDone)
            return;
        if (!mOptions.mScreenshot.empty() && mOptions.mFrames >= 0 && mFrameCount + 1 >= mOptions.mFrames)
            mDisplay->ArmCapture();
        mDisplay->SetCaptureOnExitRequest(!mOptions.mScreenshot.empty());
        data->HandleFrameUpdate(static_cast<float>(static_cast<uint32_t>(now - mTimeOfLastEventInMs)) / 1000.0f);
        SendHeldQuit(data);
    }
    mTimeOfLastEventInMs = now;
    ++mFrameCount;
    if (mOptions.mFrames >= 0 && mFrameCount >= mOptions.mFrames)
        Finish(0);
}

void THostApp::PaceFrame()
{
    // VANTREL_FRAME_PACING=0: a window's frames follow each other at once, as headless
    // ones do (benchmarks time a frame's work in a window).
    static const char* pacing = getenv("VANTREL_FRAME_PACING");
    if (pacing && !strcmp(pacing, "0") && !mHeadless)
        return;
    double now = NowSeconds();
    if (mNextFrameTime <= 0.0 || mNextFrameTime < now - kFramePeriod)
        mNextFrameTime = now;
    mNextFrameTime += kFramePeriod;
    double remaining = mNextFrameTime - now;
    while (!mDone && mActive && remaining > 0.0 && !EndOnSignal()) {
        SDL_Event e;
        // Rounded up: one wait a frame (a rounded-down wait woke the thread, and the X
        // connection was read, once more for the last fraction of a millisecond).
        int ms = static_cast<int>(std::ceil(remaining * 1000.0));
        if (ms < 1)
            ms = 1;
        if (SDL_WaitEventTimeout(&e, ms))
            HandleEvent(e);
        remaining = mNextFrameTime - NowSeconds();
    }
}

void THostApp::HandleEvent(const SDL_Event& e)
{
    if (mTerminated)
        return;
    switch (e.type) {
    case SDL_QUIT:
        // A window close brings its own SDL quit just after it (one request);
        // a quit alone (the system's, the session's) ends the program.
        if (mQuitRequestTime > 0.0 && NowSeconds() - mQuitRequestTime < 0.25)
            break;
        Finish(0);
        break;
    case SDL_APP_TERMINATING:
        Finish(0);
        break;
    case SDL_APP_LOWMEMORY:
        DidReceiveMemoryWarning();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e);
        break;
    case SDL_KEYDOWN:
        HandleKey(e);
        break;
    case SDL_TEXTINPUT:
        HandleText(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        HandleMouse(e);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        HandleFinger(e);
        break;
    default:
        break;
    }
}

void THostApp::HandleWindowEvent(const SDL_Event& e)
{
    if (!mDidFinishLaunching)
        return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        DidBecomeActive();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // From minimised, or from maximised back to its own size.
        if (mDisplay)
            mDisplay->PresentAgain();
        DisplayChangedOutside();
        DidBecomeActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        WillResignActive();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        // The window's pixels were lost: the next frame shows the picture
        // again even when it changed nothing. While frames are stopped the
        // window still shows the game: draw without an update, as a system
        // layout pass would.
        if (mDisplay)
            mDisplay->PresentAgain();
        if (!mActive && mDisplay)
            mDisplay->Redraw();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (mDisplay)
            mDisplay->PresentAgain();
        DisplayChangedOutside();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        RequestQuit();
        break;
    default:
        break;
    }
}

// The window changed from outside (resized, maximised, full screen left
// through the window manager): the display follows, and the game hears of it
// as a display-mode event, so the stored "fullscreen" follows what is seen.
void THostApp::DisplayChangedOutside()
{
    if (!mDisplay || !mDisplay->SyncWithWindow())
        return;
    if (!mActive)
        mDisplay->Redraw();
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->SendEvent(MakeTEvent(TEvent::kDisplayModeEvent, 0, TPoint(0, 0), 0));
}

// The host's contract (cv/host.h).

int cvHostApplicationMain(int argc, char** argv)
{
    THostApp app(argc, argv);
    return app.Run();
}

bool cvHostIsHeadless()
{
    THostApp* app = THostApp::GetInstance();
    return !app || app->IsHeadless();
}

void cvHostSetWindowTitle(const char* title)
{
    if (TDisplay* d = TDisplay::GetInstance())
        d->SetWindowTitle(title);
}

void cvHostMemoryWarning()
{
    if (THostApp* app = THostApp::GetInstance())
        app->DidReceiveMemoryWarning();
}

} // namespace ZI50
