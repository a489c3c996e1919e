// KBuffetTable: the least form's picture and dish slots.
// Depends on buffettable.h, stage/stage.h, board/map.h, toskel/factory.h.
#include "tarrowin/posts/buffettable.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/itempost.h"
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
    kShowBoardPicture(*this, stage ? stage->getMap() : nullptr, mLocation, "hotel/items/buffet", ZI50::TVec2(0, 75));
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
