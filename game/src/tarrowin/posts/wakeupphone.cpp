// KWakeUpPhone: the least form's construction and set-up.
// Depends on wakeupphone.h, toskel/screenscale.h.
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/guests/customergroup.h"
#include "toskel/screenscale.h"

KWakeUpPhone::KWakeUpPhone(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(-24));
}

void KWakeUpPhone::init()
{
    KItemPost::init();
}

void KWakeUpPhone::addWakeCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    if (!group)
        return;
    mWaitingGroups.push_back(group);
    highlight(true);
}

void KWakeUpPhone::removeCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    for (auto it = mWaitingGroups.begin(); it != mWaitingGroups.end(); ++it) {
        if (it->lock() == group) {
            mWaitingGroups.erase(it);
            break;
        }
    }
    if (mWaitingGroups.empty())
        highlight(false);
}

void KWakeUpPhone::wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    if (group && group->getWakeUpCall())
        removeCustomer(group);
}
