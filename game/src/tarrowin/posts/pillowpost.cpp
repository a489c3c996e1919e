// KPillowPost: the least form's construction and set-up.
// Depends on pillowpost.h, toskel/screenscale.h.
#include "tarrowin/posts/pillowpost.h"
#include "toskel/screenscale.h"

KPillowPost::KPillowPost(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(73));
}

void KPillowPost::init()
{
    mItemType = ITEM_PILLOW;
    KItemPost::init();
}
