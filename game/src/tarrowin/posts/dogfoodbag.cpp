// KDogFoodBag: the least form's construction and set-up.
// Depends on dogfoodbag.h, toskel/screenscale.h.
#include "tarrowin/posts/dogfoodbag.h"
#include "toskel/screenscale.h"

KDogFoodBag::KDogFoodBag(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage) : KItemPost(location, stage)
{
    mSpriteOffset = ZI50::TVec2((float)kScaled(0), (float)kScaled(-18));
}

void KDogFoodBag::init()
{
    KItemPost::init();
}
