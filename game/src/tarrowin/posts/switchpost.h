// KSwitchPost: a power switch (item 18) or a fire-alarm switch (item 19)
// that the troublemaker turns on. Least form: made at its board location
// with its item kind, in the board's front layer, drawing its picture when
// the art exists; the disasters come with their own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KSwitchPost : public KItemPost
{
public:
    KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage, item_t item);

    bool mSwitchedOn = false;
    int mFloor = -1;
    bool mSecondPart = false;

protected:
    ZI50::str pictureName() const override
    {
        return mItemType == ITEM_SWITCH_FIREALARM ? "hotel/items/firealarm" : "hotel/items/powerswitch";
    }
};
