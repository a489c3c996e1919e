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

// TPlatform::ReportDisplayChange: the loader redoes running loads; the screen
// window (made on the first change) takes the mode's size; the renderer
// options "initcache" = "1", "width" and "height" and its top clip rectangle
// follow; the glyph rasteriser exists afterwards.
void ReportDisplayChange(const TPlatform::TDisplayMode& mode);

// TPlatform's constructor: the window script attached to the window manager,
// the early-access metrics handler ("vorlook" or posting metrics), the string
// table enabled in the window manager, the sound data sources (Ogg, then
// IMA4), the asset manager's first Idle (which starts the loader), the
// legacy texture flip ("noflipcenter").
void AttachWindowScript(TWindowManager* windowManager);
void RegisterMetricsHandler();
void EnableStringTable(TWindowManager* windowManager);
void RegisterSoundDataSources();
void AssetManagerIdle();
void SetLegacyTextureFlip();

// TPlatform's destructor, in its order.
void ReleaseRenderStatics();
void DeleteWindowManager(TWindowManager* windowManager);
void DestroyVectorRasterizer();
void StopAssetLoader();
void ShutDownRenderer();
void DeleteSoundManager();
void DeleteAssetManager(TAssetManager* assetManager);
void PostMetricsAtExit();

// Frame and lifecycle steps.
void SoundFrameUpdate();
void ReleaseQuietCode();
bool IsSoundSystemPaused();
void SoundSystemPause(bool pause);
void CloseWindowScript(TWindowManager* windowManager);
void FreeMemoryCaches(TWindowManager* windowManager);
void SyncLoaderGLState();
void DropLoaderGLState();

} // namespace services
} // namespace ZI50
