// KSwitchPost: construction, the two disasters' timers and the staff member.
// Depends on switchpost.h, stage/stage.h, characters/torvek.h,
// characters/specialhelpers.h, toskel/screenscale.h.
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/stage/stage.h"
#include "toskel/screenscale.h"

namespace {
const char* const kTagFirstPart = "endFirstPart";
const char* const kTagTurnOff = "turnOff";
} // namespace

KSwitchPost::KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage, item_t item)
    : KItemPost(location, stage)
{
    mItemType = item;
    mSpriteOffset = ZI50::TVec2(0, (float)kScaled(-60));
}

void KSwitchPost::turnOn(int floor)
{
    if (mSwitchedOn)
        return;
    mSwitchedOn = true;
    mFloor = floor;
    mSecondPart = false;
    std::shared_ptr<KStage> stage = getStage();
    std::weak_ptr<KSwitchPost> weak = std::static_pointer_cast<KSwitchPost>(shared_from_this());
    if (mItemType == ITEM_SWITCH_BLACKOUT) {
        if (stage)
            stage->startBlackOutDisaster(floor);
        specials::notify(weak, kDisasterMs, [weak] {
            if (std::shared_ptr<KSwitchPost> post = weak.lock())
                post->endBlackOutFirstPart();
        }, kTagFirstPart);
    } else {
        if (stage)
            stage->startFireAlarmDisaster(floor);
        specials::notify(weak, kDisasterMs, [weak] {
            if (std::shared_ptr<KSwitchPost> post = weak.lock())
                post->turnOff(false);
        }, kTagTurnOff);
    }
}

void KSwitchPost::endBlackOutFirstPart()
{
    if (!mSwitchedOn || mSecondPart)
        return;
    mSecondPart = true;
    if (std::shared_ptr<KStage> stage = getStage())
        stage->startBlackOutCustomers(mFloor);
}

void KSwitchPost::turnOff(bool byStaff)
{
    if (!mSwitchedOn)
        return;
    mSwitchedOn = false;
    std::shared_ptr<KGameEntity> self = shared_from_this();
    specials::cancel(self, kTagFirstPart);
    specials::cancel(self, kTagTurnOff);
    const int floor = mFloor;
    const bool firstPart = !mSecondPart;
    mFloor = -1;
    mSecondPart = false;
    std::shared_ptr<KStage> stage = getStage();
    if (!stage)
        return;
    if (mItemType == ITEM_SWITCH_BLACKOUT)
        stage->endBlackOutDisaster(floor, firstPart);
    else
        stage->endFireAlarmDisaster(floor, byStaff);
}

void KSwitchPost::onClick()
{
    std::shared_ptr<KStage> stage = getStage();
    std::shared_ptr<KTorvek> staff = stage ? stage->mTorvek : nullptr;
    if (staff && mSwitchedOn && staff->isAvailable())
        staff->goTurnOff(std::static_pointer_cast<KSwitchPost>(shared_from_this()));
}
