// KCustomersQueue: places and the retry list.
// Depends on customersqueue.h, hud/gamehud.h, toskel/factory.h.
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/hud/gamehud.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>

KCustomersQueue::KCustomersQueue(ZI50::TVec2 base, ZI50::TVec2 step, int lastIndex,
                                 const std::shared_ptr<KGameHUD>& hud)
    : mBase(base), mStep(step), mHud(hud)
{
    mPlaces.resize(lastIndex >= 0 ? lastIndex + 1 : 0);
    setSprite(KFactory::createSprite(ZI50::str()));
}

KCustomersQueue::~KCustomersQueue() {}

ZI50::TVec2 KCustomersQueue::getPlacePosition(int i) const
{
    const float k = (float)((int)mPlaces.size() - 1 - i);
    return ZI50::TVec2(mBase.x + k * mStep.x, mBase.y + k * mStep.y);
}

void KCustomersQueue::addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    for (auto& place : mPlaces) {
        if (!place) {
            place = group;
            if (std::shared_ptr<KGameHUD> hud = mHud.lock())
                hud->addArrivedGroup();
            return;
        }
    }
    mRetry.push_back(group);
}

void KCustomersQueue::removeCustomerGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    for (auto& place : mPlaces)
        if (place == group)
            place.reset();
    mRetry.erase(std::remove(mRetry.begin(), mRetry.end(), group), mRetry.end());
}
