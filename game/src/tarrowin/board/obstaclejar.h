// KObstacleJar: a vase standing in a corridor that a guest can knock over.
// Least form: made at its grid location for its stage and placed in the
// stage's vase container; breaking, the puddle and the repair come with the
// vase's own code.
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KObstacleJar : public KGameEntity
{
public:
    KObstacleJar(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage);
    ~KObstacleJar() override;
    void init() {}
    ZI50::TVec2 getLocation() const { return mLocation; }
    // Knocked over and waiting for the mop (the vase's own code sets it).
    virtual bool isBroken() const { return false; }

private:
    ZI50::TVec2 mLocation;
    std::weak_ptr<KStage> mStage;
};
