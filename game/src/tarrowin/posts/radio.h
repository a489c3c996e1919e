// KRadio: the radio (item 16) that calms the lounge. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KRadio : public KItemPost
{
public:
    explicit KRadio(ZI50::TVec2 location);
    void init() override;

    // Level 1 (also below 1) to 3: the start delay and cool-down follow it.
    void setLevel(int level) { mLevel = level < 1 ? 1 : level; }
    int getLevel() const { return mLevel; }

protected:
    ZI50::str pictureName() const override { return "hotel/items/radio"; }

private:
    int mLevel = 1;
};
