// KElevator: one elevator shaft of the hotel board: the column it stands at,
// the floors it serves, a cabin that accelerates up and down the shaft, and
// a queue of ride requests. Riders ask for a ride from one floor to another;
// the cabin fetches them, takes their sprites inside (they leave the scene
// while riding), carries them and lets them out, calling each rider's get-in
// and get-out callbacks through the logic root's delayed messages (dropped
// when the rider's owner entity is gone). With nothing queued the cabin
// shuttles on its own between the end floors at a fifth of its speed,
// pausing 1000 ms at every floor.
// An elevator is a child entity of the board (KMap), which makes it (see
// KMap::addElevator) and whose positions it uses. Main thread only.
// Depends on toskel/logic, toskel/media, board/maptypes.h.
#pragma once
#include "cv/drawspec.h"
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/maptypes.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

class KGameAnimatedSprite;
class KGameAssetSound;
class KGameSprite;
class KMap;

// A callback that belongs to an entity: dropped when the entity is gone.
struct tCallback
{
    std::function<void()> function;
    std::weak_ptr<KGameEntity> owner;
};

// One queued ride: one or more riders sharing the same floors.
struct elevator_request_t
{
    int fromFloor = 0;
    int toFloor = 0;
    std::list<tCallback> onGetIn;
    std::list<tCallback> onGetOut;
    std::list<std::shared_ptr<KGameAnimatedSprite>> riders;
    std::list<bool> flips;   // per rider: mirror its sprite in the cabin
    bool ridersInside = false;
    bool priority = false;
};

class KElevator : public KGameEntity
{
public:
    // Request states (mRequestState) and motion states (mMotionState).
    enum { kRequestIdle = 0, kRequestPickUp = 1, kRequestCarrying = 2 };
    enum { kMotionStopped = 0, kMotionUp = 1, kMotionDown = 2 };

    // Speed levels in units per millisecond (times the screen scale): the
    // upgrade shop raises an elevator from one to the next.
    static const float SPEED_LEVEL_1;  // 0.25 x scale, "SLOW"
    static const float SPEED_LEVEL_2;  // 0.5 x scale, the default
    static const float SPEED_LEVEL_3;  // 0.8 x scale, "FAST"
    static const float SPEED_LEVEL_4;  // 1.0 x scale

    KElevator();
    ~KElevator() override;

    // --- entity hooks ---
    void onUpdate(int dt) override;
    void draw() override;
    bool onMouseDown(int, int) override { return false; }
    bool onMouseMove(int, int) override { return false; }

    // --- set-up (the board, then the level loader) ---
    void setFloors(const std::list<int>& floors) { mFloors = floors; }
    void setColumn(int column) { mColumn = column; }
    // Builds the shaft's sprites for the wall angle and parks the cabin at
    // the first floor of the list. Call after setFloors and setColumn, with
    // the elevator already a child of the board.
    void init(angles_t angle);
    // Places the holes and door frames from the shaft's lobby position.
    void setPosition(const ZI50::TVec2& lobbyPosition);
    virtual void setOnConstuctionDoor();
    // Column offset where the heroine waits for this elevator.
    virtual void setOlviOffset(int offset) { mOlviOffset = offset; }
    void setAcceleration(float acceleration) { mAcceleration = acceleration; }

    // --- rides ---
    // Queues a ride (see elevator.cpp for the merge and priority rules). The
    // rider's sprite is taken into the cabin while it rides; onGetIn and
    // onGetOut run through delayed messages owned by owner. Without priority
    // the queue is served delay ms later when the cabin is idle.
    virtual void requestElevator(int fromFloor, int toFloor, const std::shared_ptr<KGameAnimatedSprite>& rider,
                         bool flip, std::function<void()> onGetIn, std::function<void()> onGetOut,
                         const std::weak_ptr<KGameEntity>& owner, bool priority, int delay);
    bool hasRequest() const { return !mRequests.empty(); }
    // What a rider takes along (the heroine's cart and what she holds),
    // given the screen point where the rider's feet are drawn and the
    // cabin's inside picture (screen box), which the rider, drawn once before
    // it (behind) and once after it, and its load keep within while it rides;
    // dropped when the rider gets out.
    using RiderLoad = std::function<void(const ZI50::TVec2& feet, bool behind, const ZI50::TRect& cabin)>;
    void setRiderLoad(const std::shared_ptr<KGameAnimatedSprite>& rider, RiderLoad draw);
    // Velocity 0, motion stopped, cabin parked at the current floor.
    void stop();

