// KGameGlobal: the one-file level cache and the step-wise loading of the
// asset list "assets.csv" through the game library.
// Depends on toskel/media/gamelibrary.h.
#include "tarrowin/stage/gameglobal.h"
#include "toskel/media/gamelibrary.h"

namespace {
const char* const kAssetList = "assets.csv";
} // namespace

ZI50::str KGameGlobal::getLevelFileName(int level)
{
    return ZI50::str::getFormattedUnsafe("levels/level%d.csv", level);
}

KGameGlobal::LevelRows KGameGlobal::getParsedLevel(int level, const ZI50::str& file) const
{
    ZI50::str name = file.empty() ? getLevelFileName(level) : file;
    if (!mParsedLevel || level != mParsedLevelNumber || name != mParsedLevelFile)
        return LevelRows();
    return mParsedLevel;
}

void KGameGlobal::setParsedLevel(int level, const LevelRows& rows, const ZI50::str& file)
{
    mParsedLevelNumber = level;
    mParsedLevelFile = file.empty() ? getLevelFileName(level) : file;
    mParsedLevel = rows;
}

void KGameGlobal::resetLoadedLevelData()
{
    mParsedLevelNumber = 0;
    mParsedLevelFile = ZI50::str();
    mParsedLevel.reset();
}

bool KGameGlobal::startloadMainAssets()
{
    if (mMainAssetsLoading)
        return false;
    KGameLibrary::getInstance()->loadLibraryFromFileLoading(kAssetList, "", std::vector<color_t>());
    mMainAssetsLoading = true;
    return true;
}

namespace {

// One row of the asset list that the label takes: the rows of other labels
// (the hotels' rows in the same file) are passed over without costing a step,
// so the main menu's wait (ten steps a tick) does not grow as hotels add rows.
bool stepGameAssetList(const ZI50::str& file, const ZI50::str& label)
{
    std::shared_ptr<KGameLibrary> library = KGameLibrary::getInstance();
    library->skipStepRowsNotTaken(label);
    return library->loadLibraryFromFileStep(file, label, std::vector<color_t>());
}

} // namespace

bool KGameGlobal::loadMainAsset()
{
    return stepGameAssetList(kAssetList, ZI50::str());
}

bool KGameGlobal::loadVenueAsset(int venue)
{
    // A level's screen needs none of the menus' pictures that no window shows.
    KGameLibrary::getInstance()->letGoCommonPictures();
    return stepGameAssetList(kAssetList, ZI50::str::getFormattedUnsafe("venue%d", venue));
}
