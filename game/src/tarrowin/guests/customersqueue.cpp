// KCustomersQueue: places, positions, the retry list and the closed sign.
// Depends on customersqueue.h, customergroup.h, grouplayout.h, hud/gamehud.h, level/stageservices.h.
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/screenscale.h"
#include <algorithm>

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

ZI50::TVec2 KCustomersQueue::getLocationAt(int i) const
{
    const float k = (float)(mLastIndex - i);
    return ZI50::TVec2(mBase.x + k * mStep.x, mBase.y + k * mStep.y);
}

ZI50::TVec2 KCustomersQueue::getFreePosition() const
{
    return getLocationAt((int)mGroups.size());
}

bool KCustomersQueue::addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    if (!group || !isFreePosition())
        return false;
    const ZI50::TVec2 free = getFreePosition();
    mGroups.push_back(group);
    removeFromRetry(group);
    group->setLocation(free);
    std::shared_ptr<KGameHUD> hud = mHud.lock();
    if (hud)
        hud->addArrivedGroup();
    setCustomersPos();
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
    mGroups.remove(group);
    setCustomersPos();
}

void KCustomersQueue::setCustomersPos()
{
    const ZI50::TVec2 shift = grouplayout::lobbyGroupShift();
    int i = 0;
    for (const auto& group : mGroups)
        group->setLocation(getLocationAt(i++) + shift);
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
    mRetry.erase(std::remove(mRetry.begin(), mRetry.end(), group), mRetry.end());
}
