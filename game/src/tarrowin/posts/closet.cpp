// KCloset: the closet's picture and its two shelves.
// Depends on closet.h, towelpost.h, pillowpost.h, stage/stage.h, board/map.h.
#include "tarrowin/posts/closet.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

KCloset::KCloset(ZI50::TVec2 location) : mLocation(location)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KCloset::~KCloset() {}

std::shared_ptr<KStage> KCloset::getStage() const
{
    return std::dynamic_pointer_cast<KStage>(getEntityParent());
}

void KCloset::init()
{
    std::shared_ptr<KStage> stage = getStage();
    kShowBoardPicture(*this, stage ? stage->getMap() : nullptr, mLocation, "hotel/items/closet", ZI50::TVec2(0, 56));
}

void KCloset::setTowels()
{
    mTowelPost = std::make_shared<KTowelPost>(mLocation);
    if (std::shared_ptr<KStage> stage = getStage())
        stage->addEntity(mTowelPost);
    mTowelPost->init();
}

void KCloset::setPillows()
{
    mPillowPost = std::make_shared<KPillowPost>(mLocation);
    if (std::shared_ptr<KStage> stage = getStage())
        stage->addEntity(mPillowPost);
    mPillowPost->init();
}
