// KCustomerGroup: what an item of a request starts when it is shown, beyond
// its icon: the buffet's dish count (its glow) for food, the post where the
// heroine fetches the item (a celebrity's guard stands there again for each
// request), a dog lover's dog that goes out asking for food while its owners
// sleep, and the lessons of the first towel and dog-food requests. The post
// is the one the item's row names.
// Depends on customergroup.h, customerdog.h, kindtable.h (posts, lesson levels), posts (buffet, closet, mop),
// level/stageservices.h, toskel/logic/gamelogic.h.
#include "cv/dbg.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const int kItemHookDogOutMs = 1000;
const int kItemHookLessonMs = 1500;
// The story levels whose first towel request or dog lovers' nap opens its
// lesson (the kinds' rows); -1: none.
int itemHookTowelLevel()
{
    const KRequestKindRow* row = requestKindRow(ITEM_TOWEL);
    return row && row->lessonLevel > 0 ? row->lessonLevel : -1;
}

int itemHookKibbleLevel()
{
    const KGuestKindRow* row = guestKindRow(CUSTOMER_DOGLOVER);
    return row && row->lessonLevel > 0 ? row->lessonLevel : -1;
}
const ZI50::TVec2 kItemHookNoPost(-1.0f, -1.0f);
} // namespace

ZI50::TVec2 KCustomerGroup::requestPostLoc(const std::shared_ptr<requestItem>& item) const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const KRequestKindRow* row = item ? requestKindRow(item->kind) : nullptr;
    if (!stage || !row)
        return kItemHookNoPost;
    // Each post has its own stand; the kinds reach it through their rows.
    std::shared_ptr<KCloset> closet = stage->getCloset();
    switch (row->servedAt) {
    case kServedAtBuffet:
        if (std::shared_ptr<KBuffetTable> buffet = stage->getBuffetTable())
            return buffet->getOlviStandLoc();
        break;
    case kServedAtMop:
        if (stage->getMopPost())
            return stage->getMopPost()->locGoOlvi();
        break;
    case kServedAtTowels:
        if (closet && closet->getTowelPost())
            return closet->getTowelPost()->locGoOlvi();
        break;
    case kServedAtPillows:
        if (closet && closet->getPillowPost())
            return closet->getPillowPost()->locGoOlvi();
        break;
    case kServedNowhere:
        break;
    }
    return kItemHookNoPost;
}

void KCustomerGroup::startItemHooks(const std::shared_ptr<requestItem>& item)
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const KRequestKindRow* row = requestKindRow(item->kind);
    // The buffet counts the dishes asked for, each on its own slot.
    if (row && row->servedAt == kServedAtBuffet && stage && stage->getBuffetTable())
        stage->getBuffetTable()->countDishRequest(1, item->value);
    // A nap sends the group's dog out to eat.
    if (row && row->nap && guestKindHas(mType, &KGuestKindRow::dog))
        startSleepDog();
    // The towels' lesson is theirs alone (its level is their row's).
    if (item->kind == ITEM_TOWEL)
        scheduleTowelTutorial(item);
    // The guard takes the corridor by the post the heroine must fetch from.
    const ZI50::TVec2 post = requestPostLoc(item);
    if (row && row->servedAt != kServedNowhere && post == kItemHookNoPost)
        ZI50::cvWriteDbg("Warning: a request for %s on a level without the post that serves it", row->asked);
    if (guestKindHas(mType, &KGuestKindRow::guard) && post != kItemHookNoPost)
        blockCorridor(post);
}

void KCustomerGroup::startSleepDog()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    notifySelf(&KCustomerGroup::goOutCustomerdog, kItemHookDogOutMs, "");
    // Check-out waits until the dog has eaten (or its group is gone).
    mDogEating = mDog != nullptr;
    if (stage && !stage->isKibbleTutorialClosed() && stage->getLevel() == itemHookKibbleLevel())
        notifySelf(&KCustomerGroup::StartTutorialKibble, kItemHookLessonMs, "");
}

void KCustomerGroup::scheduleTowelTutorial(const std::shared_ptr<requestItem>& item)
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (!stage || stage->isTowelTutorialClosed() || stage->getLevel() != itemHookTowelLevel() ||
        stage->isEndlessStage())
        return;
    const ZI50::TVec2 icon = item->icon ? item->icon->getLocation() : ZI50::TVec2(0, 0);
    const ZI50::TVec2 point = icon + scaled(-8, -10);
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    KGameLogic::getInstance()->notify(
        [weak, point] {
            if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                self->StartTutorialTowel(point);
        },
        kItemHookLessonMs, weak, 1, "");
}

void KCustomerGroup::releaseDishRequests()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KBuffetTable> buffet = stage ? stage->getBuffetTable() : nullptr;
    if (!mActualRequest || !buffet)
        return;
    for (const auto& item : mActualRequest->items)
        if (item && requestServedAt(item->kind) == kServedAtBuffet)
            buffet->countDishRequest(-1, item->value);
}
