// TPlatform's constructor and destructor: the engine's start-up and tear-down
// order around the platform data (configuration defaults, random seed,
// computer id, file system, string tables, product name and version), with
// the steps of subsystems that are not part of the build yet behind the
// service steps of core/app/services.h.
#include <cstdint>
#include "core/app/services.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/stringtable.h"
#include "cv/task.h"

namespace ZI50 {

TPlatform::TPlatform(TPlatformData* data) : mData(nullptr)
{
    CheckForCheatMode();
    mPlatform = this;
    SetConfig(str("memorymax"), str("536870912"));
    SetConfig(str(kVirtualVRAM), str("54525952"));
    ReadCommandLine(data->GetCommandLine());
    mData = data;

    // Three GUIDs, twelve words in the order made, seed the platform's generator.
    uint32_t seed[12];
    for (int i = 0; i < 3; ++i)
        cvGenerateGUID(seed + 4 * i);
    data->GetRandom().SeedArray(seed, 12);

    services::AttachWindowScript(data->mWindowManager);
    SetConfig(str(kComputerId), cvGetComputerId());
    services::RegisterMetricsHandler();
    StartFileSystem(str(data->mUserDir), str(data->mCommonDir), str(data->mDesktopDir),
                    TPlatformData::GetPreferredLocalization());
    if (LoadStringTables(data->mStringTable))
        services::EnableStringTable(data->mWindowManager);

    str product = data->GetProductName();
    data->Init();
    cvWriteDbg("%s, version %s.", product.c_str(), data->mVersion);
    SetConfig(str(kGameName), product);
    SetConfig(str(kGameVersion), str(data->mVersion));

    services::RegisterSoundDataSources();
    services::AssetManagerIdle();
    if (IsEnabled(str(kLegacyTextureDrawFlipAroundImageCenter)))
        services::SetLegacyTextureFlip();
}

TPlatform::~TPlatform()
{
    TPlatformData* data = mData;
    services::ReleaseRenderStatics();
    services::DeleteWindowManager(data->mWindowManager);
    data->mWindowManager = nullptr;
    data->GetTaskList().DestroyAll();
    services::DestroyVectorRasterizer();
    services::StopAssetLoader();
    services::ShutDownRenderer();
    services::DeleteSoundManager();
    mPlatform = nullptr;
    delete data->mStringTable;
    data->mStringTable = nullptr;
    services::DeleteAssetManager(data->mAssetManager);
    data->mAssetManager = nullptr;
    delete data;
    mData = nullptr;
    services::PostMetricsAtExit();
    StopFileSystem();
}

} // namespace ZI50
