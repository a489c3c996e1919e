// KStage: construction, level and music, the board and guest groups the
// level file creates, and the guest-texture key.
// Depends on stage.h, board/map.h, guests/customergroup.h, stage/loadlevel.h,
// the statistics, the saved progress, the game audio and the Lua state.
#include "tarrowin/stage/stage.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/levelcells.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stats.h"
#include "toskel/logic/gamescript.h"
#include "toskel/media/gameaudio.h"
#include <lua.hpp>

KStage::KStage()
    : mSpawnEnabled(true), mGoal(0), mScore(0), mLevel(1), mVenue(0), mExpert(0), mArrivedGroups(0),
      mTotalGroups(0)
{
    // The base versions, also while a derived stage is being made.
    KStage::setLevel(KStage::getRealLevel());
}

KStage::~KStage() {}

int KStage::luaGlobalInt(const char* name)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return 0;
    lua_getglobal(L, name);
    int value = lua_isnumber(L, -1) ? kClampToInt(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    return value;
}

int KStage::getRealLevel()
{
    mVenue = luaGlobalInt("vSelected");
    int level = luaGlobalInt("gSelected");
    return level == 0 ? 1 : level;
}

void KStage::setLevel(int level)
{
    mLevel = level;
    KStats::GetInstance()->setActualLevel(level);
}

std::shared_ptr<KStage> KStage::selfPointer()
{
    std::shared_ptr<KStage> self = std::static_pointer_cast<KStage>(shared_from_this());
    mWeakThis = self;
    return self;
}

void KStage::loadLevelFile(bool loadDog)
{
    if (!mLoadLevel)
        mLoadLevel = std::make_shared<KLoadLevel>();
    mLoadLevel->Load(mLevel, selfPointer(), ZI50::str(), loadDog);
}

void KStage::setMusicName(const ZI50::str& name)
{
    mMusicName = ZI50::str("audio/music/") + name;
}

void KStage::playMusic()
{
    if (mMusicName.empty())
        mMusicName = "audio/music/tw_venue1_1";
    KGameAudio::getInstance()->setBackgroundMusic(mMusicName);
}

bool KStage::hasLoadedCustomerAssets()
{
    return KGameGlobal::GetInstance()->getLoadedCustomerAssets() == mLevel;
}

void KStage::setLoadedCustomerAssets()
{
    KGameGlobal::GetInstance()->setLoadedCustomerAssets(mLevel);
}

std::shared_ptr<KCustomerGroup> KStage::loadCustomerGroup(customersGroup_t type, int secondsPerHeart,
                                                          color_t colour, int spawnDelay,
                                                          std::shared_ptr<KStage> stage, int members)
{
    auto group = std::make_shared<KCustomerGroup>(type, secondsPerHeart, colour, spawnDelay, stage, members);
    if (mCustomerContainer)
        mCustomerContainer->addFrontEntity(group);
    else
        addFrontEntity(group);
    group->init();
    mCustomerGroups.push_back(group);
    mTotalGroups += 1;
    return group;
}

bool KStage::hasComingCustomers() const
{
    for (const auto& group : mCustomerGroups) {
        if (group->getGroupState().getState() == 0)
            return true;
    }
    return false;
}

void KStage::loadMap(bool staticMode)
{
    if (mMap)
        tagForRemove(mMap);
    mMap = std::make_shared<KMap>(staticMode);
    addEntity(mMap);
    mMap->init();
}

ZI50::TColor KStage::getColor(color_t colour)
{
    switch (colour) {
    case 0: return ZI50::TColor(0, 0, 1, 1);
    case 1: return ZI50::TColor(1, 0, 0, 1);
    case 2: return ZI50::TColor(0, 1, 0, 1);
    case 3: return ZI50::TColor(1, 1, 0, 1);
    case 4: return ZI50::TColor(1, 1, 1, 1);
    default: return ZI50::TColor(0, 0, 0, 0);
    }
}

// The props and characters below are made by the stage's scene code (posts,
// dogs, the skater, the troublemaker); this cut records nothing.
void KStage::loadDog(ZI50::TVec2, ZI50::TVec2, int, ZI50::TVec2) {}
void KStage::loadSkateKid(ZI50::TVec2, ZI50::TVec2, int) {}
void KStage::addDrimsaDisaster(drimsa_disasters, int, int, ZI50::TVec2, ZI50::TVec2, bool) {}
void KStage::loadCloset() {}
void KStage::loadBufferTable(ZI50::TVec2, int, int, int) {}
void KStage::loadTrash(ZI50::TVec2) {}
void KStage::loadDogFoodBag(ZI50::TVec2) {}
void KStage::loadObstacleJar(ZI50::TVec2) {}
void KStage::loadFruitPost(ZI50::TVec2) {}
void KStage::loadNewspaperPost(ZI50::TVec2) {}
void KStage::loadBeverageDispenser(ZI50::TVec2) {}
void KStage::loadWakeUpPhone(ZI50::TVec2) {}
void KStage::loadMop(ZI50::TVec2) {}
void KStage::loadSwitchBlackOut(ZI50::TVec2) {}
void KStage::loadSwitchFireAlarm(ZI50::TVec2) {}
