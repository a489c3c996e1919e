// KOlvi: which side the cart stands on. Standing, it takes her side as the
// walk left it or her other side, whichever hides less: first nothing of
// the room she serves (its door, number, plate and stars, its guests,
// bubble and hearts) and nothing off the screen; then no post, shaft's
// opening or room's laundry bag or dish at its door; then as little as it
// can of the other doors, bubbles and hearts. Drawn under all of them, it
// never hides them, wherever it stands. Walking, the cart she pushes goes
// behind her rather than off the screen or into the lift she walks to. It
// is always beside her: riding a lift, the lift draws it with her and what
// she holds.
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
#include <cstdint>
#include <utility>

namespace {

using ZI50::OverlapArea;

long overlapShown(const ZI50::TRect& box, const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    return sprite && sprite->IsShownOnScreen() ? (long)OverlapArea(box, sprite->GetScreenRect(depth)) : 0;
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
    // A distance in units, counted as columns.
    const int nearEnd = kScaled(10);
    if (map->getLastColumn(floor) <= column + nearEnd)
        setCartLeft();
    else if (map->getFirstColumn(floor) >= column - nearEnd)
        setCartRight();
    // The slope under it on its side.
    setPostionCart(fitCartToFloor(mCartDir, getLocationSprite()));
    placeStandingCart();
}

void KOlvi::placeStandingCart()
{
    if (!mHasCart || !mCartAnim || !mCartSprite || mCartSprite->GetParent() == getSprite().get())
        return;
    // Walking on from here, she pushes it again where it can go.
    mCartTrailing = false;
    const ZI50::TVec2 feet = getLocationSprite();
    const std::shared_ptr<KRoom> served = mServedRoom.lock();
    const cartDir_t other = fitCartToFloor(mirroredCartDir(mCartDir), feet);
    if (cartCoverAt(cartBoxFor(other, feet), served) < cartCoverAt(cartBoxFor(mCartDir, feet), served))
        setPostionCart(other);
    followCart();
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
    setPostionCart(fitCartToFloor(mirroredCartDir(mCartDir), getLocationSprite()));
}

void KOlvi::followCart()
{
    if (!mCartSprite || !getSprite() || mCartSprite->GetParent() == getSprite().get())
        return;
    // Riding, the lift draws it behind her in the cabin (drawRidingLoad).
    mCartSprite->SetVisible(getSprite()->IsVisible() && !isBodyInCabin());
    if (isBodyInCabin())
        return;
    // Beside her, on the floor's line: walking over a bend it takes the
    // new slope's pictures as it reaches it.
    const ZI50::TVec2 feet = getLocationSprite();
    const cartDir_t fitted = fitCartToFloor(mCartDir, feet);
    if (fitted != mCartDir)
        setPostionCart(fitted);
    const ZI50::TVec2 at = cartPointFor(mCartDir, feet);
    if (mCartSprite->getLocation() != at)
        mCartSprite->setLocation(at);
}
