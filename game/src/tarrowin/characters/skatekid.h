// KSkateKid: the boy on a skateboard who crosses the board once from a start
// to an end location and knocks over the vases he passes close to (29 units
// across, 59 up or down). Blocked stretches
// never stop him. When the last vase he touched failed to fall, he hides at
// the end of his run and skates back the other way 5000 ms later; otherwise
// he leaves the level. The mysterious lady heralds every run.
// Main thread only. Depends on characters/character.h, toskel/gameflow/gamestate.h.
#pragma once
#include "tarrowin/characters/character.h"
#include "toskel/screenscale.h"

class KSkateKid : public KCharacter
{
public:
    static constexpr int kRetryMs = 5000;
    // How near a vase must be to fall: 29 design units across and 59 up or
    // down, in screen pixels. (As plain pixels they would miss every vase on
    // this display: a vase stands 50 units, 64 px, above a walker's feet.)
    static int reachX() { return kScaled(29); }
    static int reachY() { return kScaled(59); }

    KSkateKid(ZI50::TVec2 start, ZI50::TVec2 end, const std::shared_ptr<KStageServices>& stage);
    ~KSkateKid() override;

    void init() override;
    void startWalk();
    void onUpdate(int dt) override;
    bool onMouseDown(int, int) override { return false; }
    bool onMouseMove(int, int) override { return false; }
    void onDestinyWalk() override;
    void playAnimIdle() override;
    void playAnimWalkUp() override;
    void playAnimWalkDown() override;
    void playAnimWalkRight(bool mirrored) override;

    bool isStarted() const { return mStarted; }
    bool isStuck() const { return mStuck; }
    int getState() const { return mState.getState(); }
    ZI50::TVec2 getStart() const { return mStart; }
    ZI50::TVec2 getEnd() const { return mEnd; }

private:
    void collideJars();

    KGameState mState;
    bool mStuck;
    ZI50::TVec2 mStart;
    ZI50::TVec2 mEnd;
    bool mStarted;
};
