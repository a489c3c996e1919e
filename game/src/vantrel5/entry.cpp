// Configuration values of the game and the callback shims handed to
// CorvaneExec; each shim passes the platform singleton on.
#include "vantrel5/entry.h"
#include "cv/platform.h"
#include "cv/windowmanager.h"
#include "events.h"
#include "startup.h"

using ZI50::TPlatform;

const char* const kDefaultEncryptionKey = "qmtwrnzkPXVD";

void cvPreInit()
{
    VantrelInit();
}

void VantrelInit()
{
    TPlatform::SetConfig(TPlatform::kGameName, "tarrowin");
    TPlatform::SetConfig(TPlatform::kSoftwareTextureCulling, "1");
    // A key given by the configuration wins; either way the value stays out
    // of the log.
    if (TPlatform::GetConfig(TPlatform::kEncryptionKey, "").empty())
        TPlatform::SetConfig(TPlatform::kEncryptionKey, kDefaultEncryptionKey);
    TPlatform::SetConfig(TPlatform::kCVGameHandle, "vantrel-skeleton");
    TPlatform::SetConfig(ZI50::str::getFormattedUnsafe("%s%d", TPlatform::kCVGameModeName, 1), "vantrel-skeleton_gamemode1");
    TPlatform::SetConfig(ZI50::str::getFormattedUnsafe("%s%d", TPlatform::kCVGameModeName, 2), "vantrel-skeleton_gamemode2");
    for (int n = 1; n <= 5; ++n)
        TPlatform::SetConfig(ZI50::str::getFormattedUnsafe("%s%d", TPlatform::kCVGameMedalName, n),
                             ZI50::str::getFormattedUnsafe("vantrel-skeleton_medal%d", n));
}

bool cvInit(const char* commandLine)
{
    VantrelEnter(TPlatform::GetInstance(), commandLine);
    return true;
}

bool cvEvent(const ZI50::TEvent& event)
{
    return VantrelHandleEvent(TPlatform::GetInstance(), event);
}

void cvDraw()
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->DrawStack();
}

void cvUpdate(float seconds)
{
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->Update(seconds);
}

void cvShutDown()
{
    VantrelExit(TPlatform::GetInstance());
}
