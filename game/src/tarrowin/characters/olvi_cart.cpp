// KOlvi: the cart. Its body and mask animations ("cartanim<slots>.xml",
// "cartanimmask<slots>.xml", the mask mirrored by a file of its own) sit in
// a container sprite under the heroine's sprite, at one of six placements:
// left or right of her on the flat, up or down a slope on either side. The
// placement follows her walking direction, turns away from the ends of a
// floor and fits the slope beside her when she stands.
// Depends on olvi.h, level/stageservices.h, board/map.h, toskel factory and media.
#include "cv/animatedtexture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
ZI50::str cartAsset(const char* base, int slots, const char* tail)
{
    return ZI50::str::getFormattedUnsafe("hotel/misc/cart/%s%d%s", base, slots, tail);
}

bool isLeft(KOlvi::cartDir_t dir)
{
    return dir == KOlvi::CART_LEFT || dir == KOlvi::CART_LEFT_UP || dir == KOlvi::CART_LEFT_DOWN;
}

// Extra placement of the cart by placement and venue, in units.
ZI50::TVec2 venueAdjustment(KOlvi::cartDir_t dir, int venue)
{
    auto u = [](int n) { return (float)kScaled((float)n); };
    switch (dir) {
    case KOlvi::CART_LEFT: return venue == 3 ? ZI50::TVec2(0, -u(3) - u(3)) : ZI50::TVec2(0, 0);
    case KOlvi::CART_RIGHT: return venue == 3 ? ZI50::TVec2(-u(6), 0) : ZI50::TVec2(0, 0);
    case KOlvi::CART_RIGHT_UP:
        if (venue == 3)
            return ZI50::TVec2(-u(2), -u(32));
        if (venue == 5)
            return ZI50::TVec2(u(3), -u(30));
        return ZI50::TVec2(u(8), -u(18));
    case KOlvi::CART_RIGHT_DOWN: return ZI50::TVec2(-u(7), 0);
    case KOlvi::CART_LEFT_UP:
        if (venue == 1)
            return ZI50::TVec2(u(2), -u(23));
        if (venue == 3)
            return ZI50::TVec2(-u(9), -u(33));
        if (venue == 5)
            return ZI50::TVec2(-u(10), -u(18));
        return ZI50::TVec2(0, 0);
    case KOlvi::CART_LEFT_DOWN:
        return venue == 2 ? ZI50::TVec2(u(5), -u(7) + u(14)) : ZI50::TVec2(u(5), -u(7));
    }
    return ZI50::TVec2(0, 0);
}
} // namespace

void KOlvi::setCart(int slots)
{
    slots = std::max(slots, 3);
    if (mCartAnim)
        removeCart();
    // The container of an earlier cart goes too, so that upgrades do not
    // pile up empty sprites.
    if (mCartSprite && mCartSprite->GetParent())
        mCartSprite->GetParent()->RemoveChild(mCartSprite);

    mCartAnim = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    mCartAnim->SetTexture(ZI50::TAnimatedTexture::Get(cartAsset("cartanim", slots, ".xml"), true));
    mCartSprite = KFactory::createSprite(ZI50::str());
    // In a level the cart stands under the posts, the guests and their
    // bubbles, so that it never hides a post nor a group at its door; in the
    // shop's preview it hangs on her.
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getCartLayer() && stage->getCartLayer()->getSprite())
        stage->getCartLayer()->getSprite()->AddChild(mCartSprite);
    else if (getSprite())
        getSprite()->AddChild(mCartSprite);
    mCartSprite->AddChild(mCartAnim);
    mCartMask = KFactory::createAnim(cartAsset("cartanimmask", slots, ".xml"));
    mCartSprite->AddChild(mCartMask);
    mCartAnim->SetCurrentFrame(1);
    mCartMask->SetCurrentFrame(1);

    mHasCart = true;
    mCartSlots = slots;
    mFreeLocCarrying.assign((size_t)slots, true);
    reslotCarriedItems();
    mCartFlipped = false;
    setPostionCart(mCartDir);
    // Standing, it takes its side at once (at the start, clear of the posts
    // beside her).
    if (getDirection() == kDirIdle)
        updateCartLocStand();
}

void KOlvi::removeCart()
{
    mHasCart = false;
    mFreeLocCarrying.assign(2, true);
    if (mCartAnim && mCartSprite) {
        mCartSprite->RemoveChild(mCartAnim);
        mCartSprite->RemoveChild(mCartMask);
    }
    mCartAnim.reset();
    mCartMask.reset();
    mCartSlots = 0;
    reslotCarriedItems();
}

void KOlvi::setOpaqueCart(float alpha)
{
    if (mCartAnim)
        mCartAnim->setOpaque(alpha);
    if (mCartMask)
        mCartMask->setOpaque(alpha);
}

void KOlvi::setLocationCart(const ZI50::TVec2& p)
{
    if (mCartSprite)
        mCartSprite->setLocation(p);
}

