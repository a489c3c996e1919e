// Keeping a dog's bubble off the doors: the doors' tap boxes and the search
// for a clear spot over the dog's head.
// Depends on bubbleclear.h, board/map.h, rooms/room.h, toskel sprites.
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {

bool overlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool clearOf(const ZI50::TRect& box, const std::vector<ZI50::TRect>& doors)
{
    if (box.left < 0 || box.top < 0 || box.right > SCREEN_WIDTH || box.bottom > SCREEN_HEIGHT)
        return false;
    for (const ZI50::TRect& door : doors)
        if (overlap(box, door))
            return false;
    return true;
}

ZI50::TRect moved(const ZI50::TRect& r, int dx, int dy)
{
    return ZI50::TRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

namespace bubbleclear {

std::vector<ZI50::TRect> doorBoxes(const KMap& map)
{
    std::vector<ZI50::TRect> boxes;
    for (const std::shared_ptr<KRoom>& room : map.getRooms())
        if (room && room->getSprite())
            boxes.push_back(room->getRoomAreaBox());
    return boxes;
}

void keepOffDoors(KGameSprite& bubble, ZI50::TVec2 feet, float height, const KMap& map)
{
    const std::vector<ZI50::TRect> doors = doorBoxes(map);
    const ZI50::TRect box = bubble.GetScreenRect(-1);
    if (box.IsEmpty() || clearOf(box, doors))
        return;
    // Over the head, its tail just touching the ears, then slid a little
    // at a time either way: the nearest clear spot stays the dog's.
    const int dy = (int)(feet.y - height) - box.bottom;
    const int centre = (int)feet.x - (box.left + box.right) / 2;
    const int reach = kScaled(48), step = kScaled(2) > 0 ? kScaled(2) : 1;
    for (int slide = 0; slide <= reach; slide += step) {
        for (int dx : {centre + slide, centre - slide}) {
            if (clearOf(moved(box, dx, dy), doors)) {
                bubble.setLocation(bubble.getLocation() + ZI50::TVec2((float)dx, (float)dy));
                return;
            }
        }
    }
}

} // namespace bubbleclear
