// KSkateKid: the skater who crosses a floor and blocks it for a while.
// Least form: made by the stage, in its scene, with what the stage gives it;
// walking, animations and behaviour come with the characters' code (it will
// derive from the walking character).
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KSkateKid : public KGameEntity
{
public:
    KSkateKid(ZI50::TVec2 start, ZI50::TVec2 target, const std::shared_ptr<KStage>& stage);
    ~KSkateKid() override;
    // Starts the skater (scheduled by the stage).
    virtual void init() { mStarted = true; }
    bool isStarted() const { return mStarted; }

protected:
    ZI50::TVec2 mStart, mTarget;
    std::weak_ptr<KStage> mStage;
    bool mStarted = false;
};
