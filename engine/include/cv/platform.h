// TPlatform: the engine's platform singleton and the process-wide configuration
// map (TConfig), plus the platform clock and the folders the engine reads and
// writes (resources bundle, "user:" and "common:").
// Depends on: cv/str.h. The services it hands out (window manager, asset manager,
// string table, task list) live in TPlatformData (cv/platformdata.h).
#pragma once

#include "cv/str.h"
#include "cv/task.h"

#include <cstdint>

namespace ZI50 {

class TPlatformData;
class TStringTable;
class TWindowManager;
class TAssetManager;

// The configuration map: string keys to string values, process-wide, usable
// before the platform exists. Written from the main thread, read from any
// thread (the loader reads it): every access takes the map's lock.
class TConfig
{
public:
    // The value, or def when the key was never set (a key set to "" gives "").
    static str Get(const str& key, const str& def);
    // The value, or "" when absent; creates the key as an empty entry when it
    // is missing (so that later Get calls find "" instead of their default).
    static str Touch(const str& key);
    static bool Has(const str& key);
    static void Set(const str& key, const str& value);
    static void Clear();
};

class TPlatform
{
public:
    // Configuration keys with a constant name (value, setter and default noted).
    static const char* const kScriptJITDisable;  // "nojit": "1", set at entry
    static const char* const kCheatMode;         // "cheatmode": "1"/"0", from "cheatcode"
    static const char* const kEncryptionKey;     // "encryptionkey": the game's 12-letter key
    static const char* const kComputerId;        // "computerid": the device identity
    static const char* const kVirtualVRAM;       // "virtualvram": "54525952"
    static const char* const kDownloadURL;       // "downloadurl": from "-url="; empty
    static const char* const kGameName;          // "gamename": product name
    static const char* const kGameVersion;       // "version": bundle version
    static const char* const kVorlook;           // "vorlook": early-access switch
    static const char* const kLegacyTextureDrawFlipAroundImageCenter;  // "noflipcenter"
    static const char* const kCmdLineApp;        // "nowindow": "1" ends after init
    static const char* const kWindowTitle;       // "windowtitle"
    static const char* const kPostMetrics;       // "postmetrics": switch
    static const char* const kInstallKey;        // "installkey": preferences section
    static const char* const kHiscoreLocalOnly;  // "hiscorelocal": switch
    static const char* const kHiscoreAnonymous;  // "hiscoreanon": switch
    static const char* const kVerboseDebug;      // "verbosedebug": switch
    static const char* const kCVGameHandle;      // "cvgamehandle"
    static const char* const kCVGameModeName;    // "cvgamemodename" + number
    static const char* const kCVGameMedalName;   // "cvgamemedalname" + number
    static const char* const kKeepOGGUncompressed;     // "keepogguncompressed"
    static const char* const kSoftwareTextureCulling;  // "softwaretextureculling"
    static const char* const kFixDrawSprite;           // "fixdrawsprite"
    // Keys without a constant: "cheatcode", "memorymax" ("536870912"),
    // "stringtest", "dualresolution", "activex", "encryption",
    // "assetloaderdelay" (default "25": the loading screens' progress poll sleeps
    // this long), "loaderstartdelay" (default "1000": the loader thread's wait
    // before it takes work), "renderfastpaths" (default "1"), "depthbuffer" (default "1":
    // the display's 16-bit depth buffer; "0" makes none), "brokenindexedverts", "lpsonescript",
    // "animreadoldscript", "warnondeadsound", "assert_on_dropped_sound",
    // "current_sprite_count", "vsync", and the metrics keys "site",
    // "postsettingsparam", "portalname", "postmetricsid", "getspecs", "specs",
    // "collectspecs". "settings.xml" may set any key.

    // The display mode as the engine sees it.
    struct TDisplayMode
    {
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        uint32_t mThird = 0;  // carried unchanged between display and platform
        bool mFullscreen = false;
        bool mLetterbox = false;
    };

    // The engine's main initialisation and tear-down (see platform.cpp for the
    // steps, and which of them the host adds).
    explicit TPlatform(TPlatformData* data);
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    // The singleton, or null before the constructor and after the destructor.
    static TPlatform* GetInstance() { return mPlatform; }
    TPlatformData* GetData() const { return mData; }

