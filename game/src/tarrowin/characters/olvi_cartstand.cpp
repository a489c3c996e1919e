// KOlvi: which side the cart stands on. Standing, it takes her side as the
// walk left it or her other side, whichever is better: first on her
// corridor's floor (on the screen, within the corridor's ends, off every
// lift's shaft); then hiding nothing of the room she serves (its door,
// number, plate and stars, its guests, bubble and hearts); then no post,
// shaft's opening or room's laundry bag or dish at its door; then as little
// as it can of the other doors, bubbles and hearts. It is drawn over the
// doors and posts but under the doors' numbers, signs, bubbles and hearts,
// so those read wherever it stands. Where neither side keeps
// it all on her floor (a stretch of corridor narrower than she and the
// cart), it moves along the floor to the nearest place that does: under
// her or past her, or, in a nook beside a lift too short for it, by the
// lift, where it waits for her.
// Walking, the cart she
// pushes goes behind her where in front it would leave the screen or her
// corridor or stand over the shaft of the lift she walks to, unless behind
// her is no better. It is always beside her where she is drawn: riding a
// lift, the lift draws it with her and what she holds.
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
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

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

KOlvi::CartOut KOlvi::cartCarriedOut() const
{
    CartOut out;
    if (!mCartSprite || mCarryingItems.empty())
        return out;
    const ZI50::TRect now = mCartSprite->GetScreenRect(-1);
    const ZI50::TRect bare = cartBoxAt(mCartDir, mCartSprite->getLocation());
    out.carrying = true;
    out.left = std::max(0, bare.left - now.left);
    out.right = std::max(0, now.right - bare.right);
    out.top = std::max(0, bare.top - now.top);
    return out;
}

ZI50::TRect KOlvi::cartBoxFor(cartDir_t dir, ZI50::TVec2 feet, float slide) const
{
    return cartBoxFor(dir, feet, slide, cartCarriedOut());
}

ZI50::TRect KOlvi::cartBoxFor(cartDir_t dir, ZI50::TVec2 feet, float slide, const CartOut& out) const
{
    ZI50::TRect box = cartBoxAt(dir, cartPointFor(dir, feet, slide));
    if (!out.carrying || box.IsEmpty())
        return box;
    // What it carries stands out of its walls as much as it does now (on
    // the other side when the cart turns round).
    int outLeft = out.left, outRight = out.right;
    if (isCartLeft(dir) != isCartLeft(mCartDir))
        std::swap(outLeft, outRight);
    return ZI50::TRect(box.left - outLeft, box.top - out.top, box.right + outRight, box.bottom);
}

KOlvi::CartCover KOlvi::cartCoverAt(const ZI50::TRect& box, const std::shared_ptr<KRoom>& served) const
{
    CartCover cover;
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    cover.off = cartOffFloor(box, false);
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
    setPostionCart(fitCartToFloor(mCartDir, drawnFeet()));
    placeStandingCart();
}

void KOlvi::placeStandingCart()
{
    if (!mHasCart || !mCartAnim || !mCartSprite || mCartSprite->GetParent() == getSprite().get())
        return;
    // Walking on from here, she pushes it again where it can go.
    mCartTrailing = false;
    parkCart(mServedRoom.lock(), false);
}

void KOlvi::parkCart(const std::shared_ptr<KRoom>& served, bool resting)
{
    // Weighed at its full size.
    setCartScale(1.0f);
    const CartPark park = parkCartAt(drawnFeet(), served);
    setPostionCart(park.dir);
    mCartSlide = park.slide;
    mCartParked = true;
    mCartParkedResting = resting;
    mCartParkedFor = served;
    mCartParkedFeet = drawnFeet();
    setCartScale(park.scale);
    followCart();
}

ZI50::TRect KOlvi::scaledCartBox(const ZI50::TRect& box, ZI50::TVec2 p, float scale)
{
    if (scale == 1.0f || box.IsEmpty())
        return box;
    const auto at = [&](int v, float o) { return (int)std::lround(o + ((float)v - o) * scale); };
    return ZI50::TRect(at(box.left, p.x), at(box.top, p.y), at(box.right, p.x), at(box.bottom, p.y));
}

