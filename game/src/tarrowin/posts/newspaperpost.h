// KNewspaperPost: the newspaper rack; taking a paper hands out item 14. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KNewspaperPost : public KItemPost
{
public:
    explicit KNewspaperPost(ZI50::TVec2 location);
    void init() override;

protected:
    ZI50::str pictureName() const override { return "hotel/items/newspaperpost"; }
};