    // --- speed ---
    // The top speed while rides are queued, else the idle speed.
    float getMaxSpeed() const;
    // The top speed the level file and upgrades set, whatever the cabin does.
    float getTopSpeed() const { return mMaxSpeed; }
    // Top speed = speed, idle speed = a fifth of it.
    void setVelocity(float speed);
    // 1 to 4 for the four speed levels (exact match), else -1.
    int getLevel() const;
    // One speed level up; level 4 and unknown speeds stay.
    void incrementVelocity();

    // --- queries ---
    int getColumn() const { return mColumn; }
    int getColumnGoOlvi() const { return mColumn + mOlviOffset; }
    int getOlviOffset() const { return mOlviOffset; }
    const std::list<int>& getFloors() const { return mFloors; }
    bool servesFloor(int floor) const;
    bool isOnConstructionDoor() const { return mOnConstructionDoor; }
    // The floor next in the direction of motion (the current one when stopped).
    int getNextFloor() const;
    int getCurrentFloor() const { return mCurrentFloor; }
    int getDestinationFloor() const { return mDestinationFloor; }
    int getRequestState() const { return mRequestState.getState(); }
    int getMotionState() const { return mMotionState.getState(); }
    angles_t getAngle() const { return mAngle; }
    const ZI50::TVec2& getCabinPosition() const { return mPosition; }
    float getVelocity() const { return mVelocity.y; }
    float getAcceleration() const { return mAcceleration; }
    int getCabinOffset() const { return mCabinOffset; }
    const std::list<elevator_request_t>& getRequests() const { return mRequests; }
    const std::list<std::shared_ptr<KGameAnimatedSprite>>& getRiders() const { return mRiders; }
    std::shared_ptr<KGameSprite> getCabin() const { return mCabin; }
    std::shared_ptr<KGameSprite> getDoor() const { return mDoor; }
    std::shared_ptr<KGameSprite> getInside() const { return mInside; }
    const std::vector<std::shared_ptr<KGameSprite>>& getHoles() const { return mHoles; }
    const std::vector<std::shared_ptr<KGameSprite>>& getDoorFrames() const { return mDoorFrames; }
    // The shaft's opening on the screen: where the cabin runs (the width of its
    // inside), from the highest served floor's hole to the lowest's, the
    // lobby's or the first floor's. Empty without the cabin's picture or holes.
    ZI50::TRect getShaftOpening(bool lobby = true) const;
    // The cabin's inside picture as the drawing places it (moved onto the
    // screen by what it lacks there), whatever the last drawing did.
    ZI50::TRect cabinInsideBox() const;
    // The columns the shaft is drawn in, its door frames included (left and
    // right; top and bottom are its opening's), where the cabin runs whether
    // or not the drawing moves the cabin onto the screen. Empty without the
    // cabin's picture.
    ZI50::TRect shaftBand() const;
    // The screen row where the shaft ends at its top: under the corridor of
    // the floor above its highest stop; INT_MIN for a lift that serves the
    // top floor (its shaft runs off the screen's top).
    int shaftCeiling() const;

