// KCharacter: the base of every character that walks the hotel board (the
// heroine, the hotel dog, the troublemaker, the staff member, the skater and
// the guests). A character stands at a grid location (floor, column), walks
// its floor's corridor leg by leg along the wall runs, turns between ten
// direction states whose velocity follows the run it is on, rides elevators
// between floors and stops in front of blocked stretches, retrying every
// 500 ms until the way is free.
// Files: character.cpp (positions, directions, the walking step),
// character_route.cpp (routes, legs, elevator rides, blocked corridors).
// Main thread only; every delay is a logic-root message owned by the character.
// Depends on toskel/logic, toskel/gameflow/gamestate.h, board/maptypes.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/maptypes.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include <list>
#include <memory>
#include <vector>

class KCustomerGroup;
class KElevator;
class KGameMultiAnimatedSprite;
class KGameSprite;
class KMap;
class KStageServices;

class KCharacter : public KGameEntity
{
public:
    // Direction states (mDirectionState). 3 is declared but never entered.
    enum direction_t
    {
        kDirIdle = 0,
        kDirElevator = 1,
        kDirUp = 2,
        kDirDown = 3,
        kDirLeft = 4,
        kDirRight = 5,
        kDirRightUp = 6,    // along a rising run
        kDirRightDown = 7,  // along a falling run
        kDirLeftDown = 8,   // along a rising run
        kDirLeftUp = 9,     // along a falling run
        kDirCount = 10,
    };

    // Tag of the timed retries in front of a blocked stretch; guest groups
    // cancel a character's retries with it.
    static const char* const MESSAGE_LABEL_WALKTOCOLUMN;
    // Added to every screen point of floor 0, by venue - 1.
    static const ZI50::TVec2 OFFSETFIRSTFLOOR[5];
    // A leg ends when the sprite is this many pixels or fewer from its end.
    static constexpr int kArrivalWindow = 9;

    // Sets up the members; the subclass builds the sprites and sets mSpeed,
    // init places the sprite.
    KCharacter(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage);
    ~KCharacter() override;

    // One walking step unless idle or riding.
    void onUpdate(int dt) override;

