// KDog: taps and hover on the barking dog send the heroine with its food.
// A tap reaches the dog where its picture or its bubble is drawn, each on
// its own (the box around both and its alarm spans the doors and guests
// between them), and not where a guest group's bubble or a guest stands
// over it: a player tapping those means the group.
// Depends on dog.h, olvi.h, bubbleclear.h, specialhelpers.h,
// guests/customerdog.h, toskel cursor.
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"

namespace {

bool dogDrawnAt(const std::shared_ptr<ZI50::TSprite>& sprite, int x, int y)
{
    return sprite && sprite->IsShownOnScreen() && sprite->GetScreenRect(-1).Contains(ZI50::TPoint(x, y));
}

} // namespace

bool KDog::takesPointer(int x, int y) const
{
    if (!isBarking() || !getSprite() || !getSprite()->IsVisible())
        return false;
    const bool onBody = mBodySprite && mBodySprite->IsShownOnScreen() &&
                        bubbleclear::dogDrawn(*mBodySprite).Contains(ZI50::TPoint(x, y));
    if (!onBody && !dogDrawnAt(mBubble, x, y))
        return false;
    const std::shared_ptr<KStageServices> stage = getStage();
    return !(stage && KCustomerDog::guestsDrawnAt(*stage, x, y));
}

bool KDog::onMouseDown(int x, int y)
{
    if (!takesPointer(x, y))
        return false;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KOlvi> olvi = stage ? stage->getOlvi() : nullptr;
    if (!olvi)
        return true;
    std::weak_ptr<KOlvi> weakOlvi = olvi;
    std::weak_ptr<KDog> weakDog = selfAs<KDog>();
    const int column = (int)mBarkLocation.y + (mFlipped ? -1 : 1);
    olvi->setWalkByClick((int)mBarkLocation.x, column,
                         [weakOlvi, weakDog] {
                             std::shared_ptr<KOlvi> heroine = weakOlvi.lock();
                             if (heroine)
                                 heroine->onDogDestiny(weakDog.lock());
                         },
                         specials::drawnMiddle(*this), false);
    return true;
}

bool KDog::onMouseMove(int x, int y)
{
    if (!takesPointer(x, y))
        return false;
    KGameCursor::ChangeCursor(1);
    return true;
}
