// KRoom: taps and hover. A tap sends the heroine to serve the room (to its
// water when spilled, else to her stand point), with the queue's check mark
// at the door, unless the room's group takes the tap.
// Depends on room.h, board/map.h, stage/stage.h, characters/olvi.h,
// guests/customergroup.h, toskel/cursor/gamecursor.h.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/cursor/gamecursor.h"

namespace {
// Group states in which its room does not pass taps on to it: away at a
// recreation area or on the way there and back.
bool groupAway(int state)
{
    return state == 6 || state == 7 || state == 9;
}
// The hand cursor.
const int kCursorHand = 1;
} // namespace

bool KRoom::hitTestRoomArea(int x, int y) const
{
    const ZI50::TRect area = getTouchArea();
    if (area.left != area.right && area.top != area.bottom)
        return hitTestTouchArea(x, y);
    const ZI50::TVec2 size = getSize();
    const float left = mPosition.x - size.x * 0.5f;
    return (float)x >= left && (float)x < left + size.x && (float)y >= mPosition.y && (float)y < mPosition.y + size.y;
}

bool KRoom::onMouseDown(int x, int y)
{
    if (!hitTestRoomArea(x, y))
        return false;
    std::shared_ptr<KCustomerGroup> group = getCurrentCustomer();
    if (group && !groupAway(group->getGroupState().getState())) {
        group->onMouseDown(x, y);
        return true;
    }
    std::shared_ptr<KGameEntity> map = getEntityParent();
    std::shared_ptr<KStage> stage =
        map ? std::dynamic_pointer_cast<KStage>(map->getEntityParent()) : std::shared_ptr<KStage>();
    std::shared_ptr<KOlvi> olvi = stage ? stage->mOlvi : nullptr;
    if (!olvi)
        return true;
    const ZI50::TVec2 target =
        needCleanWaterJacuzzi() ? ZI50::TVec2((float)mFloor, (float)mColumn) : getOlviStandLoc();
    std::weak_ptr<KOlvi> weakOlvi = olvi;
    std::weak_ptr<KRoom> weakRoom = std::static_pointer_cast<KRoom>(shared_from_this());
    olvi->setWalkByClick(
        (int)target.x, (int)target.y,
        [weakOlvi, weakRoom] {
            std::shared_ptr<KOlvi> heroine = weakOlvi.lock();
            std::shared_ptr<KRoom> room = weakRoom.lock();
            if (heroine && room)
                heroine->onRoomDestiny(room);
        },
        getLocation(), false);
    return true;
}

bool KRoom::onMouseMove(int x, int y)
{
    if (!hitTestRoomArea(x, y))
        return false;
    KGameCursor::ChangeCursor(kCursorHand);
    return true;
}
