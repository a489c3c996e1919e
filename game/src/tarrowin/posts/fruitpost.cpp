// KFruitPost: set-up, the tap on the picture and the venue placement.
// Depends on fruitpost.h, postcommon.h, level/stageservices.h, level/heroine.h,
// toskel (factory, sprites).
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
const char* const kBasketPicture = "hotel/items/fruitbasket";
} // namespace

KFruitPost::KFruitPost(ZI50::TVec2 location) : KItemPost(location) {}

void KFruitPost::init()
{
    mReady = false;
    KItemPost::init();
    mItemType = ITEM_FRUIT;
    mSelf = std::static_pointer_cast<KFruitPost>(shared_from_this());
    mSpriteOffset = kUnits(35, 80);
    mReady = true;
    disposeMainTexture();
    loadMainTexture();
    // The scripts place the baskets ("fruitbasket1"); resetLocation moves them there.
    setSpriteLocation();
    setHighLightSp("hotel/items/fruitbasketselect");
    initTouchArea("fruitbasket_area");
}

void KFruitPost::loadMainTexture()
{
    if (mReady)
        mMainSprite->AddChild(KFactory::createSprite(kBasketPicture));
}

bool KFruitPost::onMouseDown(int x, int y)
{
    if (!kSpriteHit(mMainSprite, x, y) || !activeInput())
        return false;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return true;
    // The mark stands above the baskets, hiding none of them.
    const ZI50::TVec2 stand = locGoOlvi();
    olvi->setWalkByClick((int)stand.x, (int)stand.y, getOnDestiy(), mMainSprite->getLocation() + kUnits(0, -50), false);
    return true;
}

std::function<void()> KFruitPost::getOnDestiy()
{
    return kOnPostDestiny(mSelf.lock());
}

void KFruitPost::resetLocations()
{
    const int venue = kPostVenue(getStage());
    ZI50::TVec2 p;
    if (!kPostPoint(getStage(), scriptTableName(), &p))
        return;
    if (venue == 3 && mHighLightSp)
        mHighLightSp->setLocation(mHighLightSp->getLocation() + kUnits(-1, 2));
    mMainSprite->setLocation(p);
}
