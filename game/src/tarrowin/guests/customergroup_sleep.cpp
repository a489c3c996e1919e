// KCustomerGroup: the night's requests. A sleep request keeps the group
// asleep in its room (a sleeper brought out sleeps 6000 ms more once it is
// back in), a sleepwalker wanders from one end of his floor to the
// other until the heroine wakes him, and a wake-up call fills its bar (the
// clock calm), then rings (with the stage's shared alarm and the phone) until
// it is answered, draining patience twice as fast once its red phase has run
// out. The group's hearts show on its door from the moment it asks until the
// call is answered; they hold while it sleeps (no tap can help it then), run
// once the call rings, and an answered call raises them as a served request
// does.
// Main thread only. Depends on customergroup.h, kindtable.h, board/map.h, level/stageservices.h,
// effects/progressbar.h, posts/wakeupphone.h.
#include "cv/animatedtexture.h"
#include "cv/animationinstance.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/effects/progressbar.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
const int kStateWalkingToRoom = 2;
const int kSleepStateInRoom = 4;
const int kSleepStateWaitingRequest = 5;
const int kEventAnswered = 1;
const int kSleepMs = 6000;
const int kRedPhaseMs = 3000;
// How long the hearts stay on the door after a call is answered, so that a
// player sees how many the group kept.
const int kHeartsAfterCallMs = 2000;
const int kSleepWalkStep = 100;
// Room left between a ringing clock's burst and the screen's top edge.
const int kClockEdgeRoom = 4;
const char* const kEndSleepTag = "requestSleep";
const char* const kBlinkTag = "Blink";
const char* const kWaitingBar = "hotel/request/wakeup/wakeupcallbar1";
const char* const kRingingBar = "hotel/request/wakeup/wakeupcallbar3";
const char* const kRingTimeline = "ring";

item_t firstKind(const std::shared_ptr<request>& r, bool* any)
{
    *any = r && !r->items.empty() && r->items.front();
    return *any ? r->items.front()->kind : ITEM_FOOD;
}

// What an animation draws over all its frames, where it stands (the
// wake-up clock grows when it rings).
ZI50::TRect framesBox(KGameAnimatedSprite& anim)
{
    ZI50::TRect all = anim.GetScreenRect(0);
    const std::shared_ptr<ZI50::TAnimatedTexture> texture = anim.GetAnimatedTexture();
    const int frames = texture ? texture->GetNumFrames() : 0;
    const int current = anim.GetCurrentFrame();
    for (int i = 0; i < frames; ++i) {
        anim.SetCurrentFrame(i);
        const ZI50::TRect r = anim.GetScreenRect(0);
        if (r.IsEmpty())
            continue;
        all = all.IsEmpty() ? r
                            : ZI50::TRect(std::min(all.left, r.left), std::min(all.top, r.top),
                                          std::max(all.right, r.right), std::max(all.bottom, r.bottom));
    }
    anim.SetCurrentFrame(current);
    return all;
}

// The frame the animation's timeline starts with, shown standing still.
// Playing the timeline and stopping it at once is not enough: a sprite's
// frames move on only as it is drawn, and stopped it keeps the frame it was
// drawn with last (the burst of the call before).
void standAtStart(KGameAnimatedSprite& anim, const char* timeline)
{
    anim.Play(timeline);
    int frame = 0;
    if (const std::shared_ptr<ZI50::T2dAnimationInstance> start = anim.GetInstance()) {
        start->Update();
        frame = std::max(0, start->GetCurrentFrame());
    }
    anim.Stop();
    anim.SetCurrentFrame(frame);
}

// The group's room number for the debug lines, 0 without a room.
int sleepRoomNumber(const std::shared_ptr<KRoom>& room)
{
    return room ? room->getNumber() : 0;
}
} // namespace

bool KCustomerGroup::isSleeping() const
{
    bool any = false;
    const item_t kind = firstKind(mActualRequest, &any);
    return any && mState.getState() == kSleepStateWaitingRequest && requestKindHas(kind, &KRequestKindRow::nap);
}

bool KCustomerGroup::isWaitingWakeUpCall() const
{
    bool any = false;
    const item_t kind = firstKind(mActualRequest, &any);
    return any && kind == ITEM_WAKEUP && mState.getState() == kSleepStateWaitingRequest && !mWakeUpRinging;
}

bool KCustomerGroup::isSleepWalking() const
{
    bool any = false;
    const item_t kind = firstKind(mActualRequest, &any);
    return any && requestShown(kind) == kShowSleepwalk;
}

// --- sleep ---

