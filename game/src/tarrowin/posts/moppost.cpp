// KMopPost: the least form's construction and set-up.
// Depends on moppost.h, toskel/screenscale.h.
#include "tarrowin/posts/moppost.h"
#include "toskel/screenscale.h"

KMopPost::KMopPost(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(73));
}

void KMopPost::init()
{
    mItemType = ITEM_MOP;
    KItemPost::init();
}
