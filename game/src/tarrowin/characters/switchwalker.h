// KSwitchWalker: the walk shared by the troublemaker and the staff member,
// the two characters who walk to the disaster switches. Their mirroring on
// the up-left and up-right runs is the reverse of the base's; on a changed
// path (venue 3) the first column target ends the walk and a left-down run
// is walked straight left. Their strips: "StandIddle", "WalkUp", "WalkDown",
// "WalkSide".
// Main thread only. Depends on characters/character.h.
#pragma once
#include "tarrowin/characters/character.h"

class KSwitchWalker : public KCharacter
{
public:
    using KCharacter::KCharacter;

    void onDestinyWalkColum() override;
    void setWalkLeftDown() override;
    void setWalkLeftUp() override;
    void setWalkRightUp() override;
    void playAnimIdle() override;
    void playAnimWalkUp() override;
    void playAnimWalkDown() override;
    void playAnimWalkRight(bool mirrored) override;
    virtual bool changedPath() const = 0;

protected:
    void playStrip(const char* name);
};
