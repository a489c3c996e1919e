// KObstacleJar: the least form's construction.
// Depends on obstaclejar.h, toskel/factory.h.
#include "tarrowin/board/obstaclejar.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KObstacleJar::KObstacleJar(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage)
    : mLocation(location), mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KObstacleJar::~KObstacleJar() {}
