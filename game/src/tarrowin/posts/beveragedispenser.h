// KBeverageDispenser: the ice machine. While ready it pulses and takes
// taps; the heroine's arrival gives her one beverage (after a 750 ms wait,
// KHeroine::beverageMachine) and the machine refills for 25000 ms less 5000
// per beverage upgrade level, ignoring taps, then plays its refill sound
// and pulses again. A level lists one machine per "BeverageDispensers" row;
// the stage puts them into the scene (startBoughtDispensers). The scripts
// place the first in every hotel ("icemachine1".."icemachine5").
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KGameAnimatedSprite;

class KBeverageDispenser : public KItemPost
{
public:
    enum { kReady = 0, kRefilling = 1 };
    static constexpr int kRefillMs = 25000;
    static constexpr int kRefillStepMs = 5000;

    explicit KBeverageDispenser(ZI50::TVec2 location);

    void init() override;
    void onUpdate(int) override {}
    void draw() override { KGameEntity::draw(); }
    // Taps only while ready.
    bool activeInput() override { return mState == kReady; }
    KRefusal idleRefusal() const override;
    std::function<void()> getOnDestiy() override;
    // The heroine stands 5 units (six columns) right of the machine.
    // Makes the machine animation for the wall again; it replaces the one
    // shown, if any, and is shown only then.
    void loadMainTexture() override;
    // The board's background holds the idle machine from now on: the
    // animation is taken away and shows only while the machine refills.
    void disposeMainTexture() override;

    // The heroine's arrival.
    void takeCup();
    // The refill is over.
    void restoreCups();

    int getState() const { return mState; }
    std::shared_ptr<KGameAnimatedSprite> getMachineAnim() const { return mMachineAnim; }

    // The floor the machine's upgrades are bought for.
    unsigned int mFloor;
    // Set by the stage and the upgrade shop.
    bool mBought = false;
    int mUpgradeLevel = 0;

protected:
    ZI50::str scriptTableName() const override { return "icemachine"; }
    bool isOblique() const;
    void dropMachineAnim();

    std::weak_ptr<KBeverageDispenser> mSelf;
    int mState = kReady;
    std::shared_ptr<KGameAnimatedSprite> mMachineAnim;
    bool mReady = false;
    // The idle machine is drawn by the board's background.
    bool mBaked = false;
};
