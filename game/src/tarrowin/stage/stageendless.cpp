// KStageEndless: the venue, the shift file and the shift table.
// Depends on stageendless.h, stage/loadlevel.h, the preferences and the
// player settings (the tutorial flag), the saved progress (texture key).
#include "tarrowin/stage/stageendless.h"
#include "cv/dbg.h"
#include "cv/prefsdb.h"
#include "settings.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"

namespace {
const int kTextureKeyBase = 500;
} // namespace

KStageEndless::KStageEndless() : mShiftNumber(0), mStartTutorial(false)
{
    mShiftNumber = KStageEndless::getRealLevel();
}

KStageEndless::~KStageEndless() {}

int KStageEndless::getRealLevel()
{
    mVenue = luaGlobalInt("vSelected");
    return mVenue;
}

int KStageEndless::getFirstLevelForVenue()
{
    return luaGlobalInt("vSelected");
}

std::shared_ptr<KCustomerGroup> KStageEndless::loadCustomerGroup(customersGroup_t, int, color_t, int,
                                                                 std::shared_ptr<KStage>, int)
{
    return std::shared_ptr<KCustomerGroup>();
}

void KStageEndless::loadLevelFile(bool)
{
    if (!mLoadLevel)
        mLoadLevel = std::make_shared<KLoadLevel>();
    int venue = getFirstLevelForVenue();
    // The tutorial flag is install-wide, keyed by the player's name (a bound
    // value like any other key: the name never reaches SQL text).
    int done = 0;
    if (ZI50::TPrefsDB* prefs = kPlayerPrefs()) {
        TSettings* settings = TSettings::GetInstance();
        ZI50::str name = settings ? settings->GetCurrentUserName() : ZI50::str();
        done = prefs->GetInt(ZI50::str("tutorialEndlessDone") + name, 0, ZI50::TPrefsDB::kGlobals);
    }
    if (venue == 1 && done != 1)
        mStartTutorial = true;
    if (!mLoadLevel->loadEndlessShift(venue, std::static_pointer_cast<KStageEndless>(selfPointer()), true)) {
        ZI50::cvWriteDbg("ERROR: the endless shift of venue %d (%s) cannot be played; back to the map", venue,
                         mLoadLevel->getPath());
        refuseLevel("goMetamapEndless");
    }
}

bool KStageEndless::hasLoadedCustomerAssets()
{
    return KGameGlobal::GetInstance()->getLoadedCustomerAssets() == getRealLevel() + kTextureKeyBase;
}

void KStageEndless::setLoadedCustomerAssets()
{
    KGameGlobal::GetInstance()->setLoadedCustomerAssets(getRealLevel() + kTextureKeyBase);
}

void KStageEndless::addEndlessLevelData(int goal, const std::list<customersGroup_t>& kinds, int flag,
                                        ZI50::TVec2 spawnSeconds, ZI50::TVec2 groupSize)
{
    auto shift = std::make_shared<tLevelEndless>();
    shift->goal = goal;
    shift->customerTypes = kinds;
    shift->loaderFlag = flag;
    shift->spawnTime = ZI50::TVec2(spawnSeconds.x * 1000.0f, spawnSeconds.y * 1000.0f);
    shift->groupSize = groupSize;
    mShifts.push_back(shift);
}
