// KCustomerGroup: the check-out. After its last request the group steps out
// with a pay icon (waiting while it drinks or its dog eats); the heroine's
// arrival takes the payment (scored with the tip, star-bucks for the room's
// stars, the room left to clean), and a second later the group leaves.
// Depends on customergroup.h, customer.h, rooms/room.h, level/stageservices.h,
// level/stats.h, toskel/input/gameinput.h, toskel/factory.h.
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/level/stats.h"
#include "toskel/input/gameinput.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const int kCheckOutRetryMs = 1000;
const int kPayMs = 1000;
const int kEventCheckedOut = 13;
} // namespace

void KCustomerGroup::requestCheckOut()
{
    if (mState.getState() == kStateDrinking || mDogEating) {
        notifySelf(&KCustomerGroup::requestCheckOut, kCheckOutRetryMs, "");
        return;
    }
    // A group already paying or gone asks nothing more.
    if (mState.getState() == kStateLeaving)
        return;
    mState.setState(kStateWaitingCheckOut);
    outRoom();
    if (mRoom)
        mRoom->setCurrentCustomer(nullptr);
    auto pay = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    pay->SetTexture(ZI50::TTexture::Get("hotel/misc/pay_icon"));
    pay->mDrawSpec.mCenter = ZI50::TVec2((float)kScaled(2), (float)kScaled(4));
    pay->mDrawSpec.mFlags = ZI50::TDrawSpec::kUseCenter;
    setBubbles(1);
    addBubbleSprite(pay, 0);
    if (mLastItemIcon && mBubbleContent) {
        mBubbleContent->RemoveChild(mLastItemIcon);
        mLastItemIcon.reset();
    }
    mNumBubbles += 1;
    setLocationBubble();
}

void KCustomerGroup::animateCheckOut()
{
    if (mState.getState() != kStateWaitingCheckOut)
        return;
    mState.setState(kStateLeaving);
    for (const auto& guest : mCustomers)
        guest->playAnimCelebration();
    notifySelf(&KCustomerGroup::doCheckOut, kPayMs, "");
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const int stars = mRoom ? mRoom->getLevel() : 0;
    if (mRoom) {
        mRoom->setToClean();
        if (stage) {
            const ZI50::TVec2 at = mRoom->getSprite() ? mRoom->getSprite()->getLocation() : mRoom->getLocation();
            stage->scoreAction(CHECKOUT_ACTION, at, mPatience, mRoom->getFloor(), mType, ZI50::TColor(1, 1, 1, 1),
                               mSelf.lock());
        }
    }
    KStats::GetInstance()->addCutomersServed(0);
    std::shared_ptr<KGameInput> input = KGameInput::GetInstance();
    const unsigned roll = input ? input->GetRandomNumber() % 10 : 0;
    playGroupSound(roll > 4 ? "audio/sfx/sfx_checkout2" : "audio/sfx/sfx_checkout1");
    if (mRoom && stars > 0)
        mRoom->animateStarMatch();
    if (stage)
        stage->setStartBuks(stars);
}

void KCustomerGroup::doCheckOut()
{
    if (mRoom) {
        mRoom->showMult(true);
        mRoom->setStateCustomer((KRoom::state_customer_t)0);
    }
    removeRequestItem(nullptr);
    mState.doTransition(kEventCheckedOut);
    customerDone();
}