long KOlvi::cartHidesAt(const ZI50::TRect& box, const std::shared_ptr<KRoom>& served) const
{
    const std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return 0;
    long hidden = stage->coveredReading(box, served.get(), served ? served->getCurrentCustomer().get() : nullptr) +
                  stage->coveredUnderPosts(box);
    long hard = 0, mid = 0, soft = 0;
    stage->coveredAtRest(box, &hard, &mid, &soft);
    hidden += hard;
    // The groups waiting in the lobby, which a player drags to a room.
    for (const ZI50::TRect& r : stage->getWaitingGroupBoxes())
        hidden += OverlapArea(box, r);
    // The puddles on the floor before the other doors, a mop's work to tap
    // (she stands in the one of the room she serves).
    if (const std::shared_ptr<KMap> map = getMap())
        for (const std::shared_ptr<KRoom>& room : map->getRooms())
            if (room != served && room->needCleanWaterJacuzzi())
                hidden += overlapShown(box, room->getWater(), 0);
    return hidden;
}

KOlvi::CartPark KOlvi::parkCartAt(ZI50::TVec2 feet, const std::shared_ptr<KRoom>& served) const
{
    // Weighed in this order: off her floor, hiding what it must not, drawn
    // smaller, its load behind her body, over the room she serves, moved
    // from beside her.
    struct Weight {
        long off, hides;
        int smaller;
        long behindHer, ofServed;
        float moved;
        bool operator<(const Weight& o) const
        {
            return std::tie(off, hides, smaller, behindHer, ofServed, moved) <
                   std::tie(o.off, o.hides, o.smaller, o.behindHer, o.ofServed, o.moved);
        }
    };
    const float kScales[] = {1.0f, 0.85f, 0.72f, 0.6f, 0.5f};
    // Hundreds of places are weighed against one board.
    const KCoverHold held(getStage().get());
    const CartOut out = cartCarriedOut();
    const float half = halfBodyWidth();
    const ZI50::TRect her((int)(feet.x - half), (int)(feet.y - (float)kScaled(89)), (int)(feet.x + half),
                          (int)feet.y);
    const float step = (float)kScaled(2);
    CartPark best;
    best.dir = mCartDir;
    Weight bestWeight{LONG_MAX, 0, 0, 0, 0, 0.0f};
    for (const cartDir_t side : {mCartDir, mirroredCartDir(mCartDir)}) {
        const float toward = isCartLeft(side) ? 1.0f : -1.0f;
        const ZI50::TRect whole = cartBoxFor(side, feet, 0.0f, out);
        // Beside her as on the floor, then step by step under her and past
        // her middle, or a little away from her (drawn smaller, it stands
        // nearer its point).
        std::vector<float> slides = {cartSlideFor(fitCartToFloor(side, feet), feet, false)};
        for (float d = -(float)whole.Width(); d <= (float)whole.Width() + half; d += step)
            slides.push_back(toward * d);
        for (const float slide : slides) {
            const cartDir_t dir = fitCartToFloor(side, feet, slide);
            const ZI50::TRect box = cartBoxFor(dir, feet, slide, out);
            const ZI50::TVec2 p = cartPointFor(dir, feet, slide);
            for (int i = 0; i < 5; ++i) {
                const ZI50::TRect b = scaledCartBox(box, p, kScales[i]);
                const long off = cartOffFloor(b, false);
                if (off > bestWeight.off)
                    continue;
                // Its load stands on its top half.
                const ZI50::TRect load(b.left, b.top, b.right, (b.top + b.bottom) / 2);
                const Weight w{off,
                               cartHidesAt(b, served),
                               i,
                               (long)OverlapArea(load, her),
                               served ? getStage()->coveredOfRoom(b, *served) : 0,
                               std::fabs(slide)};
                if (w < bestWeight) {
                    bestWeight = w;
                    best.dir = dir, best.slide = slide, best.scale = kScales[i];
                }
                // A smaller cart here hides no less.
                if (w.hides == 0)
                    break;
            }
        }
    }
    return best;
}

