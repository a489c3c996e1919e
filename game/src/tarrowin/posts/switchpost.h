// KSwitchPost: a disaster switch of the board, the power switch (item 18)
// or the fire-alarm switch (item 19). The troublemaker turns it on for a
// floor (turnOn): a blackout darkens the floor and after 20000 ms its guests
// start to suffer; a fire alarm sprays the floor's rooms, rings, and turns
// itself off after 20000 ms, flooding them. While it is on, a tap on it or
// on the staff face beside it sends the staff member, who turns it off
// (turnOff (true)); a tap while he is busy calls him there next. A check
// mark on the face shows the call was taken, until the switch goes off.
// The heroine never walks to a switch. Turning it off cancels its timers,
// so an old timer never ends a later disaster early. The scripts place its
// picture in every hotel ("powerswitch1", "firealarm1", ...); its level row
// is the troublemaker's target and the fallback place.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KGameAnimatedSprite;
class KGameAssetSound;
namespace ZI50 {
class TSoundInstance;
}

class KSwitchPost : public KItemPost
{
public:
    // A blackout's first part, and the time a fire alarm rings unattended.
    static constexpr int kDisasterMs = 20000;

    KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage, item_t item);
    ~KSwitchPost() override;

    void init() override;
    // The disaster of the switch's kind on that floor; nothing when it is on.
    void turnOn(int floor);
    // byStaff: someone turned it off (scored); false: the fire alarm ran
    // out. Nothing when it is off.
    void turnOff(bool byStaff);
    // The power switch's timer: the floor's guests start to suffer.
    void endBlackOutFirstPart();

    bool activeHighLight() override { return true; }
    std::function<void()> getOnDestiy() override;
    // Where the staff member walks to: under the switch's picture, as the
    // heroine does to the other posts.
    ZI50::TVec2 locGoOlvi() const override;
    // The scripts' place, the staff face beside it.
    void resetLocation() override;
    // The switch itself, not the ringing alarm over it.
    ZI50::TRect standFrame() const override;
    // Only while on: the switch or the staff face.
    bool isOverMouse(int x, int y) override;
    // An idle switch, tapped: nothing to turn off there.
    bool refusesTap(int x, int y, KRefusal* why) override;
    // Only while on: the staff face.
    bool isOverFace(int x, int y) const;
    // Sends the staff member, or calls him when he is busy.
    void onClick() override;
    // The face's check mark: shown while the staff member is on his way or
    // called.
    void showCalled(bool called);

    bool isOn() const { return mSwitchedOn; }
    int getDisasterFloor() const { return mFloor; }
    bool isFirstPartOver() const { return mSecondPart; }
    std::shared_ptr<KGameAnimatedSprite> getSwitchAnim() const { return mSwitchAnim; }
    std::shared_ptr<KGameAnimatedSprite> getAlarmAnim() const { return mAlarmAnim; }
    std::shared_ptr<KGameAnimatedSprite> getStaffFace() const { return mStaffFace; }

    // State read by the stage (named as the stage's code knows them).
    bool mSwitchedOn = false;
    int mFloor = -1;
    bool mSecondPart = false;

protected:
    ZI50::str scriptTableName() const override
    {
        return mItemType == ITEM_SWITCH_BLACKOUT ? "powerswitch" : "firealarm";
    }
    void stopAlarmSound();
    // The staff face beside the switch's picture.
    void placeStaffFace();
    // Moves the face the least way that leaves the posts, the doors and the
    // bubbles around it in sight.
    void keepFaceClear();

    std::weak_ptr<KSwitchPost> mSelf;
    std::shared_ptr<KGameAnimatedSprite> mSwitchAnim;
    std::shared_ptr<KGameAnimatedSprite> mAlarmAnim;
    std::shared_ptr<KGameAnimatedSprite> mStaffFace;
    // The staff face's holder on the stage's topmost layer while on.
    std::shared_ptr<KGameSprite> mFaceHolder;
    // The call's check mark, a child of the holder over the face.
    std::shared_ptr<KGameSprite> mCallMark;
    std::shared_ptr<KGameAssetSound> mAlarmSound;
    std::shared_ptr<ZI50::TSoundInstance> mAlarmInstance;
};
