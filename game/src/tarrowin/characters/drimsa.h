// KDrimsa: the troublemaker who causes a level's scheduled disasters. At a
// disaster's time she appears at its start location, walks to the switch of
// its kind nearest its floor, turns it on 1000 ms after she arrives, walks out
// to its exit 1000 ms later and is free again. A disaster due while she is
// busy retries every 1000 ms. She takes no taps; her timers are hers, so they
// die with her. A disaster whose kind has no switch on the level is skipped
// (with a debug line) and never holds up the later ones.
// Where she stands to make trouble (at the switch, at a start or an exit on
// the board) she is drawn aside, where she hides nothing a player taps or
// reads, or past the screen's edge at a start or an exit there
// (drimsa_place.cpp); her place on the board and her timing stay.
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
    void onUpdate(int dt) override;
    void draw() override;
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
    // How far right of her place on the board she is drawn now.
    float getDrawShift() const { return mDrawShift; }

private:
    // A place she stands at (drimsa_place.cpp): its floor, its screen point
    // and how far aside she is drawn there.
    struct Place
    {
        bool set = false;
        int floor = 0;
        ZI50::TVec2 point;
        float shift = 0.0f;
    };
    // Where she stands at the grid location (or at the screen point on
    // the floor), and how far aside she is drawn there.
    Place placeAt(const ZI50::TVec2& grid) const;
    Place placeAt(int floor, const ZI50::TVec2& point, int mirrored = -1, int side = 0) const;
    // Where she stands at a start or an exit of her way: as placeAt, but
    // just past the screen's edge where her body at point reaches over it
    // (she comes in and leaves there).
    Place wayEndAt(int floor, const ZI50::TVec2& point) const;
    // How far her body at point is drawn to stand whole past the nearer
    // edge of the screen it reaches over (0 where it stands on the screen).
    float edgeShiftAt(const ZI50::TVec2& point) const;
    // How far aside her body, standing at point on floor (mirrored or not,
    // or either way), is drawn to hide nothing a player reads (0 off the
    // screen).
    // With a side (-1 left, 1 right), only places on that side of her
    // switch count.
    float clearShiftAt(int floor, const ZI50::TVec2& point, int mirrored, int side = 0) const;
    // The side of her switch she is drawn on (0 without a switch).
    int sideOfSwitch() const;
    // What her body draws standing at point: the columns and rows of her
    // frames that something is drawn in, all of them together (read from
    // their pixels once), a little round them, mirrored (1), not (0) or
    // both ways (-1).
    ZI50::TRect bodyBoxAt(const ZI50::TVec2& point, int mirrored) const;
    // The shift her drawing heads for now: her nearest place's, eased over
    // the stretch of her walk that leads into it or out of it.
    float wantedShift() const;
    // The drawing follows the wanted shift at her walking pace; standing,
    // her place is looked at again now and then (bubbles come and go).
    void followPlace(int dt);

    Place mStartPlace, mSwitchPlace, mExitPlace;
    float mDrawShift = 0.0f;
    int mPlaceCheckMs = 0;
    // Her frames' inked columns and rows (frame pixels); empty until read.
    mutable ZI50::TRect mBodyInk;
    std::shared_ptr<tDisaster> mCurrent;
    bool mGoingToSwitch;
    bool mTutorialPending;
    std::shared_ptr<KSwitchPost> mSwitch;
};
