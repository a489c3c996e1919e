// Keeping a dog's bubble clear: the doors' tap boxes and the search for the
// nearest clear spot over the dog's head.
// Depends on bubbleclear.h, board/map.h, rooms/room.h, toskel sprites.
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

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
// the floor and lifted or lowered (its foot no lower than floor, its top no
// higher than ceiling), that lies on the screen and clear of every list;
// false when none within reach.
bool nearestClear(const ZI50::TRect& box, int dx0, int dy0, int floor, int ceiling,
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
            if (!onScreen(spot) || spot.top < ceiling)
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

std::vector<ZI50::TRect> doorBoxes(const KMap& map, const KRoom* except, bool plates)
{
    std::vector<ZI50::TRect> boxes;
    for (const std::shared_ptr<KRoom>& room : map.getRooms()) {
        if (!room || room.get() == except || !room->getSprite())
            continue;
        boxes.push_back(room->getRoomAreaBox());
        if (plates && room->getPlate() && room->getPlate()->IsShownOnScreen())
            boxes.push_back(room->getPlate()->GetScreenRect(0));
    }
    return boxes;
}

void keepClear(KGameSprite& bubble, ZI50::TVec2 feet, float height, const std::vector<ZI50::TRect>& doors,
               const std::vector<ZI50::TRect>& guests, int ceiling)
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
    if (nearestClear(box, dx0, dy0, floor, ceiling, {&doors, &guests}, 1, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, ceiling, {&guests}, 1, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, ceiling, {&guests}, 2, &dx, &dy) ||
        nearestClear(box, dx0, dy0, floor, ceiling, {&doors}, 1, &dx, &dy))
        bubble.setLocation(bubble.getLocation() + ZI50::TVec2((float)dx, (float)dy));
}

ZI50::TVec2 sideStep(const ZI50::TRect& body, const ZI50::TRect& bubble, float slope, int reach,
                     const std::vector<ZI50::TRect>& hard, const std::vector<ZI50::TRect>& soft)
{
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    const int step = kScaled(2) > 0 ? kScaled(2) : 1;
    auto covered = [&](const ZI50::TRect& r, const std::vector<ZI50::TRect>& list) {
        long sum = 0;
        for (const ZI50::TRect& other : list)
            sum += ZI50::OverlapArea(r, other);
        return sum;
    };
    long best = -1;
    ZI50::TVec2 chosen(0.0f, 0.0f);
    // Where it stands is one of the places.
    for (int i = -(reach / step); i <= reach / step; ++i) {
        const int dx = i * step, dy = (int)std::lround(dx * slope);
        const ZI50::TRect at = moved(body, dx, dy), over = moved(bubble, dx, dy);
        const long off = (long)at.Width() * at.Height() - ZI50::OverlapArea(at, screen);
        const long cost = 10000 * (covered(at, hard) + off) + 100 * covered(at, soft) +
                          10 * (covered(over, hard) + covered(over, soft)) + (long)dx * dx;
        if (best < 0 || cost < best) {
            best = cost;
            chosen = ZI50::TVec2((float)dx, (float)dy);
        }
    }
    return chosen;
}

ZI50::TRect dogDrawn(ZI50::TSprite& body)
{
    ZI50::TRect r = body.GetScreenRect(0);
    const int margin = kScaled(4);
    if (r.Width() > 2 * margin) {
        r.left += margin;
        r.right -= margin;
    }
    return r;
}

std::vector<ZI50::TRect> postsAndLifts(const KStageServices& stage, const KMap& map)
{
    std::vector<ZI50::TRect> out = stage.postPictures();
    std::vector<std::shared_ptr<KGameEntity>> posts = {stage.getMopPost(), stage.getTrash(), stage.getFruitPost(),
                                                       stage.getDogFoodBag(), stage.getWakeUpPhone()};
    if (const auto closet = stage.getCloset()) {
        posts.push_back(closet->getTowelPost());
        posts.push_back(closet->getPillowPost());
    }
    for (const auto& post : posts) {
        ZI50::TRect area;
        if (post && post->getScreenTouchArea(area))
            out.push_back(area);
    }
    if (const auto buffet = stage.getBuffetTable())
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            if (const auto dish = buffet->getDishSprite(slot))
                if (dish->IsShownOnScreen())
                    out.push_back(dish->GetScreenRect(0));
    for (const auto& lift : map.getElevators())
        if (lift && !lift->getShaftOpening(false).IsEmpty())
            out.push_back(lift->getShaftOpening(false));
    return out;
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
                       std::vector<ZI50::TRect> doors, std::vector<ZI50::TRect> guests, bool always, int ceiling)
{
    if (!always && doors == mDoors && guests == mGuests)
        return;
    mDoors = std::move(doors);
    mGuests = std::move(guests);
    bubble.setLocation(home);
    keepClear(bubble, feet, height, mDoors, mGuests, ceiling);
}

} // namespace bubbleclear
