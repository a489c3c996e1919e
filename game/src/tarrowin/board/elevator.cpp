// KElevator: construction, speeds, the ride queue and the riders getting in
// and out of the cabin. A request merges with a queued one of the same
// floors (one ride for both riders); a priority request goes to the front
// and is served at once, the riders already inside staying in.
#include "tarrowin/board/elevator.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

// getLevel and incrementVelocity compare mMaxSpeed with these four values by exact equality, so a
// speed has to be set from one of them, unrounded, to count as a level.
const float KElevator::SPEED_LEVEL_1 = 0.25f * kGameScreenScale;
const float KElevator::SPEED_LEVEL_2 = 0.5f * kGameScreenScale;
const float KElevator::SPEED_LEVEL_3 = 0.8f * kGameScreenScale;
const float KElevator::SPEED_LEVEL_4 = 1.0f * kGameScreenScale;

namespace {
const char* const kRideSound = "audio/sfx/elevator";
// Riders' get-in callbacks follow one another by this much, get-out ones by the other.
const int kGetInInterval = 20;
const int kGetOutInterval = 115;

// A null sprite counts as having no texture, so callers need not test the pointer first.
bool hasTexture(const std::shared_ptr<KGameAnimatedSprite>& sprite)
{
    return sprite && sprite->GetTexture();
}
} // namespace

// The speeds start as setVelocity(SPEED_LEVEL_2) would leave them, so getLevel gives 2 for a new
// elevator.
KElevator::KElevator()
    : mOnConstructionDoor(false), mColumn(0), mAngle(ANGLE_HORIZONTAL), mCurrentFloor(0), mDestinationFloor(0),
      mMaxSpeed(SPEED_LEVEL_2), mIdleSpeed(SPEED_LEVEL_2 / 5.0f), mAcceleration(0.002f * kGameScreenScale),
      mCabinOffset(kScaled(-28)), mOlviOffset(0)
{
    mRequestState.setTransition(kRequestPickUp, 1, kRequestCarrying);
    mRequestState.setTransition(kRequestCarrying, 2, kRequestIdle);
    // Idle is the state in which requestElevator schedules processNextRequest for an ordinary
    // request, so the first ride depends on starting here.
    mRequestState.setState(kRequestIdle);
    mMotionState.setState(kMotionStopped);
}

KElevator::~KElevator() = default;

void KElevator::setOnConstuctionDoor()
{
    mOnConstructionDoor = true;
}

bool KElevator::servesFloor(int floor) const
{
    for (int f : mFloors)
        if (f == floor)
            return true;
    return false;
}

// --- speed ---

float KElevator::getMaxSpeed() const
{
    // An empty queue means idling at a fifth of the full speed: 0.1 instead of 0.5, before screen
    // scaling, at level 2.
    return mRequests.empty() ? mIdleSpeed : mMaxSpeed;
}

void KElevator::setVelocity(float speed)
{
    mMaxSpeed = speed;
    mIdleSpeed = speed / 5.0f;
}

int KElevator::getLevel() const
{
    // Returns -1 for a speed that is none of the four constants.
    if (mMaxSpeed == SPEED_LEVEL_1)
        return 1;
    if (mMaxSpeed == SPEED_LEVEL_2)
        return 2;
    if (mMaxSpeed == SPEED_LEVEL_3)
        return 3;
    if (mMaxSpeed == SPEED_LEVEL_4)
        return 4;
    return -1;
}

void KElevator::incrementVelocity()
{
    // Moves up one level; level 4, or a speed outside the four levels, stays as it is.
    if (mMaxSpeed == SPEED_LEVEL_1)
        setVelocity(SPEED_LEVEL_2);
    else if (mMaxSpeed == SPEED_LEVEL_2)
        setVelocity(SPEED_LEVEL_3);
    else if (mMaxSpeed == SPEED_LEVEL_3)
        setVelocity(SPEED_LEVEL_4);
}

// --- the ride queue ---

