// KDogFoodBag: set-up, the walk target, the pick-up and the highlight rule.
// Depends on dogfoodbag.h, postcommon.h, level/stageservices.h, level/heroine.h,
// toskel (factory, sprites).
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
// The food kind of dog food (food_t).
const int kDogFood = 5;
} // namespace

KDogFoodBag::KDogFoodBag(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage) : KItemPost(location, stage) {}

void KDogFoodBag::init()
{
    KItemPost::init();
    mMainSprite->AddChild(KFactory::createSprite("hotel/characters/dog/dogfoodbag"));
    mSpriteOffset = (int)mLocation.x == 0 ? kUnits(5, 72) : kUnits(0, 65);
    setSpriteLocation();
    setHighLightSp("hotel/characters/dog/dogfoodbaglight");
    initTouchArea("dogfood_area");
}

std::function<void()> KDogFoodBag::getOnDestiy()
{
    // The heroine of the tap, held weakly: one replaced meanwhile takes nothing.
    std::shared_ptr<KStageServices> stage = getStage();
    std::weak_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    return [olvi] {
        if (std::shared_ptr<KHeroine> heroine = olvi.lock())
            heroine->setCarry(ITEM_FOOD, kDogFood, true);
    };
}

void KDogFoodBag::checkhighlight()
{
    std::shared_ptr<KStageServices> stage = getStage();
    highlight(stage && stage->isBarkingDog());
}
