// KCustomerGroup: construction, the request list and the queries the level
// loader and the stages use.
// Depends on customergroup.h.
#include "tarrowin/guests/customergroup.h"
#include "cv/dbg.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"

KCustomerGroup::KCustomerGroup(customersGroup_t type, int secondsPerHeart, color_t colour, int spawnDelay,
                               const std::shared_ptr<KStage>& stage, int numCustomers)
    : mCheckOutDelay(0), mMaxHearts(5), mPrefStars(0), mPrefFloor(-1), mForcedRoomNum(-1),
      mHoldRequests(false), mType(type), mColor(colour), mNumCustomers(numCustomers),
      mSpawnDelay(spawnDelay), mPatienceSpeedBase(0.0f), mStage(stage)
{
    // Two half-hearts per heart; a group without a patience time never tires.
    if (secondsPerHeart > 0)
        mPatienceSpeedBase = 2.0f / (secondsPerHeart * 1000.0f);
    else
        ZI50::cvWriteDbg("Warning: guest group of kind %d with %d seconds per heart: its patience holds",
                         (int)type, secondsPerHeart);
}

KCustomerGroup::~KCustomerGroup() {}

void KCustomerGroup::init()
{
    mState.setState(0);
    mSelf = std::static_pointer_cast<KCustomerGroup>(shared_from_this());
    mForcedRoomNum = -1;
    mHoldRequests = false;
}

void KCustomerGroup::addRequest(const std::shared_ptr<request>& r)
{
    mRequests.push_back(r);
}

void KCustomerGroup::addRequest(item_t kind, int value, int delay)
{
    auto r = std::make_shared<request>();
    r->items.push_back(std::make_shared<requestItem>(kind, value));
    r->delay = delay;
    mRequests.push_back(r);
}

std::shared_ptr<request> KCustomerGroup::getFirstRequest() const
{
    return mRequests.empty() ? std::shared_ptr<request>() : mRequests.front();
}

void KCustomerGroup::initCustomers()
{
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!stage || !stage->mSpawnEnabled)
        return;
    mState.setState(1);
    if (std::shared_ptr<KCustomersQueue> queue = stage->getCustomerQueue())
        queue->addCustomerGroup(mSelf.lock());
}

int KCustomerGroup::getRoomNum() const
{
    std::shared_ptr<KRoom> room = mRoom.lock();
    return room ? room->getNumber() : 0;
}
