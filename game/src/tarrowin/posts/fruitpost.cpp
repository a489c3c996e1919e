// KFruitPost: the least form's construction and set-up.
// Depends on fruitpost.h, toskel/screenscale.h.
#include "tarrowin/posts/fruitpost.h"
#include "toskel/screenscale.h"

KFruitPost::KFruitPost(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(82));
}

void KFruitPost::init()
{
    mItemType = ITEM_FRUIT;
    KItemPost::init();
}
