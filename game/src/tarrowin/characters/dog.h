// KDog: the stray dog that walks in, barks on a floor and leaves.
// Least form: made by the stage, in its scene, with what the stage gives it;
// walking, animations and behaviour come with the characters' code (it will
// derive from the walking character).
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KStage;

class KDog : public KGameEntity
{
public:
    KDog(ZI50::TVec2 start, ZI50::TVec2 bark, ZI50::TVec2 exit, const std::shared_ptr<KStage>& stage);
    ~KDog() override;
    // Starts the dog walking in (scheduled by the stage).
    virtual void init() { mStarted = true; }
    bool isStarted() const { return mStarted; }
    bool isBarking() const { return false; }
    // Fed by the heroine (the eating and leaving come with the dog's own code).
    void eat() { mFed = true; }
    bool isFed() const { return mFed; }

protected:
    ZI50::TVec2 mStart, mBark, mExit;
    std::weak_ptr<KStage> mStage;
    bool mStarted = false;
    bool mFed = false;
};
