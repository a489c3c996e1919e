// KOlvi: the heroine's body and her actions: the tap that queues an action,
// the action that starts a walk, the arrival that runs its callback and
// advances the queue, elevator rides, the wake-up walks to sleepwalking
// guests and the guard that keeps a wake-up walk from holding the queue.
// Depends on olvi.h, level/stageservices.h, level/actionsqueue.h, board/map.h,
// board/elevator.h, guests/customer.h, posts/buffettable.h, toskel media.
#include "tarrowin/characters/olvi.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <iterator>

namespace {
const char* const kIdleAnimation = "hotel/characters/olvi/anim_olvi_idle.xml";

// The body's strips in the order they are registered.
const char* const kStrips[][2] = {
    {"WalkUp", "hotel/characters/olvi/anim_olvi_walkup.xml"},
    {"WalkDown", "hotel/characters/olvi/anim_olvi_walk_down.xml"},
    {"WalkDownOneHand", "hotel/characters/olvi/anim_olvi_walk_down_one_hand.xml"},
    {"WalkDownTwoHand", "hotel/characters/olvi/anim_olvi_walk_down_two_hands.xml"},
    {"WalkDownCart", "hotel/characters/olvi/anim_olvi_walk_down_cart.xml"},
    {"WalkRight", "hotel/characters/olvi/anim_olvi_walk.xml"},
    {"WalkRightOneHand", "hotel/characters/olvi/anim_olvi_walk_one_hand.xml"},
    {"WalkRightTwoHand", "hotel/characters/olvi/anim_olvi_walk_two_hands.xml"},
    {"WalkRightCart", "hotel/characters/olvi/anim_olvi_walk_cart.xml"},
    {"MoonWalking", "hotel/characters/olvi/anim_olvi_walk_cart.xml"},
    {"WalkUpOneHand", "hotel/characters/olvi/anim_olvi_walkup_one_hands.xml"},
    {"WalkUpTwoHand", "hotel/characters/olvi/anim_olvi_walkup_two_hands.xml"},
    {"WalkUpCart", "hotel/characters/olvi/anim_olvi_walkup_cart.xml"},
    {"Stand", kIdleAnimation},
    {"StandOneHand", "hotel/characters/olvi/anim_olvi_stand_one_hand.xml"},
    {"StandTwoHand", "hotel/characters/olvi/anim_olvi_stand_two_hands.xml"},
    {"shakeHead", "hotel/characters/olvi/anim_z_shakehead.xml"},
    {"shakeHeadTwoHand", "hotel/characters/olvi/anim_y_shakehead.xml"},
    {"shakeHeadOneHand", "hotel/characters/olvi/anim_x_shakehead.xml"},
    {"takePhoto", "hotel/characters/olvi/anim_olvi_picture.xml"},
    {"TalkMusic", "hotel/characters/olvi/anim_talk_music.xml"},
    {"mopping", "hotel/characters/olvi/anim_olvi_mopping.xml"},
    {"mopping1", "hotel/characters/olvi/anim_olvi_mopping.xml"},
    {"mopping2", "hotel/characters/olvi/anim_olvi_mopping.xml"},
};

// In a cabin the body shows this frame of "Stand", still.
const int kCabinFrame = 15;

// How far a box must move to lie within another (as far as it fits).
ZI50::TVec2 moveInto(const ZI50::TRect& box, const ZI50::TRect& into)
{
    ZI50::TVec2 d(0, 0);
    if (box.IsEmpty() || into.IsEmpty())
        return d;
    if (box.left < into.left)
        d.x = (float)(into.left - box.left);
    else if (box.right > into.right)
        d.x = (float)(into.right - box.right);
    if (box.top < into.top)
        d.y = (float)(into.top - box.top);
    else if (box.bottom > into.bottom)
        d.y = (float)(into.bottom - box.bottom);
    return d;
}

} // namespace

ZI50::TVec3 KOlvi::offsetCart((float)kScaled(65), (float)kScaled(65), (float)kScaled(-13));
ZI50::TVec2 KOlvi::sOffsetFoodCartCarrying((float)kScaled(30), (float)kScaled(30));
ZI50::TVec2 KOlvi::sOffsetLuggageCarrying((float)kScaled(55), 0.0f);
ZI50::TVec2 KOlvi::sOffsetFoodCarrying((float)kScaled(61), 0.0f);

