// KBeverageDispenser: set-up, taking a cup and the refill.
// Depends on beveragedispenser.h, postcommon.h, board/map.h, level/stageservices.h, level/actionsqueue.h (refusals),
// level/heroine.h, toskel (factory, sprites).
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

// Runs a two-state cycle of ready and refilling. The callback from getOnDestiy calls takeCup,
// which gives the heroine her beverage, plays the animation and starts a timer; the timer calls
// restoreCups, which makes the machine ready again. Both callbacks hold the machine weakly through
// mSelf, so init must run first. Once the background holds the idle machine, the animation exists
// only during a refill.
KBeverageDispenser::KBeverageDispenser(ZI50::TVec2 location)
    : KItemPost(location), mFloor(location.x > 0 ? (unsigned int)location.x : 0u)
{
}

bool KBeverageDispenser::isOblique() const
{
    // Without a map the machine counts as horizontal. The y of the location is the column here.
    std::shared_ptr<KMap> map = getMap();
    return map && map->getAngleForColumn((int)mLocation.y) != ANGLE_HORIZONTAL;
}

void KBeverageDispenser::init()
{
    // While this is false loadMainTexture returns at once, so a call during the base init creates
    // nothing.
    mReady = false;
    KItemPost::init();
    mSelf = std::static_pointer_cast<KBeverageDispenser>(shared_from_this());
    mReady = true;
    const bool oblique = isOblique();
    loadMainTexture();
    setHighLightSp(oblique ? "hotel/items/beverageselectobl" : "hotel/items/beverageselect");
    mSpriteOffset = kPostVenue(getStage()) == 2 ? kUnits(0, 50) : kUnits(0, 60);
    // loadMainTexture attaches a new animation only in place of one already shown, so the first
    // one is attached here.
    mMainSprite->AddChild(mMachineAnim);
    mMachineAnim->SetCurrentFrame(0);
    mState = kReady;
    highlight(true);
    setSpriteLocation();
    initTouchArea("icemachine_area");
    // Comes after setSpriteLocation because it shifts the highlight from the place it has by then.
    if (!oblique && mHighLightSp)
        mHighLightSp->setLocation(mHighLightSp->getLocation() + kUnits(-1, 0));
}

KRefusal KBeverageDispenser::idleRefusal() const
{
    return KRefusal::kMachineRefilling;
}

std::function<void()> KBeverageDispenser::getOnDestiy()
{
    std::weak_ptr<KBeverageDispenser> weak = mSelf;
    return [weak] {
        if (std::shared_ptr<KBeverageDispenser> machine = weak.lock())
            machine->takeCup();
    };
}

void KBeverageDispenser::takeCup()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return;
    // The state is tested first, so a refilling machine never asks the heroine to take a beverage.
    // If she takes none from a ready machine, it stays ready and no refusal is raised.
    if (mState == kReady && olvi->beverageMachine()) {
        loadMainTexture();
        // After disposeMainTexture no animation was shown, so the new one is still unattached.
        if (mMachineAnim->GetParent() != mMainSprite.get())
            mMainSprite->AddChild(mMachineAnim);
        mMachineAnim->Play("main");
        mState = kRefilling;
        std::weak_ptr<KBeverageDispenser> weak = mSelf;
        // At upgrade level 2 the refill takes 25000 - 5000 * 2 = 15000 ms.
        kPostNotify(mSelf, kRefillMs - kRefillStepMs * mUpgradeLevel, [weak] {
            if (std::shared_ptr<KBeverageDispenser> machine = weak.lock())
                machine->restoreCups();
        });
        highlight(false);
    } else if (mState != kReady) {
        // Emptied by a tap before this one.
        olvi->refuseAction(KRefusal::kMachineRefilling);
    }
    olvi->changeCartDirection(false);
}

void KBeverageDispenser::restoreCups()
{
    // The animation may be gone by now: disposeMainTexture can drop it in the middle of a refill.
    if (mMachineAnim) {
        mMachineAnim->Stop();
        mMachineAnim->SetCurrentFrame(0);
    }
    mState = kReady;
    highlight(true);
    kPlayPostSound("audio/sfx/sfx_bevrefill");
    // Without a background that holds the idle machine (every machine but
    // the first, and boards drawn live) the machine stays to be seen.
    if (mBaked)
        dropMachineAnim();
}

void KBeverageDispenser::loadMainTexture()
{
    if (!mReady)
        return;
    // The animation shown is replaced, never doubled.
    const bool shown = mMachineAnim && mMachineAnim->GetParent() == mMainSprite.get();
    // The old animation is detached before the pointer is replaced; afterwards nothing here could
    // reach it to remove it.
    if (shown)
        mMainSprite->RemoveChild(mMachineAnim);
    mMachineAnim = KFactory::createAnim(isOblique() ? "hotel/items/beverageobl" : "hotel/items/beverage");
    if (shown)
        mMainSprite->AddChild(mMachineAnim);
}

void KBeverageDispenser::disposeMainTexture()
{
    // Nothing here clears this flag again, so every later refill ends by dropping the animation.
    mBaked = true;
    dropMachineAnim();
}

void KBeverageDispenser::dropMachineAnim()
{
    if (mMachineAnim)
        mMainSprite->RemoveChild(mMachineAnim);
    // With the pointer empty, the next loadMainTexture sees nothing shown and leaves attaching to
    // takeCup.
    mMachineAnim.reset();
}
