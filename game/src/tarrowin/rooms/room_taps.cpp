// KRoom: taps and hover. A tap in the room's touch area goes to the group
// staying in it, unless that group is away at (or on its way to or back
// from) a recreation area or takes no tap now; otherwise it sends the
// heroine to the room, with the action's marker at the door. A tap on water
// before the door (the room's own puddle, a fallen vase's) is a tap on the
// water: she mops it, or the tap says she needs the mop. A room whose touch-area table the scripts
// lack is tapped over the rectangle of its size, so that it is never dead.
// Depends on room.h, level/heroine.h, guests/customergroup.h,
// level/stageservices.h, cursor/gamecursor.h.
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/media/gamesprite.h"

namespace {
// Group states in which its room's taps are the heroine's: walking to a
// recreation area, at one, back from one.
bool isAway(int groupState)
{
    return groupState == 6 || groupState == 7 || groupState == 9;
}
} // namespace

void KRoom::keepTouchAreaOnDoor()
{
    // One table serves every room of a wall in venue 1, the double rooms'
    // doors included: a single room would answer over twice its door and
    // take drops, taps and purchases meant for its neighbour. Each room's
    // area ends where the room itself ends.
    const ZI50::TRect area = getTouchArea();
    const int right = (int)getSize().x;
    if (area.right > right && area.left < right)
        setTouchArea(area.left, area.top, right, area.bottom);
}

ZI50::TRect KRoom::getRoomAreaBox() const
{
    if (!getSprite())
        return ZI50::TRect();
    // From the truncated corner, as touch areas are.
    const ZI50::TVec2 corner = getSprite()->getLocation();
    const int left = (int)corner.x, top = (int)corner.y;
    const ZI50::TRect area = getTouchArea();
    if (area.right > area.left && area.bottom > area.top)
        return ZI50::TRect(left + area.left, top + area.top, left + area.right, top + area.bottom);
    const ZI50::TVec2 size = getSize();
    return ZI50::TRect(left, top, left + (int)size.x, top + (int)size.y);
}

bool KRoom::hitTestRoomArea(int x, int y) const
{
    const ZI50::TRect box = getRoomAreaBox();
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

bool KRoom::isOnPuddle(int x, int y) const
{
    if (!mWaterSpilled || !mWater || !mWater->IsShownOnScreen())
        return false;
    const ZI50::TRect r = mWater->GetScreenRect(0);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool KRoom::isOnWater(int x, int y) const
{
    if (isOnPuddle(x, y))
        return true;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage)
        for (const std::shared_ptr<KObstacleJar>& jar : stage->getObstacleJarList())
            if (jar && jar->isBroken() && jar->isOnWater(x, y))
                return true;
    return false;
}

bool KRoom::onMouseDown(int x, int y)
{
    // The wake-up clock over the door is the door's too.
    std::shared_ptr<KCustomerGroup> group = getCurrentCustomer();
    if (!hitTestRoomArea(x, y) && !isOnPuddle(x, y) && !(group && group->hitsWakeUpClock(x, y)))
        return false;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    // A fallen vase's water spread before the door is the vase's: a tap on
    // it sends her to mop it, as a tap on the vase does.
    if (stage)
        for (const std::shared_ptr<KObstacleJar>& jar : stage->getObstacleJarList())
            if (jar && jar->isBroken() && jar->isOnWater(x, y))
                return jar->onMouseDown(x, y);
    // So is the room's own puddle, before the guests standing in it.
    if (isOnPuddle(x, y))
        return mopPuddle();
    // A group that takes no tap now (coming in, leaving, at the lounge, at
    // its drink) leaves it to the heroine: a tap on a room always answers.
    if (group && !isAway(group->getGroupState().getState()) && group->onMouseDown(x, y))
        return true;
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return true;
    // Spilled water is mopped from the room's own column.
    const ZI50::TVec2 target = mWaterSpilled ? ZI50::TVec2((float)mFloor, (float)mColumn) : olvi->standAt(self());
    std::weak_ptr<KHeroine> heroine = olvi;
    std::shared_ptr<KRoom> room = self();
    olvi->setWalkByClick(
        (int)target.x, (int)target.y,
        [heroine, room] {
            if (std::shared_ptr<KHeroine> h = heroine.lock())
                h->onRoomDestiny(room);
        },
        getLocation(), false);
    return true;
}

bool KRoom::mopPuddle()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return true;
    std::weak_ptr<KHeroine> heroine = olvi;
    std::shared_ptr<KRoom> room = self();
    // Mopped from the room's own column; without the mop the tap says she
    // needs it (what the guests there wait for is another tap's).
    olvi->setWalkByClick(
        mFloor, mColumn,
        [heroine, room] {
            std::shared_ptr<KHeroine> h = heroine.lock();
            if (!h)
                return;
            if (room->needCleanWaterJacuzzi() && !h->isCarryingItem(ITEM_MOP, -1))
                h->refuseAction(KRefusal::kNoMop);
            else
                h->onRoomDestiny(room);
        },
        getLocation(), false);
    return true;
}

bool KRoom::onMouseMove(int x, int y)
{
    if (!hitTestRoomArea(x, y))
        return false;
    KGameCursor::ChangeCursor(1);
    return true;
}
