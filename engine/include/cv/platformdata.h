// TPlatformData: the platform state behind TPlatform (services, folders,
// command line, task list, random generator, exit request) and the steps of
// the application's life that reach the game's callbacks: start-up, frame
// update and draw, events, shut-down. One instance, owned by TPlatform.
// Depends on cv/str.h, cv/math.h; the task list and random generator are held
// by pointer so that this header needs only their names.
#pragma once
#include <cstdint>
#include <memory>
#include "cv/math.h"
#include "cv/str.h"

namespace ZI50 {

class TWindowManager;
class TAssetManager;
class TStringTable;
class TTexture;
class TEvent;
class TTaskList;
class TRandom;
class TUrlConnection;

class TPlatformData
{
public:
    // Stores the three services (owned from here on, deleted by ~TPlatform),
    // seeds the C library's generator, makes the resources folder the working
    // folder and creates the user and common folders.
    TPlatformData(TWindowManager* windowManager, TAssetManager* assetManager,
                  TStringTable* stringTable);
    ~TPlatformData();

    // The one instance, or null before it is made and after it is deleted.
    static TPlatformData* GetInstance() { return msInstance; }

    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // Life of the application (main thread).
    // Runs the init callback; false when it failed (the program then ends at
    // once, with no shut-down). "nowindow" = "1" asks for the exit.
    bool HandleAppStartup();
    void HandleAppShutdown();  // runs the shutdown callback (once)
    void AppWindowHidden();    // pauses sound
    void AppWindowUnhidden();  // resumes sound
    // Frees what caches can give back, then sends the low-memory event.
    void HandleMemoryWarning();
    // Asks for the orderly end of the program at the next frame; the code is ignored.
    void Exit(int code);
    bool IsExitRequested() const { return mExitRequested; }

    // Calls the game's event callback with the GL context current.
    bool SendEvent(const TEvent& event);

    // One frame: sound step, platform tasks, update callback, redraw.
    void HandleFrameUpdate(float seconds);
    // The draw callback with the GL context current.
    void HandleFrameDraw();

    // Registers the preferred language's localisation folder as resources.
    void Init();
    str GetProductName();
    str GetVersion() const { return str(mVersion); }
    static str GetPreferredLocalization();
    void GetUserCommonAndDesktopDirs();

    // Milliseconds since the first call: the time source of TClock::SetTimeSource
    // when one is set (tests), else the fixed clock when one is set.
    static uint32_t GetMsSinceStart();
    // With ms > 0, GetMsSinceStart answers only what AdvanceFixedClock added:
    // repeatable runs (host option --frame-ms). 0 returns to the real clock.
    static void SetFixedClock(double msPerFrame);
    static void AdvanceFixedClock();
    static bool HasFixedClock();
    static void Sleep(uint32_t ms);

    // The loader thread's own GL context in the main context's share group.
    bool InitializeLoadThread();
    void IdleLoadThread();
    void FinalizeLoadThread();

    // Configuration side effects ("windowtitle" sets the window's title).
    void HandleSetConfig(const str& key, const str& value);

    // Opens an http or https link in the desktop's browser (never through a shell).
    void OpenBrowser(const char* url);

    // The keyboard: on this platform the physical keyboard always types; these
    // only record whether the game asked for text.
    void SetKeyboardText(const char* text);
    void HideKeyboard();
    void ExposeKeyboard();
    bool IsKeyboardExposed() const { return mKeyboardExposed; }

    // The loading indicator (a 36 x 36 spinner centred on the point).
    void StartActivityIndicator(int style, TPoint point);
    void StopActivityIndicator();

    // Follows the link's redirections (each frame moves the request on), then
    // opens the address they end at in the desktop's browser; the game's
    // event callback gets TEvent::kLinkOpenedEvent or kLinkFailedEvent. A
    // link still being followed is dropped for the new one. The link opener
    // is made at the first call and lives as long as the platform data.
    void OpenUrlConnection(const str& url);
    TUrlConnection* GetUrlConnection() const { return mUrlConnection.get(); }

    TWindowManager* GetWindowManager() const { return mWindowManager; }
    TAssetManager* GetAssetManager() const { return mAssetManager; }
    TStringTable* GetStringTable() const { return mStringTable; }
    TTaskList& GetTaskList() { return *mTaskList; }
    TRandom& GetRandom() { return *mRandom; }
    const str& GetCommandLine() const;
    const char* GetUserDir() const { return mUserDir; }
    const char* GetCommonDir() const { return mCommonDir; }
    const char* GetDesktopDir() const { return mDesktopDir; }
    int32_t GetCursorMode() const { return mCursorMode; }
    bool IsForeground() const { return true; }

    // Fields, in the platform's order. Services are owned; ~TPlatform deletes
    // them and clears these pointers.
    double mStartTime = 0.0; // wall clock at construction, seconds
    TAssetManager* mAssetManager = nullptr;
    TStringTable* mStringTable = nullptr;
    TWindowManager* mWindowManager = nullptr;
    std::unique_ptr<TRandom> mRandom;
    std::shared_ptr<TTexture> mCursor; // nothing sets it on this platform
    const str* mCommandLine = nullptr;
    char mUserDir[4096] = {};
    char mCommonDir[4096] = {};
    char mDesktopDir[4096] = {};
    std::unique_ptr<TTaskList> mTaskList;
    std::unique_ptr<TUrlConnection> mUrlConnection;   // made by OpenUrlConnection
    int32_t mCursorMode = 0;
    bool mExitRequested = false;
    char mVersion[4096] = {};

private:
    static TPlatformData* msInstance;
    bool mKeyboardExposed = false;
    bool mShutdownDone = false;
};

} // namespace ZI50
