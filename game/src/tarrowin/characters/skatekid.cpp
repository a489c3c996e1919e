// KSkateKid: the least form's construction.
// Depends on skatekid.h, toskel/factory.h.
#include "tarrowin/characters/skatekid.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KSkateKid::KSkateKid(ZI50::TVec2 start, ZI50::TVec2 target, const std::shared_ptr<KStage>& stage) : mStart(start), mTarget(target), mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KSkateKid::~KSkateKid() {}
