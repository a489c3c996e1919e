// KTrash: the least form's construction and set-up.
// Depends on trash.h, toskel/screenscale.h.
#include "tarrowin/posts/trash.h"
#include "toskel/screenscale.h"

KTrash::KTrash(ZI50::TVec2 location) : KItemPost(location)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(77));
}

void KTrash::init()
{
    KItemPost::init();
}
