// KPopUpScore: the text sprite, the drift and the scheduled removal.
// Depends on popupscore.h, stage.h, toskel/logic/gamelogic.h, toskel/factory.h.
#include "tarrowin/stage/popupscore.h"
#include "cv/dbg.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const unsigned kHAlignRight = 2;
}

KPopUpScore::KPopUpScore(const ZI50::str& text, ZI50::TVec2 location, const ZI50::TColor& colour, int lifetime)
    : mLifetime(lifetime)
{
    ZI50::str markup = ZI50::str("<outline color='000000' size='1'>") + text + "</outline>";
    mTextSprite = KFactory::createTextSprite(markup, "fonts/barmeno.mvec", kScaled(30),
                                             ZI50::TURect(0, 0, kScaled(190), kScaled(50)), kHAlignRight, colour);
    mSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mSprite->AddChild(mTextSprite);
    mSprite->setLocation(location);
}

KPopUpScore::~KPopUpScore() {}

void KPopUpScore::init()
{
    std::shared_ptr<KStage> stage = std::dynamic_pointer_cast<KStage>(getEntityParent());
    if (!stage) {
        ZI50::cvWriteDbg("Warning: a score pop-up outside a stage is never removed");
        return;
    }
    std::weak_ptr<KStage> weakStage = stage;
    std::weak_ptr<KPopUpScore> self = std::static_pointer_cast<KPopUpScore>(shared_from_this());
    // The message belongs to this pop-up: removed earlier, it is dropped.
    KGameLogic::getInstance()->notify(
        [weakStage, self]() {
            std::shared_ptr<KStage> s = weakStage.lock();
            std::shared_ptr<KPopUpScore> p = self.lock();
            if (s && p)
                s->destroyPopUp(p);
        },
        mLifetime, self, 1, "popups");
}

void KPopUpScore::setSize(int size)
{
    mTextSprite->setSize(size);
}

void KPopUpScore::onUpdate(int dt)
{
    ZI50::TVec2 p = mSprite->getLocation();
    p.y -= dt * kDriftPerMs;
    mSprite->setLocation(p);
}
