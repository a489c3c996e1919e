// KTorvek: the least form's construction.
// Depends on torvek.h, posts/switchpost.h, toskel (factory, logic).
#include "tarrowin/characters/torvek.h"
#include "tarrowin/posts/switchpost.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"

KTorvek::KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage) : mLocation(location), mStage(stage)
{
    setSprite(KFactory::createSprite(ZI50::str()));
}

KTorvek::~KTorvek() {}

void KTorvek::goTurnOff(const std::shared_ptr<KSwitchPost>& post)
{
    std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance();
    if (!post || mBusy || !logic)
        return;
    mBusy = true;
    std::weak_ptr<KTorvek> self = std::static_pointer_cast<KTorvek>(shared_from_this());
    std::weak_ptr<KSwitchPost> target = post;
    logic->notify(
        [self, target] {
            // A switch already off (the alarm ran out) is left as it is.
            if (std::shared_ptr<KSwitchPost> p = target.lock())
                p->turnOff(true);
            if (std::shared_ptr<KGameLogic> l = KGameLogic::getInstance())
                l->notify(
                    [self] {
                        if (std::shared_ptr<KTorvek> t = self.lock())
                            t->mBusy = false;
                    },
                    kBackMs, self, 1, ZI50::str());
        },
        kWalkMs, self, 1, ZI50::str());
}
