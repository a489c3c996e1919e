// KOlvi: the pictures of carried items and where they are drawn. In the
// hands an item sits at the body plus a per-kind offset (the hands swap
// while she faces left); in the cart each slot has an anchor ("item1" to
// "item6") in the current frame of the cart's mask, and the items are
// stacked so that higher slots cover lower ones and the mask covers all.
// Asset names: the item's base picture with "_obl" (slope), "_cart" and the
// mop's upgrade level appended; outlines "select_carry" with "cart"/"_obl".
// The pictures' names and variants are the item kinds' rows (kindtable.h).
// Depends on olvi.h (guests/kindtable.h through itemcarrying.h), level/stageservices.h,
// posts/moppost.h, upgrades, toskel media.
#include "cv/animatedtexture.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
float u(float n)
{
    return (float)kScaled(n);
}

// Layers of carried items: above the body in the hands, among the cart's
// own sprites in the cart.
const int kHandsLayer = 1;
const int kCartLayer = 0;

} // namespace

int KOlvi::getMopLevel() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    return stage && stage->getMopPost() ? stage->getMopPost()->getLevel() : 0;
}

// --- asset names ---

ZI50::str KOlvi::getPathAssetItem(item_t kind, int sub) const
{
    const KRequestKindRow* row = requestKindRow(kind);
    if (!row || !row->carried)
        return ZI50::str();
    return row->carriedOther && sub == row->otherSub ? row->carriedOther : row->carried;
}

std::shared_ptr<KGameSprite> KOlvi::getItemSprite(item_t kind, int sub, bool obl) const
{
    const KRequestKindRow* row = requestKindRow(kind);
    // A dish of the buffet shows its own food, drawn as in the guests'
    // bubbles (about the size of the plain carried dish): a player tells
    // the dishes she carries apart, and from the dirty-dish sack.
    if (row && row->servedAt == kServedAtBuffet && sub >= FOOD_DISH1 && sub <= FOOD_DISH4)
        return KFactory::createSprite(ZI50::str::getFormattedUnsafe("hotel/dishes/dish%d_request_icon", sub + 1));
    ZI50::str name = getPathAssetItem(kind, sub);
    if (mHasCart && obl && row && row->cartSlope)
        name += "_obl";
    if (mHasCart && row && row->cartPicture)
        name += "_cart";
    // What the mop post hands out shows the post's upgrade.
    if (row && row->servedAt == kServedAtMop && getMopLevel() > 0)
        name += ZI50::str::getFormattedUnsafe("%d", getMopLevel());
    return KFactory::createSprite(name);
}

std::shared_ptr<KGameSprite> KOlvi::getItemHighlightSprite(item_t kind, int sub, bool obl) const
{
    const KRequestKindRow* row = requestKindRow(kind);
    ZI50::str name = getPathAssetItem(kind, sub) + "select_carry";
    if (mHasCart)
        name += "cart";
    if (obl && row && row->outlineSlope)
        name += "_obl";
    return KFactory::createSprite(name);
}

std::shared_ptr<KGameTextSprite> KOlvi::getNumSprite(int number) const
{
    std::shared_ptr<KGameTextSprite> text =
        KFactory::createTextSprite(ZI50::str::getFormattedUnsafe("%d", number), "fonts/barmeno.mvec", kScaled(15),
                                   ZI50::TURect(0, 0, kScaled(50), kScaled(50)), 0, ZI50::TColor(1, 1, 1, 1));
    if (!text)
        return text;
    text->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    text->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    text->SetLayer(1);
    return text;
}

std::shared_ptr<KGameTextSprite> KOlvi::addLuggageNumber(const std::shared_ptr<KGameSprite>& item, int number,
                                                         bool obl) const
{
    std::shared_ptr<KGameTextSprite> text = getNumSprite(number);
    if (!text)
        return text;
    const ZI50::TVec2 at = item->getLocation() - (obl ? ZI50::TVec2(u(15), u(10)) : ZI50::TVec2(u(10), u(5)));
    text->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
    item->AddChild(text);
    return text;
}

// --- places ---

