// KRoom: one guest room of the hotel board, and KLaundry, the laundry room
// (a room that stays in room state 5). This is the room as the board knows
// it: where it stands, its number, type and colour, its room state machine
// and the few flags the board and the level loader read or set. The doors,
// signs, effects and the room's art are built on top of it by the rooms'
// own code. Rooms are made only by the board (KMap::addRoom), which sets the
// fields below and then calls the virtual init with the wall angle.
// Main thread only. Depends on toskel/logic/gameentity.h, board/maptypes.h.
#pragma once
#include "cv/math.h"
#include "tarrowin/board/maptypes.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include <list>
#include <memory>

class KCustomerGroup;
class KMap;

// Room type; level files may give other values (an unknown word reads 2),
// which are kept and treated as a single room.
enum room_type_t : int
{
    ROOM_SINGLE = 0,
    ROOM_DOUBLE = 1,
};

class KRoom : public KGameEntity
{
public:
    // Room states held in mState.
    enum
    {
        kStateFree = 0,
        kStateOccupied = 1,
        kStateToClean = 2,
        kStateToCleanOccupied = 3,
        kStateCleanedOccupied = 4,
        kStateLaundry = 5,
    };
    // Occupants' state; 3 is sleeping, the others are only stored.
    enum state_customer_t : int { kCustomerSleeping = 3 };

    // A room whose door stands at the screen position; state 0 (free),
    // colour 4, no stand column, vacated.
    explicit KRoom(const ZI50::TVec2& position);
    ~KRoom() override;

    // A tap in the room: its group takes it while the group stays there,
    // otherwise the heroine is sent to serve the room (room_input.cpp).
    bool onMouseDown(int x, int y) override;
    // The pointer over the room shows the hand.
    bool onMouseMove(int x, int y) override;
    // Whether the point lies in the room: its touch area once the rooms'
    // art names one, else the rectangle of its size under the door.
    bool hitTestRoomArea(int x, int y) const;

    // Builds the room for the wall it stands on: keeps the angle and shows
    // the venue's door picture; the rooms' code builds the rest there.
    virtual void init(angles_t angle);
    virtual void initStatic(angles_t angle);
    // The door picture at the door position, tinted with the room's colour;
    // nothing when the venue has no door picture.
    void showDoor();

    // Level-file settings.
    // The heroine's stand column, given as an offset from the room's column.
    virtual void setColumnStandOlvi(int offset);
    virtual void setOnConstuctionDoor();
    void setLoadedJacuzziTimes(const std::list<int>& times) { mJacuzziTimes = times; }

    // Queries.
    room_type_t getType() const { return mType; }
    color_t getColor() const { return mColor; }
    int getColumn() const { return mColumn; }
    int getFloor() const { return mFloor; }
    int getNumber() const { return mNumber; }
    angles_t getAngle() const { return mAngle; }
    int getRoomState() const { return mState.getState(); }
    KGameState& getRoomStateMachine() { return mState; }
    int getColumnStandOlvi() const { return mColumnStandOlvi; }
    bool isOnConstructionDoor() const { return mOnConstructionDoor; }
    const std::list<int>& getLoadedJacuzziTimes() const { return mJacuzziTimes; }
    const ZI50::TVec2& getPosition() const { return mPosition; }
    bool hasFruitBasket() const { return mHasFruitBasket; }
    // Spilled water that the mop must clean (never in the laundry).
    bool needCleanWaterJacuzzi() const { return mWaterSpilled && getRoomState() != kStateLaundry; }
    int getLevel() const { return mLevel; }
    // Whether the point lies in the room's touch area.
    bool hitTestRoom(const ZI50::TPoint& point) const { return hitTestTouchArea(point.x, point.y); }
    // The group staying in the room; empty when none or gone.
    std::shared_ptr<KCustomerGroup> getCurrentCustomer() const { return mCustomerGroup.lock(); }
    void setCurrentCustomer(const std::shared_ptr<KCustomerGroup>& group) { mCustomerGroup = group; }
    // Size in units: 60 x 80 for a single room, 110 x 80 for a double room,
    // and the same in board columns.
    ZI50::TVec2 getSize() const;
    ZI50::TVec2 getSizeGrid() const;
    // Where the heroine stands to serve the room, and to clean it (floor,
    // column): a set stand column, else 5 columns left of the door on a
    // flat wall and just past the room on a slope; both within 0 to 80.
    ZI50::TVec2 getOlviStandLoc() const;
    ZI50::TVec2 getOlviStandLocOnClean() const;
    // Spilled jacuzzi water to mop, and mopped away (the water's pictures
    // and sounds come with the rooms' own code).
    void showLoadedJacuzziTimes() { mWaterSpilled = true; }
    void cleanLoadedJacuzzi() { mWaterSpilled = false; }
    // The room's screen location (its door; the rooms' art refines it).
    ZI50::TVec2 getLocation() const { return mPosition; }

protected:
    friend class KMap;  // the board sets type, colour, column, floor and number

    KGameState mState;
    room_type_t mType;
    color_t mColor;
    int mColumn;
    int mFloor;
    angles_t mAngle;
    int mNumber;
    std::weak_ptr<KCustomerGroup> mCustomerGroup;
    bool mHasFruitBasket;
    bool mWaterSpilled;
    std::list<int> mJacuzziTimes;
    int mLevel;
    int mColumnStandOlvi;
    bool mOnConstructionDoor;
    ZI50::TVec2 mPosition;
    bool mVacated;
};

class KLaundry : public KRoom
{
public:
    explicit KLaundry(const ZI50::TVec2& position);
    ~KLaundry() override;

    // Shows where a laundry bag goes (the pulse comes with the rooms' art).
    void highlight(bool on) { mHighlighted = on; }
    bool isHighlighted() const { return mHighlighted; }

private:
    bool mHighlighted = false;
};
