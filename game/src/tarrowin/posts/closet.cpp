// KCloset: its place on the board and its two posts.
// Depends on closet.h, closetshelf.h, postcommon.h, level/stageservices.h, board/map.h.
#include "tarrowin/posts/closet.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
// The closet's own offset from its board point, units.
const float kClosetOffset[2] = {50, 60};
} // namespace

KCloset::KCloset(ZI50::TVec2 location) : mLocation(location)
{
    // The closet draws nothing: its posts hold the pictures.
    setSprite(KFactory::createSprite(ZI50::str()));
}

KCloset::~KCloset() {}

std::shared_ptr<KStageServices> KCloset::getStage() const
{
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        return stage;
    return std::dynamic_pointer_cast<KStageServices>(getEntityParent());
}

void KCloset::init()
{
    mSelf = std::static_pointer_cast<KCloset>(shared_from_this());
    mStage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    std::shared_ptr<KStageServices> stage = mStage.lock();
    if (stage && stage->getMap())
        getSprite()->setLocation(stage->getMap()->calculatePosition((int)mLocation.x, (int)mLocation.y) +
                                 kUnits(kClosetOffset[0], kClosetOffset[1]));
}

void KCloset::setTowels()
{
    mTowelPost = std::make_shared<KTowelPost>(mLocation);
    if (std::shared_ptr<KStageServices> stage = getStage())
        stage->getStageEntity()->addEntity(mTowelPost);
    mTowelPost->init();
}

void KCloset::setPillows()
{
    mPillowPost = std::make_shared<KPillowPost>(mLocation);
    if (std::shared_ptr<KStageServices> stage = getStage())
        stage->getStageEntity()->addEntity(mPillowPost);
    mPillowPost->init();
}
