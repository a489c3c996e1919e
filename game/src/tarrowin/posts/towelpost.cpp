// KTowelPost: the least form's construction and set-up.
// Depends on towelpost.h, toskel/screenscale.h.
#include "tarrowin/posts/towelpost.h"
#include "toskel/screenscale.h"

KTowelPost::KTowelPost(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(39));
}

void KTowelPost::init()
{
    mItemType = ITEM_TOWEL;
    KItemPost::init();
}
