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

void KWakeUpPhone::wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    if (group)
        group->getWakeUpCall();
}