    // --- services of the platform data (null when there is none) ---
    TWindowManager* GetWindowManager() const;
    TAssetManager* GetAssetManager() const;
    TStringTable* GetStringTable() const;
    // The task list run every frame.
    TTaskList* GetTaskList() const;
    bool GetDisplayReady() const { return true; }
    bool IsForeground() const;
    int GetCursorMode() const;

    // --- tasks ---
    // The platform's task list owns the task from here on.
    void AdoptTask(TTask* task);
    // Takes the task off that list without deleting it; false when absent.
    bool OrphanTask(TTask* task);
    // Kept (and deleted with the platform); nothing runs this list here.
    void AdoptTextureRefreshListener(TTask* task);

    // --- random numbers (the platform data's generator, main thread) ---
    uint32_t Rand();
    // lo..hi, both included when lo <= hi.
    int RandRange(int lo, int hi);
    // [0, 1), never 1.0.
    float RandFloat();
    void GenerateGUID(uint32_t guid[4]);

    // --- display, links, clipboard, exit ---
    TDisplayMode GetDisplay();
    // Asks the display for the mode; when it accepts, reports the change.
    bool SetDisplay(const TDisplayMode& mode);
    bool SetLetterbox(bool letterbox);
    bool SetFullscreen(bool fullscreen);
    // The screen window, renderer options and clip rectangle follow the mode.
    void ReportDisplayChange(const TDisplayMode& mode);
    // No clipboard on this platform: "" and false.
    str StringFromClipboard();
    bool StringToClipboard(const str& text);
    // Opens a web link in the desktop's browser (the outcome is not reported).
    void OpenBrowser(const str& url);
    // Asks for the end of the program at the next frame; the code is ignored.
    void Exit(int code);

    // --- configuration (no singleton needed) ---
    static str GetConfig(const str& key, const str& def = str());
    // Stores the value; setting "encryptionkey", "cheatcode" or "computerid"
    // re-evaluates the cheat mode.
    static void SetConfig(const str& key, const str& value);
    // The value read as an integer is not 0 (missing, empty, "abc" are false).
    static bool IsEnabled(const str& key);
    // Recomputes "cheatmode" from "cheatcode", "encryptionkey" and "computerid".
    static void CheckForCheatMode();

    // The platform's random float of one 32-bit word: word / (2^32 + 128),
    // so that it lies in [0, 1) (never 1.0).
    static float RandToFloat(uint32_t word);

    // --- time ---
    // Milliseconds since the platform clock was first asked; any thread.
    static unsigned GetTime();
    static void Sleep(unsigned milliseconds);

    // --- start-up and shut-down steps of the file system and strings ---
    // Reads "-url=" (up to the next blank) into "downloadurl" and "--stringtest"
    // (anywhere) into "stringtest".
    static void ReadCommandLine(const str& commandLine);
    // Tells the file layer its folders, then builds the resource map: built-in
    // files, the mask file, "assets", the user and common folders, then
    // "localization/" + language, whose files replace assets of the same name.
    static void StartFileSystem(const str& user, const str& common, const str& desktop,
                                const str& language);
    // Loads "strings.xml" into the table, then merges every file of the user and
    // then the common folder whose name begins with "string" and contains
    // ".xml". True when "strings.xml" loaded (the caller then enables the
    // window manager's string table).
    static bool LoadStringTables(TStringTable* table);
    // Clears the configuration and empties the resource map.
    static void StopFileSystem();
    // Registers the built-in files (the system cursor image) unless a file of
    // that name exists. Called by the resource scan.
    static void RegisterFiles();

private:
    static TPlatform* mPlatform;
    TPlatformData* mData;
    TTaskList mTextureRefreshListeners;
};

// --- platform clock and folders ---

// Milliseconds since the first call (monotonic clock), as unsigned 32 bits.
unsigned cvGetMsSinceStart();

// The bundle's name and version (the product's build constants).
str cvGetBundleName();
str cvGetBundleVersion();
// The folder of the running executable ("" when unknown).
str cvGetExecutableDir();
// "user:" folder: $XDG_DATA_HOME/<bundle name> ($HOME/.local/share by default).
str cvGetUserDataDir();
// "common:" folder: $XDG_DATA_HOME/corvane/<bundle name>.
str cvGetCommonDataDir();
// The preferred language code from LC_ALL, LC_MESSAGES or LANG (two letters
// such as "de"), "en" when none is set.
str cvGetPreferredLanguage();

} // namespace ZI50
