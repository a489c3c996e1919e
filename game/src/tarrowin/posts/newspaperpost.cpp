// KNewspaperPost: the least form's construction and set-up.
// Depends on newspaperpost.h, toskel/screenscale.h.
#include "tarrowin/posts/newspaperpost.h"
#include "toskel/screenscale.h"

KNewspaperPost::KNewspaperPost(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(73));
}

void KNewspaperPost::init()
{
    KItemPost::init();
}
