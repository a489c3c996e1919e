// KCustomerGroup: corridor blocks. The celebrity's guard blocks two
// positions of its room's floor (room column - 1 and + 10) while the group
// waits outside; the groups whose guests wait at a block (a guard or a
// broken vase's water) show the cause in their bubble, only the most recent
// arrival at a block showing it (in place of the bubble of the recreation
// area a group is walking to).
// Depends on customergroup.h, customer.h, board/map.h, rooms/room.h,
// level/stageservices.h, toskel (factory, sprites, logic).
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kTagBlock = "blockCorridor";
constexpr int kBlockRetryMs = 1000;
} // namespace

void KCustomerGroup::blockCorridor(ZI50::TVec2 location)
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map || !mRoom)
        return;
    const int floor = mRoom->getFloor();
    const int left = mRoom->getColumn() - 1, right = mRoom->getColumn() + 10;
    const bool first = map->setBlockedPosition(floor, left, OBSTACLE_GUARD, location, mSelf);
    const bool second = first && map->setBlockedPosition(floor, right, OBSTACLE_GUARD, location, mSelf);
    if (first && second)
        return;
    if (!first)
        map->removeBlockedPosition(floor, left);
    std::weak_ptr<KCustomerGroup> self = mSelf;
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->notify(
            [self, location] {
                if (std::shared_ptr<KCustomerGroup> g = self.lock())
                    g->blockCorridor(location);
            },
            kBlockRetryMs, mSelf, 1, kTagBlock);
}

void KCustomerGroup::notBlockCorridor()
{
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance())
        logic->removeMessages(mSelf.lock(), kTagBlock);
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map || !mRoom)
        return;
    map->removeBlockedPosition(mRoom->getFloor(), mRoom->getColumn() - 1);
    map->removeBlockedPosition(mRoom->getFloor(), mRoom->getColumn() + 10);
}

void KCustomerGroup::arriveToBlock()
{
    for (const std::shared_ptr<KCustomer>& guest : mCustomers)
        if (!guest->isWaitingUnBlock())
            return;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map)
        return;
    const int floor = (int)mBlockLocation.x, column = (int)mBlockLocation.y;
    const obstacle_t kind = map->getObstacleType(floor, column);
    std::shared_ptr<KCustomerGroup> last;
    for (const std::weak_ptr<KCustomerGroup>& weak : map->getCustomersGroupBlocked(floor, column))
        if (std::shared_ptr<KCustomerGroup> g = weak.lock())
            if (g.get() != this)
                last = g;
    if (last)
        last->showBubbleBlocked(false, kind, true);
    else
        showHearts(true);
    map->addCustomerGroupBlock(floor, column, mSelf.lock());
    const bool rightSide = !mCustomers.empty() && mCustomers.front()->getLocationGrid().y > column;
    showBubbleBlocked(true, kind, rightSide);
    // On the way to a recreation area the block's bubble stands in for the
    // area's, which comes back when the way is free.
    if (mState.getState() == kStateToArea)
        showRecreationAreaBubble(false, mRecreationArea);
}

void KCustomerGroup::unblock()
{
    showBubbleBlocked(false, OBSTACLE_NONE, false);
    showHearts(false);
    if (mState.getState() == kStateToArea)
        showRecreationAreaBubble(true, mRecreationArea);
}

void KCustomerGroup::showBubbleBlocked(bool show, obstacle_t kind, bool rightSide)
{
    if (!mBubble)
        return;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const bool flip = (stage && stage->getVenue() == 3 && kind == OBSTACLE_JAR_WATER) ? true : rightSide;
    if (mBubbleContent)
        mBubbleContent->RemoveChildren();
    if (!show) {
        mBubble->SetVisible(false);
        mBubble->flipH(false);
        return;
    }
    setBubblesShape(1);
    std::shared_ptr<KGameSprite> icon =
        KFactory::createSprite(kind == OBSTACLE_JAR_WATER ? "hotel/request/jar" : "hotel/request/celebrity");
    icon->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    icon->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    if (mBubbleContent)
        mBubbleContent->AddChild(icon, false);
    mBubble->setLocation(flip ? getRightCustomerLocationOnPixel() + scaled(-30, -80)
                              : getLeftCustomerLocationOnPixel() + scaled(-58, -80));
    icon->setLocation(mBubble->getLocation());
    mBubble->flipH(flip);
}
