// KElevator: the cabin's motion. The head of the queue is served first
// (fetch its riders, then carry them); on the way the cabin stops for the
// other queued rides at their floors. Screen y grows downwards: going up
// accelerates towards negative y. Times in milliseconds, speeds in screen
// pixels per millisecond.
#include "tarrowin/board/elevator.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cmath>

namespace {
// Pause at a floor where riders got in or out on the way, and the idle
// shuttle's pause at every floor.
const int kFloorPause = 1000;
// Time between the riders getting in and the cabin leaving.
const int kLeavePause = 300;
} // namespace

void KElevator::onUpdate(int dt)
{
    if (getMotionState() != kMotionStopped)
        moveElevator(dt);
}

void KElevator::processNextRequest(bool force)
{
    if (mRequests.empty())
        return;
    if (!force && getRequestState() != kRequestIdle)
        return;
    const elevator_request_t& head = mRequests.front();
    if (head.ridersInside) {
        mRequestState.setState(kRequestCarrying);
        mDestinationFloor = head.toFloor;
    } else {
        mRequestState.setState(kRequestPickUp);
        mDestinationFloor = head.fromFloor;
    }
    startMoving();
}

void KElevator::startMoving()
{
    if (mDestinationFloor < mCurrentFloor) {
        goDown();
    } else if (mDestinationFloor > mCurrentFloor) {
        goUp();
    } else {
        // Already at the floor: come into it from the neighbouring floor, so
        // that the arrival runs as for any other floor.
        const ZI50::TVec2 p = floorPoint(mDestinationFloor);
        if (mPosition.y < p.y + (float)kScaled(10)) {
            mCurrentFloor = mDestinationFloor + 1;
            goDown();
        } else if (mPosition.y > p.y - (float)kScaled(10)) {
            mCurrentFloor = mDestinationFloor - 1;
            goUp();
        }
    }
}

void KElevator::goUp()
{
    if (getMotionState() == kMotionUp)
        return;
    mVelocity = ZI50::TVec2(0, 0);
    mCurrentAcceleration = ZI50::TVec2(0, -mAcceleration);
    mMotionState.setState(kMotionUp);
}

void KElevator::goDown()
{
    if (getMotionState() == kMotionDown)
        return;
    mVelocity = ZI50::TVec2(0, 0);
    mCurrentAcceleration = ZI50::TVec2(0, mAcceleration);
    mMotionState.setState(kMotionDown);
}

int KElevator::getNextFloor() const
{
    switch (getMotionState()) {
    case kMotionUp: return mCurrentFloor + 1;
    case kMotionDown: return mCurrentFloor - 1;
    default: return mCurrentFloor;
    }
}

void KElevator::moveElevator(int dt)
{
    mVelocity.y += mCurrentAcceleration.y * (float)dt;
    const float top = getMaxSpeed();
    if (std::fabs(mVelocity.y) > top)
        mVelocity.y = mVelocity.y < 0 ? -top : top;
    mPosition += mVelocity * (float)dt;
    if (mCabin)
        mCabin->setLocation(mPosition);

    const int next = getNextFloor();
    const ZI50::TVec2 p = floorPoint(next);
    const float floorLine = mPosition.y - (float)mCabinOffset;
    const bool reached = getMotionState() == kMotionUp ? p.y >= floorLine : p.y <= floorLine;
    if (reached && next != mCurrentFloor)
        arriveFloor(next);
}

void KElevator::setElevatorLocFloor(int floor)
{
    mPosition = floorPoint(floor) + ZI50::TVec2(0, (float)mCabinOffset);
    if (mCabin)
        mCabin->setLocation(mPosition);
}

void KElevator::stop()
{
    mVelocity = ZI50::TVec2(0, 0);
    mMotionState.setState(kMotionStopped);
    setElevatorLocFloor(mCurrentFloor);
}

void KElevator::arriveFloor(int floor)
{
    mCurrentFloor = floor;
    if (mRequests.empty()) {
        // Idle shuttle: turn at the end floors, pause at every floor.
        checkAutomaticMoveBorder(floor);
        stop();
        later([this] { startMoving(); }, kFloorPause, "automaticMove");
        return;
    }
    const bool stoppedForRiders = checkRequest();
    if (floor == mDestinationFloor) {
        destinyFloorReached();
    } else if (stoppedForRiders) {
        stop();
        later([this] { startMoving(); }, kFloorPause, ZI50::str());
    }
}

bool KElevator::checkRequest()
{
    if (mRequests.size() <= 1 || mRequests.front().priority)
        return false;
    bool moved = false;
    auto it = mRequests.begin();
    for (++it; it != mRequests.end();) {
        if (it->ridersInside && it->toFloor == mCurrentFloor) {
            getOutRiders(*it);
            it = mRequests.erase(it);
            moved = true;
            continue;
        }
        // Riders already inside are not taken in a second time when the
        // cabin passes their floor again.
        if (!it->ridersInside && it->fromFloor == mCurrentFloor) {
            getInRiders(*it);
            moved = true;
        }
        ++it;
    }
    return moved;
}

void KElevator::checkAutomaticMoveBorder(int floor)
{
    if (mFloors.empty())
        return;
    if (getMotionState() == kMotionDown && floor == mFloors.front())
        mDestinationFloor = mFloors.back();
    else if (getMotionState() == kMotionUp && floor == mFloors.back())
        mDestinationFloor = mFloors.front();
}

void KElevator::destinyFloorReached()
{
    stop();
    if (getRequestState() == kRequestPickUp) {
        elevator_request_t& head = mRequests.front();
        getInRiders(head);
        head.ridersInside = true;
        mDestinationFloor = head.toFloor;
        mRequestState.doTransition(1);
        later([this] { startMoving(); }, kLeavePause, ZI50::str());
    } else if (getRequestState() == kRequestCarrying) {
        getOutRiders(mRequests.front());
        mRequestState.doTransition(2);
        mRequests.pop_front();
        processNextRequest(false);
    }
}
