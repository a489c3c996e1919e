// KCustomersQueue: places, positions, the line's hold and walk up, the
// retry list and the closed sign.
// Depends on customersqueue.h, customergroup.h, customer.h, grouplayout.h, hud/gamehud.h,
// level/stageservices.h, toskel/media/gamesprite.h.
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

namespace {
// Groups walk up the line at the guests' walking pace.
const float kWalkPxPerMs = 0.3f * kGameScreenScale;
// Closer than this a group stands at its place.
const float kAtPlace = 0.5f;

// A group without a sprite counts as standing at (0, 0), so the place checks and the walk up
// measure from the screen's origin for it.
ZI50::TVec2 groupPoint(const KCustomerGroup& group)
{
    return group.getSprite() ? group.getSprite()->getLocation() : ZI50::TVec2(0, 0);
}
} // namespace

KCustomersQueue::KCustomersQueue(ZI50::TVec2 base, ZI50::TVec2 step, int lastIndex,
                                 const std::shared_ptr<KGameHUD>& hud)
    : mStep(step), mBase(base), mLastIndex(lastIndex), mHud(hud)
{
}

KCustomersQueue::~KCustomersQueue() {}

bool KCustomersQueue::isFreePosition() const
{
    return mLastIndex >= (int)mGroups.size();
}

// The last index falls on the base itself and lower ones lie further along the step: with last
// index 3, place 0 is base + 3 steps and place 3 is base. The index is not clamped, so an index
// past the last one gives a point one step or more on the other side of the base.
ZI50::TVec2 KCustomersQueue::getLocationAt(int i) const
{
    const float k = (float)(mLastIndex - i);
    return ZI50::TVec2(mBase.x + k * mStep.x, mBase.y + k * mStep.y);
}

// Groups are set down, walked and checked against this shifted point, while getLocationAt() gives
// the bare place.
ZI50::TVec2 KCustomersQueue::placeOf(int i) const
{
    return getLocationAt(i) + grouplayout::lobbyGroupShift();
}

bool KCustomersQueue::isSettled() const
{
    int i = 0;
    for (const auto& group : mGroups) {
        const ZI50::TVec2 d = placeOf(i++) - groupPoint(*group);
        // The tolerance holds for each axis by itself. An empty line counts as settled.
        if (std::fabs(d.x) > kAtPlace || std::fabs(d.y) > kAtPlace)
            return false;
    }
    return true;
}

// The reverse of placeOf(): the group's offset from the base is projected on the step, and
// dividing by the step's squared length gives how many steps it stands from the last place. With
// last index 3, a group drawn 1.5 steps from the base is at place 1.5. A zero step has no
// direction to measure along and would divide by zero, hence the early 0.
float KCustomersQueue::drawnPlace(const KCustomerGroup& group) const
{
    const ZI50::TVec2 p = groupPoint(group) - grouplayout::lobbyGroupShift() - mBase;
    const float step2 = mStep.x * mStep.x + mStep.y * mStep.y;
    if (step2 <= 0.0f)
        return 0.0f;
    return (float)mLastIndex - (p.x * mStep.x + p.y * mStep.y) / step2;
}

int KCustomersQueue::arrivalPlace() const
{
    if (!isFreePosition())
        return -1;
    // Behind every group as drawn: one still to walk up holds its place.
    int k = (int)mGroups.size();
    // Rounding up keeps the newcomer clear of a group between two places. With two groups, the
    // second drawn at 1.4, ceil(1.39) + 1 gives place 3, not the 2 its index would give. The 0.01
    // absorbs rounding errors: a group standing at 1.001 still counts as at place 1.
    for (const auto& group : mGroups)
        k = std::max(k, (int)std::ceil(drawnPlace(*group) - 0.01f) + 1);
    // This can be -1 although isFreePosition() is true, when the rearmost group is still drawn
    // near the last place.
    return k <= mLastIndex ? k : -1;
}

bool KCustomersQueue::canTakeArrival() const
{
    return arrivalPlace() >= 0;
}

ZI50::TVec2 KCustomersQueue::getFreePosition() const
{
    return getLocationAt((int)mGroups.size());
}