ZI50::TVec2 KOlvi::getPosLocCarrying(int slot, item_t kind, int sub)
{
    if (slot < 0)
        return ZI50::TVec2(0, 0);
    if (slot < (int)mFreeLocCarrying.size())
        mFreeLocCarrying[(size_t)slot] = false;
    const int state = getDirection();

    if (!mHasCart) {
        // The hands swap while she faces left.
        const bool left = state == kDirLeft || state == kDirLeftDown || state == kDirLeftUp;
        const float h = (float)(left ? 1 - slot : slot);
        const float g = 1.0f - h;
        ZI50::TVec2 step = sOffsetFoodCarrying;
        ZI50::TVec2 base(-u(30), -u(62));
        ZI50::TVec2 fix(0, 0);
        // Each kind is held its own way: offsets drawn by hand per direction.
        switch (kind) {
        case ITEM_LUGGAGE:
            step = sOffsetLuggageCarrying;
            base = ZI50::TVec2(-u(25), -u(40));
            if (state == kDirRightDown || state == kDirLeftUp)
                fix = ZI50::TVec2(0, -u(10));
            else if (state == kDirLeft || state == kDirRight)
                fix = ZI50::TVec2(0, -u(3));
            break;
        case ITEM_MOP:
            base = ZI50::TVec2(-u(30), -u(46));
            if (state == kDirRightDown)
                fix = ZI50::TVec2(0, -u(10));
            else if (state == kDirLeftUp)
                fix = ZI50::TVec2(0, -u(20));
            else if (state == kDirLeft || state == kDirRight)
                fix = ZI50::TVec2(0, -u(4));
            break;
        case ITEM_LAUNDRY:
            base = ZI50::TVec2(-u(32), -u(47));
            if (state == kDirRightDown)
                fix = ZI50::TVec2(0, -u(3));
            if (sub == 1)
                fix.y -= u(18);
            break;
        case ITEM_BEVERAGE:
            base = ZI50::TVec2(-u(28), -u(65));
            if (state == kDirRightUp || state == kDirLeftDown)
                fix = ZI50::TVec2(-u(4) * h, -u(10));
            else if (state == kDirRight)
                fix = ZI50::TVec2(-u(6) * h, -u(4));
            else if (state == kDirLeft)
                fix = ZI50::TVec2(u(2) * g, -u(4));
            else if (state == kDirRightDown || state == kDirLeftUp)
                fix = ZI50::TVec2(u(3) * g - u(4) * h, -u(10));
            break;
        case ITEM_FRUIT:
            base = ZI50::TVec2(-u(30) + u(4) * g, -u(69));
            if (state == kDirLeftUp)
                fix = ZI50::TVec2(u(2) * g, -u(2));
            else if (state == kDirLeft || state == kDirRight)
                fix = ZI50::TVec2(-u(3) * h, 0);
            break;
        default:
            if (state == kDirRightDown || state == kDirLeftUp)
                fix = ZI50::TVec2(0, -u(10));
            else if (state == kDirRightUp || state == kDirLeftDown)
                fix = ZI50::TVec2(0, -u(8));
            else if (state == kDirRight)
                fix = ZI50::TVec2(u(2) * h, -u(8));
            else if (state == kDirLeft)
                fix = ZI50::TVec2(u(2) * g, -u(8));
            break;
        }
        return step * h + base + fix;
    }

    // The cart: base x, base y and the y step per column by placement.
    float a = 0, b = 0, c = 0;
    if (mCartDir == CART_LEFT || mCartDir == CART_RIGHT) {
        a = u(40), b = -u(40), c = 0;
    } else if (mCartDir == CART_RIGHT_DOWN || mCartDir == CART_LEFT_DOWN) {
        a = u(40), b = -u(12), c = -u(8);
    } else if (mCartDir == CART_RIGHT_UP || mCartDir == CART_LEFT_UP) {
        a = u(30), b = -u(50), c = u(8);
    }
    float sx = sOffsetFoodCartCarrying.x;
    const float sy = sOffsetFoodCartCarrying.y;
    const bool down = mCartDir == CART_RIGHT_DOWN || mCartDir == CART_LEFT_DOWN;
    // Each picture sits in the cart its own way: offsets drawn by hand per kind.
    if (kind == ITEM_MOP || kind == ITEM_PILLOW)
        b -= u(10);
    else if (kind == ITEM_TOWEL)
        b -= u(6);
    else if (kind == ITEM_LUGGAGE || kind == ITEM_FRUIT)
        b -= u(5);
    else if (kind == ITEM_FOOD && sub == FOOD_DOG)
        b -= u(6);
    else if (kind == ITEM_LAUNDRY) {
        sx -= u(4);
        if (sub != 0) {
            b -= u(12);
            a += u(7);
            if (down)
                a -= u(8);
        } else {
            a += 10.0f;  // pixels, not units
            b -= u(10);
            if (down)
                a -= u(10);
        }
    }
    const int col = slot % 3;
    const int row = slot / 3;
    float x = (a + sx * (float)(3 - kScaled(1) - col)) * (float)mCartSide;
    const float y = b + (float)row * sy + (float)col * c;
    if (mCartDir == CART_RIGHT) {
        std::shared_ptr<KUpgradesManager> upgrades = KUpgradesManager::GetInstance();
        if (upgrades && upgrades->isUpgradePurchased("OLVI_CART3_V1", "") &&
            !upgrades->isUpgradePurchased("OLVI_CART4_V1", ""))
            x += u(10);
    }
    return ZI50::TVec2(x, y);
}