void KOlvi::setCartScale(float scale)
{
    mCartScale = scale;
    if (!mCartSprite)
        return;
    ZI50::TMat3& m = mCartSprite->mDrawSpec.mMatrix;
    m(0, 0) = scale, m(0, 1) = 0.0f, m(1, 0) = 0.0f, m(1, 1) = scale;
}

ZI50::TVec2 KOlvi::standAt(const std::shared_ptr<KRoom>& room) const
{
    return room ? room->getOlviStandLoc() : ZI50::TVec2(0, 0);
}

KOlvi::CartFloor KOlvi::cartFloor(bool walking) const
{
    CartFloor f;
    const int floor = (int)mLocationGrid.x;
    corridorEnds(floor, &f.wall0, &f.wall1);
    f.shafts = shaftsAcross(floor);
    // Walking, a shaft between where this stretch began and where it ends
    // is one she walks past, no wall.
    f.from = mLegStartX + mLegStartShift;
    f.to = getMapLocation(mLegDestination).x;
    f.half = halfBodyWidth();
    f.walking = walking;
    return f;
}

long KOlvi::cartOffFloor(const ZI50::TRect& box, bool walking) const
{
    return box.IsEmpty() ? 0 : cartOffFloor(box, cartFloor(walking));
}

long KOlvi::cartOffFloor(const ZI50::TRect& box, const CartFloor& f) const
{
    if (box.IsEmpty())
        return 0;
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    long off = (long)box.Width() * box.Height() - (long)OverlapArea(box, screen);
    off += (long)(std::max(0.0f, f.wall0 - (float)box.left) + std::max(0.0f, (float)box.right - f.wall1)) *
           box.Height();
    // Clear of a shaft's frame by a few pixels: its pictures' edges are
    // not quite where the box says. Where the corridor between two shafts
    // is no wider than the cart, it fits between their frames: a pixel
    // over a frame weighs more than one within the margin.
    const float clearance = (float)kScaled(2);
    for (const auto& shaft : f.shafts) {
        const float near = std::min((float)box.right, shaft.second + clearance) -
                           std::max((float)box.left, shaft.first - clearance);
        if (near <= 0.0f)
            continue;
        const float over =
            std::max(0.0f, std::min((float)box.right, shaft.second) - std::max((float)box.left, shaft.first));
        const float across = near + 3.0f * over;
        const bool passed = f.walking && std::min(f.from, f.to) + f.half <= shaft.first &&
                            std::max(f.from, f.to) - f.half >= shaft.second;
        if (passed)
            continue;
        // Over a shaft at an end of the corridor it stands out of the
        // building: worse than over one between two stretches of it.
        const bool between = shaft.first - f.wall0 >= 2.0f * f.half && f.wall1 - shaft.second >= 2.0f * f.half;
        off += (long)across * box.Height() * (between ? 1 : 2);
    }
    return off;
}

float KOlvi::cartSlideFor(cartDir_t dir, ZI50::TVec2 feet, bool walking) const
{
    // Only on a level's board: a preview shows it as placed.
    if (!mRouteWalking || !mCartSprite || mCartSprite->GetParent() == getSprite().get())
        return 0.0f;
    // Her floor and what the cart carries are read once for all the places tried.
    const CartOut out = cartCarriedOut();
    const ZI50::TRect box = cartBoxFor(dir, feet, 0.0f, out);
    float slide = 0.0f;
    if (box.IsEmpty())
        return slide;
    const CartFloor floor = cartFloor(walking);
    long best = cartOffFloor(box, floor);
    if (best == 0)
        return slide;
    // The nearest place, a few pixels at a time, towards her first: under
    // her or past her, or away from her where her stretch of corridor holds
    // no cart (a nook beside a lift: it waits for her by the lift); at most
    // twice its width away.
    const float step = (float)kScaled(3);
    const float toward = isCartLeft(dir) ? 1.0f : -1.0f;
    for (float d = step; d <= 2.0f * (float)box.Width() && best > 0; d += step)
        for (const float way : {toward, -toward}) {
            const long off = cartOffFloor(cartBoxFor(dir, feet, way * d, out), floor);
            if (off < best)
                best = off, slide = way * d;
            if (best == 0)
                break;
        }
    // Then to the pixel round the best found: a stretch just as wide as the
    // cart holds it only there.
    const float coarse = slide;
    for (float d = 1.0f; d < step && best > 0; d += 1.0f)
        for (const float way : {-1.0f, 1.0f}) {
            const long off = cartOffFloor(cartBoxFor(dir, feet, coarse + way * d, out), floor);
            if (off < best)
                best = off, slide = coarse + way * d;
        }
    return slide;
}