KOlvi::KOlvi(const ZI50::TVec2& gridLocation, const std::shared_ptr<KStageServices>& stage)
    : KCharacter(gridLocation, stage), mCartSide(0), mCartDir(CART_RIGHT), mHasCart(false), mCartFlipped(false),
      mShakingHead(false), mMopping(false), mNoAdvance(false), mHasSleepWalkerTarget(false), mCartSlots(0),
      mOnElevator(false), mRouteWalking(false)
{
    mSpeed = 0.3f * kGameScreenScale;
    mBodySprite = std::make_shared<KGameMultiAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    for (const auto& strip : kStrips)
        mBodySprite->addStrip(strip[0], strip[1], false);
    mBodyContainer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    getSprite()->AddChild(mBodyContainer);
    mBodySprite->addStrip("Stand", kIdleAnimation, true);
    mBodyContainer->AddChild(mBodySprite);

    // Every event names the state it leads to.
    const int states[] = {kHandsFree, kHandsCarrying, kHandsCleaning};
    for (int from : states)
        for (int to : states)
            if (from != to)
                mHandsState.setTransition(from, to, to);
    mHandsState.setState(kHandsFree);

    mFreeLocCarrying.assign(2, true);
    mIgnoreBlocks = true;
    mNoBlockRetry = true;

    const int venue = getVenue();
    if (venue == 3) {
        mFootOffsets[ANGLE_HORIZONTAL] = ZI50::TVec2(0, (float)kScaled(112));
        mFootOffsets[ANGLE_RISING] = ZI50::TVec2(0, (float)kScaled(107));
        mFootOffsets[ANGLE_FALLING] = ZI50::TVec2(0, (float)kScaled(112));
    } else if (venue == 5) {
        for (ZI50::TVec2& foot : mFootOffsets)
            foot = ZI50::TVec2(0, (float)kScaled(107));
    }
}

KOlvi::~KOlvi()
{
    mNotyOnDestiny = nullptr;
    if (mBodySprite)
        mBodySprite->Stop();
    stopRollingSound();
    // A cart that hangs in the stage's cart layer goes with her.
    if (mCartSprite && mCartSprite->GetParent() && mCartSprite->GetParent() != getSprite().get())
        mCartSprite->GetParent()->RemoveChild(mCartSprite);
}

void KOlvi::init()
{
    KCharacter::init();
    mElevatorPriority = false;
    mCartDir = CART_RIGHT;
    mOnElevator = false;
    mRouteWalking = false;
    mAwaiting = false;
    mAwaitedGroup.reset();
}

void KOlvi::draw()
{
    // Drawn where she is drawn (olvi_place.cpp), her place on the board kept.
    std::shared_ptr<KGameSprite> root = getSprite();
    if (!root || (mDrawShift.x == 0.0f && mDrawShift.y == 0.0f)) {
        KGameEntity::draw();
        return;
    }
    const ZI50::TVec2 at = root->mDrawSpec.mMatrix.GetTranslation();
    root->mDrawSpec.mMatrix.SetTranslation(at.x + mDrawShift.x, at.y + mDrawShift.y);
    KGameEntity::draw();
    root->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
}

void KOlvi::onUpdate(int dt)
{
    KCharacter::onUpdate(dt);
    // A head shake ends with its strip; a strip played over it (a carried
    // item leaving her hands) ends it too, or she would wait for it forever.
    // Its strip runs 0.8 s on the board's clock; with that clock stopped
    // under her (a box over the board left open) it still ends in its time.
    const int kShakeMaxMs = 1500;
    mShakeMs = mShakingHead ? mShakeMs + dt : 0;
    if (mShakingHead && (!mBodySprite->IsPlaying(-1) || mBodySprite->getCurrentStrip().find("shakeHead") != 0 ||
                         mShakeMs > kShakeMaxMs))
        doneShakeHead();
    if (mMopping && !mBodySprite->IsPlaying(-1))
        doneMopping();
    checkQueuDeadLock();
    checkAwaitedGroup();
    returnUnneededMop(dt);
    stepAside(dt);
    updateDrawShift();
    followCart();
    guardPushedCart();
    keepItemsOnScreen();
}

// --- actions ---

