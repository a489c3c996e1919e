// KGameGlobal: the singleton, the last level played and the step-wise
// loading of the common asset list through the asset library.
#include "tarrowin/stage/gameglobal.h"
#include "cv/prefsdb.h"
#include "tarrowin/playerprefs.h"

#include "toskel/media/gamelibrary.h"

namespace {
std::shared_ptr<KGameGlobal>& instance()
{
    static std::shared_ptr<KGameGlobal> sInstance;
    return sInstance;
}
const char* const kMainAssetList = "assets.csv";
} // namespace

KGameGlobal::KGameGlobal() : mMainAssetsStarted(false), mRoomStars(0) {}

KGameGlobal::~KGameGlobal() {}

std::shared_ptr<KGameGlobal> KGameGlobal::GetInstance()
{
    if (!instance())
        instance() = std::make_shared<KGameGlobal>();
    return instance();
}

bool KGameGlobal::ValidInstance()
{
    return (bool)instance();
}

void KGameGlobal::DeleteInstance()
{
    instance().reset();
}

int KGameGlobal::getLastLevelPlayed() const
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetInt("last_played_level", 0, kCurrentPlayer()) : 0;
}

int KGameGlobal::getLevelResult(int level) const
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    return prefs ? prefs->GetInt(ZI50::str::getFormattedUnsafe("level_result-%d", level), 0, kCurrentPlayer()) : 0;
}

bool KGameGlobal::startloadMainAssets()
{
    if (mMainAssetsStarted)
        return false;
    KGameLibrary::getInstance()->loadLibraryFromFileLoading(kMainAssetList, "", std::vector<color_t>());
    mMainAssetsStarted = true;
    return true;
}

bool KGameGlobal::loadMainAsset()
{
    return KGameLibrary::getInstance()->loadLibraryFromFileStep(kMainAssetList, "", std::vector<color_t>());
}
