// KSkateKid: runs, the vase test, hiding and coming back.
// Depends on skatekid.h, specialhelpers.h,
// board/obstaclejar.h, level/stageservices.h, toskel sprites.
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <cstdlib>

// Sends the skater across the board and, on each update, tries to drop the jars near his sprite.
// startWalk begins a run, collideJars records in mStuck how the latest jar answered, and
// onDestinyWalk reads that flag to choose between removal and a delayed run the other way. The
// constructor leaves the sprite hidden and starts no walk, so nothing happens on the board until
// init runs.
KSkateKid::KSkateKid(ZI50::TVec2 start, ZI50::TVec2 end, const std::shared_ptr<KStageServices>& stage)
    : KCharacter(start, stage), mStuck(false), mStart(start), mEnd(end), mStarted(false)
{
    mState.setTransition(0, 0, 1);
    mState.setTransition(1, 1, 2);
    mState.setTransition(2, 2, 3);
    mState.setState(0);
    mSpeed = 0.2f * kGameScreenScale;
    specials::buildBody(*this, "hotel/characters/skater/anim_skater.xml");
    getSprite()->SetVisible(false);
    mIgnoreBlocks = true;
}

KSkateKid::~KSkateKid() = default;

void KSkateKid::init()
{
    mStarted = true;
    KCharacter::init();
    startWalk();
}

void KSkateKid::startWalk()
{
    walkTo(mEnd, false, ZI50::TVec2(-1, -1), true);
    getSprite()->SetVisible(true);
    mState.setState(1);
    specials::herald(getStage(), mEnd.y, mLocationGrid.y);
}

void KSkateKid::onUpdate(int dt)
{
    KCharacter::onUpdate(dt);
    collideJars();
}

void KSkateKid::collideJars()
{
    std::shared_ptr<KStageServices> stage = getStage();
    // A hidden skater touches nothing, so mStuck keeps its value through the wait between two
    // runs.
    if (!stage || !getSprite() || !getSprite()->IsVisible())
        return;
    const ZI50::TVec2 me = getLocationSprite();
    for (const std::shared_ptr<KObstacleJar>& jar : stage->getObstacleJarList()) {
        if (!jar || !jar->getSprite())
            continue;
        const ZI50::TVec2 at = jar->getSprite()->getLocation();
        // Both positions are cut to whole pixels before subtracting, and a difference equal to the
        // reach still counts: x 100.9 against 71.2 gives 100 - 71 = 29. With several jars in
        // reach, the last in the list decides mStuck.
        if (std::abs((int)at.x - (int)me.x) <= reachX() && std::abs((int)at.y - (int)me.y) <= reachY())
            mStuck = !jar->drop();
    }
}

void KSkateKid::onDestinyWalk()
{
    if (!mStuck) {
        if (std::shared_ptr<KGameEntity> parent = getEntityParent())
            parent->tagForRemove(shared_from_this());
        return;
    }
    // The callback holds only a weak pointer, so a waiting retry does not keep a removed skater
    // alive.
    std::weak_ptr<KSkateKid> self = selfAs<KSkateKid>();
    specials::notify(self, kRetryMs, [self] {
        if (std::shared_ptr<KSkateKid> kid = self.lock())
            kid->startWalk();
    }, "retry");
    getSprite()->SetVisible(false);
    // startWalk walks to mEnd, so exchanging the ends here turns the next run around.
    std::swap(mStart, mEnd);
}

void KSkateKid::playAnimIdle() { if (mBodySprite) mBodySprite->Play("Stand"); }
// Sideways skating uses the same strip as standing, and the mirrored argument is ignored.
void KSkateKid::playAnimWalkRight(bool) { if (mBodySprite) mBodySprite->Play("Stand"); }
void KSkateKid::playAnimWalkUp() { if (mBodySprite) mBodySprite->Play("WalkUp"); }
void KSkateKid::playAnimWalkDown() { if (mBodySprite) mBodySprite->Play("WalkDown"); }
