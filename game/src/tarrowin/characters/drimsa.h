// KDrimsa: the troublemaker who sets off blackouts and fire alarms.
// Least form: made by the stage, in its scene, with what the stage gives it;
// walking, animations and behaviour come with the characters' code (it will
// derive from the walking character).
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KDrimsa : public KGameEntity
{
public:
    explicit KDrimsa(const std::shared_ptr<KStage>& stage);
    ~KDrimsa() override;
    virtual void init() {}

protected:
    std::weak_ptr<KStage> mStage;
};
