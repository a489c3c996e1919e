// KCharacter: walks over several floors. A walk is cut into corridor legs:
// each ends at the waiting column of the next ride's elevator, in front of a
// blocked stretch, or at the destination. At a block the character stands
// and retries every 500 ms (unless it never retries); a guard that blocked
// the way and then let it pass delays its next boarding by 1000 ms. A leg
// that ends away from the destination with no ride to take (no route, or
// the elevator is gone) is a broken walk: onWalkBroken decides.
// Depends on character.h, board/map.h, board/elevator.h,
// guests/customergroup.h, toskel/logic/gamelogic.h.
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/character.h"
#include "tarrowin/guests/customergroup.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>

namespace {
// Delay between two tries to walk past a blocked stretch.
const int kBlockRetryDelay = 500;
// Delay before boarding after a guard let the character pass.
const int kGuardBoardingDelay = 1000;
} // namespace

// --- planning ---

void KCharacter::walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks)
{
    mDestination = destination;
    ZI50::TVec2 start = mLocationGrid;
    if (from.x != -1.0f && from.y != -1.0f)
        start = from;
    const bool skipBlocks = ignoreBlocks || !considerBlocks;
    std::shared_ptr<KMap> map = getMap();
    mRoute.clear();
    if (map)
        mRoute = map->getElevatorsPath((int)start.y, (int)start.x, (int)destination.y, (int)destination.x,
                                       skipBlocks);
    setWalkDir();
}

void KCharacter::setWalkDir()
{
    if (mRoute.empty()) {
        walkToColum((int)mDestination.y);
        return;
    }
    mRideTargetFloor = mRoute.front().toFloor;
    std::shared_ptr<KElevator> elevator = mRoute.front().elevator.lock();
    if (!elevator) {
        ZI50::cvWriteDbg("Warning: the elevator of a character's route is gone");
        setWalkIdle();
        onWalkBroken();
        return;
    }
    walkToColum(getColumnWaitElevator(elevator));
}

int KCharacter::getOffsetWaitElevator()
{
    return 0;
}

int KCharacter::getColumnWaitElevator(const std::shared_ptr<KElevator>& elevator)
{
    return elevator->getColumn() + getOffsetWaitElevator();
}

bool KCharacter::arriveFromRight(ZI50::TVec2 destination, bool ignoreBlocks)
{
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return 0 < (int)destination.y;
    const elevator_path_t route = map->getElevatorsPath((int)mLocationGrid.y, (int)mLocationGrid.x,
                                                        (int)destination.y, (int)destination.x, ignoreBlocks);
    int column = 0;
    if (!route.empty())
        if (std::shared_ptr<KElevator> last = route.back().elevator.lock())
            column = last->getColumn();
    return column < (int)destination.y;
}

// --- legs ---

void KCharacter::walkToColum(int column)
{
    const int floor = (int)mLocationGrid.x;
    const int current = (int)mLocationGrid.y;
    mLegDestination = ZI50::TVec2((float)floor, (float)column);
    int legColumn = column;
    if (checkBlockedPath(column)) {
        legColumn = mGoingToBlockLocation ? current : setGoingToBlockLocation(column);
    } else {
        waitingUnBlock(false);
        mGoingToBlockLocation = false;
    }
    std::shared_ptr<KMap> map = getMap();
    mLegRanges.clear();
    if (map)
        mLegRanges = map->getSubTopology(current, legColumn);
    if (mLegRanges.empty()) {
        // Both ends lie outside every wall run: walk it as a flat corridor
        // rather than stand there for ever.
        if (map && current != legColumn)
            ZI50::cvWriteDbg("Warning: no wall run between columns %d and %d of floor %d", current, legColumn, floor);
        mLegRanges.push_back(map_ranges_t(std::min(current, legColumn), std::max(current, legColumn),
                                          ANGLE_HORIZONTAL));
    }
    mLegDestination = ZI50::TVec2((float)floor, (float)legColumn);
    setWalkDirColum();
}

