// KOlvi: the cart. Its body and mask animations ("cartanim<slots>.xml",
// "cartanimmask<slots>.xml", the mask mirrored by a file of its own) sit in
// a container sprite under the heroine's sprite, at one of six placements:
// left or right of her on the flat, up or down a slope on either side. The
// placement follows her walking direction, turns away from the ends of a
// floor and fits the slope beside her when she stands (where it stands then,
// and where she stands with it: olvi_cartstand.cpp).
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

ZI50::TVec2 KOlvi::cartPointFor(cartDir_t dir, ZI50::TVec2 feet) const
{
    if (isCartLeft(dir))
        feet.x -= offsetCart.y - (float)kScaled(10);
    else
        feet.x += offsetCart.x;
    feet.y += offsetCart.z;
    return feet + venueAdjustment(dir, getVenue());
}

void KOlvi::setPostionCart(cartDir_t dir)
{
    if (!mCartAnim)
        return;
    mCartSide = isCartLeft(dir) ? -1 : 1;
    flipAnimCart(isCartLeft(dir));
    const ZI50::TVec2 p = cartPointFor(dir, getLocationSprite());
    mCartOffset = p - getLocationSprite();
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
    // A cart already on the side asked for stays as it is placed.
    setPostionCart(isCartLeft(mCartDir) == toLeft ? mCartDir : mirroredCartDir(mCartDir));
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
    mCartParked = false;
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