void KOlvi::setWalkByClick(int floor, int column, std::function<void()> onArrive, ZI50::TVec2 iconPos,
                           bool noAdvance)
{
    queueWalk(floor, column, std::move(onArrive), iconPos, noAdvance, std::weak_ptr<KCustomer>());
}

void KOlvi::queueWalk(int floor, int column, std::function<void()> onArrive, ZI50::TVec2 iconPos, bool noAdvance,
                      const std::weak_ptr<KCustomer>& wakes)
{
    column = std::max(column, kMinColumn);
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    if (!queue) {
        ZI50::cvWriteDbg("Warning: the heroine has no actions queue; the tap is dropped");
        return;
    }
    // The action holds the heroine weakly: when it starts after she was
    // replaced or destroyed, it ends at once and the queue goes on.
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    std::weak_ptr<KStageServices> weakStage = stage;
    auto action = [weak, weakStage, floor, column, onArrive, noAdvance, wakes] {
        if (std::shared_ptr<KOlvi> self = weak.lock()) {
            self->mWakeTarget = wakes;
            self->mActionDone = false;
            self->walkToColumnIfValid(floor, column, onArrive, noAdvance);
        } else if (std::shared_ptr<KStageServices> stage = weakStage.lock()) {
            ZI50::cvWriteDbg("Warning: a queued action found no heroine; it is skipped");
            stage->olviOnDestiny();
        }
    };
    queue->enqueueAction(action, iconPos);
}

void KOlvi::walkToColumnIfValid(int floor, int column, std::function<void()> onArrive, bool noAdvance)
{
    mNoAdvance = noAdvance;
    mNotyOnDestiny = nullptr;
    mServedRoom.reset();
    if (onArrive)
        mNotyOnDestiny = onArrive;
    // A target on another floor that no elevator reaches: the action is
    // skipped instead of leaving her on her floor with the queue waiting.
    std::shared_ptr<KMap> map = getMap();
    if (map && floor != (int)mLocationGrid.x &&
        map->getElevatorsPath((int)mLocationGrid.y, (int)mLocationGrid.x, column, floor, true).empty()) {
        ZI50::cvWriteDbg("Warning: no elevator route for the heroine to floor %d column %d; action skipped", floor,
                         column);
        onWalkBroken();
        return;
    }
    const ZI50::TVec2 target((float)floor, (float)column);
    mActionUnderWay = true;
    if (!mRouteWalking) {
        mDestination = target;
        setLocationGridSprite(target);
        setWalkIdle();
        onDestinyWalk();
        return;
    }
    walkTo(target, false, ZI50::TVec2(-1, -1), true);
}

void KOlvi::onWalkBroken()
{
    setWalkIdle();
    mNotyOnDestiny = nullptr;
    mNoAdvance = false;
    // The tap was taken: it shows refused rather than simply vanishing.
    refuseRunningAction(KRefusal::kNoRoute);
    advanceQueue();
}

void KOlvi::refuseRunningAction(KRefusal why)
{
    mActionUnderWay = false;
    std::shared_ptr<KStageServices> stage = getStage();
    if (std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr)
        queue->refuseRunningAction(carriedRefusal(why));
}

KRefusal KOlvi::carriedRefusal(KRefusal why) const
{
    switch (why) {
    case KRefusal::kHandsFull:
    case KRefusal::kCartFull:
    case KRefusal::kNothingToBin:
    case KRefusal::kNotAsked:
    case KRefusal::kNothingToDo:
        break;
    default:
        return why;
    }
    if (mCarryingItems.empty())
        return why;
    for (const auto& item : mCarryingItems)
        if (!requestKindHas(item->kind, &KRequestKindRow::toLaundry))
            return why;
    return KRefusal::kBagsToLaundry;
}

KRefusal KOlvi::guestsRefusal(const std::shared_ptr<KCustomerGroup>& group, KRefusal why)
{
    if ((why == KRefusal::kAskNothing || why == KRefusal::kNotAsked) && group && group->isDisturbedByDog())
        return KRefusal::kFeedTheDog;
    return why;
}

void KOlvi::setNotyOnDestiny(std::function<void()> callback)
{
    if (callback)
        mNotyOnDestiny = callback;
}

