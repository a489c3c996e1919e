// Engine start-up: cvVTInit (thread id, resources folder, build version line,
// "settings.xml" into the configuration), CorvaneExec with the game's
// callbacks, and the bootstrapper that creates and destroys the services.
#include "cv/bootstrap.h"
#include "cv/heap.h"
#include <unistd.h>
#include <cstring>
#include "core/app/services.h"
#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/thread.h"
#include "cv/xml.h"
#include "posix/crash_report.h"

namespace ZI50 {

TGameRoutines gGameRoutines;

const char* cvGetBuildVersion()
{
    return "5.0.9.0"; // "5, 0, 9, 0" with every ", " written as "."
}

// Makes the resources folder the working folder; its "assets" folder, or ""
// when there is no resources folder (the working folder then stays).
str cvSetWorkingDirToResourcesDir()
{
    str dir = cvHostResourcesDir();
    if (dir.empty() || dir.bytes() >= 4096 || chdir(dir.c_str()) != 0)
        return str();
    return dir + "/assets";
}

void cvPlatformEarlySetup()
{
    // First of all: a program that dies from here on says why.
    cvInstallCrashReport();
    cvSetWorkingDirToResourcesDir();
}

namespace {

// Every child element of the root of "::assets/settings.xml" becomes a
// configuration value (name = key, text = value). A missing or broken file
// changes nothing.
void LoadSettings()
{
    TiXmlDocument doc;
    if (!doc.LoadFile("::assets/settings.xml") || doc.Error())
        return;
    TPlatform::CheckForCheatMode();
    TiXmlElement* root = doc.RootElement();
    if (!root)
        return;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        TPlatform::SetConfig(str(e->Value()), str(text ? text : ""));
    }
}

} // namespace

void cvVTInit()
{
    cvTuneHeap();
    cvSetThreadId();
    cvPlatformEarlySetup();
    cvWriteDbg("Vantrel build version %s", cvGetBuildVersion());
    LoadSettings();
}

str cvJoinCommandLine(int argc, const char* const* argv)
{
    str line;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        line += arg;
        if (i + 1 < argc)
            line += " ";
        if (const char* cheat = strstr(arg, "--cheat")) {
            const char* rest = cheat + 7;
            if (*rest)
                ++rest; // the separator after "--cheat"
            TPlatform::SetConfig(str("cheatcode"), str(rest));
        }
    }
    return line;
}

int CorvaneExec(int argc, char** argv, TInitRoutine init, TEventRoutine event, TDrawRoutine draw,
                TUpdateRoutine update, TShutdownRoutine shutdown, bool flag)
{
    TPlatform::SetConfig(str(TPlatform::kScriptJITDisable), str("1"));
    gGameRoutines.mInit = init;
    gGameRoutines.mEvent = event;
    gGameRoutines.mDraw = draw;
    gGameRoutines.mUpdate = update;
    gGameRoutines.mShutdown = shutdown;
    gGameRoutines.mFlag = flag;
    gGameRoutines.mCommandLine = cvJoinCommandLine(argc, argv);
    int status = -1;
    try {
        status = cvHostApplicationMain(argc, argv);
    } catch (...) {
        cvWriteDbg("Vantrel threw an unhandled exception.  Terminating.");
        status = -1;
    }
    return status;
}

void TBootstrapper::AssembleServices()
{
    mWindowManager = services::CreateWindowManager();
    mAssetManager = services::CreateAssetManager();
    mStringTable = services::CreateStringTable();
    mPlatformData = new TPlatformData(mWindowManager, mAssetManager, mStringTable);
    mPlatform = new TPlatform(mPlatformData);
    services::PublishFolders(str(mPlatformData->mCommonDir), str(mPlatformData->mUserDir));
    services::RegisterAnalytics();
    mSoundManager = services::CreateSoundManager();
    services::CreateRenderer();
}

void TBootstrapper::DestroyServices()
{
    if (mWindowManager)
        services::BeginWindowManagerShutdown(mWindowManager);
    services::DeleteGameStateBus();
    delete mPlatform; // ~TPlatform deletes the services and the platform data
    mWindowManager = nullptr;
    mAssetManager = nullptr;
    mStringTable = nullptr;
    mPlatformData = nullptr;
    mPlatform = nullptr;
    mSoundManager = nullptr;
}

} // namespace ZI50
