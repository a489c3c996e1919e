// KOlvi: the body's strips and the one-off animations. The strip name comes
// from what she holds: "Cart" while she pushes it, "OneHand"/"TwoHand" by
// the items in her hands, always "Stand" in a cabin. A head shake, a
// mopping and the photo keep the actions queue waiting; the first two end
// in the first update after their strip stops (a missing strip ends at
// once, so nothing waits for an animation that is not there).
// Depends on olvi.h, level/stageservices.h, level/actionsqueue.h, toskel media.
#include "cv/sound.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

ZI50::str KOlvi::getAnimName(const ZI50::str& base) const
{
    if (mOnElevator)
        return "Stand";
    if (mHasCart)
        return getDirection() != kDirIdle ? base + "Cart" : base;
    if (mHandsState.getState() == kHandsCarrying) {
        if (mCarryingItems.size() == 1)
            return base + "OneHand";
        if (mCarryingItems.size() == 2)
            return base + "TwoHand";
    }
    return base;
}

void KOlvi::playStrip(const ZI50::str& name)
{
    if (mBodySprite)
        mBodySprite->Play(name);
}

// --- the steps the walking base calls ---

void KOlvi::playAnimIdle()
{
    playStrip(getAnimName("Stand"));
    KCharacter::flipAnim(false);
    resetHandCarryingItemsLocation();
    checkOutSCar();
}

void KOlvi::playAnimWalkRight(bool)
{
    playStrip(getAnimName("WalkRight"));
    updateCartLoc();
    updateItemsLoc();
    showAllCarryingItems(true);
    resetHandCarryingItemsLocation();
}

void KOlvi::playAnimWalkDown()
{
    playStrip(getAnimName("WalkDown"));
    updateCartLoc();
    updateItemsLoc();
    showAllCarryingItems(true);
    resetHandCarryingItemsLocation();
}

void KOlvi::playAnimWalkUp()
{
    playStrip(getAnimName("WalkUp"));
    updateCartLoc();
    updateItemsLoc();
    showAllCarryingItems(true);
    // Up-right is drawn as is; straight up and up-left mirrored.
    flipAnim(getDirection() != kDirRightUp);
    resetHandCarryingItemsLocation();
}

void KOlvi::playAnimMoonWalk()
{
    playStrip("MoonWalking");
    updateCartLoc();
    updateItemsLoc();
    showAllCarryingItems(true);
    resetHandCarryingItemsLocation();
}

void KOlvi::resetAnims()
{
    if (mMopping || mShakingHead)
        return;
    switch (getDirection()) {
    case kDirRightDown:
    case kDirDown:
    case kDirLeftDown: playAnimWalkDown(); break;
    case kDirRightUp:
    case kDirUp:
    case kDirLeftUp: playAnimWalkUp(); break;
    case kDirRight:
    case kDirLeft: playAnimWalkRight(true); break;
    case kDirIdle: playAnimIdle(); break;
    default: break;
    }
}

// --- one-off animations ---

void KOlvi::playAnimShakeHead(KRefusal why)
{
    why = carriedRefusal(why);
    playStrip(getAnimName("shakeHead"));
    mShakingHead = true;
    mNoAdvance = true;
    // The tap she came for shows refused where it was made, the taps queued
    // behind it dropped with it, and a line there says why. With nothing
    // running the line stands over her head.
    std::shared_ptr<KStageServices> stage = getStage();
    if (std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr)
        if (queue->refuseRunningAndQueued(why) < 0)
            queue->showRefusalLine(overHead(), why);
    mActionUnderWay = false;
    clearActionWakeSleepWalker();
}

ZI50::TVec2 KOlvi::overHead() const
{
    const ZI50::TRect body = mBodySprite ? mBodySprite->GetScreenRect(-1) : ZI50::TRect();
    if (body.IsEmpty())
        return drawnFeet() - ZI50::TVec2(0, (float)kScaled(110));
    // Over her where she is drawn.
    return ZI50::TVec2((body.left + body.right) / 2.0f, (float)body.top - kScaled(14)) + mDrawShift;
}

void KOlvi::doneShakeHead()
{
    playAnimIdle();
    mShakingHead = false;
    mNoAdvance = false;
    advanceQueue();
}

void KOlvi::playAnimMopping(int variant)
{
    playStrip(variant > 0 ? ZI50::str::getFormattedUnsafe("mopping%d", variant) : ZI50::str("mopping"));
    mMopping = true;
    mActionDone = true;
    mNoAdvance = true;
    if (!mHasCart)
        showAllCarryingItems(false);
    setVisibleCarryingItem(ITEM_MOP, false);
}

void KOlvi::doneMopping()
{
    playAnimIdle();
    mMopping = false;
    mNoAdvance = false;
    showAllCarryingItems(true);
    setVisibleCarryingItem(ITEM_MOP, true);
    if (mMopSound) {
        if (std::shared_ptr<ZI50::TSound> sound = mMopSound->getSound())
            sound->Kill();
        KGameAudio::getInstance()->removeLiveFxSound(mMopSound);
        mMopSound.reset();
    }
    advanceQueue();
}

void KOlvi::playAnimTakePhoto()
{
    playStrip("takePhoto");
}

void KOlvi::startTalkMusic()
{
    playAnimTalkMusic();
}

void KOlvi::playAnimTalkMusic()
{
    playStrip("TalkMusic");
    if (!mHasCart)
        showAllCarryingItems(false);
}

void KOlvi::endTalkMusic()
{
    switch (getDirection()) {
    case kDirLeft:
    case kDirRight: playAnimWalkRight(false); break;
    case kDirRightDown:
    case kDirLeftDown: playAnimWalkDown(); break;
    case kDirRightUp:
    case kDirLeftUp: playAnimWalkUp(); break;
    default: playAnimIdle(); break;
    }
    showAllCarryingItems(true);
}
