// KObstacleJar: a vase standing in a corridor. A clown group or the skater
// passing close knocks it over (drop): it breaks, its puddle spreads once the
// fall passes frame 9, and four positions of its floor, the columns
// c + 6, 7, 8 and 9 design units to its right (scaled and rounded), are
// blocked with vase water. A tap on the broken vase or its water sends the heroine; with
// the mop she repairs it (fix), which frees the four positions again.
// Main thread only. Depends on toskel/logic/gameentity.h,
// toskel/gameflow/gamestate.h, board/maptypes.h.
#pragma once
#include "cv/math.h"
#include "tarrowin/board/maptypes.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KGameAnimatedSprite;
class KStageServices;

class KObstacleJar : public KGameEntity
{
public:
    enum
    {
        kStanding = 0,
        kBroken = 1,
    };

    KObstacleJar(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage);
    ~KObstacleJar() override;
    // Places the vase on its board location.
    void init();
    // Knocks a standing vase over; false only when its positions could not
    // be blocked (then nothing changed). Not standing, or still animating:
    // nothing happens and the answer is true.
    bool drop();
    // Repairs a broken vase; the mop level (0 to 2) picks the animations.
    void fix(int mopLevel);
    // The four blocked positions; block stops at the first refusal.
    bool block();
    void removeBlock();
    // The four columns the fallen vase blocks.
    static int blockedColumn(int column, int k);

    void onUpdate(int dt) override;
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    // Whether the point lies on the water it spilled (shown once it broke).
    bool isOnWater(int x, int y) const;

    ZI50::TVec2 getLocation() const { return mLocation; }
    int getState() const { return mState.getState(); }
    virtual bool isBroken() const { return mState.getState() == kBroken; }
    int getAngle() const { return mAngle; }
    // Where the heroine stands to mop it.
    ZI50::TVec2 getOlviTarget() const;
    std::shared_ptr<KGameAnimatedSprite> getJarSprite() const { return mJarSprite; }
    std::shared_ptr<KGameAnimatedSprite> getWaterSprite() const { return mWaterSprite; }

private:
    KGameState mState;
    ZI50::TVec2 mLocation;
    std::shared_ptr<KGameAnimatedSprite> mJarSprite;
    std::shared_ptr<KGameAnimatedSprite> mWaterSprite;
    std::weak_ptr<KStageServices> mStage;
    bool mWaterPending;
    int mAngle;
};