void KCustomerGroup::makeRequestSleep()
{
    removeEndSleepMessage();
    // The fresh sleep takes the place of the one cut short, which is not
    // slept again from its start once the fresh one is over.
    bool any = false;
    const bool napShown = requestKindHas(firstKind(mActualRequest, &any), &KRequestKindRow::nap) && any;
    if (!mRequests.empty() && mRequests.front() == mActualRequest && napShown) {
        // Its item, counted in the bubble's count when it was shown, is
        // never handed over.
        mNumBubbles = std::max(0, mNumBubbles - (int)mActualRequest->items.size());
        mRequests.pop_front();
    }
    ZI50::cvWriteDbg("Guest group of room %d goes back to sleep for %d ms", sleepRoomNumber(mRoom), kSleepMs);
    auto sleep = std::make_shared<request>();
    auto item = std::make_shared<requestItem>();
    item->kind = ITEM_SLEEP;
    item->value = kSleepMs;
    sleep->items.push_back(item);
    sleep->delay = 0;
    mRequests.push_front(sleep);
    makeRequest(sleep);
}

void KCustomerGroup::removeEndSleepMessage()
{
    if (std::shared_ptr<KCustomerGroup> self = mSelf.lock())
        KGameLogic::getInstance()->removeMessages(self, kEndSleepTag);
}

// --- sleepwalking ---

void KCustomerGroup::walkSleep()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (mCustomers.empty() || !map)
        return;
    std::shared_ptr<KCustomer> walker = mCustomers.front();
    mSleepWalker = walker;
    if (!walker->mSleepWalking)
        ZI50::cvWriteDbg("A guest of room %d starts sleepwalking", sleepRoomNumber(mRoom));
    walker->show(true);
    walker->walkSleep();
    // Towards the last column while left of it, else back to the first.
    const ZI50::TVec2 at = walker->getLocationGrid();
    const int floor = (int)at.x;
    const int last = map->getLastColumn(floor);
    const int target = (int)at.y < last ? last : map->getFirstColumn(floor);
    walker->mIgnoreBlocks = true;
    walker->walkTo(ZI50::TVec2((float)floor, (float)target), true, at, true);
}

void KCustomerGroup::getbackToRoomSleep()
{
    if (!mRoom)
        return;
    ZI50::cvWriteDbg("The sleepwalker of room %d is awake and walks back", sleepRoomNumber(mRoom));
    walkToRoom(ZI50::TVec2((float)mRoom->getFloor(), (float)mRoom->getColumn()), kSleepWalkStep, -1);
    mState.setState(kStateWalkingToRoom);
}

bool KCustomerGroup::arriveSleepWalker(const std::shared_ptr<KCustomer>& guest)
{
    const int state = mState.getState();
    if (state == kSleepStateWaitingRequest && isSleepWalking()) {
        // He keeps wandering to the other end until he is woken.
        if (guest == mSleepWalker.lock())
            walkSleep();
        mCountArrived = 0;
        return true;
    }
    if (state == kStateWalkingToRoom && isSleepWalking()) {
        if (guest == mSleepWalker.lock()) {
            ZI50::cvWriteDbg("The sleepwalker of room %d is back in his room", sleepRoomNumber(mRoom));
            show(false);
            doneActualRequest();
            mState.setState(kSleepStateInRoom);
            mCountArrived = 0;
            if (mRoom)
                mRoom->openAndCloseDoor();
        }
        return true;
    }
    return false;
}

// --- wake-up calls ---

void KCustomerGroup::dropChild(const std::shared_ptr<KGameEntity>& child)
{
    // Tagged, not removed at once: the call may be answered while the scene
    // walks the group's children.
    if (child && child->getEntityParent().get() == this)
        tagForRemove(child);
}

void KCustomerGroup::startWakeUpWait(const std::shared_ptr<requestItem>& item)
{
    if (!mWakeUpBar || !item)
        return;
    // A call asked again (after the lounge) starts over: the bar may still
    // be a child from before.
    if (mWakeUpBar->getEntityParent().get() != this)
        addEntity(mWakeUpBar);
    mWakeUpBar->mOnFull = nullptr;
    mWakeUpBar->setScale(0.0f);
    mWakeUpBar->setDuration((float)std::max(1, item->value));
    const ZI50::TVec2 at = mRoom && mRoom->getSprite() ? mRoom->getSprite()->getLocation() : ZI50::TVec2(0, 0);
    mWakeUpBar->setLocation(at);
    mWakeUpBar->setBarSprite(KFactory::createSprite(kWaitingBar));
    if (mWakeUpClock) {
        // Right of the bar, but on its own door (not the next one) and whole
        // on the screen, ringing too: a top-floor door's top is the screen's,
        // and a burst whose points touch the edge reads as cut off there.
        ZI50::TVec2 clock = at + ZI50::TVec2(100, 0);
        mWakeUpClock->setLocation(clock);
        const ZI50::TRect drawn = framesBox(*mWakeUpClock);
        if (mRoom && drawn.right > drawn.left) {
            const ZI50::TRect door = mRoom->getRoomAreaBox();
            if (drawn.right > door.right)
                clock.x -= (float)(drawn.right - door.right);
            if (drawn.top < kScaled(kClockEdgeRoom))
                clock.y += (float)(kScaled(kClockEdgeRoom) - drawn.top);
            mWakeUpClock->setLocation(clock);
        }
        standAtStart(*mWakeUpClock, kRingTimeline);
    }
    if (mWakeUpEntity && mWakeUpEntity->getEntityParent().get() != this)
        addEntity(mWakeUpEntity);
    mWakeUpRinging = false;
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    mWakeUpBar->mOnFull = [weak] {
        if (std::shared_ptr<KCustomerGroup> self = weak.lock())
            self->onEndTimeToWakeUp();
    };
    // The hearts stand on the door from now on; they hold until it rings.
    showHearts(true);
    ZI50::cvWriteDbg("Guest group of room %d asks for a wake-up call in %d ms", sleepRoomNumber(mRoom), item->value);
}

