// KNewspaperPost: set-up, taking the paper and the refill.
// Depends on newspaperpost.h, postcommon.h, board/map.h, level/stageservices.h, level/actionsqueue.h (refusals),
// level/heroine.h, toskel (factory, sprites, logic).
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KNewspaperPost::KNewspaperPost(ZI50::TVec2 location) : KItemPost(location)
{
    initTouchArea("newspaper_area");
}

void KNewspaperPost::init()
{
    KItemPost::init();
    mSelf = std::static_pointer_cast<KNewspaperPost>(shared_from_this());
    // The rack's picture follows the wall where the scripts put it (its
    // level row's place when they have no point).
    ZI50::TVec2 point;
    const bool scripted = kPostPoint(getStage(), scriptTableName(), &point);
    std::shared_ptr<KMap> map = getMap();
    const int column = scripted && map ? map->getLocXGrid(0, (int)point.x) : (int)mLocation.y;
    const bool oblique = map && map->getAngleForColumn(column) != ANGLE_HORIZONTAL;
    mFullPicture = KFactory::createSprite(ZI50::str("hotel/items/newsp_post_full") + (oblique ? "obl" : ""));
    mEmptyPicture = KFactory::createSprite(ZI50::str("hotel/items/newsp_post_empty") + (oblique ? "obl" : ""));
    setHighLightSp("hotel/items/newsp_post_select");
    setSpriteLocation();
    if (scripted)
        mMainSprite->setLocation(point);
    restorePapers();
}

std::function<void()> KNewspaperPost::getOnDestiy()
{
    std::weak_ptr<KNewspaperPost> weak = mSelf;
    return [weak] {
        if (std::shared_ptr<KNewspaperPost> rack = weak.lock())
            rack->takePaper();
    };
}

void KNewspaperPost::takePaper()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (mEmpty == 1) {
        // Taken by a tap before this one; new papers come later.
        if (olvi)
            olvi->refuseAction(KRefusal::kRackEmpty);
        return;
    }
    if (!olvi || !olvi->setCarry(ITEM_NEWSPAPER, 0, true))
        return;
    mMainSprite->SetTexture(mEmptyPicture->GetTexture());
    mEmpty = 1;
    std::weak_ptr<KNewspaperPost> weak = mSelf;
    kPostNotify(mSelf, kRefillMs - 5000 * mRefillLevel, [weak] {
        if (std::shared_ptr<KNewspaperPost> rack = weak.lock())
            rack->restorePapers();
    });
    highlight(false);
}

void KNewspaperPost::restorePapers()
{
    mMainSprite->SetTexture(mFullPicture->GetTexture());
    mEmpty = 0;
    mMainSprite->SetVisible(true);
}
