// KTorvek: the staff member who turns the disaster switches off. He waits at
// his venue's base position on the screen; a tap on a switch that is on
// sends him (goTurnOff): he appears at his venue's start location, walks to
// the switch, turns it off, walks back 1000 ms later and, back at the start
// location, stands at his base position again, available. A switch tapped
// while he is busy is called: he goes there next, straight from the switch
// he has just turned off (or from the start location when he was on his
// way back), in the order the calls came. He takes no taps himself.
// Main thread only. Depends on characters/character.h.
#pragma once
#include "tarrowin/characters/switchwalker.h"
#include <list>

class KSwitchPost;

class KTorvek : public KSwitchWalker
{
public:
    // The wait at the switch before he walks back.
    static constexpr int kTurnOffMs = 1000;

    KTorvek(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage);
    ~KTorvek() override;

    void init() override;
    void walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks) override;
    void onDestinyWalk() override;
    void onElevator() override;

    // The switch's tap: sends him when he is available, else calls him
    // there next (a switch already his target or called is not added
    // again). False when the switch is missing.
    bool goTurnOff(const std::shared_ptr<KSwitchPost>& post);
    // Whether the switch waits for him: his target or called.
    bool isCalledTo(const std::shared_ptr<KSwitchPost>& post) const;
    bool isAvailable() const { return mAvailable; }
    std::shared_ptr<KSwitchPost> getTargetSwitch() const { return mTargetSwitch.lock(); }
    void setTargetSwitch(const std::shared_ptr<KSwitchPost>& post) { mTargetSwitch = post; }
    void setAvailable(bool available) { mAvailable = available; }
    ZI50::TVec2 getBaseLocation() const { return mBaseLocation; }

    void setLocationBase();
    void setLocationStartWalk();
    void flipSwitch();
    void walkBack();
    bool changedPath() const override { return getVenue() == 3; }
    // Where he enters the board, by venue 1 to 5 (floor, column).
    static ZI50::TVec2 startWalkLoc(int venue);
    // His base position on the screen, in design units, by venue.
    static ZI50::TVec2 baseLoc(int venue);

private:
    // The first called switch that is still on, taken off the calls.
    std::shared_ptr<KSwitchPost> nextCall();
    // Walks from where he stands to the switch, his new target.
    void walkToSwitch(const std::shared_ptr<KSwitchPost>& post);

    std::weak_ptr<KSwitchPost> mTargetSwitch;
    std::list<std::weak_ptr<KSwitchPost>> mCalls;
    bool mAvailable;
    ZI50::TVec2 mBaseLocation;
};
