// KOlvi: where the cart stands. Standing, it takes the placement (her side
// as the walk left it, her other side, or her back) that hides least: first
// nothing of the room she serves (its door, number, plate and stars, its
// guests, bubble and hearts) and nothing off the screen; then no post, no
// shaft's opening, no room's laundry bag or dish at its door; then as little
// as it can of the other doors, bubbles and hearts. Where no placement beside
// her is such a place, she leaves the cart at the nearest column of her floor
// that is (a few steps away) and serves the room from its own stand point, so
// the cart changes nothing of where she walks or how long it takes. Walking,
// the cart she pushes goes behind her rather than off the screen or into the
// lift she walks to; waiting for a lift she leaves it beside the opening,
// where it stays in sight while she rides.
// Only in a level: in the shop's preview the cart hangs on her as placed.
// Depends on olvi.h, level/stageservices.h, board/map.h, board/elevator.h,
// rooms/room.h, toskel media.
#include "cv/animatedtexture.h"
#include "cv/math.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using ZI50::OverlapArea;

// Pixels kept between a parked cart and a lift's opening.
const int kParkGap = 2;
// Columns from her feet where the cart may be left to stand clear, and how
// far it goes for a place that only hides less of the posts and shafts (not
// nothing).
const int kParkSearch = 16;
const int kParkNear = 2;

long overlapShown(const ZI50::TRect& box, const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    return sprite && sprite->IsShownOnScreen() ? (long)OverlapArea(box, sprite->GetScreenRect(depth)) : 0;
}

ZI50::TRect movedBy(const ZI50::TRect& r, int dx)
{
    return ZI50::TRect(r.left + dx, r.top, r.right + dx, r.bottom);
}

// The shift that puts the box's middle at x (the cart behind her).
int centringShift(const ZI50::TRect& r, float x)
{
    return (int)(x - (float)(r.left + r.right) / 2.0f);
}

// The box of an animation's frame drawn at p, mirrored or not about its
// registration point.
ZI50::TRect frameBox(const std::shared_ptr<ZI50::TAnimatedTexture>& texture, int frame, ZI50::TVec2 p, bool mirrored)
{
    if (!texture)
        return ZI50::TRect();
    const ZI50::TRect sheet = texture->GetFrameRect(frame);
    const ZI50::TPoint reg = texture->GetRegistrationPoint(frame);
    const int left = mirrored ? (int)p.x - (sheet.Width() - reg.x) : (int)p.x - reg.x;
    const int top = (int)p.y - reg.y;
    return ZI50::TRect(left, top, left + sheet.Width(), top + sheet.Height());
}

} // namespace

ZI50::TRect KOlvi::cartBoxAt(cartDir_t dir, ZI50::TVec2 p) const
{
    if (!mCartAnim)
        return ZI50::TRect();
    const int frame = cartFrameFor(dir);
    // The body is mirrored on her left; the front wall has a mirrored
    // picture of its own, each the mirror of the other.
    ZI50::TRect box = frameBox(mCartAnim->GetAnimatedTexture(), frame, p, isCartLeft(dir));
    if (mCartMask) {
        const ZI50::TRect wall = frameBox(mCartMask->GetAnimatedTexture(), frame, p, isCartLeft(dir) != mCartFlipped);
        if (!wall.IsEmpty())
            box = ZI50::TRect(std::min(box.left, wall.left), std::min(box.top, wall.top),
                              std::max(box.right, wall.right), std::max(box.bottom, wall.bottom));
    }
    return box;
}

ZI50::TRect KOlvi::cartBoxFor(cartDir_t dir, ZI50::TVec2 feet) const
{
    ZI50::TRect box = cartBoxAt(dir, cartPointFor(dir, feet));
    if (!mCartSprite || mCarryingItems.empty() || box.IsEmpty())
        return box;
    // What it carries stands out of its walls as much as it does now (on
    // the other side when the cart turns round).
    const ZI50::TRect now = mCartSprite->GetScreenRect(-1);
    const ZI50::TRect bare = cartBoxAt(mCartDir, mCartSprite->getLocation());
    int outLeft = std::max(0, bare.left - now.left), outRight = std::max(0, now.right - bare.right);
    if (isCartLeft(dir) != isCartLeft(mCartDir))
        std::swap(outLeft, outRight);
    return ZI50::TRect(box.left - outLeft, box.top - std::max(0, bare.top - now.top), box.right + outRight, box.bottom);
}

