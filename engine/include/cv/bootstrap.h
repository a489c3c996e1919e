// Start-up of the engine: the pre-initialisation cvVTInit, the platform entry
// CorvaneExec with the game's five callbacks, the process-wide record of those
// callbacks, and TBootstrapper, which creates the engine's services at launch
// and destroys them at termination.
// Depends on cv/str.h.
#pragma once
#include "cv/str.h"

namespace ZI50 {

class TEvent;
class TWindowManager;
class TAssetManager;
class TStringTable;
class TPlatformData;
class TPlatform;
class TSoundManager;

typedef bool (*TInitRoutine)(const char* commandLine);
typedef bool (*TEventRoutine)(const TEvent& event);
typedef void (*TDrawRoutine)();
typedef void (*TUpdateRoutine)(float seconds);
typedef void (*TShutdownRoutine)();

// The game's callbacks, filled by CorvaneExec; reached through TPlatformData.
struct TGameRoutines
{
    str mCommandLine;                  // all arguments joined with single blanks
    TInitRoutine mInit = nullptr;      // once, after the services exist; false ends the program
    TEventRoutine mEvent = nullptr;    // every platform event
    TDrawRoutine mDraw = nullptr;      // draws one frame
    TUpdateRoutine mUpdate = nullptr;  // advances the game by the elapsed seconds
    TShutdownRoutine mShutdown = nullptr; // once, at termination
    bool mFlag = false;                // kept; not consulted here
};
extern TGameRoutines gGameRoutines;

// Engine pre-initialisation, the first thing main does: thread id 0 for the
// main thread, the resources folder becomes the working folder, the build
// version line, and "::assets/settings.xml" copied into the configuration.
void cvVTInit();

// Runs the resources-folder step of cvVTInit.
void cvPlatformEarlySetup();

// The platform entry: stores the callbacks and the command line and runs the
// application until it ends. The result is the process's exit status: 0 after
// an orderly end (an exit request, "nowindow", --frames, closing the window,
// SIGINT or SIGTERM), -1 when the init callback failed or an exception escaped.
int CorvaneExec(int argc, char** argv, TInitRoutine init, TEventRoutine event,
                TDrawRoutine draw, TUpdateRoutine update, TShutdownRoutine shutdown, bool flag);

// The version text of the build ("5.0.9.0").
const char* cvGetBuildVersion();

// Joins the arguments as CorvaneExec does: one blank between arguments; an
// argument containing "--cheat" also sets "cheatcode" to what follows it.
str cvJoinCommandLine(int argc, const char* const* argv);

// Creates and destroys the engine's services in their order. It does not own
// them: ~TPlatform deletes the services; the bootstrapper deletes the platform.
class TBootstrapper
{
public:
    void AssembleServices();
    void DestroyServices();

    TWindowManager* mWindowManager = nullptr;
    TAssetManager* mAssetManager = nullptr;
    TStringTable* mStringTable = nullptr;
    TPlatformData* mPlatformData = nullptr;
    TPlatform* mPlatform = nullptr;
    TSoundManager* mSoundManager = nullptr;
};

} // namespace ZI50