void KOlvi::guardPushedCart()
{
    const int dir = getDirection();
    if (!mHasCart || !mCartAnim || mCartTrailing || dir == kDirIdle || dir == kDirElevator || !mCartSprite ||
        mCartSprite->GetParent() == getSprite().get())
        return;
    // Where it stands as placed in front of her and behind her (before it
    // would move along the floor).
    const ZI50::TVec2 feet = drawnFeet();
    const long ahead = cartOffFloor(cartBoxFor(mCartDir, feet), true);
    if (ahead == 0)
        return;
    const cartDir_t behind = fitCartToFloor(mirroredCartDir(mCartDir), feet);
    if (cartOffFloor(cartBoxFor(behind, feet), true) >= ahead)
        return;
    mCartTrailing = true;
    setPostionCart(behind);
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
    const ZI50::TVec2 feet = drawnFeet();
    const int dir = getDirection();
    if (mCartParked) {
        if (dir != kDirIdle || (isResting() && !mCartParkedResting)) {
            // Walking on, or resting after her work: beside her again.
            setPostionCart(fitCartToFloor(isResting() ? mRestSide : mCartDir, feet));
        } else {
            // Drawn elsewhere (beside a shaft), it waits anew.
            if (mCartParkedFeet != feet)
                parkCart(mCartParkedResting ? mCartParkedFor.lock() : mServedRoom.lock(), mCartParkedResting);
            const ZI50::TVec2 at = cartPointFor(mCartDir, feet, mCartSlide);
            if (mCartSprite->getLocation() != at)
                mCartSprite->setLocation(at);
            return;
        }
    }
    // Where she rests, beside her unless it would hide something there
    // that a place behind her hides not (in front of the door she served,
    // unless she stepped aside).
    // Looked at now and then, as her resting place is.
    const int kLookMs = 250;
    if (dir == kDirIdle && isResting() && mRestOffset == mRestTarget &&
        std::abs(getElapsedTime() - mCartRestLookAt) >= kLookMs) {
        mCartRestLookAt = getElapsedTime();
        const std::shared_ptr<KRoom> served = mRestOffset == 0.0f ? mServedRoom.lock() : nullptr;
        if (cartHidesAt(mCartSprite->GetScreenRect(-1), served) > 0) {
            const CartPark park = parkCartAt(feet, served);
            const ZI50::TRect box = scaledCartBox(cartBoxFor(park.dir, feet, park.slide),
                                                  cartPointFor(park.dir, feet, park.slide), park.scale);
            // Nothing, or fewer of the posts, signs, clocks and dogs'
            // bubbles she keeps clear of resting.
            const auto kept = [this](const ZI50::TRect& r) {
                long hard = 0, mid = 0, soft = 0;
                getStage()->coveredAtRest(r, &hard, &mid, &soft);
                return hard + getStage()->coveredUnderPosts(r);
            };
            if (cartHidesAt(box, served) == 0 || kept(box) < kept(mCartSprite->GetScreenRect(-1))) {
                parkCart(served, true);
                return;
            }
        }
    }
    const cartDir_t fitted = fitCartToFloor(mCartDir, feet, mCartSlide);
    if (fitted != mCartDir)
        setPostionCart(fitted);
    else if (!mCartParked)
        mCartSlide = cartSlideFor(mCartDir, feet, dir != kDirIdle && dir != kDirElevator);
    const ZI50::TVec2 at = cartPointFor(mCartDir, feet, mCartSlide);
    if (mCartSprite->getLocation() != at)
        mCartSprite->setLocation(at);
}