void KOlvi::playRollingSound()
{
    if (!mRollingSound)
        mRollingSound = KFactory::createSound("audio/sfx/sfx_cart_rolling");
    if (std::shared_ptr<ZI50::TSound> sound = mRollingSound ? mRollingSound->getSound() : nullptr)
        sound->Play(false, 0.0f);
}

void KOlvi::stopRollingSound()
{
    // Every playing instance of it; nothing when it never played.
    if (std::shared_ptr<ZI50::TSound> sound = mRollingSound ? mRollingSound->getSound() : nullptr)
        sound->Kill();
}

void KOlvi::advanceQueue()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    if (mActionUnderWay) {
        ZI50::cvWriteDbg("Warning: the heroine's running action ended on her way to floor %d column %d, before she "
                         "arrived; it is shown refused",
                         (int)mDestination.x, (int)mDestination.y);
        refuseRunningAction(KRefusal::kStoppedOnWay);
    } else if (!mActionDone && queue && queue->getActionCount() > 0 && !queue->isRunningRefused()) {
        ZI50::cvWriteDbg("Warning: the heroine's action at floor %d column %d ended with nothing done and no reason "
                         "given; it is shown refused",
                         (int)mLocationGrid.x, (int)mLocationGrid.y);
        refuseRunningAction(KRefusal::kNothingDone);
    }
    mActionDone = false;
    mWakeTarget.reset();
    if (stage)
        stage->olviOnDestiny();
}

// --- walking ---

void KOlvi::walkTo(ZI50::TVec2 destination, bool, ZI50::TVec2 from, bool considerBlocks)
{
    beginLeg(getLocationSprite().x);
    KCharacter::walkTo(destination, true, from, considerBlocks);
}

void KOlvi::stopWalk()
{
    if (!mHasCart)
        return;
    stopRollingSound();
    updateCartLocStand();
}

int KOlvi::getColumnWaitElevator(const std::shared_ptr<KElevator>& elevator)
{
    return elevator->getColumnGoOlvi() + getOffsetWaitElevator();
}

void KOlvi::onDestinyWalkColum()
{
    // In the lobby she faces away from the buffet, by where the venue has it.
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KBuffetTable> buffet = stage ? stage->getBuffetTable() : nullptr;
    if ((int)mLegDestination.x == 0 && buffet && buffet->getSprite()) {
        const ZI50::TVec2 b = buffet->getSprite()->getLocation();
        int facing = -1;
        if (b.x < (float)kScaled(100))
            facing = kDirRight;
        else if (b.x > (float)kScaled(600) && b.y < (float)kScaled(500))
            facing = kDirLeft;
        else if (b.x < (float)kScaled(300) && b.y == (float)kScaled(304))
            facing = kDirRight;
        if (facing >= 0) {
            mDirectionState.setState(facing);
            updateCartLoc();
            updateItemsLoc();
            showAllCarryingItems(true);
            mDirectionState.setState(kDirIdle);
        }
    }
    KCharacter::onDestinyWalkColum();
}

void KOlvi::onDestinyWalk()
{
    mActionUnderWay = false;
    // A copy: the callback may queue or start another action.
    std::function<void()> arrive = mNotyOnDestiny;
    if (arrive) {
        const bool outer = mArriving;
        mArriving = true;
        arrive();
        mArriving = outer;
    }
    if (!mNoAdvance)
        advanceQueue();
    // The standing cart, unless the next action has set her walking already.
    if (mHasCart && getDirection() == kDirIdle) {
        stopRollingSound();
        updateCartLocStand();
    }
}

// --- elevators ---

void KOlvi::takeElevator()
{
    KCharacter::takeElevator();
    // The cart and what she holds ride with her: the lift draws them where
    // it draws her.
    std::shared_ptr<KElevator> lift = mRoute.empty() ? nullptr : mRoute.front().elevator.lock();
    if (!lift || !mBodySprite)
        return;
    mRideFrom = mBodySprite->getLocation();
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    lift->setRiderLoad(mBodySprite, [weak](const ZI50::TVec2& feet, bool behind, const ZI50::TRect& cabin) {
        if (std::shared_ptr<KOlvi> self = weak.lock())
            self->drawRidingLoad(feet, behind, cabin);
    });
}

bool KOlvi::isBodyInCabin() const
{
    return mBodySprite && mBodyContainer && mBodySprite->GetParent() != mBodyContainer.get();
}

