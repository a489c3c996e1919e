// KSwitchPost: a power switch (item 18) or a fire-alarm switch (item 19).
// The troublemaker turns it on for a floor (turnOn): a blackout darkens the
// floor and after 20000 ms reaches its second part (the floor's guests
// suffer); a fire alarm sprays the floor's rooms and turns itself off after
// 20000 ms, flooding them. While it is on, a tap on it sends the staff
// member, who turns it off (turnOff (true)). Turning it off cancels its
// timers, so an old timer never ends a later disaster early. The switch's
// own art, alarm and staff face come with the posts' code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KSwitchPost : public KItemPost
{
public:
    // A blackout's first part, and the time a fire alarm rings unattended.
    static constexpr int kDisasterMs = 20000;

    KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage, item_t item);
    // The disaster of the switch's kind on that floor; nothing when it is on.
    void turnOn(int floor);
    // byStaff: someone turned it off; false: the fire alarm ran out. Nothing
    // when it is off.
    void turnOff(bool byStaff);
    // The power switch's timer: the floor's guests start to suffer.
    void endBlackOutFirstPart();
    // Sends the staff member when he is free and the switch is on.
    void onClick() override;
    bool isOverMouse(int x, int y) override { return mSwitchedOn && KItemPost::isOverMouse(x, y); }

    bool isOn() const { return mSwitchedOn; }
    int getDisasterFloor() const { return mFloor; }
    bool isFirstPartOver() const { return mSecondPart; }

    bool mSwitchedOn = false;
    int mFloor = -1;
    bool mSecondPart = false;

protected:
    ZI50::str pictureName() const override
    {
        return mItemType == ITEM_SWITCH_FIREALARM ? "hotel/items/firealarm" : "hotel/items/powerswitch";
    }
};
