// KBeverageDispenser: the least form's construction and set-up.
// Depends on beveragedispenser.h, toskel/screenscale.h.
#include "tarrowin/posts/beveragedispenser.h"
#include "toskel/screenscale.h"

KBeverageDispenser::KBeverageDispenser(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(-30));
}

void KBeverageDispenser::init()
{
    KItemPost::init();
}
