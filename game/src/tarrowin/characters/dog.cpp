// KDog: the least form's construction.
// Depends on dog.h, toskel/factory.h.
#include "tarrowin/characters/dog.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KDog::KDog(ZI50::TVec2 start, ZI50::TVec2 bark, ZI50::TVec2 exit, const std::shared_ptr<KStage>& stage) : mStart(start), mBark(bark), mExit(exit), mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KDog::~KDog() {}
