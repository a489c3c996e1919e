// KDog: taps and hover on the barking dog send the heroine with its food.
// Depends on dog.h, olvi.h, specialhelpers.h, toskel cursor.
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/media/gamesprite.h"

bool KDog::onMouseDown(int x, int y)
{
    if (!isBarking() || !specials::hitSprite(getSprite(), x, y))
        return false;
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KOlvi> olvi = stage ? stage->getOlvi() : nullptr;
    if (!olvi)
        return true;
    // The walk waits in a queue and the heroine then stores the callback herself; owning pointers
    // would keep the dog alive and make her hold herself.
    std::weak_ptr<KOlvi> weakOlvi = olvi;
    std::weak_ptr<KDog> weakDog = selfAs<KDog>();
    // mBarkLocation has the floor in x, the column in y. With the dog at column 12 she goes to 11
    // if mFlipped, else 13.
    const int column = (int)mBarkLocation.y + (mFlipped ? -1 : 1);
    // The last false lets her queue advance once the callback returns.
    olvi->setWalkByClick((int)mBarkLocation.x, column,
                         [weakOlvi, weakDog] {
                             std::shared_ptr<KOlvi> heroine = weakOlvi.lock();
                             if (heroine)
                                 heroine->onDogDestiny(weakDog.lock());
                         },
                         specials::drawnMiddle(*this), false);
    return true;
}

// Uses the same test as onMouseDown, so the cursor changes just where a tap would be taken.
bool KDog::onMouseMove(int x, int y)
{
    if (!isBarking() || !specials::hitSprite(getSprite(), x, y))
        return false;
    KGameCursor::ChangeCursor(1);
    return true;
}
