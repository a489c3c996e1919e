// KPillowPost: the closet's pillow shelf (item 12). Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KPillowPost : public KItemPost
{
public:
    explicit KPillowPost(ZI50::TVec2 location);
    void init() override;

protected:
    ZI50::str pictureName() const override { return "hotel/items/pillows"; }
};
