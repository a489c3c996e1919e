// roomdrag: the rooms under a dragged guest group. See room_drag.h.
// Depends on room_drag.h, rooms/room.h, board/map.h, level/actionsqueue.h (the
// refusal's line), level/stageservices.h.
#include "tarrowin/rooms/room_drag.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/screenscale.h"

namespace roomdrag {

std::shared_ptr<KRoom> roomAt(const KMap& map, int x, int y)
{
    // The key icon hangs 50 units above the finger.
    const float icon = -50.0f * kGameScreenScale;
    if (std::shared_ptr<KRoom> room = map.hitTestRooms(x, (int)((float)y + 0.2f * icon)))
        return room;
    return map.hitTestRooms(x, (int)((float)y + icon));
}

bool fits(const KRoom& room, int guests)
{
    return room.getType() == ROOM_DOUBLE || guests <= 2;
}

bool isFree(const KRoom& room)
{
    return room.getRoomState() == KRoom::kStateFree && !room.needCleanWaterJacuzzi() && room.isVacated();
}

std::shared_ptr<KRoom> hover(const KMap& map, int x, int y, int guests, const std::shared_ptr<KRoom>& underDrag)
{
    std::shared_ptr<KRoom> room = roomAt(map, x, y);
    if (!room) {
        if (underDrag)
            underDrag->closeDoor(true);
        return nullptr;
    }
    if (!fits(*room, guests) || !isFree(*room) || room == underDrag)
        return underDrag;
    room->openDoor(true);
    if (underDrag)
        underDrag->closeDoor(true);
    return room;
}

namespace {

// The line by the room saying why, as a refused tap's says it (its sign
// shows only a second, and says it in a word).
void sayRefusal(KRoom& room, const char* key)
{
    const std::shared_ptr<KStageServices> stage = room.getStage();
    const std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    if (!queue)
        return;
    const ZI50::TRect door = room.getRoomAreaBox();
    queue->showRefusalLine(ZI50::TVec2((float)(door.left + door.right) / 2, (float)(door.top + door.bottom) / 2), key);
}

} // namespace

const char* showRefusal(KRoom& room, int guests, bool keptForAnother)
{
    if (room.getRoomState() != KRoom::kStateFree || !room.isVacated()) {
        room.showIsFull(true);
        sayRefusal(room, "REFUSED_ROOM_TAKEN");
        return "it is occupied";
    }
    if (room.needCleanWaterJacuzzi()) {
        room.showIsWet(true);
        sayRefusal(room, "REFUSED_ROOM_WET");
        return "its floor is wet";
    }
    if (!fits(room, guests)) {
        room.showIsSmall(true);
        sayRefusal(room, "REFUSED_ROOM_SMALL");
        return "it is too small";
    }
    room.showIsKept(true);
    sayRefusal(room, "REFUSED_ROOM_KEPT");
    return keptForAnother ? "it is kept for another group" : "it is kept";
}

} // namespace roomdrag
