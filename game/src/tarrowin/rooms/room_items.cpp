// KRoom: what shows at the door during play: the dirty dish and the laundry
// bags, the fruit basket, the spilled jacuzzi water and the sprinkler water
// of a fire alarm. Positions are in scaled from the room's floor point or its
// position, by wall angle, venue and room type.
// Depends on room.h, level/stageservices.h (phantom layer, mop post), posts, the
// effect sprites, the game-state bus.
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/texture.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
} // namespace

void KRoom::showDirtyDish()
{
    if (!mItemSprite)
        return;
    mItemSprite->SetTexture(KFactory::createSprite("hotel/misc/dirty_dish")->GetTexture());
    mItemSprite->setLocation(getFloorLoc() + scaled(0, -15));
    mItemSprite->SetVisible(true);
}

void KRoom::showLaundryBag(int kind)
{
    if (!mItemSprite)
        return;
    mItemSprite->SetTexture(
        KFactory::createSprite(kind > 0 ? "hotel/misc/laundry_bag2" : "hotel/misc/laundry_bag")->GetTexture());
    ZI50::TVec2 at = getFloorLoc() + scaled(0, -15);
    if (mAngle == ANGLE_RISING) {
        if (getVenue() == 5)
            at = mPosition + (kind > 0 ? scaled(35, 60) : scaled(35, 75));
        else
            at = kind > 0 ? getFloorLoc() + scaled(10, -19) : mPosition + scaled(50, 80);
    }
    mItemSprite->setLocation(at);
    mItemSprite->SetVisible(true);
}

void KRoom::setFruitBasket()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!mFruitBasketSprite) {
        mFruitBasketSprite = KFactory::createSprite("hotel/items/fruitbasket");
        const int venue = getVenue();
        if ((venue == 2 || venue == 3 || venue == 5) && stage)
            stage->addToPhantomLayer(mFruitBasketSprite);
        else if (getSprite())
            getSprite()->AddChild(mFruitBasketSprite);
        playSound("audio/sfx/sfx_pickup");

        int doorWidth = 0;
        if (mDoor && mDoor->GetTexture())
            doorWidth = (int)mDoor->GetTexture()->GetWidth();
        else
            ZI50::cvWriteDbg("Warning: room %d has no door picture; its fruit basket stands at the door's edge",
                             mNumber);
        const bool isDouble = mType == ROOM_DOUBLE;
        ZI50::TVec2 offset;
        if (mAngle == ANGLE_FALLING)
            offset = scaled(-15, 15);
        else if (mAngle == ANGLE_RISING)
            offset = venue == 4 ? (isDouble ? scaled(-30, -25) : scaled(-5, -25))
                                : (isDouble ? scaled(-30, -15) : scaled(0, -15));
        else
            offset = venue == 4 ? (isDouble ? scaled(-50, -10) : scaled(-40, -10))
                                : (isDouble ? scaled(-40, 0) : scaled(-10, 0));
        mFruitBasketSprite->setLocation(getFloorLoc() + ZI50::TVec2((float)(doorWidth / 4 * 3), 0) + offset);
    }
    mFruitBasketSprite->SetVisible(true);
    mHasFruitBasket = true;
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("++GiftBasketDelivered", 0);
    checkHighLightFruitPost();
}

void KRoom::removeFruitBasket()
{
    mHasFruitBasket = false;
    if (mFruitBasketSprite)
        mFruitBasketSprite->SetVisible(false);
}

// --- water ---

void KRoom::showLoadedJacuzziTimes()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage && stage->getMopPost())
        stage->getMopPost()->highlight(true);
    if (mWater) {
        mWater->SetVisible(true);
        mWater->Play("main");
    }
    mWaterSpilled = true;
    playSound("audio/sfx/sfx_spill");
}

void KRoom::cleanLoadedJacuzzi()
{
    if (!mWaterSpilled)
        return;
    const int level = getMopLevel();
    if (mWater)
        mWater->Play(level > 0 ? ZI50::str::getFormattedUnsafe("disappear%d", level) : ZI50::str("disappear"));
    mWaterSpilled = false;
}

void KRoom::showFireAlarmEffect()
{
    // A second alarm on a room still spraying keeps the one effect.
    if (mFireAlarmWater.lock())
        hideFireAlarmEffect();
    mFireAlarmWater = KFxFactory::getInstance()->getFXSprite("hotel/fx/fire_alarm_water.lua", false);
    std::shared_ptr<TFxSprite> water = mFireAlarmWater.lock();
    if (!water || !getSprite())
        return;
    getSprite()->AddChild(water);
    // 10 scaled right of the room's corner; set, not added, since a pooled
    // sprite keeps the place of its last use.
    water->mDrawSpec.mMatrix.SetTranslation((float)kScaled(10), 0);
    water->SetVisible(true);
    runFx(water, "gActiveTime = 20.0;");
}

void KRoom::hideFireAlarmEffect()
{
    std::shared_ptr<TFxSprite> water = mFireAlarmWater.lock();
    if (!water)
        return;
    water->SetVisible(false);
    runFx(water, "gActiveTime = 0.0;");
    if (getSprite())
        getSprite()->RemoveChild(water);
    // Back to the pool: every alarm would otherwise keep one more sprite.
    KFxFactory::getInstance()->resetFxUse(mFireAlarmWater);
    mFireAlarmWater.reset();
}