void KOlvi::drawRidingLoad(const ZI50::TVec2& feet, bool behind, const ZI50::TRect& cabin)
{
    // Her sprite holds what is in her hands (her body rides apart); the
    // cart hangs in its layer. Both are hidden while she rides and drawn
    // here, moved as far as her body was.
    mRideShift = feet - mRideFrom;
    if (behind) {
        drawRidingCart(feet, cabin);
        return;
    }
    std::shared_ptr<KGameSprite> root = getSprite();
    if (!root)
        return;
    // What she holds, each thing moved in by what it lacks to lie within
    // the cabin: held closer to her, as in a crowded lift.
    const ZI50::TVec2 parent = root->mDrawSpec.mMatrix.GetTranslation() + mRideShift;
    for (const auto& item : mCarryingItems) {
        const std::shared_ptr<KGameSprite> sprite = item->sprite;
        if (!sprite || sprite->GetParent() != root.get() || !sprite->IsVisible())
            continue;
        ZI50::TRect box = sprite->GetScreenRect(-1);
        box = ZI50::TRect(box.left + (int)mRideShift.x, box.top + (int)mRideShift.y, box.right + (int)mRideShift.x,
                          box.bottom + (int)mRideShift.y);
        sprite->Draw(ZI50::TDrawSpec(parent + moveInto(box, cabin), 1.0f, 1.0f, 0), -1);
    }
}

void KOlvi::drawRidingCart(const ZI50::TVec2& feet, const ZI50::TRect& cabin)
{
    if (!mHasCart || !mCartSprite || !mCartSprite->GetParent())
        return;
    // Centred behind her; where its load would stand out of the cabin's
    // top it stands further back, drawn smaller, its wheels where they were.
    const ZI50::TRect box = mCartSprite->GetScreenRect(-1);
    const ZI50::TRect body = mCartAnim ? mCartAnim->GetScreenRect(0) : box;
    // (It stood beside her where she was drawn, her feet then moved by
    // mRideShift from her place on the board.)
    const ZI50::TVec2 shift(feet.x - (float)(body.left + body.right) / 2.0f, mRideShift.y - mDrawShift.y);
    const float bottom = (float)box.bottom + shift.y;
    const float top = (float)box.top + shift.y;
    // Its top a little under the cabin's, in sight.
    const float ceiling = (float)(cabin.top + kScaled(2));
    float scale = 1.0f;
    if (!cabin.IsEmpty() && top < ceiling && bottom > ceiling)
        scale = std::max(0.5f, (bottom - ceiling) / (bottom - top));
    // Scaled about the middle of its wheels.
    const ZI50::TVec2 anchor(feet.x, bottom);
    const ZI50::TVec2 at = shift * scale + anchor * (1.0f - scale);
    const bool visible = mCartSprite->IsVisible();
    mCartSprite->SetVisible(true);
    mCartSprite->Draw(ZI50::TDrawSpec(at, 1.0f, scale, 0), -1);
    mCartSprite->SetVisible(visible);
}

void KOlvi::onElevator()
{
    mBodySprite->Play("Stand");
    mBodySprite->SetCurrentFrame(kCabinFrame);
    mBodySprite->Stop();
    KCharacter::onElevator();
    mOnElevator = true;
}

void KOlvi::arriveElevator(int floor)
{
    mOnElevator = false;
    // She steps out beside the shaft, on the side she walks to from there.
    std::shared_ptr<KElevator> lift = mRoute.empty() ? nullptr : mRoute.front().elevator.lock();
    if (lift) {
        const float at = feetAt(floor, lift->getColumn()).x;
        int column = (int)mDestination.y;
        if (mRoute.size() > 1)
            if (std::shared_ptr<KElevator> next = std::next(mRoute.begin())->elevator.lock())
                column = getColumnWaitElevator(next);
        const float end = feetAt(floor, column).x;
        mDrawShift = ZI50::TVec2(restingX(floor, at, end > at ? 1 : end < at ? -1 : 0) - at, 0.0f);
        beginLeg(at);
    }
    KCharacter::arriveElevator(floor);
    updateDrawShift();
    followCart();
}

// --- sleepwalking guests ---

