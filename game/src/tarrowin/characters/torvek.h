// KTorvek: the staff member who turns the switches off again.
// Least form: made by the stage, in its scene, with what the stage gives it;
// walking, animations and behaviour come with the characters' code (it will
// derive from the walking character).
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KTorvek : public KGameEntity
{
public:
    KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage);
    ~KTorvek() override;
    virtual void init() {}
    ZI50::TVec2 getLocationGrid() const { return mLocation; }

protected:
    ZI50::TVec2 mLocation;
    std::weak_ptr<KStage> mStage;
};
