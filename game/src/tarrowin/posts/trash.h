// KTrash: the bin where the heroine throws away what she carries and
// cannot deliver (KHeroine::onGarbageDestiny): she stands under it. Two dish piles show how full it is (mFill): one dish shows the
// first pile, two or more the second, and 3000 ms later the bin empties
// itself. The scripts place the bin and its piles in every hotel ("trash1",
// "trashdish11", ...). The bin glows while the heroine carries a
// dish, towel or pillow that no group's requests ask for any more (its guest
// left, say): the player is shown where it goes.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"
#include <vector>

class KTrash : public KItemPost
{
public:
    static constexpr int kCleanUpMs = 3000;

    explicit KTrash(ZI50::TVec2 location);
    // The bin's picture from its board point, screen pixels, in a venue and
    // on a floor.
    static ZI50::TVec2 spriteOffset(int venue, int floor);

    void init() override;
    void resetLocation() override;
    std::function<void()> getOnDestiy() override;
    // Builds the bin again (init), then puts it at the scripts' place.
    void loadMainTexture() override;
    // Shows the piles of mFill; a full bin empties itself a moment later.
    void updateVisualState();
    void cleanUp();
    // Dishes thrown in (the heroine's bin arrival): the piles follow.
    void addFill(int count);
    // The glow follows what the heroine carries, a few times a second.
    void onUpdate(int dt) override;
    // Whether she carries a dish, towel or pillow that no group's requests,
    // shown or still to come, ask for.
    bool heroineHoldsUnwanted() const;

    int mFill = 0;
    // Index 1 is the first pile, index 0 the second.
    std::vector<std::shared_ptr<KGameSprite>> mDishPiles;

protected:
    ZI50::str scriptTableName() const override { return "trash"; }

    // Set while init runs: the base's set-up does not rebuild the bin.
    bool mBuilding = false;
    int mSinceCheck = 0;
};