KOlvi::CartCover KOlvi::cartCoverAt(const ZI50::TRect& box, const std::shared_ptr<KRoom>& served) const
{
    CartCover cover;
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    cover.must = (long)box.Width() * box.Height() - (long)OverlapArea(box, screen);
    const std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return cover;
    if (served)
        cover.must += stage->coveredOfRoom(box, *served);
    cover.hard = stage->coveredUnderPosts(box);
    if (const std::shared_ptr<KMap> map = getMap())
        for (const std::shared_ptr<KRoom>& room : map->getRooms())
            cover.hard += overlapShown(box, room->getItemSprite(), 0);
    cover.soft = stage->coveredReading(box, served.get(), served ? served->getCurrentCustomer().get() : nullptr);
    return cover;
}

void KOlvi::updateCartLocStand()
{
    std::shared_ptr<KMap> map = getMap();
    if (!mHasCart || !map)
        return;
    const int floor = (int)mLocationGrid.x;
    const int column = (int)mLocationGrid.y;
    // Distances in units, counted as columns.
    const int nearEnd = kScaled(10);
    const int beside = kScaled(4);
    if (map->getLastColumn(floor) <= column + nearEnd)
        setCartLeft();
    else if (map->getFirstColumn(floor) >= column - nearEnd)
        setCartRight();

    if (mCartDir == CART_LEFT_UP && map->getAngleForColumn(column - beside) == ANGLE_HORIZONTAL)
        setPostionCart(CART_LEFT);
    else if (mCartDir == CART_RIGHT_UP && map->getAngleForColumn(column + beside) == ANGLE_HORIZONTAL)
        setPostionCart(CART_RIGHT);
    else if (mCartDir == CART_RIGHT && map->getAngleForColumn(column + beside) == ANGLE_FALLING)
        setPostionCart(CART_RIGHT_DOWN);
    else if (mCartDir == CART_LEFT && map->getAngleForColumn(column - beside) == ANGLE_RISING)
        setPostionCart(CART_LEFT_DOWN);
    placeStandingCart();
}

void KOlvi::placeStandingCart()
{
    if (!mHasCart || !mCartAnim || !mCartSprite || mCartSprite->GetParent() == getSprite().get())
        return;
    mCartParked = false;
    // Walking on from here, she pushes it again where it can go.
    mCartTrailing = false;
    const ZI50::TVec2 feet = getLocationSprite();
    const std::shared_ptr<KRoom> served = mServedRoom.lock();
    const cartDir_t placed = mCartDir;
    const ZI50::TRect own = cartBoxFor(placed, feet);
    cartDir_t best = placed;
    int bestShift = 0;
    CartCover least = cartCoverAt(own, served);
    const CartCover other = cartCoverAt(cartBoxFor(mirroredCartDir(placed), feet), served);
    if (other < least) {
        best = mirroredCartDir(placed);
        least = other;
    }
    const int back = centringShift(own, feet.x);
    const CartCover behind = cartCoverAt(movedBy(own, back), served);
    if (behind < least) {
        best = placed;
        bestShift = back;
        least = behind;
    }
    ZI50::TVec2 moved(0, 0);
    if (least.must > 0 || least.hard > 0)
        leaveCartNearBy(served, &best, &bestShift, &moved);
    setPostionCart(best);
    mCartOffset += moved;
    mCartOffset.x += (float)bestShift;
    followCart();
}

