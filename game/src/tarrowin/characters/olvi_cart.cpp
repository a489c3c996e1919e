// KOlvi: the cart. Its body and mask animations ("cartanim<slots>.xml",
// "cartanimmask<slots>.xml", the mask mirrored by a file of its own) sit in
// a container sprite that stands at her side, at one of six placements:
// left or right of her, flat, up or down a slope. The side follows her
// walking direction and turns away from the ends of a floor; the slope
// pictures and the height follow the floor under the cart, so that its
// wheels stay on the corridor's line wherever it bends (which side it takes
// standing: olvi_cartstand.cpp).
// Depends on olvi.h, level/stageservices.h, board/map.h, toskel factory and media.
#include "cv/animatedtexture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

namespace {
ZI50::str cartAsset(const char* base, int slots, const char* tail)
{
    return ZI50::str::getFormattedUnsafe("hotel/misc/cart/%s%d%s", base, slots, tail);
}

// Extra placement of the cart by placement and venue, in units: across
// only; its height is the floor's under it (cartPointFor).
float venueShift(KOlvi::cartDir_t dir, int venue)
{
    auto u = [](int n) { return (float)kScaled((float)n); };
    switch (dir) {
    case KOlvi::CART_LEFT: return 0;
    case KOlvi::CART_RIGHT: return venue == 3 ? -u(6) : 0;
    case KOlvi::CART_RIGHT_UP:
        if (venue == 3)
            return -u(2);
        return venue == 5 ? u(3) : u(8);
    case KOlvi::CART_RIGHT_DOWN: return -u(7);
    case KOlvi::CART_LEFT_UP:
        if (venue == 1)
            return u(2);
        if (venue == 3)
            return -u(9);
        return venue == 5 ? -u(10) : 0;
    case KOlvi::CART_LEFT_DOWN: return u(5);
    }
    return 0;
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

bool KOlvi::isCartLeft(cartDir_t dir)
{
    return dir == CART_LEFT || dir == CART_LEFT_UP || dir == CART_LEFT_DOWN;
}

KOlvi::cartDir_t KOlvi::mirroredCartDir(cartDir_t dir)
{
    switch (dir) {
    case CART_RIGHT: return CART_LEFT;
    case CART_RIGHT_DOWN: return CART_LEFT_UP;
    case CART_RIGHT_UP: return CART_LEFT_DOWN;
    case CART_LEFT: return CART_RIGHT;
    case CART_LEFT_DOWN: return CART_RIGHT_UP;
    case CART_LEFT_UP: return CART_RIGHT_DOWN;
    }
    return dir;
}

int KOlvi::cartFrameFor(cartDir_t dir)
{
    if (dir == CART_LEFT || dir == CART_RIGHT)
        return 1;
    return dir == CART_RIGHT_UP || dir == CART_LEFT_UP ? 2 : 0;
}

float KOlvi::floorLineAt(float x) const
{
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return 0;
    // Every column is as wide, whatever the slope: the column under x, and
    // the feet line between its two neighbours.
    const int floor = (int)mLocationGrid.x;
    const float x0 = feetAt(floor, 0).x;
    const float at = (x - x0) / KMap::TOPOLOGY_SIZE_COLUMN;
    const int c = (int)std::floor(at);
    const float t = at - (float)c;
    return feetAt(floor, c).y * (1.0f - t) + feetAt(floor, c + 1).y * t;
}

ZI50::TVec2 KOlvi::cartPointFor(cartDir_t dir, ZI50::TVec2 feet, float slide) const
{
    ZI50::TVec2 p = feet;
    if (isCartLeft(dir))
        p.x -= offsetCart.y - (float)kScaled(10);
    else
        p.x += offsetCart.x;
    p.x += venueShift(dir, getVenue()) + slide;
    // Its wheels on the floor's line where it stands, the height above
    // them as beside her on the flat.
    p.y += offsetCart.z + floorLineAt(p.x) - floorLineAt(feet.x);
    return p;
}

KOlvi::cartDir_t KOlvi::fitCartToFloor(cartDir_t dir, ZI50::TVec2 feet, float slide) const
{
    const bool left = isCartLeft(dir);
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return dir;
    // The slope under the middle of the cart on that side.
    const float x = cartPointFor(left ? CART_LEFT : CART_RIGHT, feet, slide).x;
    const float x0 = feetAt((int)mLocationGrid.x, 0).x;
    const int column = (int)std::lround((x - x0) / KMap::TOPOLOGY_SIZE_COLUMN);
    switch (map->getAngleForColumn(column)) {
    case ANGLE_RISING: return left ? CART_LEFT_DOWN : CART_RIGHT_UP;
    case ANGLE_FALLING: return left ? CART_LEFT_UP : CART_RIGHT_DOWN;
    default: return left ? CART_LEFT : CART_RIGHT;
    }
}

void KOlvi::setPostionCart(cartDir_t dir)
{
    if (!mCartAnim)
        return;
    // Placed anew, it stands beside her at its full size.
    mCartParked = false;
    mCartParkedResting = false;
    setCartScale(1.0f);
    mCartSide = isCartLeft(dir) ? -1 : 1;
    flipAnimCart(isCartLeft(dir));
    const ZI50::TVec2 feet = drawnFeet();
    const int walk = getDirection();
    mCartSlide = cartSlideFor(dir, feet, walk != kDirIdle && walk != kDirElevator);
    const ZI50::TVec2 p = cartPointFor(dir, feet, mCartSlide);
    setLocationCart(p);

    const int frame = cartFrameFor(dir);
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
    // A cart already on the side asked for stays on it; either way it
    // takes the floor's slope there.
    const cartDir_t side = isCartLeft(mCartDir) == toLeft ? mCartDir : mirroredCartDir(mCartDir);
    setPostionCart(fitCartToFloor(side, drawnFeet()));
}

void KOlvi::setCartLeft()
{
    if (!isCartLeft(mCartDir))
        changeCartDirection(true);
}

void KOlvi::setCartRight()
{
    if (isCartLeft(mCartDir))
        changeCartDirection(false);
}

void KOlvi::resetDirCart()
{
    const bool left = isCartLeft(mCartDir);
    changeCartDirection(!left);
    changeCartDirection(left);
}

void KOlvi::updateCartLoc()
{
    if (!mCartAnim || !mHasCart)
        return;
    // A new stretch of the walk: she pushes the cart again.
    mCartTrailing = false;
    cartDir_t side;
    switch (getDirection()) {
    case kDirLeft:
    case kDirLeftDown:
    case kDirUp:
    case kDirLeftUp: side = CART_LEFT; break;
    case kDirRight:
    case kDirDown:
    case kDirRightDown:
    case kDirRightUp: side = CART_RIGHT; break;
    default: return;
    }
    setPostionCart(fitCartToFloor(side, drawnFeet()));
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
