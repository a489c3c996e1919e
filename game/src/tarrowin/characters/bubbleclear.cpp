// Keeping a dog's bubble clear: the doors' tap boxes and the search for the
// nearest clear spot over the dog's head.
// Depends on bubbleclear.h, board/map.h, rooms/room.h, toskel sprites.
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {

bool overlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool onScreen(const ZI50::TRect& box)
{
    return box.left >= 0 && box.top >= 0 && box.right <= SCREEN_WIDTH && box.bottom <= SCREEN_HEIGHT;
}

bool clearOf(const ZI50::TRect& box, const std::vector<ZI50::TRect>& others)
{
    for (const ZI50::TRect& other : others)
        if (overlap(box, other))
            return false;
    return true;
}

ZI50::TRect moved(const ZI50::TRect& r, int dx, int dy)
{
    return ZI50::TRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// The nearest spot to the over-head one (dx0, dy0) from box, slid along
// the floor and lifted or lowered (its foot no lower than floor), that lies
// on the screen and clear of every list; false when none within reach.
bool nearestClear(const ZI50::TRect& box, int dx0, int dy0, int floor,
                  const std::vector<const std::vector<ZI50::TRect>*>& lists, int far, int* dx, int* dy)
{
    // Far enough to clear a door beside the dog or a guest's hearts over
    // the next door, near enough that the bubble still reads as the dog's
    // (twice as far, and lifted twice as high, when far).
    const int reach = kScaled(50) * far, step = kScaled(2) > 0 ? kScaled(2) : 1;
    const int lift = (box.bottom - box.top) * 3 / 2 * far;
    const int drop = std::max(0, floor - (box.bottom + dy0));
    long best = -1;
    for (int up = -drop; up <= lift; up += step)
        for (int slide = -reach; slide <= reach; slide += step) {
            const long cost = (long)slide * slide + (long)up * up;
            if (best >= 0 && cost >= best)
                continue;
            const ZI50::TRect spot = moved(box, dx0 + slide, dy0 - up);
            if (!onScreen(spot))
                continue;
            bool clear = true;
            for (const std::vector<ZI50::TRect>* list : lists)
                clear = clear && clearOf(spot, *list);
            if (clear) {
                best = cost;
                *dx = dx0 + slide;
                *dy = dy0 - up;
            }
        }
    return best >= 0;
}

} // namespace

namespace bubbleclear {

std::vector<ZI50::TRect> doorBoxes(const KMap& map, const KRoom* except)
{
    std::vector<ZI50::TRect> boxes;
    for (const std::shared_ptr<KRoom>& room : map.getRooms())
        if (room && room.get() != except && room->getSprite())
            boxes.push_back(room->getRoomAreaBox());
    return boxes;
}

void keepClear(KGameSprite& bubble, ZI50::TVec2 feet, float height, const std::vector<ZI50::TRect>& doors,
               const std::vector<ZI50::TRect>& guests)
{
    const ZI50::TRect box = bubble.GetScreenRect(-1);
    if (box.IsEmpty() || (onScreen(box) && clearOf(box, doors) && clearOf(box, guests)))
        return;
    // Over the head, its tail just touching the ears, then slid a little at
    // a time either way, lifted, or lowered beside the dog: the nearest
    // clear spot stays the dog's. A bubble no spot clears of both leaves
    // the guests' in sight before the doors: over another bubble it would
    // hide what the guests ask and read as theirs, over a door's lower
    // part it still reads as the dog's. Further off, it leaves them in
    // sight too; only where nothing does, it keeps clear of the doors.
    const int dy0 = (int)(feet.y - height) - box.bottom;
    const int dx0 = (int)feet.x - (box.left + box.right) / 2;
    const int floor = (int)feet.y;
    int dx = 0, dy = 0;
    if (nearestClear(box, dx0, dy0, floor, {&doors, &guests}, 1, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, {&guests}, 1, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, {&guests}, 2, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, {&doors}, 1, &dx, &dy))
        bubble.setLocation(bubble.getLocation() + ZI50::TVec2((float)dx, (float)dy));
}

bool clearMove(const ZI50::TRect& box, int reach, const std::vector<const std::vector<ZI50::TRect>*>& lists, int* dx,
               int* dy)
{
    const int step = kScaled(2) > 0 ? kScaled(2) : 1, steps = reach / step;
    long best = -1;
    // Where it stands is one of the spots.
    for (int j = -steps; j <= steps; ++j)
        for (int i = -steps; i <= steps; ++i) {
            const int x = i * step, y = j * step;
            const long cost = (long)x * x + (long)y * y;
            if (best >= 0 && cost >= best)
                continue;
            const ZI50::TRect spot = moved(box, x, y);
            bool clear = onScreen(spot);
            for (const std::vector<ZI50::TRect>* list : lists)
                clear = clear && clearOf(spot, *list);
            if (clear) {
                best = cost;
                *dx = x;
                *dy = y;
            }
        }
    return best >= 0;
}

void TClearance::place(KGameSprite& bubble, ZI50::TVec2 home, ZI50::TVec2 feet, float height,
                       std::vector<ZI50::TRect> doors, std::vector<ZI50::TRect> guests, bool always)
{
    if (!always && doors == mDoors && guests == mGuests)
        return;
    mDoors = std::move(doors);
    mGuests = std::move(guests);
    bubble.setLocation(home);
    keepClear(bubble, feet, height, mDoors, mGuests);
}

} // namespace bubbleclear
