// KGhost: a guest of a ghost group. Its first walk is a flight: it rises
// straight up from where it was placed until it floats 50 units above its
// destination floor's walking line, then floats along that floor, bobbing.
// It ignores blocked corridors, walks with its idle strip, can be dressed
// dirty (a dirt overlay that follows its direction) or pink (a tint), and
// fades under its group's control (the dirt overlay stays opaque).
// Main thread only. Depends on guests/customer.h.
#pragma once
#include "tarrowin/guests/customer.h"

class KGhost : public KCustomer
{
public:
    enum ghost_dress_state_t : int
    {
        kDressNormal = 0,
        kDressDirty = 1,
        kDressPink = 2,
    };
    enum
    {
        kNotFlown = 0,
        kFlying = 1,
        kOnFloor = 2,
    };
    // How far the bob may stray from the floor's point, px (not scaled).
    static constexpr float kBobReach = 7.0f;

    KGhost(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage);
    ~KGhost() override;

    void show(bool visible) override;
    void onUpdate(int dt) override;
    void walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks) override;
    void setWalkDirColum() override;
    void playAnimWalkUp() override { playAnimIdle(); }
    void playAnimWalkDown() override { playAnimIdle(); }
    void playAnimWalkRight(bool) override { playAnimIdle(); }
    virtual void changeTextureSheet(ghost_dress_state_t dress);
    void fade(float alpha);
    void playFlyUpAnim();

    int getFlyState() const { return mFlyState.getState(); }
    int getDressState() const { return mDressState.getState(); }
    bool isBobUp() const { return mBobUp; }
    std::shared_ptr<KGameSprite> getDirtSprite() const { return mDirtSprite; }
    // The dirt sheet of the current direction: 0 up, 1 down, 2 stand, 3 walk.
    int dirtSheet() const;

private:
    void setDirtySprite(int sheet);
    void setLocationDirtySprite();

    KGameState mFlyState;
    KGameState mDressState;
    bool mBobUp;
    std::shared_ptr<KGameSprite> mDirtSprite;
};
