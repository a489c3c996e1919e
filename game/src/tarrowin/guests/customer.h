// KCustomer: one guest of a group, a walking character that is a child
// entity of its group. It holds the guest's animations (a neutral main
// animation tinted with the group's colour, an untinted base layer, the
// lounge animations), plays the strips its group tells it to, walks where
// it is sent (the party waits for each other at elevators, queues before
// blocked corridors, sleepwalks) and passes taps and hovers to its group.
// KCustomerDog, the dog a dog-lover group brings, derives from it.
// Files: customer.cpp (looks, strips, drawing, taps), customer_walk.cpp
// (elevators, blocks, sleepwalking). Main thread only.
// Depends on characters/character.h, guests/guestkinds.h.
#pragma once
#include "tarrowin/characters/character.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/media/colorindex.h"

class KGameAnimatedSprite;
class KGameSprite;

class KCustomer : public KCharacter
{
public:
    // Columns between party members waiting for an elevator (2 x scale).
    static const int OFFSET_WAITING_ELEVATOR;
    // Walking speed of a sleepwalker, px per ms (not scaled).
    static constexpr float kSleepWalkSpeed = 0.05f;
    // How long a woken sleepwalker stands before heading back, ms.
    static constexpr int kWakingUpMs = 1500;
    // The heroine wakes a sleepwalker closer than this, px (not scaled).
    static constexpr float kWakeDistance = 40.0f;

    KCustomer(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage);
    ~KCustomer() override;

    // --- looks (customer.cpp) ---
    // The root and container sprites (what the dog shares).
    void init2();
    // Loads "hotel/characters/customer/<word>/" animations tinted with the
    // colour, places the guest and reads the touch area of the group's kind.
    virtual void init(const ZI50::str& word, color_t colour);
    using KCharacter::init;
    virtual void show(bool visible);
    virtual void playAnimBlock(bool mirrored);
    virtual void playAnimUnblock();
    void changeMood();
    // "Happy", "Mad" or "Iddle" by the group's mood.
    ZI50::str getAnimName() const;
    // Mirrors the lounge and newspaper animations (reading in seat 1).
    void flipNewsPaperAnim(bool flip);
    // Reads on lounge seat 0 or 1 (the body hidden) and stops reading
    // (customer_lounge.cpp).
    void playAnimReadNewsPaper();
    void readNewsPaper(int seat);
    void endReadNewsPaper();
    void setBubbleSprite(const std::shared_ptr<KGameSprite>& bubble);
    void removeBubbleSprite();
    std::shared_ptr<KGameSprite> getBubbleSprite() const { return mBubbleSprite; }
    // On an outing, passing behind a lift's shaft or into the area's
    // doorway: not drawn there.
    bool passingBehind() const;
    // The draw colour of a group colour: the stage's five tints, the palette
    // for 5 to 9 (the stage's table would draw them fully transparent).
    static ZI50::TColor tintOf(color_t colour);
    // The Lua touch-area table of a group kind; empty for kinds without one.
    static const char* touchAreaTable(customersGroup_t type);

    // --- entity and character hooks ---
    void onUpdateIfStopped(int dt) override;
    void draw() override;
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    void playAnimIdle() override;
    void playAnimWalkUp() override;
    void playAnimWalkDown() override;
    void playAnimWalkRight(bool leftward) override;
    void playAnimRollOver() override;
    void playAnimLooseHeart() override;
    void playAnimLooseCustomer() override;
    void playAnimCelebration() override;

    // --- walking (customer_walk.cpp) ---
    int getOffsetWaitElevator() override;
    bool checkBlockedPath(int column) override;
    int setGoingToBlockLocation(int column) override;
    void onDestinyWalk() override;
    void arriveElevator(int floor) override;
    void takeElevator() override;
    void waitingUnBlock(bool waiting) override;
    // The whole party waits: board now.
    void takeElevatorNow();
    bool hasOnPathBlock(int floor, int unused) const;
    void walkSleep();
    void checkSleepWalkingCollideOlvi();
    // The heroine reached the sleepwalker.
    virtual void wakeWalkSleep();
    void endWakingUp();
    bool isSleepWalkingGuest() const { return mSleepWalking; }

    // --- queries ---
    std::shared_ptr<class KCustomerGroup> getGroup() const;
    const ZI50::str& getCurrentStrip() const;
    std::shared_ptr<KGameAnimatedSprite> getBaseAnim() const { return mBaseAnim; }
    std::shared_ptr<KGameAnimatedSprite> getLoungeAnim() const { return mLoungeAnim; }
    bool isBlocking() const { return mBlocking; }
    bool isMouseOver() const { return mMouseOver; }
    void setMouseOver(bool over) { mMouseOver = over; }
    bool isNewsPaperFlipped() const { return mNewsPaperFlipped; }
    // The asset word the guest's looks were loaded by.
    const ZI50::str& getWord() const { return mWord; }

    bool mSleepWalking;
    float mNormalSpeed;
    bool mMouseOver;

protected:
    // Whether taps on this guest reach its group (steps 1 to 4 of a tap).
    bool acceptsPointer(int x, int y) const;
    // Whether the point lies on the door of another room than own's where
    // something waits for the heroine (to clean, a wet floor, guests asking).
    bool anotherRoomCallsAt(const KCustomerGroup& own, int x, int y) const;
    void playStrip(const char* name);
    // The roll-over of the guest under the pointer; the one before idles.
    void hoverHighlight();

    std::shared_ptr<KGameAnimatedSprite> mBaseAnim;
    std::shared_ptr<KGameSprite> mBubbleSprite;
    std::shared_ptr<KGameAnimatedSprite> mLoungeAnim;
    std::shared_ptr<KGameAnimatedSprite> mLoungeBaseAnim;
    std::shared_ptr<KGameAnimatedSprite> mNewsPaperAnim;
    bool mNewsPaperFlipped;
    bool mBlocking;
    ZI50::str mWord;
};

// The dog-lover group's dog (customerdog.h) derives from KCustomer.
#include "tarrowin/guests/customerdog.h"
