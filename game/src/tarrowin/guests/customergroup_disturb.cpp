// KCustomerGroup: what disturbs a group in or at its room: noisy
// neighbours, a barking dog on its floor, the troublemaker's blackouts and
// fire alarms; the clown knocking over vases; the dog-lover's dog going out.
// A disturbed group resting in its room (idle or asleep) steps out with the
// cause in its bubble and goes back in when the cause ends.
// Depends on customergroup.h, customer.h, kindtable.h, board (map, obstaclejar),
// rooms/room.h, level/stageservices.h, toskel (factory, sprites).
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <cstdlib>

namespace {

// The icon's offset from the bubble by the icons now in it.
ZI50::TVec2 iconOffset(int n, float dx)
{
    if (n == 3)
        return scaled(dx, dx < 0 ? 46 : 44);
    if (n == 2)
        return scaled(dx, dx < 0 ? 23 : 22);
    return scaled(dx, 0);
}

bool waitsOutside(int state)
{
    return state == KCustomerGroup::kStateWaitingRequest || state == KCustomerGroup::kStateWaitingLuggage ||
           state == KCustomerGroup::kStateWaitingCheckOut;
}
} // namespace

// --- noise ---

int KCustomerGroup::reciveNoise(bool on)
{
    const int extra = noiseAffects(mType);
    mReceivingNoise = on && extra > 0;
    return extra;
}

bool KCustomerGroup::isNoisyCustomer() const
{
    return guestKindHas(mType, &KGuestKindRow::noisy);
}

void KCustomerGroup::makeNoise()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!waitsOutside(mState.getState()) || !mRoom || !map) {
        playAnimNoise(false);
        return;
    }
    playAnimNoise(true);
    const float reach = (float)kScaled(150);
    const float x = mRoom->getSprite() ? mRoom->getSprite()->getLocation().x : 0.0f;
    for (const std::shared_ptr<KRoom>& room : map->getListRooms(mRoom->getFloor())) {
        std::shared_ptr<KCustomerGroup> other = room->getCurrentCustomer();
        const float ox = room->getSprite() ? room->getSprite()->getLocation().x : 0.0f;
        if (other && std::abs(ox - x) < reach && waitsOutside(other->getGroupState().getState()))
            other->reciveNoise(true);
    }
}

void KCustomerGroup::playAnimNoise(bool on)
{
    std::shared_ptr<KGameSprite> root = getSprite();
    if (on && !mNoiseAnimPlaying) {
        if (!mNoiseAnim)
            mNoiseAnim = KFactory::createAnim("hotel/misc/alarm.xml");
        if (root)
            root->AddChild(mNoiseAnim, false);
        mNoiseAnim->Play("main");
        if (mRoom && mRoom->getSprite())
            mNoiseAnim->setLocation(mRoom->getSprite()->getLocation() + scaled(50, 50));
        mNoiseAnimPlaying = true;
    } else if (!on && mNoiseAnim && mNoiseAnimPlaying) {
        mNoiseAnim->Stop();
        if (root)
            root->RemoveChild(mNoiseAnim);
        mNoiseAnimPlaying = false;
    }
}

// --- the bubble ---

void KCustomerGroup::setBubblesShape(int n)
{
    if (!mBubble)
        return;
    const std::shared_ptr<KGameSprite>& shape = n >= 3 ? mBubbleTriple : n == 2 ? mBubbleDouble : mBubbleSingle;
    if (shape)
        mBubble->SetTexture(shape->GetTexture());
    mBubble->SetVisible(true);
}

int KCustomerGroup::iconsInBubble() const
{
    // The icon count (mNumBubbles) also counts what a request shows no icon
    // for (a nap, a wake-up call): the bubble's shape follows what is drawn.
    // A number on the luggage's icon is no icon of its own.
    int icons = 0;
    if (mBubbleContent)
        for (const auto& icon : mBubbleContent->mChildren)
            icons += icon && icon->IsVisible() && !std::dynamic_pointer_cast<KGameTextSprite>(icon) ? 1 : 0;
    return icons;
}

void KCustomerGroup::fitBubbleAfterIcon(int shape)
{
    // A bubble left with nothing in it goes: it would ask for nothing.
    if (iconsInBubble() == 0) {
        if (mBubble)
            mBubble->SetVisible(false);
        return;
    }
    setBubblesShape(shape);
}

// An icon of the disturbance, centred at (0, 0), placed by the icon count.
static std::shared_ptr<KGameSprite> disturbIcon(const std::shared_ptr<KGameSprite>& content,
                                                const std::shared_ptr<KGameSprite>& bubble, const char* name,
                                                int n, float dx)
{
    std::shared_ptr<KGameSprite> icon = KFactory::createSprite(name);
    icon->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    icon->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    if (content)
        content->AddChild(icon, false);
    if (bubble)
        icon->setLocation(bubble->getLocation() + iconOffset(n, dx));
    return icon;
}

static void dropIcon(const std::shared_ptr<KGameSprite>& content, std::shared_ptr<KGameSprite>& icon)
{
    if (content && icon)
        content->RemoveChild(icon);
    icon.reset();
}

// --- barking dogs ---

void KCustomerGroup::setAngryDogBark()
{
    if (mDisturbed || guestKindHas(mType, &KGuestKindRow::dog))
        return;
    const int state = mState.getState();
    if (state == kStateInRoom || isSleeping()) {
        mNumBubbles = 1;
        mDisturbed = true;
        outRoom();
        if (mBubbleContent)
            mBubbleContent->RemoveChildren();
        showBubbleDogDisturb(1);
    } else if (waitsOutside(state)) {
        mDisturbed = true;
        mNumBubbles += 1;
        showBubbleDogDisturb(iconsInBubble() + 1);
    }
}

