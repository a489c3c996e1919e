// KSwitchPost: the least form's construction.
// Depends on switchpost.h, toskel/screenscale.h.
#include "tarrowin/posts/switchpost.h"
#include "toskel/screenscale.h"

KSwitchPost::KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage, item_t item)
    : KItemPost(location, stage)
{
    mItemType = item;
    mSpriteOffset = ZI50::TVec2(0, (float)kScaled(-60));
}