void KOlvi::leaveCartNearBy(const std::shared_ptr<KRoom>& served, cartDir_t* dir, int* shift, ZI50::TVec2* moved) const
{
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return;
    const int floor = (int)mLocationGrid.x;
    const int column = (int)mLocationGrid.y;
    const int lowest = std::max((int)kMinColumn, map->getFirstColumn(floor));
    const int highest = map->getLastColumn(floor);
    const ZI50::TVec2 feet = getLocationSprite();
    // The cart keeps its slope's pictures: only columns of her own slope.
    const angles_t angle = map->getAngleForColumn(column);
    struct Spot {
        int round;
        cartDir_t dir;
        int shift;
        ZI50::TVec2 at;
        CartCover cover;
    };
    // The nearest that hides nothing (the search ends there); else, among the
    // near ones that spare the room and the screen, the one that hides least;
    // else the nearest that spares them; else beside her as placed.
    std::vector<Spot> spots;
    const auto nearestClear = [&]() -> const Spot* {
        for (int k = 1; k <= kParkSearch; ++k)
            for (const int c : {column - k, column + k}) {
                if (c < lowest || c > highest || map->getAngleForColumn(c) != angle)
                    continue;
                const ZI50::TVec2 at = feet + (feetAt(floor, c) - feetAt(floor, column));
                for (const cartDir_t d : {*dir, mirroredCartDir(*dir)}) {
                    const ZI50::TRect box = cartBoxFor(d, at);
                    for (const int dx : {0, centringShift(box, at.x)}) {
                        spots.push_back({k, d, dx, at, cartCoverAt(movedBy(box, dx), served)});
                        if (spots.back().cover.must == 0 && spots.back().cover.hard == 0)
                            return &spots.back();
                    }
                }
            }
        return nullptr;
    };
    const Spot* chosen = nearestClear();
    if (!chosen)
        for (const Spot& s : spots)
            if (s.cover.must == 0 && s.round <= kParkNear && (!chosen || s.cover < chosen->cover))
                chosen = &s;
    if (!chosen)
        for (const Spot& s : spots)
            if (!chosen && s.cover.must == 0)
                chosen = &s;
    if (!chosen)
        return;
    *dir = chosen->dir;
    *shift = chosen->shift;
    *moved = chosen->at - feet;
}

ZI50::TVec2 KOlvi::standAt(const std::shared_ptr<KRoom>& room) const
{
    return room ? room->getOlviStandLoc() : ZI50::TVec2(0, 0);
}

void KOlvi::guardPushedCart()
{
    const int dir = getDirection();
    if (!mHasCart || !mCartAnim || mCartTrailing || dir == kDirIdle || dir == kDirElevator || !mCartSprite ||
        mCartSprite->GetParent() == getSprite().get())
        return;
    const ZI50::TRect box = mCartSprite->GetScreenRect(-1);
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    bool behind = OverlapArea(box, screen) < (int64_t)box.Width() * box.Height();
    if (!behind && !mRoute.empty())
        if (const std::shared_ptr<KElevator> lift = mRoute.front().elevator.lock())
            behind = OverlapArea(box, lift->getShaftOpening()) > 0;
    if (!behind)
        return;
    mCartTrailing = true;
    setPostionCart(mirroredCartDir(mCartDir));
}

void KOlvi::parkCartAtLift()
{
    if (!mHasCart || !mCartAnim || !mCartSprite || mCartSprite->GetParent() == getSprite().get() || mRoute.empty())
        return;
    const std::shared_ptr<KElevator> lift = mRoute.front().elevator.lock();
    if (!lift)
        return;
    const ZI50::TRect opening = lift->getShaftOpening();
    const ZI50::TVec2 feet = getLocationSprite();
    const int gap = kScaled((float)kParkGap);
    cartDir_t best = mCartDir;
    int bestShift = 0;
    CartCover least;
    bool any = false;
    for (const cartDir_t dir : {mCartDir, mirroredCartDir(mCartDir)}) {
        const ZI50::TRect box = cartBoxFor(dir, feet);
        int dx = 0;
        if (OverlapArea(box, opening) > 0)
            dx = isCartLeft(dir) ? opening.left - gap - box.right : opening.right + gap - box.left;
        const CartCover cover = cartCoverAt(movedBy(box, dx), nullptr);
        if (!any || cover < least) {
            best = dir;
            bestShift = dx;
            least = cover;
        }
        any = true;
    }
    setPostionCart(best);
    mCartOffset.x += (float)bestShift;
    mCartParked = true;
    followCart();
}

void KOlvi::followCart()
{
    if (!mCartSprite || !getSprite() || mCartSprite->GetParent() == getSprite().get())
        return;
    // She is drawn in the cabin while she rides; the cart parked by the
    // lift stays in sight.
    mCartSprite->SetVisible(getSprite()->IsVisible() || mCartParked);
    const ZI50::TVec2 at = getLocationSprite() + mCartOffset;
    if (mCartSprite->getLocation() != at)
        mCartSprite->setLocation(at);
}
