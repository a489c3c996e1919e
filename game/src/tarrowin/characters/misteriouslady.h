// KMisteriousLady: the lady who peeks out of the rooms now and then.
// Least form: made by the stage, in its scene, with what the stage gives it;
// walking, animations and behaviour come with the characters' code (it will
// derive from the walking character).
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KMisteriousLady : public KGameEntity
{
public:
    KMisteriousLady();
    ~KMisteriousLady() override;
    // Her animations are loaded, placed and hidden by her own code.
    virtual void init() {}

};
