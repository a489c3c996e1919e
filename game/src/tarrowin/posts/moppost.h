// KMopPost: the mop and bucket (item 10); its upgrade level 0 to 2. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KMopPost : public KItemPost
{
public:
    explicit KMopPost(ZI50::TVec2 location);
    void init() override;

    // 0 to 2; larger levels are ignored.
    void setLevel(int level)
    {
        if (level >= 0 && level <= 2)
            mLevel = level;
    }
    int getLevel() const { return mLevel; }

protected:
    ZI50::str pictureName() const override { return "hotel/items/mop"; }

private:
    int mLevel = 0;
};