void KCustomerGroup::onEndTimeToWakeUp()
{
    setWakeUpBarRed();
    mWakeUpRinging = true;
    ZI50::cvWriteDbg("The wake-up call of room %d rings", sleepRoomNumber(mRoom));
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage && stage->getWakeUpPhone())
        stage->getWakeUpPhone()->addWakeCustomer(mSelf.lock());
    if (mWakeUpClock)
        mWakeUpClock->Play(kRingTimeline);
    if (stage)
        stage->playWakeUpSound(true);
    // Its hearts show while it rings, also when going back in after a
    // disturbance hid them.
    showHearts(true);
}

void KCustomerGroup::setWakeUpBarRed()
{
    if (!mWakeUpBar)
        return;
    mWakeUpBar->setBarSprite(KFactory::createSprite(kRingingBar));
    // The bar's full callback is not rerun by the new fill of 0.
    mWakeUpBar->mOnFull = nullptr;
    mWakeUpBar->setScale(0.0f);
    mWakeUpBar->setDuration((float)kRedPhaseMs);
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    mWakeUpBar->mOnFull = [weak] {
        if (std::shared_ptr<KCustomerGroup> self = weak.lock())
            self->onStartWakeUpLosingPatience();
    };
}

void KCustomerGroup::onStartWakeUpLosingPatience()
{
    mPatienceSpeed *= 2.0f;
    if (mWakeUpBar) {
        mWakeUpBar->mOnFull = nullptr;
        dropChild(mWakeUpBar);
    }
    showHearts(true);
}

bool KCustomerGroup::getWakeUpCall()
{
    if (!mWakeUpRinging)
        return false;
    // An answered call no longer rings: removing the group later must not
    // silence another group's call.
    mWakeUpRinging = false;
    ZI50::cvWriteDbg("The wake-up call of room %d is answered", sleepRoomNumber(mRoom));
    if (mWakeUpBar) {
        KGameLogic::getInstance()->removeMessages(mWakeUpBar, kBlinkTag);
        mWakeUpBar->mOnFull = nullptr;
        dropChild(mWakeUpBar);
    }
    mState.doTransition(kEventAnswered);
    mPatienceSpeed /= 2.0f;
    doneActualRequest();
    keepHeartsAfterCall();
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage) {
        const ZI50::TVec2 at =
            mRoom && mRoom->getSprite() ? mRoom->getSprite()->getLocation() : getLeftCustomerLocationOnPixel();
        stage->scoreAction(WAKEUP_ACTION, at, mPatience, 1, mType, ZI50::TColor(1, 1, 1, 1), nullptr);
    }
    // An answered call is a served request: the group's patience rises.
    setPatience(mPatience <= 6 ? mPatience + 3 : kMaxPatience);
    if (mWakeUpClock)
        mWakeUpClock->Stop();
    dropChild(mWakeUpEntity);
    if (stage)
        stage->playWakeUpSound(false);
    return true;
}

void KCustomerGroup::keepHeartsAfterCall()
{
    // The hearts stay a moment on the door, then go as the group rests
    // inside: a group that stepped out or asks again meanwhile keeps them.
    showHearts(true);
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    KGameLogic::getInstance()->notify(
        [weak] {
            std::shared_ptr<KCustomerGroup> self = weak.lock();
            if (self && self->mState.getState() == kSleepStateInRoom && self->getSprite() &&
                !self->getSprite()->IsVisible())
                self->showHearts(false);
        },
        kHeartsAfterCallMs, weak, 1, "");
}

void KCustomerGroup::endWakeUpCall()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage && stage->getWakeUpPhone())
        stage->getWakeUpPhone()->removeCustomer(mSelf.lock());
    // Only a call that still rings counts down the shared alarm.
    if (mWakeUpRinging) {
        mWakeUpRinging = false;
        ZI50::cvWriteDbg("The wake-up call of room %d stops: its group leaves", sleepRoomNumber(mRoom));
        if (mWakeUpClock)
            mWakeUpClock->Stop();
        if (stage)
            stage->playWakeUpSound(false);
    }
}