void KElevator::requestElevator(int fromFloor, int toFloor, const std::shared_ptr<KGameAnimatedSprite>& rider,
                                bool flip, std::function<void()> onGetIn, std::function<void()> onGetOut,
                                const std::weak_ptr<KGameEntity>& owner, bool priority, int delay)
{
    // A ride request ends the idle shuttle's pause.
    KGameLogic::getInstance()->removeMessages(shared_from_this(), "automaticMove");
    tCallback in{std::move(onGetIn), owner};
    tCallback out{std::move(onGetOut), owner};

    elevator_request_t* joined = nullptr;
    if (!mRequests.empty() && !priority) {
        // Example: while the front request carries riders from floor 1 to 3 and the cabin is at
        // floor 2, a new rider for 1 to 3 skips it and joins a later match or gets a new request.
        auto it = mRequests.begin();
        // The request being carried takes no one in unless the cabin is at
        // the new rider's floor.
        if (getRequestState() == kRequestCarrying && mCurrentFloor != fromFloor)
            ++it;
        for (; it != mRequests.end(); ++it) {
            if (it->fromFloor == fromFloor && it->toFloor == toFloor) {
                joined = &*it;
                break;
            }
        }
    }

    if (joined) {
        // All four lists grow at the same end, because riders and flips are later walked in step.
        // The newcomer becomes the front entry, so its get-out callback is the first one notified.
        joined->onGetIn.push_front(in);
        joined->onGetOut.push_front(out);
        joined->riders.push_front(rider);
        joined->flips.push_front(flip);
        if (joined->ridersInside) {
            // The cabin already holds this ride's riders: the newcomer steps
            // in at once, and is told so like any other rider.
            getInOneRider(*joined, rider, flip);
            // Passes a list of the newcomer's callback alone: request.onGetIn would notify the
            // riders already inside a second time.
            notifyRequest(std::list<tCallback>{in}, 0);
        }
    } else {
        elevator_request_t request;
        request.fromFloor = fromFloor;
        request.toFloor = toFloor;
        request.onGetIn.push_back(in);
        request.onGetOut.push_back(out);
        request.riders.push_back(rider);
        request.flips.push_back(flip);
        request.priority = priority;
        if (priority) {
            // The request must be at the front before processNextRequest runs. The delay argument
            // plays no part on this path.
            mRequests.push_front(request);
            processNextRequest(true);
        } else {
            mRequests.push_back(request);
        }
    }

    if (getRequestState() == kRequestIdle && !priority)
        later([this] { processNextRequest(false); }, delay, ZI50::str());
}

// --- riders ---

void KElevator::notifyRequest(const std::list<tCallback>& callbacks, int interval)
{
    // Three callbacks at interval 20 are queued with delays 0, 20 and 40. An empty function is
    // skipped but still uses up its slot, so the others keep their timing.
    auto root = KGameLogic::getInstance();
    int delay = 0;
    for (const tCallback& callback : callbacks) {
        if (callback.function)
            root->notify(callback.function, delay, callback.owner, 1, ZI50::str());
        delay += interval;
    }
}

ZI50::TVec2 KElevator::riderPlace() const
{
    // The vertical offset is 80 + 25 on the level, 80 + 50 falling and 80 + 35 rising, each part
    // scaled on its own, before slopeDrop is added.
    int k = kScaled(25);
    if (mAngle == ANGLE_FALLING)
        k = kScaled(50);
    else if (mAngle == ANGLE_RISING)
        k = kScaled(35);
    const ZI50::TVec2 cabin = mCabin ? mCabin->getLocation() : mPosition;
    return cabin + ZI50::TVec2((float)(kScaled(20) + kScaled(15)), (float)(kScaled(80) + k) + slopeDrop(true));
}

void KElevator::placeRider(const std::shared_ptr<KGameAnimatedSprite>& rider, bool flip)
{
    // The rider is listed even without a cabin; only the sprite work below needs one.
    mRiders.push_back(rider);
    if (!mCabin)
        return;
    mCabin->AddChild(rider);
    rider->setLocation(riderPlace());
    if (flip)
        rider->flipH(!rider->isFlipped());
}

