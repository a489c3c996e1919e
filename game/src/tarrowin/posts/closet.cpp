// KCloset: the closet's picture and its two shelves.
// Depends on closet.h, towelpost.h, pillowpost.h, stage/stage.h, board/map.h.
#include "tarrowin/posts/closet.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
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
    std::shared_ptr<KMap> map = stage ? stage->getMap() : std::shared_ptr<KMap>();
    if (!map)
        return;
    std::shared_ptr<KGameSprite> picture = KFactory::createSprite("hotel/items/closet");
    if (!picture->GetTexture()) {
        ZI50::cvWriteDbg("Warning: closet picture \"hotel/items/closet\" is missing; the closet is not drawn");
        return;
    }
    getSprite()->AddChild(picture);
    ZI50::TVec2 p = map->calculatePosition((int)mLocation.x, (int)mLocation.y);
    getSprite()->setLocation(p + ZI50::TVec2(0, (float)kScaled(56)));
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
