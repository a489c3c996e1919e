// KMisteriousLady: the least form's construction.
// Depends on misteriouslady.h, toskel/factory.h.
#include "tarrowin/characters/misteriouslady.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KMisteriousLady::KMisteriousLady()
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KMisteriousLady::~KMisteriousLady() {}