bool KCustomersQueue::addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    // The place must be found before the group is appended, since arrivalPlace() counts and
    // measures the groups in the list. A null group is refused like one without a place.
    const int place = group ? arrivalPlace() : -1;
    if (place < 0)
        return false;
    mGroups.push_back(group);
    removeFromRetry(group);
    // Its own place, or the first one free behind the groups still walking
    // up; it walks on with them.
    group->setLocation(placeOf(place));
    std::shared_ptr<KGameHUD> hud = mHud.lock();
    if (hud)
        hud->addArrivedGroup();
    // The stage is reached through the entity parent, so without a stage as parent no closed sign
    // is set. The HUD is held weakly and may be gone; the stage's sign is set regardless.
    std::shared_ptr<KStageServices> stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    if (stage && !stage->hasComingCustomers()) {
        stage->setCloseSign();
        if (hud)
            hud->setClosed();
    }
    return true;
}

void KCustomersQueue::removeCustomerGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    const size_t before = mGroups.size();
    mGroups.remove(group);
    // The set holds bare pointers. A left-over entry could match a later group at the same
    // address, which would then move without its walk animation being started.
    mWalking.erase(group.get());
    // The others stop where they are a moment: the player may be reaching
    // for one of them as it stands.
    if (mGroups.size() != before)
        hold();
}

// Each call starts the full time again. A dragged group's animation is left alone, and emptying
// the set makes walkUp() start the walk animation afresh once the hold is over.
void KCustomersQueue::hold()
{
    mHoldLeftMs = kHoldMs;
    for (const auto& group : mGroups)
        if (mWalking.count(group.get()) && !group->isDragging())
            stand(*group);
    mWalking.clear();
}

// Takes back the mirroring that walkUp() gives guests walking left before the idle animation
// starts.
void KCustomersQueue::stand(KCustomerGroup& group)
{
    for (const auto& guest : group.getCustomers())
        guest->flipAnim(false);
    group.playIdle();
}

void KCustomersQueue::setCustomersPos()
{
    int i = 0;
    for (const auto& group : mGroups)
        group->setLocation(placeOf(i++));
}

bool KCustomersQueue::anyDragged() const
{
    for (const auto& group : mGroups)
        if (group->isDragging())
            return true;
    return false;
}

void KCustomersQueue::onUpdate(int dt)
{
    // A drag holds the line, and so does the moment after it.
    if (anyDragged()) {
        // Repeated at each update of the drag, so the hold is counted from the last update that
        // saw the group dragged.
        hold();
        return;
    }
    // The update that uses up the hold does not move the line yet: with 10 ms left and dt 16 the
    // timer goes to -6, and the next update walks.
    if (mHoldLeftMs > 0) {
        mHoldLeftMs -= dt;
        return;
    }
    walkUp(kWalkPxPerMs * (float)dt);
}

void KCustomersQueue::walkUp(float step)
{
    int i = 0;
    for (const auto& group : mGroups) {
        // The index advances here, before any continue, so that a skipped group still uses up its
        // place.
        const ZI50::TVec2 at = groupPoint(*group), to = placeOf(i++);
        const ZI50::TVec2 d = to - at;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= kAtPlace)
            continue;
        // The walk animation is started once per walk; without the set it would be started again
        // at each update.
        if (!mWalking.count(group.get())) {
            const bool leftward = d.x < 0;
            for (const auto& guest : group->getCustomers()) {
                guest->playAnimWalkRight(leftward);
                guest->flipAnim(leftward);
            }
            mWalking.insert(group.get());
        }
        // The offset is scaled to the step's length, so the pace is the same in any direction. A
        // step that would reach or pass the place lands exactly on it, so the group never
        // overshoots and turns back.
        if (length > step) {
            group->setLocation(at + ZI50::TVec2(d.x * step / length, d.y * step / length));
            continue;
        }
        group->setLocation(to);
        stand(*group);
        mWalking.erase(group.get());
    }
}

void KCustomersQueue::addToRetry(const std::shared_ptr<KCustomerGroup>& group)
{
    if (group && !isOnRetry(group))
        mRetry.push_back(group);
}

bool KCustomersQueue::isOnRetry(const std::shared_ptr<KCustomerGroup>& group) const
{
    return std::find(mRetry.begin(), mRetry.end(), group) != mRetry.end();
}

std::shared_ptr<KCustomerGroup> KCustomersQueue::getFirstOnRetry() const
{
    return mRetry.empty() ? nullptr : mRetry.front();
}

void KCustomersQueue::removeFirstFromRetry()
{
    if (!mRetry.empty())
        mRetry.erase(mRetry.begin());
}

void KCustomersQueue::removeFromRetry(const std::shared_ptr<KCustomerGroup>& group)
{
    // Does nothing when the group is not listed, so addCustomerGroup() can call it for each
    // arrival, whether or not the group ever had to wait.
    mRetry.erase(std::remove(mRetry.begin(), mRetry.end(), group), mRetry.end());
}
