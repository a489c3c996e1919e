// The steps of the application's life that reach services of other
// subsystems (window manager, asset manager, sound, game-state bus, analytics,
// renderer, caches, the window script, the GL state cache). Each step is one
// function here, called by the bootstrapper and the platform data, so that a
// service's owner wires it in one place when the service exists.
#pragma once
#include "cv/platform.h"
#include "cv/str.h"

namespace ZI50 {

class TWindowManager;
class TAssetManager;
class TStringTable;
class TSoundManager;

namespace services {

TWindowManager* CreateWindowManager();
TAssetManager* CreateAssetManager();
TStringTable* CreateStringTable();
TSoundManager* CreateSoundManager();
void CreateRenderer();
// Game-state bus: "commondatadir" and "userdatadir", then the analytics
// handler from "analyticsevents.xml" when the file names a game id.
void PublishFolders(const str& commonDir, const str& userDir);
void RegisterAnalytics();
// Shut-down: the window manager's BeginShutdown, then the bus is deleted.
void BeginWindowManagerShutdown(TWindowManager* windowManager);
void DeleteGameStateBus();

// TPlatform::ReportDisplayChange of the platform singleton, once it exists:
// the screen window, renderer options and clip rectangle follow the mode.
void ReportDisplayChange(const TPlatform::TDisplayMode& mode);

// Frame and lifecycle steps.
void SoundFrameUpdate();
bool IsSoundSystemPaused();
void SoundSystemPause(bool pause);
void CloseWindowScript(TWindowManager* windowManager);
void FreeMemoryCaches(TWindowManager* windowManager);
void SyncLoaderGLState();
void DropLoaderGLState();

} // namespace services
} // namespace ZI50
