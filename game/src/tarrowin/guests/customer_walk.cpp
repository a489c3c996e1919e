// KCustomer: how a guest walks as one of a party. Members wait for an
// elevator side by side and board together; a member leaves the cabin only
// while its group is still on its way; arrivals are reported to the group;
// members queue one column apart before a blocked corridor (at most four
// places, later ones share the fourth) unless part of the party is already
// past it. A sleepwalker walks slowly until the heroine, sent for it, meets
// it; it stands for 1500 ms and then heads back to its room.
// Depends on customer.h, kindtable.h, customergroup.h, board/map.h, characters/olvi.h,
// level/stageservices.h, toskel/logic/gamelogic.h.
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>
#include <cmath>

namespace {
// Places behind a block: the fifth character and later share the fourth.
const int kMaxBlockQueue = 4;
} // namespace

// --- elevators ---

int KCustomer::getOffsetWaitElevator()
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    int p = group ? group->getCustomerPosition(selfAs<KCustomer>()) : 0;
    const int dir = getDirection();
    if (dir == kDirLeftDown || dir == kDirLeft || dir == kDirLeftUp)
        p = -p;
    return p * OFFSET_WAITING_ELEVATOR;
}

void KCustomer::takeElevator()
{
    // Stop first: the group may board the whole party (this guest too) at once.
    pauseWalk();
    if (std::shared_ptr<KCustomerGroup> group = getGroup())
        group->addQueueTakeElevator();
    else
        takeElevatorNow();
}

void KCustomer::takeElevatorNow()
{
    playAnimIdle();
    if (mBodySprite) {
        mBodySprite->Stop();
        if (mBaseAnim)
            mBaseAnim->SetCurrentFrame(mBodySprite->GetCurrentFrame());
    }
    KCharacter::takeElevator();
}

void KCustomer::arriveElevator(int floor)
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (group && KCustomerGroup::isWalkingState(group->getGroupState().getState()))
        KCharacter::arriveElevator(floor);
}

void KCustomer::onDestinyWalk()
{
    if (std::shared_ptr<KCustomerGroup> group = getGroup())
        group->onDestinyWalk(selfAs<KCustomer>());
}

// --- blocked corridors ---

bool KCustomer::hasOnPathBlock(int floor, int) const
{
    int from = (int)mLocationGrid.y;
    int to = (int)mDestination.y;
    auto leg = std::find_if(mRoute.begin(), mRoute.end(),
                            [floor](const elevator_pathnode_t& n) { return n.toFloor == floor; });
    auto columnOf = [](const elevator_pathnode_t& n, int fallback) {
        std::shared_ptr<KElevator> e = n.elevator.lock();
        return e ? e->getColumn() : fallback;
    };
    if (leg != mRoute.end()) {
        from = columnOf(*leg, from);
        auto next = std::next(leg);
        if (next != mRoute.end())
            to = columnOf(*next, to);
    } else if (!mRoute.empty()) {
        to = columnOf(mRoute.front(), to);
    }
    std::shared_ptr<KMap> map = getMap();
    return map && map->getColumnBlockedStrech(floor, from, to) >= 0;
}

bool KCustomer::checkBlockedPath(int column)
{
    std::shared_ptr<KMap> map = getMap();
    const int floor = (int)mLocationGrid.x;
    if (!map || map->getColumnBlockedStrech(floor, (int)mLocationGrid.y, column) == -1)
        return false;
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (group && group->hasCustomerPassBlock(floor, column))
        return false;
    return !mIgnoreBlocks;
}

int KCustomer::setGoingToBlockLocation(int column)
{
    const int c = KCharacter::setGoingToBlockLocation(column);
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return c;
    const int floor = (int)mLocationGrid.x;
    const int current = (int)mLocationGrid.y;
    const int s = map->getColumnBlockedStrech(floor, current, column);
    map->addCharacterBlocked(floor, s);
    const int d = column <= current ? 1 : -1;
    const int n = std::min(map->getCountCharacterBlocked(floor, s), kMaxBlockQueue);
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (group && group->getCustomerPosition(selfAs<KCustomer>()) == 0)
        group->setArriveFirstToBlock(true, floor, s);
    int r = c + d * n;
    if (r > map->getLastColumn(floor))
        r = map->getLastColumn(floor) - 1;
    else if (r < map->getFirstColumn(floor))
        r = map->getFirstColumn(floor) + 1;
    return r;
}

void KCustomer::waitingUnBlock(bool waiting)
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (!group || waiting == mWaitingUnBlock)
        return;
    KCharacter::waitingUnBlock(waiting);
    if (waiting) {
        group->arriveToBlock();
    } else {
        group->setArriveFirstToBlock(false, -1, -1);
        group->unblock();
    }
}

// --- sleepwalking ---

void KCustomer::walkSleep()
{
    mSleepWalking = true;
    mSpeed = kSleepWalkSpeed;
}

void KCustomer::onUpdateIfStopped(int)
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    if (group && guestKindHas(group->getType(), &KGuestKindRow::sleepwalks))
        checkSleepWalkingCollideOlvi();
}

void KCustomer::checkSleepWalkingCollideOlvi()
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    std::shared_ptr<KStageServices> stage = getStage();
    if (!group || !stage)
        return;
    std::shared_ptr<request> r = group->getActualRequest();
    bool sleepwalk =
        r && !r->items.empty() && r->items.front() && requestShown(r->items.front()->kind) == kShowSleepwalk;
    std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    bool near = false;
    if (olvi && olvi->getSprite() && getSprite()) {
        const float dx = std::fabs(olvi->getSprite()->getLocation().x - getSprite()->getLocation().x);
        near = dx < kWakeDistance && (int)olvi->getLocationGrid().x == (int)mLocationGrid.x;
    }
    std::shared_ptr<KCustomer> self = selfAs<KCustomer>();
    if (sleepwalk)
        sleepwalk = near && olvi->isNextActionWakeSleepWalker(self);
    if (getDirection() != kDirIdle && sleepwalk && mSleepWalking) {
        stopWalk();
        olvi->wakeUpCustomerSleepWalk(self);
    } else if (getDirection() == kDirIdle && mSleepWalking && !near) {
        group->walkSleep();
    }
}

void KCustomer::wakeWalkSleep()
{
    std::weak_ptr<KCustomer> weak = selfAs<KCustomer>();
    KGameLogic::getInstance()->notify(
        [weak] {
            if (std::shared_ptr<KCustomer> self = weak.lock())
                self->endWakingUp();
        },
        kWakingUpMs, weak, 1, "spawnCustomer");
    const int last = mDirectionState.getLastState();
    playStrip(last == kDirRightUp || last == kDirLeftUp ? "wakeup2" : "wakeup1");
    if (std::shared_ptr<KCustomerGroup> group = getGroup())
        group->enableClickOnCustomer(false);
    mSleepWalking = false;
}

void KCustomer::endWakingUp()
{
    mSpeed = mNormalSpeed;
    if (std::shared_ptr<KCustomerGroup> group = getGroup()) {
        group->getbackToRoomSleep();
        group->enableClickOnCustomer(true);
    }
}
