// KBeverageDispenser: the ice machine; placed in the scene only once bought. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KBeverageDispenser : public KItemPost
{
public:
    explicit KBeverageDispenser(ZI50::TVec2 location);
    void init() override;

    bool mBought = false;
    int mUpgradeLevel = 0;
protected:
    ZI50::str pictureName() const override { return "hotel/items/beverage"; }
};
