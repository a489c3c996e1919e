// KCustomer: one guest of a group, a walking character, and KCustomerDog,
// the dog a dog-lover group brings. Least forms: what the heroine needs of
// them (the sleepwalking flag and waking up; the dog's feeding); the looks,
// the walks and the group's control come with the guests' own code.
// Main thread only. Depends on characters/character.h.
#pragma once
#include "tarrowin/characters/character.h"

class KCustomer : public KCharacter
{
public:
    KCustomer(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStage>& stage);
    ~KCustomer() override;

    // The heroine reached the sleepwalker: it wakes and stops sleepwalking.
    virtual void wakeWalkSleep();
    bool isSleepWalkingGuest() const { return mSleepWalking; }

    bool mSleepWalking;
};

class KCustomerDog : public KCustomer
{
public:
    // How long a fed dog eats.
    static constexpr int kEatTime = 5000;

    KCustomerDog(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStage>& stage);
    ~KCustomerDog() override;

    // Eats for 5000 ms.
    void eat();
    bool isEating() const { return mEating; }

private:
    bool mEating;
};
