// KStage: the haunted hotel's moving bats. They share one direction: rising
// while drifting left until one is 2.5 units above its centre, then falling
// straight down until one is 2.5 units below it, and so on; a full swing
// takes 52 steps and drifts 13 units to the left.
// Depends on stage.h, toskel (sprites, screen scale).
#include "tarrowin/stage/stage.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

void KStage::animateHauntedBats()
{
    for (const haunted_animated_sprites& bat : mHauntedBats)
        romboidMoveBats(bat, bat.step, bat.moving);
}

void KStage::romboidMoveBats(haunted_animated_sprites bat, ZI50::TVec2, bool)
{
    if (!bat.sprite)
        return;
    const float s = kGameScreenScale;
    ZI50::TVec2 p = bat.sprite->getLocation();
    const float c = bat.center.y;
    if (mBatsGoingUp && p.y <= c - 2.5f * s) {
        mBatsGoingDown = true;
        mBatsGoingUp = false;
    } else if (mBatsGoingDown && p.y >= c + 2.5f * s) {
        mBatsGoingDown = false;
        mBatsGoingUp = true;
    }
    if (mBatsDriftLeft) {
        if (bat.sprite->mDrawSpec.mFlags == 1)
            bat.sprite->mDrawSpec.mFlags = 0;
        p += mBatsGoingDown ? ZI50::TVec2(0, 0.2f * s) : ZI50::TVec2(-0.5f * s, -0.2f * s);
    } else if (mBatsDriftRight) {
        bat.sprite->mDrawSpec.mFlags = 1;
        p += mBatsGoingDown ? ZI50::TVec2(0.5f * s, 0.2f * s) : ZI50::TVec2(0.5f * s, -0.2f * s);
    } else {
        return;
    }
    bat.sprite->setLocation(p);
}
