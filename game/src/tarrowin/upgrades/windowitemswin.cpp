// KWindowItemsWin: the least VIP-room window (see the header).
// Depends on windowitemswin.h, dialogs/dialogwin.h, stage/gameglobal.h.
#include "tarrowin/upgrades/windowitemswin.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KWindowItemsWin::KWindowItemsWin(const ZI50::TVec2& position, KDialogWin* dialog)
    : mPosition(position), mDialog(dialog), mVenue(1), mTurnTime(0), mTurns(0), mOpen(false), mDrawEnabled(true)
{
}

KWindowItemsWin::~KWindowItemsWin() {}

void KWindowItemsWin::init()
{
    setSprite(KFactory::createSprite(ZI50::str()));
    getSprite()->setLocation(mPosition);
}

void KWindowItemsWin::loadWinItems(int level)
{
    mVenue = KGameGlobal::getVenue(level);
}

void KWindowItemsWin::transition()
{
    mTurnTime = kTurnMs;
    mTurns += 1;
}

void KWindowItemsWin::onUpdate(int dt)
{
    if (mTurnTime <= 0)
        return;
    mTurnTime -= dt;
    if (mTurnTime > 0)
        return;
    mTurnTime = 0;
    mOpen = !mOpen;
    if (mOpen && mDialog)
        mDialog->setState(1);
}

void KWindowItemsWin::draw()
{
    if (mDrawEnabled)
        KGameEntity::draw();
}