void KCustomerGroup::showBubbleDogDisturb(int n)
{
    setBubblesShape(n);
    setLocationBubble();
    dropIcon(mBubbleContent, mDogBubble);
    mDogBubble = disturbIcon(mBubbleContent, mBubble, "hotel/request/dogrequest", n, 0);
}

void KCustomerGroup::setEndDogBark()
{
    if (!mDisturbed)
        return;
    mDisturbed = false;
    dropIcon(mBubbleContent, mDogBubble);
    mNumBubbles = std::max(0, mNumBubbles - 1);
    // The one-item shape, also when other icons remain.
    fitBubbleAfterIcon(1);
    if (mState.getState() == kStateInRoom || isSleeping())
        enterRoom();
}

// --- the troublemaker's disasters ---

void KCustomerGroup::startDisaster(int kind)
{
    if (mDisaster == DRIMSA_NONE)
        mNumBubbles += 1;
    mDisaster = kind;
    if (mState.getState() == kStateInRoom || isSleeping()) {
        outRoom();
        if (mBubbleContent)
            mBubbleContent->RemoveChildren();
        mDogBubble.reset();
        mDisasterBubble.reset();
    }
    // Placed by the icons drawn besides it (a kind replaced takes its place).
    dropIcon(mBubbleContent, mDisasterBubble);
    showBubbleDisaster(iconsInBubble() + 1, kind);
}

void KCustomerGroup::showBubbleDisaster(int n, int kind)
{
    setBubblesShape(n);
    setLocationBubble();
    dropIcon(mBubbleContent, mDisasterBubble);
    mDisasterBubble = kind == DRIMSA_BLACKOUT
                          ? disturbIcon(mBubbleContent, mBubble, "hotel/request/blackrequestrequest", n, 0)
                          : disturbIcon(mBubbleContent, mBubble, "hotel/request/mop", n, -1);
}

void KCustomerGroup::endDisaster(int kind)
{
    if (mDisaster != kind)
        return;
    mDisaster = DRIMSA_NONE;
    mNumBubbles = std::max(0, mNumBubbles - 1);
    dropIcon(mBubbleContent, mDisasterBubble);
    fitBubbleAfterIcon(iconsInBubble());
    if (mState.getState() == kStateInRoom || isSleeping())
        enterRoom();
}

bool KCustomerGroup::checkDisturbed()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (mDisaster == DRIMSA_FIREALARM) {
        // Re-applied: the icon count does not grow again.
        startFireAlarm();
        return true;
    }
    if (mRoom && mRoom->needCleanWaterJacuzzi()) {
        // Back in a room with spilled water: the group asks for the mop.
        // Only a group resting with nothing shown asks, so that a running
        // request (a sleep) is never pushed from the list's front.
        // The request makeRequestMop makes, already first in the list.
        const bool mopAsked = !mRequests.empty() && mRequests.front() && !mRequests.front()->items.empty() &&
                              mRequests.front()->items.front() &&
                              mRequests.front()->items.front()->kind == ITEM_MOP;
        if (mState.getState() == kStateInRoom && !mActualRequest && !mopAsked)
            makeRequestMop();
        return true;
    }
    const int floor = mRoom ? mRoom->getFloor() : -1;
    if (stage && mRoom && stage->isBarkingDog(floor)) {
        setAngryDogBark();
        return true;
    }
    if (stage && mRoom && stage->isActiveDisaster(DRIMSA_BLACKOUT, floor)) {
        startBlackOut();
        return true;
    }
    return false;
}

// --- the clown and the vases ---

void KCustomerGroup::chekCollideJars()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage || mCustomers.empty() || mState.getState() == kStateFromArea)
        return;
    const std::shared_ptr<KCustomer>& first = mCustomers.front();
    if (first->getDirection() == KCharacter::kDirIdle)
        return;
    const ZI50::TVec2 c = first->getLocationSprite();
    const int cx = (int)c.x, cy = (int)c.y;
    for (const std::shared_ptr<KObstacleJar>& jar : stage->getObstacleJarList()) {
        if (!jar || !jar->getSprite())
            continue;
        const ZI50::TVec2 at = jar->getSprite()->getLocation();
        int x = (int)at.x, y = (int)at.y;
        if (stage->getVenue() == 3) {
            x += 50;
            y -= 10;
        }
        // The reach is in design units, as the skater's.
        if (std::abs(x - cx) <= KSkateKid::reachX() && std::abs(cy - y) <= KSkateKid::reachY())
            jar->drop();
    }
}

// --- the dog-lover's dog ---

void KCustomerGroup::goOutCustomerdog()
{
    // A group lost or paying before its dog's turn keeps the dog in.
    if (!mDog || mCustomers.empty() || mState.getState() == kStateLeaving)
        return;
    if (!mDog->getEntityParent())
        addEntity(mDog);
    mDog->setLocationGridSprite(mCustomers.front()->getLocationGrid());
    mDog->requestDogFood();
    mDog->show(true);
}

void KCustomerGroup::endEatingCustomerDog()
{
    mDogEating = false;
    if (mDog && mDog->getEntityParent().get() == this)
        removeEntity(mDog);
    if (mRoom)
        mRoom->openAndCloseDoor();
    if (mDog)
        mDog->show(false);
}
