// KCustomerDog: the dog a dog-lover group brings. It stays in the room until
// the group lets it out (requestDogFood); then it stands at the door barking
// and panting in turns of 1000 to 5000 ms, which disturbs the guests of every
// room on its floor and lights the dog-food bag. A tap sends the heroine;
// with dog food the dog eats for 5000 ms, the floor calms down and the group
// takes it back in. Removing the dog with its group calms the floor too.
// Main thread only. Depends on guests/customer.h and characters/bubbleclear.h.
#pragma once
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/guests/customer.h"

class KGameAssetSound;
namespace ZI50 {
class TSoundInstance;
}

class KCustomerDog : public KCustomer
{
public:
    enum
    {
        kQuiet = 0,
        kAsking = 1,
        kEaten = 2,
    };
    // How long a fed dog eats.
    static constexpr int kEatTime = 5000;

    KCustomerDog(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage);
    // A dog that still barks when it goes (its group left the level) stops
    // its sound and calms its floor.
    ~KCustomerDog() override;

    // Builds the dog's sprites.
    void init() override;
    void init(const ZI50::str&, color_t) override { init(); }
    void requestDogFood();
    bool isBarking() const { return mDogState == kAsking; }
    bool isEating() const { return mDogState == kEaten; }
    int getDogState() const { return mDogState; }
    void eat();
    void hit();
    void bark();
    void jad();
    void endEating();
    // On the dog's picture or its food bubble, where no guest group's
    // bubble or guest is drawn (a tap there means the group).
    bool isHit(int x, int y) const;
    // Whether a guest group that takes taps draws its bubble (or, with
    // guests, a guest) at the point: a dog's tap area gives way there.
    static bool guestsDrawnAt(const KStageServices& stage, int x, int y, bool guests = true);
    bool checkHit(int x, int y);
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    void onUpdate(int dt) override;
    void pauseSounds();
    // Calms the floor of a dog still asking (its group is going away).
    void release();

    std::shared_ptr<KGameSprite> getFoodBubble() const { return mFoodBubble; }
    std::shared_ptr<KGameAnimatedSprite> getAlarmAnim() const { return mAlarmAnim; }

private:
    void swapSound(const char* name);
    void stopSound();
    // Runs step on this dog after ms while it lives; steps of a tag are
    // cancelled together.
    void later(int ms, void (KCustomerDog::*step)(), const ZI50::str& tag);
    // Once this dog is quiet: the food bag glows only while another barks,
    // and the guests of its floor stop minding the barking.
    void calmFloor();
    // The shift of the main animation at the door, by the room's shape.
    ZI50::TVec2 doorShift() const;
    // The bubble from its own spot beside the dog, moved clear of the doors
    // and of what the guests show; unless always, only when those changed
    // since it was last placed.
    void placeBubble(bool always);
    // The doors its bubble keeps clear of.
    std::vector<ZI50::TRect> doorsAround() const;
    // Drawn aside from its spot, clear of the posts and the doors.
    void sitClear();

    int mDogState;
    std::shared_ptr<KGameSprite> mFoodBubble;
    ZI50::TVec2 mBubbleHome;
    bubbleclear::TClearance mClearance;
    std::shared_ptr<ZI50::TSoundInstance> mSoundInstance;
    std::shared_ptr<KGameAssetSound> mSoundAsset;
    std::shared_ptr<KGameSprite> mFoodIcon;
    std::shared_ptr<KGameAnimatedSprite> mAlarmAnim;
    bool mShifted;
};
