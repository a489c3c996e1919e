// The engine services the platform's life reaches. A service whose subsystem
// is not part of the build yet has no step here; its owner adds the call.
#include "core/app/services.h"
#include <cstdio>
#include "cv/assetmanager.h"
#include "cv/display.h"
#include "cv/glcontext.h"
#include "cv/renderer.h"
#include "cv/specialeffect.h"
#include "cv/texture.h"
#include "cv/audiosession.h"
#include "cv/ima4datasource.h"
#include "cv/loader.h"
#include "cv/minivecdraw.h"
#include "cv/textgraphic.h"
#include "cv/oggdatasource.h"
#include "cv/postmetrics.h"
#include "cv/soundmanager.h"
#include "cv/stringtable.h"
#include "cv/screen.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include <lua.hpp>

namespace ZI50 {
namespace services {

TWindowManager* CreateWindowManager() { return new TWindowManager(); }
TAssetManager* CreateAssetManager() { return new TAssetManager(); }
TStringTable* CreateStringTable() { return new TStringTable(); }
TSoundManager* CreateSoundManager() { return new TSoundManager(); }
void CreateRenderer()
{
    // The renderer is made with the main GL context current (none: no renderer).
    TDisplay::MakeGLContextCurrent();
    if (cvGLHasCurrentContext())
        TRenderer::GetInstance();
    TDisplay::ReleaseCurrentGLContext();
}
void PublishFolders(const str& commonDir, const str& userDir)
{
    cvMetricsPublishFolders(commonDir, userDir);
}
void RegisterAnalytics() { cvMetricsRegisterAnalytics(); }
void BeginWindowManagerShutdown(TWindowManager* windowManager)
{
    if (windowManager)
        windowManager->BeginShutdown();
}
void DeleteGameStateBus() { cvMetricsShutdown(); }
void ReportDisplayChange(const TPlatform::TDisplayMode& mode)
{
    if (TLoader* loader = TLoader::GetInstance())
        loader->SetDirty();
    if (TWindowManager* windows = TWindowManager::GetInstance()) {
        if (!windows->GetScreen())
            windows->SetScreen(new TScreen);
        if (TModalWindow* screen = windows->GetScreen())
            screen->SetWindowSize(mode.mWidth, mode.mHeight);
    }
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        char w[16], h[16];
        snprintf(w, sizeof w, "%d", static_cast<int>(mode.mWidth));
        snprintf(h, sizeof h, "%d", static_cast<int>(mode.mHeight));
        TDisplay::MakeGLContextCurrent();
        renderer->SetOption(str("initcache"), str("1"));
        renderer->SetOption(str("width"), str(w));
        renderer->SetOption(str("height"), str(h));
        // The frame statistics, when the configuration asks for them ("fps").
        renderer->SetOption(str("fps"), TPlatform::GetConfig(str("fps"), str("0")));
        renderer->PopClippingRectangle();
        renderer->PushClippingRectangle(
            TURect(0, 0, static_cast<int32_t>(mode.mWidth), static_cast<int32_t>(mode.mHeight)));
        TDisplay::ReleaseCurrentGLContext();
    }
    TCvMiniVecDraw::GetInstance(); // the glyph rasteriser exists from here on
}
void AttachWindowScript(TWindowManager* windowManager)
{
    // The platform task list owns the script from here on.
    if (windowManager)
        windowManager->AttachWindowScript(new TWindowScript(nullptr));
}
void RegisterMetricsHandler() { cvMetricsPlatformStart(); }
void EnableStringTable(TWindowManager* windowManager)
{
    if (windowManager)
        windowManager->EnableStringTable(true);
}
void RegisterSoundDataSources()
{
    TOggDataSource::Register();
    TIma4DataSource::Register();
}
void AssetManagerIdle()
{
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->Idle(); // the first call starts the loader thread
}
void SetLegacyTextureFlip() { TTexture::SetLegacyFlip(); }
void ReleaseRenderStatics() { TSilhouette::ReleaseStaticBuffers(); }
void DeleteWindowManager(TWindowManager* windowManager) { delete windowManager; }
void DestroyVectorRasterizer() { TCvMiniVecDraw::DestroyInstance(); }
void StopAssetLoader()
{
    // The thread ends, then hands back what it finished.
    if (TLoader* loader = TLoader::GetInstance()) {
        loader->KillThreadAndWait();
        loader->ExitRequest();
        loader->Idle();
    }
}
void ShutDownRenderer()
{
    TDisplay::MakeGLContextCurrent();
    TRenderer::ShutDown();
    TDisplay::ReleaseCurrentGLContext();
}
void DeleteSoundManager() { delete TSoundManager::GetInstance(); }
void DeleteAssetManager(TAssetManager* assetManager) { delete assetManager; }
void PostMetricsAtExit() { cvMetricsPlatformExit(); }
void SoundFrameUpdate()
{
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->OnFrameUpdate();
}
void ReleaseQuietCode()
{
    if (TLoader* loader = TLoader::GetInstance())
        loader->ReleaseIdleCode();
}
bool IsSoundSystemPaused()
{
    TSoundManager* manager = TSoundManager::GetInstance();
    return manager && manager->IsSystemPaused();
}
// The application's deactivation is this platform's audio-session
// interruption: the instances pause and the mixer stops until activation.
void SoundSystemPause(bool pause)
{
    if (TSoundManager::GetInstance())
        TAudioSession::Interrupt(pause);
}
void CloseWindowScript(TWindowManager* windowManager)
{
    if (TWindowScript* script = windowManager ? windowManager->GetScript() : nullptr)
        script->CloseRequested();
}
void FreeMemoryCaches(TWindowManager* windowManager)
{
    if (windowManager)
        windowManager->SetCache(std::shared_ptr<TTexture>());
    TCachedTextGraphic::ReleaseCaches();
    // A full collection of the window script's Lua state.
    TWindowScript* script = windowManager ? windowManager->GetScript() : nullptr;
    if (lua_State* L = script ? script->GetState() : nullptr)
        lua_gc(L, LUA_GCCOLLECT, 0);
}
void SyncLoaderGLState() { cvGLSyncThreadState(); }
void DropLoaderGLState() { cvGLDropThreadState(); }

} // namespace services
} // namespace ZI50