    // --- virtual operations, in this order ---
    // Idle, velocity zero, the sprite put on the grid location.
    virtual void init();
    // Columns between an elevator's column and where this character waits.
    virtual int getOffsetWaitElevator();
    // Plans a route to destination (from (-1, -1): where the character
    // stands) and starts its first leg. Blocks are ignored by the route search
    // when ignoreBlocks is set or considerBlocks is not.
    virtual void walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks);
    // Idle where it stands; the grid column becomes the one under the sprite.
    virtual void stopWalk();
    // Chooses the direction on the corridor from the sprite's x, or ends the leg.
    virtual void setWalkDirColum();
    virtual int getColumnWaitElevator(const std::shared_ptr<KElevator>& elevator);
    // Whether a blocked position lies strictly between here and the column.
    virtual bool checkBlockedPath(int column);
    // The free column before the nearest block on the way to column.
    virtual int setGoingToBlockLocation(int column);
    // End of a corridor leg: arrive, ride the next elevator or retry a block.
    virtual void onDestinyWalkColum();
    // Arrival at the destination; nothing here.
    virtual void onDestinyWalk() {}
    // The elevator lets the character out on the floor.
    virtual void arriveElevator(int floor);
    // Asks the first ride's elevator for the ride.
    virtual void takeElevator();
    // The cabin takes the body sprite in.
    virtual void onElevator();
    virtual void waitingUnBlock(bool waiting);
    virtual void setWalkLeftDown();
    virtual void setWalkRightDown();
    virtual void setWalkLeftUp();
    virtual void setWalkRightUp();
    // Animation steps: nothing here, each subclass plays its own.
    virtual void playAnimIdle() {}
    virtual void playAnimWalkUp() {}
    virtual void playAnimWalkDown() {}
    virtual void playAnimWalkRight(bool mirrored) {}
    virtual void playAnimRollOver() {}
    virtual void playAnimLooseHeart() {}
    virtual void playAnimLooseCustomer() {}
    virtual void playAnimCelebration() {}
    virtual void playAnimMoonWalk() {}
    // Mirrors the body sprite (draw flag 1); asking twice changes nothing.
    virtual void flipAnim(bool flipped);
    // A walk that cannot go on: a leg ended away from the destination with
    // no ride to take (no route, or its elevator is gone). The character
    // stands idle where it is; subclasses may give up their task.
    virtual void onWalkBroken();

    // --- positions ---
    const ZI50::TVec2& getLocationGrid() const { return mLocationGrid; }
    // Stores the grid location; the sprite does not move.
    void setLocationGrid(const ZI50::TVec2& g) { mLocationGrid = g; }
    ZI50::TVec2 getLocationSprite() const;
    void setLocationSprite(const ZI50::TVec2& p);
    // The screen point where the root sprite stands for a grid location:
    // the board's point, the foot offset of the column's wall angle and, on
    // floor 0, the venue's first-floor offset. (0, 0) without stage or board.
    ZI50::TVec2 getMapLocation(const ZI50::TVec2& g) const;
    void setLocationGridSprite(const ZI50::TVec2& g);

    // --- walking ---
    // One step of dt ms along the current leg.
    void walkColum(int dt);
    // Starts a leg to the column on the current floor.
    void walkToColum(int column);
    // Starts the next leg of the route.
    void setWalkDir();
    // Back to idle, feet kept in place; ignored while mIdleLocked.
    void setWalkIdle();
    void pauseWalk() { setWalkIdle(); }
    void setWalkRight();
    void setWalkLeft();
    void setWalkUp();
    void show(bool visible);
    // Whether a walk to destination would reach it from the right.
    bool arriveFromRight(ZI50::TVec2 destination, bool ignoreBlocks);

    // --- queries ---
    int getDirection() const { return mDirectionState.getState(); }
    const ZI50::TVec2& getVelocity() const { return mVelocity; }
    const ZI50::TVec2& getDestination() const { return mDestination; }
    const ZI50::TVec2& getLegDestination() const { return mLegDestination; }
    const std::list<elevator_pathnode_t>& getRoute() const { return mRoute; }
    const std::list<map_ranges_t>& getLegRanges() const { return mLegRanges; }
    bool isFlipped() const { return mFlipped; }
    bool isGoingToBlockLocation() const { return mGoingToBlockLocation; }
    bool isBlockedByGuard() const { return mBlockedByGuard; }
    bool isWaitingUnBlock() const { return mWaitingUnBlock; }
    int getBlockedColumn() const { return mBlockedColumn; }
    // The body sprite (what the elevator cabin carries).
    std::shared_ptr<KGameMultiAnimatedSprite> getAnim() const { return mBodySprite; }
    std::shared_ptr<KStageServices> getStage() const { return mStage.lock(); }
    std::shared_ptr<KMap> getMap() const;
    // The stage's venue, 1 to 5 (1 without a stage or with a venue out of range).
    int getVenue() const;

    // --- what subclasses and other subsystems set ---
    float mSpeed;                 // pixels per millisecond
    ZI50::TVec2 mFootOffsets[3];  // root sprite below the board point, by wall angle
    ZI50::TVec2 mSpriteOffsets[kDirCount];  // root sprite offset by direction state
    bool mElevatorPriority;       // rides go to the front of an elevator's queue
    bool mIgnoreBlocks;           // blocked stretches never stop this character
    bool mNoBlockRetry;           // no timed retry at a block stop
    bool mIdleLocked;             // while set, setWalkIdle does nothing
    std::shared_ptr<KGameMultiAnimatedSprite> mBodySprite;
    std::shared_ptr<KGameSprite> mBodyContainer;
    std::shared_ptr<KGameSprite> mExtraSprite1;
    std::shared_ptr<KGameSprite> mExtraSprite2;
    std::shared_ptr<KGameSprite> mExtraSprite3;

protected:
    // Turns to a walking direction (the common part of the setWalk calls).
    void turnTo(int state);
    // The velocity of a direction state.
    ZI50::TVec2 velocityOf(int state) const;
    // The root sprite moved by v (no-op without a sprite).
    void moveSprite(const ZI50::TVec2& v);
    // The range of the leg whose span holds the screen x; null when the leg
    // has no ranges.
    const map_ranges_t* legRangeAt(float x) const;
    // This character as a shared pointer of its own class.
    template <class T> std::shared_ptr<T> selfAs() { return std::static_pointer_cast<T>(shared_from_this()); }

    KGameState mDirectionState;
    ZI50::TVec2 mDestination;
    ZI50::TVec2 mLegDestination;
    std::list<map_ranges_t> mLegRanges;
    std::list<elevator_pathnode_t> mRoute;
    int mRideTargetFloor;
    ZI50::TVec2 mObliqueUnit;
    ZI50::TVec2 mVelocity;
    ZI50::TVec2 mLocationGrid;
    std::weak_ptr<KStageServices> mStage;
    bool mFlipped;
    bool mGoingToBlockLocation;
    bool mBlockedByGuard;
    bool mGuardUnblocked;
    std::weak_ptr<KCustomerGroup> mGuardGroup;
    int mBlockedColumn;
    bool mWaitingUnBlock;
};
