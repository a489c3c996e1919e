// KStage: construction and destruction, level and music, the board and the
// guest groups the level file creates, the guest-texture key, the luggage
// places, pop-ups and the queries other code calls.
// Depends on stage.h, board/map.h, guests/customergroup.h, stage/loadlevel.h,
// the statistics, the saved progress, the game audio and the Lua state.
#include "tarrowin/stage/stage.h"
#include "datanotice.h"
#include "cv/assetkeep.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/levelcells.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/stage/popupscore.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/olvi.h"
#include "addons/fxsprite/fxfactory.h"
#include "settings.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/media/gameaudio.h"
#include <lua.hpp>

// The selected level has to be known before any loading, so it is read here from the Lua globals.
// getRealLevel also fills mVenue, so the venue 0 and level 1 of the initialiser list last only
// until the last line of the body.
KStage::KStage()
    : mFirstArrowColor(-1), mLastScoredAction(-1), mChainCount(1), mSpawnEnabled(true), mStarBucks(0),
      mGoalReached(false), mExpertReached(false), mGameWindow(nullptr), mGoal(0), mScore(0), mLevel(1),
      mVenue(0), mExpert(0), mArrivedGroups(0), mTotalGroups(0), mLevelDone(false), mTotalStartBucks(0),
      mAmbientFx(false), mLoading(false), mLoadingPhase(0), mLoadingTime(0), mWakeUpRinging(0),
      mBatsDriftLeft(true), mBatsDriftRight(false), mBatsGoingDown(false), mBatsGoingUp(true),
      mHauntedPeriod(60000), mLastHaunted(0), mEndBlocked(false)
{
    // The pooled effects of the previous level are free again.
    KFxFactory::getInstance()->resetFxUse();
    // The base versions, also while a derived stage is being made.
    KStage::setLevel(KStage::getRealLevel());
}

// The sprites are detached while the members still hold their entities; the member pointers let go
// only after this body ends.
KStage::~KStage()
{
    if (KGameInput::ValidInstance())
        KGameInput::GetInstance()->persistData();
    removeAllSprites();
    KGameAudio::getInstance()->resetAlliveFxSound();
}

int KStage::luaGlobalInt(const char* name)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return 0;
    // Whatever the global holds is pushed, nil included, so the one pop below balances the stack
    // in both cases. Lua's number test also accepts a string that reads as a number: "7" gives 7,
    // while nil or a table gives 0.
    lua_getglobal(L, name);
    int value = lua_isnumber(L, -1) ? kClampToInt(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    return value;
}

// Not a plain getter: each call also refreshes mVenue. A missing or non-numeric "gSelected"
// arrives as 0 and so becomes level 1.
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

// Works only once a shared pointer owns the stage, so never from the constructor. It also sets
// mWeakThis, which getSelf locks.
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
    // The loader is made once and kept for later calls. Only a file that was read is asked whether
    // it is playable; an empty reason means yes, and any other text ends in the refusal.
    bool read = mLoadLevel->Load(mLevel, selfPointer(), ZI50::str(), loadDog);
    ZI50::str why = read ? mLoadLevel->whyNotPlayable(*this) : ZI50::str("it cannot be read");
    if (!why.empty()) {
        ZI50::cvWriteDbg("ERROR: level %d (%s) cannot be played: %s; back to the map", mLevel,
                         mLoadLevel->getPath(), why);
        refuseLevel("goMetamap");
    }
}

void KStage::refuseLevel(const char* transition)
{
    // The level only waits to be left: it can neither end nor be won
    // (checkLevelIsDone, the endless end and its arrivals check the mark).
    // A second damaged file of the same level asks nothing more.
    if (mRefused)
        return;
    // The mark is set before leaving, so a refusal raised during that call would already return at
    // the check above.
    mRefused = true;
    kLeaveDamagedLevel(transition);
}

void KStage::refuseDamagedData()
{
    refuseLevel(dynamic_cast<KStageEndless*>(this) ? "goMetamapEndless" : "goMetamap");
}

void KStage::setMusicName(const ZI50::str& name)
{
    mMusicName = ZI50::str("audio/music/") + name;
}

void KStage::playMusic()
{
    // The fallback is stored with its full path, since it does not pass through setMusicName,
    // which adds the folder.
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

// The group gets its parent before init runs, and enters mCustomerGroups only after it, so a walk
// over that list during init does not meet it yet.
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
        // State 0 is a group that has not arrived; forceSpawnFirstCustomer picks by the same test.
        if (group->getGroupState().getState() == 0)
            return true;
    }
    return false;
}

void KStage::loadMap(bool staticMode)
{
    // Room plates of the board before this one stay until this board is built.
    KGameTextSprite::beginKeptGeneration();
    // The old board is only tagged and leaves later, but getMap answers with the new one as soon
    // as mMap is replaced.
    if (mMap)
        tagForRemove(mMap);
    mMap = std::make_shared<KMap>(staticMode);
    addEntity(mMap);
    mMap->init();
}