    // Dims the shaft, the cabin and the door frames (0 undims).
    void setOpaque(float alpha);

protected:
    // The cabin's inside picture where the drawing puts it, before it is
    // moved onto the screen.
    ZI50::TRect insideWhereDrawn() const;
    // Motion (elevator_motion.cpp). Protected so that a test can set the
    // cabin going with nothing queued, which no ride request does.
    void processNextRequest(bool force);
    void startMoving();
    void goUp();
    void goDown();
    void moveElevator(int dt);
    void arriveFloor(int floor);
    bool checkRequest();
    void checkAutomaticMoveBorder(int floor);
    void destinyFloorReached();
    void setElevatorLocFloor(int floor);
    // Requests and riders (elevator.cpp).
    void getInRiders(elevator_request_t& request);
    void getInOneRider(elevator_request_t& request, const std::shared_ptr<KGameAnimatedSprite>& rider, bool flip);
    void getOutRiders(elevator_request_t& request);
    void notifyRequest(const std::list<tCallback>& callbacks, int interval);
    void placeRider(const std::shared_ptr<KGameAnimatedSprite>& rider, bool flip);
    // Where riders stand in the cabin (their feet), on the screen.
    ZI50::TVec2 riderPlace() const;
    // How far the shaft's and the cabin's pictures (or, riders, the riders
    // in the cabin) are drawn lower than the venue's tables put them: on the
    // manor's rising wall those tables stand the cabin above the corridor's
    // floor at the shaft, and whoever waited there seemed to stand on the
    // wall under it.
    float slopeDrop(bool riders = false) const;
    // The riders in the cabin, drawn as themselves, moved with the cabin's
    // pictures by shift (elevator_riders.cpp).
    void drawRiders(const ZI50::TDrawSpec& cabinSpec, const ZI50::TVec2& shift);
    // Draws with nothing above the shaft's ceiling (elevator_ceiling.cpp).
    void drawUnderCeiling(const std::function<void()>& draw) const;
    // Sprites (elevator_sprites.cpp).
    std::shared_ptr<KGameSprite> createSpriteElevator(const ZI50::str& name);
    void setElevatorHoles();
    void setElevator();
    // The board and the venue of the level (1 without a board).
    std::shared_ptr<KMap> getMap() const;
    int getVenue() const;
    ZI50::str assetPath(const ZI50::str& name) const;
    ZI50::TVec2 floorPoint(int floor) const;
    void later(std::function<void()> fn, int delay, const ZI50::str& tag);

    bool mOnConstructionDoor;
    int mColumn;
    std::list<int> mFloors;
    KGameState mRequestState;
    KGameState mMotionState;
    angles_t mAngle;
    std::vector<std::shared_ptr<KGameSprite>> mHoles;
    std::vector<std::shared_ptr<KGameSprite>> mDoorFrames;
    std::shared_ptr<KGameSprite> mCabin;
    std::shared_ptr<KGameSprite> mDoor;
    std::shared_ptr<KGameSprite> mInside;
    std::shared_ptr<KGameSprite> mObliquePatch;
    ZI50::TVec2 mPosition;
    // How far the last drawing moved the cabin's pictures onto the screen.
    ZI50::TVec2 mDrawShift;
    int mCurrentFloor;
    int mDestinationFloor;
    std::list<elevator_request_t> mRequests;
    // The columns the door frames' picture draws in (first, last), read
    // from its pixels the first time the shaft's band is asked; -1 not yet
    // read, -2 unreadable.
    mutable ZI50::TPoint mFrameInk{-1, -1};
    // The shaft's band once known (empty until then; placing the lift
    // forgets it).
    mutable ZI50::TRect mShaftBand;
    std::map<const KGameAnimatedSprite*, RiderLoad> mRiderLoads;
    float mMaxSpeed;
    float mIdleSpeed;
    ZI50::TVec2 mVelocity;
    ZI50::TVec2 mCurrentAcceleration;
    float mAcceleration;
    int mCabinOffset;
    std::list<std::shared_ptr<KGameAnimatedSprite>> mRiders;
    std::shared_ptr<KGameAssetSound> mSound;
    int mOlviOffset;
    std::weak_ptr<KMap> mMap;
};
