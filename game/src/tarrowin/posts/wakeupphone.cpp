// KWakeUpPhone: set-up, the list of ringing groups and answering a call
// (or, with none ringing, the heroine's tap shown refused).
// Depends on wakeupphone.h, postcommon.h, guests/customergroup.h,
// level/heroine.h, level/stageservices.h, level/actionsqueue.h,
// toskel (factory, sprites).
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/postcommon.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KWakeUpPhone::KWakeUpPhone(ZI50::TVec2) : KItemPost(ZI50::TVec2(0, 30)) {}

void KWakeUpPhone::init()
{
    KItemPost::init();
    mSelf = std::static_pointer_cast<KWakeUpPhone>(shared_from_this());
    mMainSprite->AddChild(KFactory::createSprite("hotel/items/phone"));
    // The scripts place it ("phone2"); resetLocation moves it there.
    setSpriteLocation();
    setHighLightSp("hotel/items/phoneselect");
    initTouchArea("phone_area");
}

std::function<void()> KWakeUpPhone::getOnDestiy()
{
    std::weak_ptr<KWakeUpPhone> weak = mSelf;
    return [weak] {
        std::shared_ptr<KWakeUpPhone> phone = weak.lock();
        if (!phone)
            return;
        std::shared_ptr<KStageServices> stage = phone->getStage();
        std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
        if (!olvi)
            return;
        // A call answered from the phone, or none ringing to answer.
        if (phone->wakeUpCustomer(nullptr))
            olvi->actionDone();
        else
            olvi->refuseAction(KRefusal::kNoCall);
    };
}

void KWakeUpPhone::addWakeCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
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

bool KWakeUpPhone::wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group)
{
    for (auto it = mWaitingGroups.begin(); it != mWaitingGroups.end(); ++it) {
        // Groups gone stay listed until they are removed.
        std::shared_ptr<KCustomerGroup> waiting = it->lock();
        if (!waiting || (group && waiting != group))
            continue;
        if (waiting->getWakeUpCall()) {
            mWaitingGroups.erase(it);
            if (mWaitingGroups.empty())
                highlight(false);
            return true;
        }
    }
    return false;
}