void KCharacter::onDestinyWalkColum()
{
    setWalkIdle();
    setLocationGridSprite(mLegDestination);
    if (mLegDestination == mDestination) {
        onDestinyWalk();
        return;
    }
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    std::weak_ptr<KCharacter> weak = selfAs<KCharacter>();
    if (!mGoingToBlockLocation) {
        // The leg ended at an elevator's waiting column.
        if (mRoute.empty()) {
            ZI50::cvWriteDbg("Warning: no elevator route from floor %d to floor %d", (int)mLocationGrid.x,
                             (int)mDestination.x);
            onWalkBroken();
            return;
        }
        std::shared_ptr<KCustomerGroup> guard = mGuardGroup.lock();
        if (mBlockedByGuard && guard) {
            mGuardUnblocked = true;
            mBlockedByGuard = false;
            guard->playAnimUnblock();
            root->notify(
                [weak] {
                    if (std::shared_ptr<KCharacter> self = weak.lock())
                        self->takeElevator();
                },
                kGuardBoardingDelay, weak, 1, ZI50::str());
        } else {
            takeElevator();
        }
        return;
    }
    // The leg ended in front of a blocked stretch.
    if (mNoBlockRetry)
        return;
    const int wanted = mBlockedColumn;
    root->notify(
        [weak, wanted] {
            if (std::shared_ptr<KCharacter> self = weak.lock())
                self->walkToColum(wanted);
        },
        kBlockRetryDelay, weak, 1, MESSAGE_LABEL_WALKTOCOLUMN);
    waitingUnBlock(true);
    std::shared_ptr<KCustomerGroup> guard = mGuardGroup.lock();
    if (!mGuardUnblocked && mBlockedByGuard && guard) {
        const bool fromLeft = mDestination.x == mLegDestination.x && mDestination.y > mLegDestination.y;
        guard->playAnimBlock(fromLeft);
    }
}

void KCharacter::onWalkBroken()
{
    setWalkIdle();
}

// --- blocked corridors ---

bool KCharacter::checkBlockedPath(int column)
{
    if (mIgnoreBlocks)
        return false;
    std::shared_ptr<KMap> map = getMap();
    return map && map->getColumnBlockedStrech((int)mLocationGrid.x, (int)mLocationGrid.y, column) != -1;
}

int KCharacter::setGoingToBlockLocation(int column)
{
    const int floor = (int)mLocationGrid.x;
    const int current = (int)mLocationGrid.y;
    std::shared_ptr<KMap> map = getMap();
    const int blocked = map ? map->getColumnBlockedStrech(floor, current, column) : -1;
    // Without a block (a subclass's own test said there was one) the
    // character stops where it stands.
    int result = current;
    if (blocked != -1)
        result = blocked < current ? blocked + 1 : blocked - 1;
    mGoingToBlockLocation = true;
    if (mGuardUnblocked)
        mBlockedByGuard = false;
    else
        mBlockedByGuard = map && map->isColumnBlockedByGuard(floor, current, column);
    if (mBlockedByGuard)
        mGuardGroup = map->getBlockingGuard();
    mBlockedColumn = column;
    return result;
}

void KCharacter::waitingUnBlock(bool waiting)
{
    mWaitingUnBlock = waiting;
}

// --- elevators ---

void KCharacter::takeElevator()
{
    std::shared_ptr<KElevator> elevator = mRoute.empty() ? nullptr : mRoute.front().elevator.lock();
    if (!elevator) {
        ZI50::cvWriteDbg("Warning: a character has no elevator to ride");
        onWalkBroken();
        return;
    }
    std::weak_ptr<KCharacter> weak = selfAs<KCharacter>();
    const int target = mRideTargetFloor;
    auto getIn = [weak] {
        if (std::shared_ptr<KCharacter> self = weak.lock())
            self->onElevator();
    };
    auto getOut = [weak, target] {
        if (std::shared_ptr<KCharacter> self = weak.lock())
            self->arriveElevator(target);
    };
    mDirectionState.setState(kDirElevator);
    elevator->requestElevator((int)mLocationGrid.x, target, mBodySprite, mFlipped, getIn, getOut, weak,
                              mElevatorPriority, 0);
}

void KCharacter::onElevator()
{
    if (mBodyContainer && mBodySprite)
        mBodyContainer->RemoveChild(mBodySprite);
    show(false);
}

void KCharacter::arriveElevator(int floor)
{
    if (!mRoute.empty()) {
        const elevator_pathnode_t ride = mRoute.front();
        mRoute.pop_front();
        std::shared_ptr<KElevator> elevator = ride.elevator.lock();
        const int column = elevator ? elevator->getColumn() : (int)mLocationGrid.y;
        setLocationGridSprite(ZI50::TVec2((float)floor, (float)column));
    }
    // The body comes back under its container, at the root sprite's place.
    if (mBodySprite && mBodyContainer && mBodySprite->GetParent() != mBodyContainer.get()) {
        mBodySprite->setLocation(ZI50::TVec2(0, 0));
        mBodyContainer->AddChild(mBodySprite);
        if (std::shared_ptr<KGameSprite> root = getSprite()) {
            mBodyContainer->setLocation(root->getLocation());
            mBodySprite->setLocation(root->getLocation() + root->mOffset);
        }
    }
    setWalkDir();
    show(true);
}
