// KDrimsa: the least form's construction.
// Depends on drimsa.h, toskel/factory.h.
#include "tarrowin/characters/drimsa.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KDrimsa::KDrimsa(const std::shared_ptr<KStage>& stage) : mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KDrimsa::~KDrimsa() {}