void KOlvi::setPostionCart(cartDir_t dir)
{
    if (!mCartAnim)
        return;
    ZI50::TVec2 p = getLocationSprite();
    if (isLeft(dir)) {
        mCartSide = -1;
        p.x -= offsetCart.y - (float)kScaled(10);
        flipAnimCart(true);
    } else {
        mCartSide = 1;
        p.x += offsetCart.x;
        flipAnimCart(false);
    }
    p.y += offsetCart.z;
    p += venueAdjustment(dir, getVenue());
    mCartOffset = p - getLocationSprite();
    setLocationCart(p);

    int frame = 0;
    if (dir == CART_LEFT || dir == CART_RIGHT)
        frame = 1;
    else if (dir == CART_RIGHT_UP || dir == CART_LEFT_UP)
        frame = 2;
    mCartAnim->SetCurrentFrame(frame);
    if (mCartMask)
        mCartMask->SetCurrentFrame(frame);

    const bool changed = mCartDir != dir;
    mCartDir = dir;
    if (changed)
        showAllCarryingItems(true);
}

void KOlvi::changeCartDirection(bool toLeft)
{
    if (!mHasCart || !mCartAnim)
        return;
    cartDir_t dir = mCartDir;
    if (toLeft) {
        if (dir == CART_RIGHT)
            dir = CART_LEFT;
        else if (dir == CART_RIGHT_DOWN)
            dir = CART_LEFT_UP;
        else if (dir == CART_RIGHT_UP)
            dir = CART_LEFT_DOWN;
    } else {
        if (dir == CART_LEFT)
            dir = CART_RIGHT;
        else if (dir == CART_LEFT_DOWN)
            dir = CART_RIGHT_UP;
        else if (dir == CART_LEFT_UP)
            dir = CART_RIGHT_DOWN;
    }
    setPostionCart(dir);
}

void KOlvi::setCartLeft()
{
    if (!isLeft(mCartDir))
        changeCartDirection(true);
}

void KOlvi::setCartRight()
{
    if (isLeft(mCartDir))
        changeCartDirection(false);
}

void KOlvi::resetDirCart()
{
    const bool left = isLeft(mCartDir);
    changeCartDirection(!left);
    changeCartDirection(left);
}

void KOlvi::updateCartLoc()
{
    if (!mCartAnim || !mHasCart)
        return;
    switch (getDirection()) {
    case kDirLeft: setPostionCart(CART_LEFT); break;
    case kDirRight: setPostionCart(CART_RIGHT); break;
    case kDirDown:
    case kDirRightDown: setPostionCart(CART_RIGHT_DOWN); break;
    case kDirLeftDown: setPostionCart(CART_LEFT_DOWN); break;
    case kDirUp:
    case kDirLeftUp: setPostionCart(CART_LEFT_UP); break;
    case kDirRightUp: setPostionCart(CART_RIGHT_UP); break;
    default: break;
    }
}

void KOlvi::followCart()
{
    if (!mCartSprite || !getSprite() || mCartSprite->GetParent() == getSprite().get())
        return;
    mCartSprite->SetVisible(getSprite()->IsVisible());
    const ZI50::TVec2 at = getLocationSprite() + mCartOffset;
    if (mCartSprite->getLocation() != at)
        mCartSprite->setLocation(at);
}

long KOlvi::cartCoverage() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (!mCartSprite || !stage)
        return 0;
    // The posts, guests and bubbles stand over the cart: it hides only what
    // the board draws (its dishes, switches, laundry and shafts: a cart in a
    // shaft stands in the wall) and what leaves the screen.
    return stage->coveredUnderPosts(mCartSprite->GetScreenRect(-1));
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

    // The other side, when the cart there covers less of the doors, the
    // posts, the bubbles and hearts, the shafts and the screen's edges (in
    // a level: in the shop's preview it stands as placed).
    if (!mCartSprite || mCartSprite->GetParent() == getSprite().get())
        return;
    followCart();
    const cartDir_t chosen = mCartDir;
    long best = cartCoverage();
    if (best == 0)
        return;
    changeCartDirection(!isLeft(chosen));
    followCart();
    const cartDir_t other = mCartDir;
    const long there = cartCoverage();
    cartDir_t side = there < best ? other : chosen;
    best = std::min(best, there);
    setPostionCart(side);
    followCart();
    if (best == 0)
        return;
    // Both sides cover something: the cart stands behind her instead, its
    // middle at her feet, when that covers less.
    const ZI50::TVec2 sideOffset = mCartOffset;
    const ZI50::TRect box = mCartSprite->GetScreenRect(-1);
    mCartOffset.x += getLocationSprite().x - (float)(box.left + box.right) / 2.0f;
    followCart();
    if (cartCoverage() >= best) {
        mCartOffset = sideOffset;
        followCart();
    }
}

void KOlvi::flipAnimCart(bool flip)
{
    if (!mCartAnim)
        return;
    // The mirrored mask is loaded at once: the items' places are read from
    // its anchors right after.
    if (flip && !mCartFlipped) {
        mCartAnim->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
        if (mCartMask)
            mCartMask->SetTexture(ZI50::TAnimatedTexture::Get(cartAsset("cartanimmask", mCartSlots, "flipped.xml"), true));
    } else if (!flip && mCartFlipped) {
        mCartAnim->mDrawSpec.mFlags &= ~(uint32_t)ZI50::TDrawSpec::kFlipHorizontal;
        if (mCartMask)
            mCartMask->SetTexture(ZI50::TAnimatedTexture::Get(cartAsset("cartanimmask", mCartSlots, ".xml"), true));
    }
    mCartFlipped = flip;
}
