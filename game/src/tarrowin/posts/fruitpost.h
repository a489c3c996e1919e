// KFruitPost: the fruit-basket post (item 5) of a level's "FruitBasket" row.
// It pulses while some free room has no basket; a tap on its picture sends
// the heroine under it, where she takes one basket (KHeroine::onPostDestiny)
// to carry into a free room. The scripts place it in every hotel
// ("fruitbasket1".."fruitbasket5"); its row's board location is the fallback.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KFruitPost : public KItemPost
{
public:
    // The location of the level file's row is not used: the post stands at
    // (0, 70) of every board.
    explicit KFruitPost(ZI50::TVec2 location);

    void init() override;
    // A press on the picture (the hover uses the touch area) queues the walk.
    bool onMouseDown(int x, int y) override;
    std::function<void()> getOnDestiy() override;
    void loadMainTexture() override;
    void resetLocation() override { resetLocations(); }
    void resetLocations();

protected:
    ZI50::str scriptTableName() const override { return "fruitbasket"; }

    std::weak_ptr<KFruitPost> mSelf;
    bool mReady = false;
};
