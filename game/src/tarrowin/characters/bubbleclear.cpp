// Keeping a dog's bubble off the doors: the doors' tap boxes, a sprite's box
// on the screen and the search for a clear spot over the dog's head.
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
    for (const std::shared_ptr<KRoom>& room : map.getRooms()) {
        if (!room || !room->getSprite())
            continue;
        // As the room's own hit test: its touch area from the truncated
        // corner, or the rectangle of its size when the scripts name none.
        const ZI50::TVec2 at = room->getSprite()->getLocation();
        const int x = (int)at.x, y = (int)at.y;
        const ZI50::TRect area = room->getTouchArea();
        if (area.right > area.left && area.bottom > area.top)
            boxes.emplace_back(x + area.left, y + area.top, x + area.right, y + area.bottom);
        else
            boxes.emplace_back(x, y, x + (int)room->getSize().x, y + (int)room->getSize().y);
    }
    return boxes;
}

ZI50::TRect screenBox(KGameSprite& sprite)
{
    std::vector<ZI50::TSprite*> chain;
    for (ZI50::TSprite* p = sprite.GetParent(); p; p = p->GetParent())
        chain.push_back(p);
    ZI50::TDrawSpec spec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    return sprite.GetRect(spec, -1);
}

void keepOffDoors(KGameSprite& bubble, ZI50::TVec2 feet, float height, const KMap& map)
{
    const std::vector<ZI50::TRect> doors = doorBoxes(map);
    const ZI50::TRect box = screenBox(bubble);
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
