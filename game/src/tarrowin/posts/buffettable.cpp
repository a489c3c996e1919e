// KBuffetTable: the least form's picture and dish slots.
// Depends on buffettable.h, stage/stage.h, board/map.h, toskel/factory.h.
#include "tarrowin/posts/buffettable.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

KBuffetTable::KBuffetTable(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage)
    : mLocation(location), mStage(stage), mFoodRespawnMs(6000)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KBuffetTable::~KBuffetTable() {}

void KBuffetTable::init()
{
    std::shared_ptr<KStage> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : std::shared_ptr<KMap>();
    if (!map)
        return;
    std::shared_ptr<KGameSprite> picture = KFactory::createSprite("hotel/items/buffet");
    if (!picture->GetTexture()) {
        ZI50::cvWriteDbg("Warning: buffet picture \"hotel/items/buffet\" is missing; the buffet is not drawn");
        return;
    }
    getSprite()->AddChild(picture);
    ZI50::TVec2 p = map->calculatePosition((int)mLocation.x, (int)mLocation.y);
    getSprite()->setLocation(p + ZI50::TVec2(0, (float)kScaled(75)));
}

void KBuffetTable::addDish(int dish)
{
    if ((int)mDishes.size() < kSlots)
        mDishes.push_back(dish);
}

void KBuffetTable::disposeMainTexture()
{
    if (getSprite())
        getSprite()->RemoveChildren();
}
