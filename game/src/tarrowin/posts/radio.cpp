// KRadio: the least form's construction and set-up.
// Depends on radio.h, toskel/screenscale.h.
#include "tarrowin/posts/radio.h"
#include "toskel/screenscale.h"

KRadio::KRadio(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(-20));
}

void KRadio::init()
{
    mItemType = ITEM_RADIO;
    KItemPost::init();
}
