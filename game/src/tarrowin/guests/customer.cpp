// KCustomer and KCustomerDog: the least forms the heroine serves.
// Depends on customer.h, toskel/logic/gamelogic.h.
#include "tarrowin/guests/customer.h"
#include "toskel/logic/gamelogic.h"

KCustomer::KCustomer(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStage>& stage)
    : KCharacter(locationGrid, stage), mSleepWalking(false)
{
}

KCustomer::~KCustomer() = default;

void KCustomer::wakeWalkSleep()
{
    mSleepWalking = false;
}

KCustomerDog::KCustomerDog(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStage>& stage)
    : KCustomer(locationGrid, stage), mEating(false)
{
}

KCustomerDog::~KCustomerDog() = default;

void KCustomerDog::eat()
{
    mEating = true;
    std::weak_ptr<KCustomerDog> weak = selfAs<KCustomerDog>();
    KGameLogic::getInstance()->notify(
        [weak] {
            if (std::shared_ptr<KCustomerDog> self = weak.lock())
                self->mEating = false;
        },
        kEatTime, weak, 1, ZI50::str());
}
