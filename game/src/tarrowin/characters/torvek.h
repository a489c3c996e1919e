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
class KSwitchPost;

class KTorvek : public KGameEntity
{
public:
    KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage);
    ~KTorvek() override;
    virtual void init() {}
    ZI50::TVec2 getLocationGrid() const { return mLocation; }
    // Sent to a switch that is on: until his walk comes, he reaches it after
    // kWalkMs, turns it off and is free again kBackMs later.
    static constexpr int kWalkMs = 1500;
    static constexpr int kBackMs = 1000;
    bool isAvailable() const { return !mBusy; }
    void goTurnOff(const std::shared_ptr<KSwitchPost>& post);

protected:
    ZI50::TVec2 mLocation;
    std::weak_ptr<KStage> mStage;
    bool mBusy = false;
};
