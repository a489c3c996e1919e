// KDrimsa: the troublemaker who causes a level's scheduled disasters. At a
// disaster's time she appears at its start location, walks to the switch of
// its kind nearest its floor, turns it on 1000 ms after she arrives, walks out
// to its exit 1000 ms later and is free again. A disaster due while she is
// busy retries every 1000 ms. She takes no taps; her timers are hers, so they
// die with her. A disaster whose kind has no switch on the level is skipped
// (with a debug line) and never holds up the later ones.
// Main thread only. Depends on characters/character.h, level/stageservices.h.
#pragma once
#include "tarrowin/characters/switchwalker.h"
#include "tarrowin/level/stageservices.h"

class KSwitchPost;

class KDrimsa : public KSwitchWalker
{
public:
    struct tDisaster
    {
        drimsa_disasters type = DRIMSA_NONE;
        int floor = 0;
        ZI50::TVec2 start;
        ZI50::TVec2 exit;
    };
    // At the switch before it goes on, and before she leaves, and the retry
    // of a disaster that comes due while she is busy.
    static constexpr int kStepMs = 1000;

    explicit KDrimsa(const std::shared_ptr<KStageServices>& stage);
    ~KDrimsa() override;

    void init() override;
    void onDestinyWalk() override;

    // Schedules one disaster startSeconds from now; the start column is kept
    // on the board (0 to 80 design units).
    void addDisaster(drimsa_disasters type, int startSeconds, int floor, ZI50::TVec2 start, ZI50::TVec2 exit,
                     bool tutorial);
    void startDisaster(const std::shared_ptr<tDisaster>& d);
    void activateDisaster();
    void walkOut();
    // In venue 3 the lobby floor's first column target counts as the switch.
    bool changedPath() const override;

    std::shared_ptr<tDisaster> getCurrentDisaster() const { return mCurrent; }
    bool isGoingToSwitch() const { return mGoingToSwitch; }
    bool isTutorialPending() const { return mTutorialPending; }
    std::shared_ptr<KSwitchPost> getSwitch() const { return mSwitch; }

private:
    std::shared_ptr<tDisaster> mCurrent;
    bool mGoingToSwitch;
    bool mTutorialPending;
    std::shared_ptr<KSwitchPost> mSwitch;
};
