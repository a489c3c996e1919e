// roomdrag: the rooms under a dragged guest group. See room_drag.h.
// Depends on room_drag.h, rooms/room.h, board/map.h.
#include "tarrowin/rooms/room_drag.h"
#include "tarrowin/board/map.h"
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

const char* showRefusal(KRoom& room, int guests, bool keptForAnother)
{
    if (room.getRoomState() != KRoom::kStateFree || !room.isVacated()) {
        room.showIsFull(true);
        return "it is occupied";
    }
    if (room.needCleanWaterJacuzzi()) {
        room.showIsWet(true);
        return "its floor is wet";
    }
    if (!fits(room, guests)) {
        room.showIsSmall(true);
        return "it is too small";
    }
    room.showIsKept(true);
    return keptForAnother ? "it is kept for another group" : "it is kept";
}

} // namespace roomdrag