void KElevator::getInRiders(elevator_request_t& request)
{
    // Callbacks are queued only if the front rider has a texture; an untextured rider is dealt
    // with in the loop.
    if (hasTexture(request.riders.empty() ? nullptr : request.riders.front()))
        notifyRequest(request.onGetIn, kGetInInterval);
    // The door is taken off while riders are added and put back after them, here and in
    // getInOneRider.
    if (mCabin && mDoor)
        mCabin->RemoveChild(mDoor);
    auto flip = request.flips.begin();
    for (const auto& rider : request.riders) {
        const bool flipped = flip != request.flips.end() ? *flip : false;
        // Advances before any continue below, so a skipped rider does not shift the flips of those
        // after it.
        if (flip != request.flips.end())
            ++flip;
        if (!rider) {
            ZI50::cvWriteDbg("Warning: elevator ride without a rider sprite (floor %d to %d)", request.fromFloor,
                             request.toFloor);
            continue;
        }
        // A rider already in the cabin must not be added again, or mRiders would list it twice.
        if (mCabin && rider->GetParent() == mCabin.get())
            continue;
        // Runs the front callback directly, before the rider is placed, and only while its owner
        // is alive.
        if (!rider->GetTexture() && !request.onGetIn.empty()) {
            const tCallback& first = request.onGetIn.front();
            if (first.function && !first.owner.expired())
                first.function();
        }
        placeRider(rider, flipped);
    }
    if (mCabin && mDoor)
        mCabin->AddChild(mDoor);
    // From now on requestElevator puts a rider joining this request straight into the cabin.
    request.ridersInside = true;

    mSound = KFactory::createSound(kRideSound);
    if (std::shared_ptr<ZI50::TSound> sound = mSound->getSound())
        sound->Play(false, 0.0f);
    KGameAudio::getInstance()->addLiveFxSound(mSound, false);
}

void KElevator::getInOneRider(elevator_request_t&, const std::shared_ptr<KGameAnimatedSprite>& rider, bool flip)
{
    if (!rider)
        return;
    if (mCabin && mDoor)
        mCabin->RemoveChild(mDoor);
    placeRider(rider, flip);
    if (mCabin && mDoor)
        mCabin->AddChild(mDoor);
}

void KElevator::getOutRiders(elevator_request_t& request)
{
    auto flip = request.flips.begin();
    for (const auto& rider : request.riders) {
        const bool flipped = flip != request.flips.end() ? *flip : false;
        if (flip != request.flips.end())
            ++flip;
        if (!rider)
            continue;
        mRiders.remove(rider);
        // The loads are keyed by raw pointer, so the entry goes while the sprite still exists.
        mRiderLoads.erase(rider.get());
        if (mCabin)
            mCabin->RemoveChild(rider);
        if (flipped)
            rider->flipH(true);
    }
    // Queued after the riders have left the cabin, with delays 0, 115, 230 and so on.
    notifyRequest(request.onGetOut, kGetOutInterval);
    if (mSound)
        KGameAudio::getInstance()->removeLiveFxSound(mSound);
}

void KElevator::later(std::function<void()> fn, int delay, const ZI50::str& tag)
{
    // The weak owner does not keep the elevator alive, though functions passed here may capture a
    // bare this.
    KGameLogic::getInstance()->notify(std::move(fn), delay, weak_from_this(), 1, tag);
}

std::shared_ptr<KMap> KElevator::getMap() const
{
    // A map set explicitly wins over the parent entity; the result is null when neither is a live
    // KMap.
    if (auto map = mMap.lock())
        return map;
    return std::dynamic_pointer_cast<KMap>(getEntityParent());
}

int KElevator::getVenue() const
{
    auto map = getMap();
    return map ? map->getStageVenue() : 1;
}

ZI50::TVec2 KElevator::floorPoint(int floor) const
{
    auto map = getMap();
    // Without a map the point is (0, 0), just as getVenue falls back to 1.
    return map ? map->calculatePosition(floor, mColumn) : ZI50::TVec2(0, 0);
}
