// KNewspaperPost: set-up, taking the paper and the refill.
// Depends on newspaperpost.h, postcommon.h, board/map.h, level/stageservices.h,
// level/heroine.h, toskel (factory, sprites, logic).
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
// Board location and sprite offset (units) by venue. The rack's picture is
// centred on the post's point; the heroine fetches the paper under it. The
// first hotel's stands by its lounge on the top floor (partly before its
// left sofa: that floor has no gap of a rack's width); the second's left of
// the lobby's right lift.
const ZI50::TVec2 kRackLocation[5] = {{3, 15}, {0, 70}, {3, 40}, {3, 45}, {2, 30}};
const float kRackOffset[5][2] = {{38, 75}, {8, 80}, {-132, 147}, {-132, 147}, {-132, 147}};
} // namespace

KNewspaperPost::KNewspaperPost(ZI50::TVec2) : KItemPost(ZI50::TVec2(0, 0))
{
    initTouchArea("newspaper_area");
}

void KNewspaperPost::init()
{
    KItemPost::init();
    mSelf = std::static_pointer_cast<KNewspaperPost>(shared_from_this());
    const int venue = kPostVenue(getStage());
    mLocation = kRackLocation[venue - 1];
    std::shared_ptr<KMap> map = getMap();
    const bool oblique = map && map->getAngleForColumn((int)mLocation.y) != ANGLE_HORIZONTAL;
    mFullPicture = KFactory::createSprite(ZI50::str("hotel/items/newsp_post_full") + (oblique ? "obl" : ""));
    mEmptyPicture = KFactory::createSprite(ZI50::str("hotel/items/newsp_post_empty") + (oblique ? "obl" : ""));
    setHighLightSp("hotel/items/newsp_post_select");
    mSpriteOffset = kUnits(kRackOffset[venue - 1][0], kRackOffset[venue - 1][1]);
    setSpriteLocation();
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
    if (mEmpty == 1)
        return;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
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
