// THostApp: the Linux host's application object, in place of the system's
// application, its delegate and the GL view controller. It runs launch,
// activation and deactivation (window focus and minimising), the frame tick,
// the event pump and termination (closing the window, SIGINT, SIGTERM, SIGHUP,
// an exit request, --frames), and ends with an orderly shut-down.
// Depends on SDL2 and the host's display, options and touch script.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "cv/event.h"
#include "host/host_options.h"
#include "host/touch_script.h"

union SDL_Event;

namespace ZI50 {

class TBootstrapper;
class THostDisplay;
class TPlatformData;

class THostApp
{
public:
    THostApp(int argc, char** argv);
    ~THostApp();
    static THostApp* GetInstance() { return msInstance; }

    // The whole life of the application; returns the exit status.
    int Run();

    // The delegate's steps.
    void DidFinishLaunching();
    void DidBecomeActive();
    void WillResignActive();
    void DidReceiveMemoryWarning();
    void WillTerminate();

    // The view controller's frame switch and tick.
    void SetActive(bool active);
    void Tick();

    bool IsHeadless() const { return mHeadless; }
    const THostOptions& GetOptions() const { return mOptions; }
    long GetFrameCount() const { return mFrameCount; }

    // Sends one touch event of the given touches (display coordinates).
    void SendTouches(const std::vector<TEvent::TTouchInfo>& touches);
    // Sends key down, character and key up with the code.
    void SendKeyTriple(uint32_t code);
    // A key of the keyboard that is not a character (Enter, F4): its
    // events, and Enter puts the on-screen keyboard away.
    void PressKey(uint32_t code);

private:
    void HandleEvent(const SDL_Event& e);
    void HandleWindowEvent(const SDL_Event& e);
    void HandleKey(const SDL_Event& e);
    void HandleText(const char* utf8);
    void HandleMouse(const SDL_Event& e);
    void HandleFinger(const SDL_Event& e);
    void DisplayChangedOutside();
    void FeedScriptedTouches();
    void Finish(int status);
    // Ends the program as a quit does when an ending signal (SIGTERM, SIGINT,
    // SIGHUP) came, with a line naming it; true when the program is ending.
    bool EndOnSignal();
    void RequestQuit();
    void SendHeldQuit(TPlatformData* data);
    void PaceFrame();
    // A mouse move with no button held (engine event 4).
    void SendPointerMove(const TPoint& p);
    // --check-display: 0 when the named display opens, 1 when not.
    int CheckDisplay();

    THostOptions mOptions;
    int mArgc;
    char** mArgv;
    bool mHeadless = true;
    // A window was asked for (a display is named) but none could be had: the
    // run goes on headless, paced like a window at 60 frames a second.
    bool mPaceHeadless = false;
    double mQuitRequestTime = 0.0;  // when the window's close last asked the game
    int mQuitDelayFrames = 0;       // frames before a held close reaches the game
    static const int kQuitAfterRefocusFrames = 15;
    bool mSdlStarted = false;
    THostDisplay* mDisplay = nullptr;
    TBootstrapper* mBootstrapper = nullptr;
    bool mDidFinishLaunching = false;
    bool mDidBecomeActive = false;
    bool mAppActive = false;       // between activation and deactivation
    bool mActive = false;          // frames run
    bool mTerminated = false;
    bool mDone = false;
    int mStatus = 0;
    bool mScreenshotFailed = false; // the asked-for screenshot was not written: the run fails
    bool mScreenshotRefused = false; // its name was no regular file or new name: status 2
    uint32_t mTimeOfLastEventInMs = 0;
    long mFrameCount = 0;
    double mNextFrameTime = 0.0;   // seconds on the performance counter
    bool mMouseDown = false;       // the left button is a finger while held (pressed on the picture)
    std::set<uint32_t> mFingersOnPicture; // touch-screen fingers that came down on the picture
    std::map<uint32_t, TPoint> mHeldTouches; // every touch down now (mouse, fingers, script), at its last point
    TTouchScript mTouchScript;
    static THostApp* msInstance;
};

} // namespace ZI50