bool KOlvi::hasActionWakeSleepWalker(const std::shared_ptr<KCustomer>& guest) const
{
    for (const auto& entry : mSleepWalkerActions)
        if (entry.lock() == guest)
            return true;
    return false;
}

bool KOlvi::isNextActionWakeSleepWalker(const std::shared_ptr<KCustomer>& guest) const
{
    return guest && mWakeTarget.lock() == guest && hasActionWakeSleepWalker(guest);
}

void KOlvi::actionRemoveWakeSleepWalker(const std::shared_ptr<KCustomer>& guest)
{
    for (auto it = mSleepWalkerActions.begin(); it != mSleepWalkerActions.end(); ++it) {
        if (it->lock() == guest) {
            mSleepWalkerActions.erase(it);
            return;
        }
    }
}

void KOlvi::addActionGoToWalkingCustomer(const std::shared_ptr<KCustomer>& guest)
{
    if (!guest || hasActionWakeSleepWalker(guest))
        return;
    mSleepWalkerActions.push_back(guest);
    const ZI50::TVec2 at = guest->getLocationGrid();
    ZI50::TVec2 target = mLocationGrid;
    if (std::shared_ptr<KMap> map = getMap()) {
        const elevator_path_t route =
            map->getElevatorsPath((int)mLocationGrid.y, (int)mLocationGrid.x, (int)at.y, (int)at.x, true);
        if (!route.empty())
            if (std::shared_ptr<KElevator> first = route.front().elevator.lock())
                target = ZI50::TVec2(at.x, (float)first->getColumn());
    }
    std::weak_ptr<KOlvi> weak = selfAs<KOlvi>();
    std::weak_ptr<KCustomer> weakGuest = guest;
    queueWalk(
        (int)target.x, (int)target.y,
        [weak, weakGuest] {
            std::shared_ptr<KOlvi> self = weak.lock();
            if (!self)
                return;
            if (std::shared_ptr<KCustomer> guest = weakGuest.lock()) {
                self->onWalkingSleepCustomerDestinyFloor(guest);
            } else {
                // The guest is gone: the action ends here, shown not done.
                ZI50::cvWriteDbg("The sleepwalker the heroine went to wake has left the hotel");
                self->refuseRunningAction(KRefusal::kGuestsGone);
                self->mNoAdvance = false;
            }
        },
        guest->getLocationSprite(), true, guest);
}

void KOlvi::onWalkingSleepCustomerDestinyFloor(const std::shared_ptr<KCustomer>& guest)
{
    std::shared_ptr<KMap> map = getMap();
    const int floor = (int)mLocationGrid.x;
    int column = (int)mLocationGrid.y;
    if (map)
        column = getLocationSprite().x > guest->getLocationSprite().x ? map->getFirstColumn(floor) + 1
                                                                      : map->getLastColumn(floor) - 1;
    mSleepWalkerTarget = guest;
    mHasSleepWalkerTarget = true;
    walkToColumnIfValid((int)guest->getLocationGrid().x, column, nullptr, true);
}

void KOlvi::wakeUpCustomerSleepWalk(const std::shared_ptr<KCustomer>& guest)
{
    // Only the running action, the one that goes to wake him, ends here.
    if (!isNextActionWakeSleepWalker(guest))
        return;
    mActionUnderWay = false;
    mActionDone = true;
    mWakeTarget.reset();
    actionRemoveWakeSleepWalker(guest);
    KCharacter::stopWalk();
    guest->wakeWalkSleep();
    guest->mIgnoreBlocks = false;
    mSleepWalkerTarget.reset();
    mHasSleepWalkerTarget = false;
    mNoAdvance = false;
    advanceQueue();
}

void KOlvi::checkQueuDeadLock()
{
    if (!mHasSleepWalkerTarget)
        return;
    std::shared_ptr<KCustomer> target = mSleepWalkerTarget.lock();
    // A guest that woke on its own, or that left the hotel, releases the
    // queue; the action shows it was not done.
    if (target && target->mSleepWalking)
        return;
    ZI50::cvWriteDbg("The sleepwalker the heroine went to wake is awake or gone; her action ends");
    mSleepWalkerTarget.reset();
    mHasSleepWalkerTarget = false;
    mNoAdvance = false;
    refuseRunningAction(KRefusal::kAwake);
    advanceQueue();
}
