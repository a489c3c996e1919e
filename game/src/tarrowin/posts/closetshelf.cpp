// KClosetShelf, KPillowPost, KTowelPost: the closet's two posts.
// Depends on closetshelf.h, postcommon.h, board/map.h, level/stageservices.h,
// level/heroine.h, toskel (factory, sprites).
#include "tarrowin/posts/closetshelf.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

ZI50::TVec2 KPillowPost::mLastHighlightPosPillow(0, 0);
ZI50::TVec2 KTowelPost::mLastHighlightPosTowel(0, 0);

namespace {
// In the first hotel the towel cabinet hangs on the lobby's back wall on a
// shelf of its own, which comes and goes with it (the heroine takes towels
// under it). The offsets place a shelf from the closet's board point when
// the scripts have no point for it.
const KClosetShelf::shelf_t kPillowShelf = {ITEM_PILLOW, "pillow", "pillowpost", {45, 52}, 60,
                                            &KPillowPost::mLastHighlightPosPillow};
const KClosetShelf::shelf_t kTowelShelf = {ITEM_TOWEL, "towel", "towelpost", {-13, 70}, 70,
                                           &KTowelPost::mLastHighlightPosTowel};

} // namespace

ZI50::TVec2 KClosetShelf::spriteOffset(item_t item)
{
    // The closet's own two shelves, one for each item kind it hands out.
    const shelf_t& shelf = item == ITEM_PILLOW ? kPillowShelf : kTowelShelf;
    return kUnits(shelf.offset[0], shelf.offset[1]);
}

KPillowPost::KPillowPost(ZI50::TVec2 location) : KClosetShelf(location, kPillowShelf) {}
KTowelPost::KTowelPost(ZI50::TVec2 location) : KClosetShelf(location, kTowelShelf) {}

KClosetShelf::KClosetShelf(ZI50::TVec2 location, const shelf_t& shelf) : KItemPost(location), mShelf(shelf) {}

bool KClosetShelf::isStraight() const
{
    std::shared_ptr<KMap> map = getMap();
    const int venue = kPostVenue(getStage());
    if (venue == 4 || !map)
        return true;
    // The wall where the scripts put the picture, else the closet's column.
    const int column = mScripted ? map->getLocXGrid(0, (int)mMainSprite->getLocation().x) : (int)mLocation.y;
    return map->getAngleForColumn(column) == ANGLE_HORIZONTAL;
}

void KClosetShelf::init()
{
    mReady = false;
    KItemPost::init();
    mItemType = mShelf.item;
    mSelf = std::static_pointer_cast<KClosetShelf>(shared_from_this());
    mSpriteOffset = spriteOffset(mShelf.item);
    mReady = true;
    // Placed before the pictures are chosen: they follow the wall there.
    setSpriteLocation();
    ZI50::TVec2 p;
    if (kPostPoint(getStage(), scriptTableName(), &p))
        placeAt(p);
    loadMainTexture();
    const ZI50::str name = ZI50::str("hotel/items/") + mShelf.name + "_postselect" + (isStraight() ? "" : "obl");
    setHighLightSp(name);
    keepTopOnScreen();
    const bool venue5 = kPostVenue(getStage()) == 5;
    if (venue5 && mHighLightSp)
        mHighLightSp->flipH(true);
    initTouchArea(ZI50::str(mShelf.tableBase) + (venue5 ? "_area_v5" : "_area"));
}

void KClosetShelf::loadMainTexture()
{
    if (!mReady)
        return;
    // A rebuilt picture replaces the one shown.
    if (mItemPicture)
        mMainSprite->RemoveChild(mItemPicture);
    const ZI50::str name = ZI50::str("hotel/items/") + mShelf.name + "_post" + (isStraight() ? "" : "obl");
    mItemPicture = KFactory::createSprite(name);
    mMainSprite->AddChild(mItemPicture);
    mItemPicture->setLocation(mMainSprite->getLocation());
    if (kPostVenue(getStage()) == 5)
        mItemPicture->flipH(true);
    loadWallShelf();
}

void KClosetShelf::loadWallShelf()
{
    if (mWallShelf)
        mMainSprite->RemoveChild(mWallShelf);
    mWallShelf.reset();
    // Only the first hotel's towel cabinet hangs on a wall shelf (see above).
    if (mShelf.item != ITEM_TOWEL || kPostVenue(getStage()) != 1)
        return;
    // Beneath the cabinet, centred on it: a lower layer draws first.
    mWallShelf = KFactory::createSprite("hotel/items/towel_shelf");
    mWallShelf->SetLayer(mItemPicture ? mItemPicture->GetLayer() - 1 : -1);
    mMainSprite->AddChild(mWallShelf);
    mWallShelf->setLocation(mMainSprite->getLocation());
}

void KClosetShelf::keepTopOnScreen()
{
    // On a rising wall floor 3's closet is lifted with its run, and the tall
    // pillow shelf would lose its top edge: the post drops by what is cut.
    std::shared_ptr<ZI50::TTexture> texture = mItemPicture ? mItemPicture->GetTexture() : nullptr;
    if (!texture)
        return;
    const float top = mItemPicture->getLocation().y - (float)texture->GetHeight() / 2;
    if (top < 0)
        mMainSprite->setLocation(mMainSprite->getLocation() + ZI50::TVec2(0, -top));
}

void KClosetShelf::disposeMainTexture()
{
    if (mItemPicture)
        mMainSprite->RemoveChild(mItemPicture);
    mItemPicture = KFactory::createSprite(ZI50::str());
    if (mWallShelf)
        mMainSprite->RemoveChild(mWallShelf);
    mWallShelf.reset();
}

std::function<void()> KClosetShelf::getOnDestiy()
{
    return kOnPostDestiny(mSelf.lock());
}

void KClosetShelf::highlight(bool on)
{
    KItemPost::highlight(on);
    // The manor mirrors the picture, which moves it right of the script's
    // point by its width: the glow goes over it there. (The pictures of
    // other hotels' art were venue5Shift wide; ours are not.)
    if (kPostVenue(getStage()) == 5 && mHighLightSp) {
        const std::shared_ptr<ZI50::TTexture> t = mItemPicture ? mItemPicture->GetTexture() : nullptr;
        const ZI50::TVec2 shift = t ? ZI50::TVec2((float)t->GetWidth(), 0) : kUnits(mShelf.venue5Shift, 0);
        mHighLightSp->setLocation(*mShelf.lastScriptPos + shift);
    }
}

void KClosetShelf::resetLocation()
{
    ZI50::TVec2 p;
    if (kPostPoint(getStage(), scriptTableName(), &p))
        placeAt(p);
}

void KClosetShelf::placeAt(ZI50::TVec2 p)
{
    mMainSprite->setLocation(p);
    *mShelf.lastScriptPos = p;
    mScripted = true;
}
