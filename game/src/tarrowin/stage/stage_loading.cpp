// KStage: init, the loading phases and the per-step update.
// Depends on stage.h, gameglobal.h, loadlevel.h, posts/radio.h, the game
// state bus, the logic root and the effect pool.
#include "tarrowin/stage/stage.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/assetkeep.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include "toskel/logic/gamelogic.h"

namespace {
// Venue asset rows loaded per logic step while loading.
const int kVenueAssetsPerStep = 10;
// A venue list longer than this is cut (a list that never ends would hang).
const int kMaxVenueAssetRows = 100000;
} // namespace

void KStage::init()
{
    setLevel(getRealLevel());
    mWeakThis = std::static_pointer_cast<KStage>(shared_from_this());
    mAmbientFx = true;
    KFxFactory::getInstance()->resetFxUse();
    KGameLogic::getInstance()->pauseAnimations(false);
    // The venue's pictures are loaded before the scene is built: the board
    // bakes its background from them at once, and a picture still loading
    // would be missing from it for the whole level.
    for (int rows = 0; rows < kMaxVenueAssetRows && KGameGlobal::GetInstance()->loadVenueAsset(mVenue); ++rows) {
    }
    starLoadingAssets();
    mLuggagePlaces.assign(sMaxCountLuggage, false);
    registerLuaFunctions();

    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance()) {
        bus->SetState("PlayTime", "restart");
        const char* zeroKeys[] = {"EndState", "TutorialEnd", "IceBucketDelivered", "GiftBasketDelivered",
                                  "NewspaperDelivered", "LoungeUsed", "RadioActivated", "NumAngry", "NumSad",
                                  "NumHappy", "NumLostQueue", "NumLostHotel"};
        for (const char* key : zeroKeys)
            bus->SetState(key, ZI50::str(key) == "TutorialEnd" ? -1 : 0);
    }
    mTotalStartBucks = KGameGlobal::GetInstance()->getTotalStartBucks(mVenue);
    if (mRadio)
        mRadio->highlight(true);
}

void KStage::giveBackFreedMemory()
{
    const long kb = ZI50::TAssetManager::GiveBackFreedMemory();
    if (kb >= 1024)
        ZI50::cvWriteDbg("KStage: %ld KB of freed memory handed back to the system", kb);
}

void KStage::starLoadingAssets()
{
    mLoadingPhase = 0;
    endLoadingAssets();
}

void KStage::endLoadingAssets()
{
    if (mLoadingPhase == 0) {
        loadGame();
        if (hasLoadedCustomerAssets()) {
            mCarriedAssets.clear();
            mPlayKeep.reset(new ZI50::TAssetKeep);
            notifyEndLoading();
            return;
        }
        // The board is built: what the screen before it let go of goes back before
        // the first frame loads the board's pictures; the guests' follow. A level
        // after its preview carries the preview's pictures: nothing was let go.
        if (mCarriedAssets.empty())
            giveBackFreedMemory();
        mLoadingPhase = 1;
        mLoading = true;
        if (mLoadLevel)
            mLoadLevel->startLoadingCustomerTextures();
        return;
    }
    mLoading = false;
    mCarriedAssets.clear();
    mPlayKeep.reset(new ZI50::TAssetKeep);
    setLoadedCustomerAssets();
    notifyEndLoading();
}

bool KStage::loadAssets()
{
    if (mLoadingPhase == 0) {
        for (int i = 0; i < kVenueAssetsPerStep; ++i)
            if (!KGameGlobal::GetInstance()->loadVenueAsset(mVenue))
                return false;
        return true;
    }
    if (mLoadingPhase == 1)
        return mLoadLevel ? mLoadLevel->LoadCustomerTextures() : false;
    return false;
}

void KStage::update(int dt)
{
    if (!mLoading) {
        KGameEntity::update(dt);
        return;
    }
    const bool more = loadAssets();
    mLoading = more;
    if (!more) {
        // Loading that took a little while is held until half a second has
        // passed, so the loading screen does not flash.
        if (mLoadingTime >= 10 && mLoadingTime <= 500)
            mLoading = true;
        else
            endLoadingAssets();
    }
    mLoadingTime += dt;
}

void KStage::onUpdate(int dt)
{
    KFxFactory::getInstance()->freeAllDoneFx();
    animateHauntedBats();
}
