// KSwitchWalker: the switch walkers' walk overrides and strips.
// Depends on switchwalker.h, toskel/media/multianimsprite.h.
#include "tarrowin/characters/switchwalker.h"
#include "toskel/media/multianimsprite.h"

// Adapts the base walk for the switch walkers: changedPath selects the route in the column and
// left-down hooks, while the two upward hooks let the base act first.
void KSwitchWalker::onDestinyWalkColum()
{
    if (!changedPath()) {
        KCharacter::onDestinyWalkColum();
        return;
    }
    // Idling comes first because onDestinyWalk may start a new strip or walk, which idling
    // afterwards could replace.
    setWalkIdle();
    onDestinyWalk();
}

void KSwitchWalker::setWalkLeftDown()
{
    if (changedPath())
        setWalkLeft();
    else
        KCharacter::setWalkLeftDown();
}

void KSwitchWalker::setWalkLeftUp()
{
    KCharacter::setWalkLeftUp();
    // Set after the base call so that this flip is the one that lasts.
    flipAnim(true);
}

void KSwitchWalker::setWalkRightUp()
{
    KCharacter::setWalkRightUp();
    flipAnim(false);
}

void KSwitchWalker::playStrip(const char* name)
{
    if (mBodySprite)
        mBodySprite->Play(name);
}

void KSwitchWalker::playAnimIdle() { playStrip("StandIddle"); }
void KSwitchWalker::playAnimWalkUp() { playStrip("WalkUp"); }
void KSwitchWalker::playAnimWalkDown() { playStrip("WalkDown"); }
void KSwitchWalker::playAnimWalkRight(bool) { playStrip("WalkSide"); }
