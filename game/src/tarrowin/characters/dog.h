// KDog: the stray dog some levels send into the hotel. After its delay it
// runs from its start to its bark spot (riding elevators when needed) and
// barks there: the guests in the rooms of that floor are disturbed and the
// dog-food bag lights up. It barks and pants in turns of 1000 to 5000 ms. A
// tap sends the heroine; with dog food she feeds it: it eats for 5000 ms,
// the floor calms down (unless another dog still barks there) and it runs
// out of the hotel, after which it leaves the level.
// Files: dog.cpp (walks, barking, feeding), dog_place.cpp (where it sits),
// hoteldog_input.cpp (taps).
// Main thread only. Depends on characters/character.h and bubbleclear.h.
#pragma once
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/character.h"

class KGameAnimatedSprite;
namespace ZI50 {
class TSoundInstance;
}

class KDog : public KCharacter
{
public:
    enum
    {
        kRunningIn = 0,
        kBarking = 1,
        kEating = 2,
        kRunningOut = 3,
    };
    static constexpr int kEatMs = 5000;
    static constexpr int kBarkMinMs = 1000;
    static constexpr int kBarkMaxMs = 5000;
    static const char* const kMessageTag;  // "dogMessage"

    KDog(ZI50::TVec2 start, ZI50::TVec2 barkLocation, ZI50::TVec2 exitLocation, const std::shared_ptr<KStageServices>& stage);
    ~KDog() override;

    // Starts the appearance (scheduled by the stage after the delay).
    void init() override;
    bool isBarking() const { return mDogState.getState() == kBarking; }
    bool isBarking(int floor) const { return isBarking() && floor == (int)mBarkLocation.x; }
    bool isStarted() const { return mStarted; }
    int getDogState() const { return mDogState.getState(); }
    // The heroine hands over dog food.
    void eat();
    void endEating();
    void goOut();
    ZI50::TVec2 getLocOut();
    void startWalking();
    void bark();
    void jad();

    void onUpdate(int dt) override;
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    void onDestinyWalk() override;
    // From its bark spot, where it sat aside (dog_place.cpp).
    void walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks) override;
    void playAnimIdle() override;
    void playAnimWalkUp() override;
    void playAnimWalkDown() override;
    void playAnimWalkRight(bool mirrored) override;

    std::shared_ptr<KGameSprite> getBubble() const { return mBubble; }
    std::shared_ptr<KGameSprite> getRequestBubble() const { return mRequestBubble; }
    ZI50::TVec2 getBarkLocation() const { return mBarkLocation; }

private:
    // The looping sound becomes name; the dog's other sounds pause.
    void swapSound(const char* name);
    // The dog-food bag is lit while some dog barks.
    void checkFoodHighlight();
    // The bubble from its own spot beside the dog, moved clear of the doors
    // and of what the guests show; unless always, only when those changed
    // since it was last placed.
    void placeBubble(bool always);
    // Barking, it sits aside from its spot (drawn only) where it and its
    // bubble hide no post, lift's door or waiting group, and the fewest
    // doors; it goes there at its running pace (dog_place.cpp).
    void sitClear();
    void followAside(int dt);

    KGameState mDogState;
    ZI50::TVec2 mBarkLocation;
    ZI50::TVec2 mExitLocation;
    std::shared_ptr<KGameSprite> mBubble;
    std::shared_ptr<KGameSprite> mRequestBubble;
    ZI50::TVec2 mBubbleHome;
    bubbleclear::TClearance mClearance;
    std::shared_ptr<ZI50::TSoundInstance> mSound;
    std::shared_ptr<KGameAnimatedSprite> mAlarm;
    bool mStarted;
    ZI50::TVec2 mAside{0.0f, 0.0f}, mAsideTarget{0.0f, 0.0f};
    ZI50::TVec2 mStoodAt{0.0f, 0.0f};         // where its last step aside left it
    std::vector<ZI50::TRect> mSatBy;          // the waiting groups it last sat clear of
};