ZI50::TColor KStageServices::getColor(color_t colour)
{
    // The numbers follow the word order of KLoadLevel::getColorType: "RED" is index 1 and gives
    // (1, 0, 0, 1). An unknown word gives 4, which is white; any other number, such as -1, gives a
    // fully transparent colour.
    switch (colour) {
    case 0: return ZI50::TColor(0, 0, 1, 1);
    case 1: return ZI50::TColor(1, 0, 0, 1);
    case 2: return ZI50::TColor(0, 1, 0, 1);
    case 3: return ZI50::TColor(1, 1, 0, 1);
    case 4: return ZI50::TColor(1, 1, 1, 1);
    default: return ZI50::TColor(0, 0, 0, 0);
    }
}

std::shared_ptr<KHeroine> KStage::getHeroine() const
{
    // Turning the pointer into one to its base needs the full KOlvi class, which stage.h only
    // declares.
    return mOlvi;
}

std::shared_ptr<KCustomerGroup> KStage::forceSpawnFirstCustomer()
{
    // Spawning is switched on just for this call, so that the group can arrive even while the
    // level holds arrivals back; the old value returns below, also when no group was waiting.
    const bool spawnEnabled = mSpawnEnabled;
    mSpawnEnabled = true;
    std::shared_ptr<KCustomerGroup> first;
    for (const auto& group : mCustomerGroups) {
        if (group->getGroupState().getState() == 0) {
            group->initCustomers();
            // The group's own timed arrival is dropped, or it would arrive a second time when that
            // message came due.
            KGameLogic::getInstance()->removeMessages(group, "spawnCustomer");
            first = group;
            break;
        }
    }
    mSpawnEnabled = spawnEnabled;
    return first;
}

std::list<std::shared_ptr<KCustomerGroup>> KStage::getActiveCustomers() const
{
    // A new list of the groups that have a room, so a caller may walk it while mCustomerGroups
    // changes.
    std::list<std::shared_ptr<KCustomerGroup>> active;
    for (const auto& group : mCustomerGroups)
        if (group->getRoom())
            active.push_back(group);
    return active;
}

void KStage::putCustomerAtTop(const std::shared_ptr<KCustomerGroup>& group)
{
    if (mCustomerContainer) {
        // Removing and adding again moves the group to the end of the children, which is drawn
        // last.
        mCustomerContainer->removeEntity(group);
        mCustomerContainer->addEntity(group);
    }
    // The troublemaker stays above the moved group.
    if (mDrimsa && mDrimsa->getEntityParent()) {
        // The parent is fetched before the removal because the re-add needs it afterwards; mDrimsa
        // itself keeps her alive in between.
        std::shared_ptr<KGameEntity> parent = mDrimsa->getEntityParent();
        parent->removeEntity(mDrimsa);
        parent->addEntity(mDrimsa);
    }
}

void KStage::resetCutomerLuggage(int roomNumber)
{
    for (const auto& group : mCustomerGroups)
        if (group->getRoomNum() == roomNumber)
            group->showLuggageIcon(true);
}

int KStage::nextAvailableLuggagePosition()
{
    // The lowest free place wins: with 0 and 1 taken, 2 is marked and returned. The size check
    // covers a list shorter than sMaxCountLuggage, so an empty one gives -1, as a full one does.
    for (int i = 0; i < sMaxCountLuggage && i < (int)mLuggagePlaces.size(); ++i) {
        if (!mLuggagePlaces[i]) {
            mLuggagePlaces[i] = true;
            return i;
        }
    }
    return -1;
}

void KStage::freeLuggagePosition(int place)
{
    // The -1 that nextAvailableLuggagePosition returns when nothing is free ends here too, with a
    // warning and no change.
    if (place < 0 || place >= (int)mLuggagePlaces.size()) {
        ZI50::cvWriteDbg("Warning: lobby luggage place %d does not exist (0 to %d)", place, sMaxCountLuggage - 1);
        return;
    }
    mLuggagePlaces[place] = false;
}

ZI50::str KStage::getPlayerName() const
{
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->GetCurrentUserName() : ZI50::str();
}

std::shared_ptr<KPopUpScore> KStage::showScorePopUp(const ZI50::str& text, ZI50::TVec2 location,
                                                    const ZI50::TColor& colour, int lifetime, int size)
{
    auto popUp = std::make_shared<KPopUpScore>(text, location, colour, lifetime, size);
    // The pop-up must be a child of the stage before init, which looks up its parent to schedule
    // the removal; without one it would stay for good. Its sprite is put on the topmost layer
    // separately, so destroyPopUp has to undo both. With the default 1000 ms it rises 15 pixels.
    addEntity(popUp);
    addToToppestLayer(popUp->mSprite);
    popUp->init();
    return popUp;
}

void KStage::destroyPopUp(const std::shared_ptr<KPopUpScore>& popUp)
{
    removeFromToppestLayer(popUp->mSprite);
    tagForRemove(popUp);
}

void KStage::olviOnDestiny()
{
    // A stage without an actions queue ignores the arrival.
    if (mActionsQueue)
        mActionsQueue->nextAction();
}
