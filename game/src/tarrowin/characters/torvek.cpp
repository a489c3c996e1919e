// KTorvek: the least form's construction.
// Depends on torvek.h, toskel/factory.h.
#include "tarrowin/characters/torvek.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KTorvek::KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage) : mLocation(location), mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KTorvek::~KTorvek() {}