void KOlvi::updateItemsLoc()
{
    const ZI50::TVec2 body = mBodySprite->getLocation();
    // In her hands (no cart), by a lift or a floor's end at the screen's edge
    // the outer hand's thing would be cut: it moves in by what it lacks.
    const bool inHands = !mHasCart || !mCartSprite;
    const float feet = getLocationSprite().x;
    mHandsReach = ZI50::TVec2(0, 0);
    for (const auto& item : mCarryingItems) {
        if (!item->sprite)
            continue;
        const ZI50::TVec2 hand = body + getPosLocCarrying(item->slot, item->kind, item->subKind);
        item->sprite->setLocation(hand);
        if (inHands && item->sprite->GetParent() && item->sprite->IsVisible()) {
            const ZI50::TRect held = item->sprite->GetScreenRect(-1);
            mHandsReach.x = std::max(mHandsReach.x, feet - (float)held.left);
            mHandsReach.y = std::max(mHandsReach.y, (float)held.right - feet);
        }
        if (inHands && item->sprite->GetParent()) {
            // Where it is drawn, with her.
            ZI50::TRect drawn = item->sprite->GetScreenRect(-1);
            drawn = ZI50::TRect(drawn.left + (int)mDrawShift.x, drawn.top + (int)mDrawShift.y,
                                drawn.right + (int)mDrawShift.x, drawn.bottom + (int)mDrawShift.y);
            item->sprite->setLocation(hand + moveOntoScreen(drawn));
        }
    }
}

void KOlvi::keepItemsOnScreen()
{
    // Her hands are where her body is now: she may have walked or left a
    // lift since they were last placed. Riding, they stay as she got in:
    // the lift draws them moved with her body (drawRidingLoad).
    if ((!mHasCart || !mCartSprite) && !isBodyInCabin())
        updateItemsLoc();
}

void KOlvi::setVisibleCarryingItem(item_t kind, bool visible)
{
    for (const auto& item : mCarryingItems)
        if (item->kind == kind)
            item->sprite->SetVisible(visible);
}

void KOlvi::showAllCarryingItems(bool show)
{
    // A copy: showing an item never changes the list, but callers may.
    const std::list<std::shared_ptr<itemCarrying>> items = mCarryingItems;
    for (const auto& item : items)
        showCarryingItem(item, show);
}

void KOlvi::showCarryingItem(const std::shared_ptr<itemCarrying>& item, bool show)
{
    detachItemSprites(*item);
    if (!show)
        return;
    const ZI50::TVec2 p = mBodySprite->getLocation() + getPosLocCarrying(item->slot, item->kind, item->subKind);
    if (!mHasCart || !mCartSprite) {
        item->sprite->SetLayer(kHandsLayer, true);
        if (getSprite())
            getSprite()->AddChild(item->sprite);
        item->sprite->setLocation(p);
        keepItemsOnScreen();
    } else {
        if (mCartMask)
            mCartSprite->RemoveChild(mCartMask);
        int ax = 0, ay = 0;
        std::shared_ptr<ZI50::TAnimatedTexture> mask = mCartMask ? mCartMask->GetAnimatedTexture() : nullptr;
        if (mask)
            mask->GetAnchorPoint(mCartMask->GetCurrentFrame(), ZI50::str::getFormattedUnsafe("item%d", item->slot + 1),
                                 &ax, &ay);
        // Corrections in units, each rounded on its own; the tall pictures
        // (drawn so by hand) sit higher.
        float fx = 0, fy = 0;
        if (item->kind == ITEM_MOP || (item->kind == ITEM_LAUNDRY && item->subKind == 1))
            fy -= u(10);
        const int dir = mCartDir;
        if (mCartSlots == 6) {
            if (dir == CART_RIGHT_UP || dir == CART_LEFT_DOWN)
                fx += u(10);
            else if (dir == CART_LEFT_UP)
                fx -= u(10);
            if (dir == CART_RIGHT_UP || dir == CART_LEFT_UP || dir == CART_LEFT_DOWN)
                fy -= item->slot <= 2 ? u(20) : u(10);
        } else if (mCartSlots == 4 && dir == CART_RIGHT_UP) {
            if (item->slot <= 2)
                fx += u(10);
            fy -= u(10);
        } else if (mCartSlots == 5 && dir == CART_RIGHT_UP) {
            fy -= u(10);
        }
        const ZI50::TVec2 anchor((float)ax + fx, (float)ay + fy);
        const bool oblique = dir >= CART_RIGHT_UP && dir <= CART_LEFT_DOWN;
        // The cart's body, its items and its mask share one layer, so that
        // the order they are added in is the order they are drawn in.
        auto shown = [oblique](const itemCarrying& i) {
            std::shared_ptr<KGameSprite> s = oblique && i.spriteObl ? i.spriteObl : i.sprite;
            s->SetLayer(kCartLayer, true);
            return s;
        };
        // Higher slots come off and go back on after this one, so that they
        // cover it; the mask goes back last, over them all.
        for (const auto& other : mCarryingItems)
            if (other->slot > item->slot) {
                mCartSprite->RemoveChild(other->sprite);
                mCartSprite->RemoveChild(other->spriteObl);
            }
        std::shared_ptr<KGameSprite> sprite = shown(*item);
        mCartSprite->AddChild(sprite);
        sprite->setLocation(mCartSprite->getLocation() + anchor);
        for (const auto& other : mCarryingItems)
            if (other->slot > item->slot)
                mCartSprite->AddChild(shown(*other));
        if (mCartMask)
            mCartSprite->AddChild(mCartMask);
    }
    highligthRequestedItems(isRequestedNow(item->kind), item->kind);
}
