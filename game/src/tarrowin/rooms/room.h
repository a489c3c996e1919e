// KRoom: one guest room of the hotel board, and KLaundry, the laundry room
// (a room that stays in room state 5). A room is a door with its door base,
// a number plate with its labels and a doormat on a floor of the board; a
// state machine says whether it is free, occupied or waiting to be cleaned;
// it links weakly to the group staying in it and shows what happens at its
// door during play (a dirty dish, a laundry bag, a fruit basket, spilled
// jacuzzi water, the full and too-small signs, sleep signs, sprinkler water)
// and its colour match, doormat multiplier and upgrade stars.
// Rooms are made only by the board (KMap::addRoom), which sets type, colour,
// column, floor, number and spill times and then calls the virtual init with
// the wall angle; the room must then sit under a map under a stage.
// Files: room.cpp (life, queries, occupants, state changes), room_doors.cpp
// (doors, door pair, signs, sleep signs), room_items.cpp (things at the
// door, water, sprinklers, taps, stand points), room_build.cpp (init, the
// doormat, sign texts, initStatic), room_layout.cpp (placement by venue and
// wall angle), room_colors.cpp (colour match, tint, stars), laundry.cpp.
// Every delay is a logic-root message owned weakly by the room: a message
// of a room that is gone does not run. Main thread only.
// Depends on toskel/logic/gameentity.h, board/maptypes.h, gameflow/gamestate.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/maptypes.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include <functional>
#include <list>
#include <memory>

class KCustomerGroup;
class KGameAnimatedSprite;
class KGameSprite;
class KGameTextSprite;
class KMap;
class KStageServices;
class TFxSprite;
namespace ZI50 {
class TSprite;
}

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
    // Events of the state table: a group is sent in (0), the room is cleaned (2).
    enum { kEventOccupy = 0, kEventDirty = 1, kEventCleaned = 2, kEventDirtyOccupied = 3 };
    // Occupants' state; 3 is sleeping, the groups' other values are only stored.
    enum state_customer_t : int { kCustomerSleeping = 3 };

    // Timings of the doors and signs, in ms.
    static constexpr int kCloseAfterOpenMs = 500;   // openAndCloseDoor
    static constexpr int kReopenRetryMs = 200;      // an open waiting for a pending close
    static constexpr int kSignMs = 1000;            // full and too-small signs
    // Highest colour-match count; the multiplier shows frames 0 to 4.
    static constexpr int kMaxMatchingColorCount = 5;

    // A room whose door stands at the screen position; state 0 (free),
    // colour 4, no stand column, vacated.
    explicit KRoom(const ZI50::TVec2& position);
    ~KRoom() override;

    // --- entity hooks ---
    // Runs the tinted colour-match effect frame for frame with its base
    // (every step, also while the room is stopped).
    void onUpdateIfStopped(int dt) override;
    // A tap in the touch area goes to the room's group, or sends the heroine.
    bool onMouseDown(int x, int y) override;
    // A tap on the room's puddle: she walks there to mop it.
    bool mopPuddle();
    // Cursor 1 over the touch area.
    bool onMouseMove(int x, int y) override;

    // --- construction (room_build.cpp) ---
    // Builds the sprites for the wall the room stands on, places them, paints
    // the room and schedules its first spill.
    virtual void init(angles_t angle);
    // init, then the pictures dropped: the room keeps its logic and touch area.
    virtual void initStatic(angles_t angle);

    // --- level-file settings ---
    // The heroine's stand column, given as an offset from the room's column.
    virtual void setColumnStandOlvi(int offset);
    virtual void setOnConstuctionDoor();
    void setLoadedJacuzziTimes(const std::list<int>& times) { mJacuzziTimes = times; }
    // A group entering its room asks for quiet; rooms show nothing for it.
    void setNotDisturbe() {}

    // --- queries ---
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
    bool isOpen() const { return mOpen; }
    bool isVacated() const { return mVacated; }
    void setVacated(bool vacated) { mVacated = vacated; }
    // Spilled water that the mop must clean (never in the laundry).
    bool needCleanWaterJacuzzi() const { return mWaterSpilled && getRoomState() != kStateLaundry; }
    // Whether the point lies on the room's spilled water, shown.
    bool isOnPuddle(int x, int y) const;
    // Whether it lies on water there: the room's own or a fallen vase's
    // (a tap there is the water's, before the guests').
    bool isOnWater(int x, int y) const;
    // Whether the point lies in the room: in its touch area, or, when the
    // scripts name none for it, in the rectangle of its size from its corner.
    bool hitTestRoomArea(int x, int y) const;
    // The box hitTestRoomArea answers over, on the board (empty without a sprite).
    ZI50::TRect getRoomAreaBox() const;
    // Cuts the touch area at the room's own width (room_taps.cpp).
    void keepTouchAreaOnDoor();
    bool hitTestRoom(const ZI50::TPoint& point) const { return hitTestRoomArea(point.x, point.y); }
    // The group staying in the room; empty when none or gone.
    std::shared_ptr<KCustomerGroup> getCurrentCustomer() const { return mCustomerGroup.lock(); }
    std::shared_ptr<KStageServices> getStage() const { return mStage.lock(); }
    // Size in units: 60 x 80 for a single room, 110 x 80 for a double room,
    // and the same in board columns.
    ZI50::TVec2 getSize() const;
    ZI50::TVec2 getSizeGrid() const;
    // A room's width in design units (10 a board column): 60 single, 110 double.
    static int widthUnits(room_type_t type) { return type == ROOM_DOUBLE ? 110 : 60; }
    // The room's screen location: the laundry machine's when set, else the
    // door base's; the constructor's position before init.
    ZI50::TVec2 getLocation() const;
    // The floor point in front of the room (centre of its width, its bottom;
    // 10 units left and down on a slope).
    ZI50::TVec2 getFloorLoc() const;
    // Where the heroine stands to serve the room, and to clean it (floor,
    // column): a set stand column, else 5 columns left of the door on a flat
    // wall and just past the room on a slope; both at most 80.
    ZI50::TVec2 getOlviStandLoc() const;
    ZI50::TVec2 getOlviStandLocOnClean() const;
    // The venue of the room's stage, 1 to 5 (1 without a stage or outside 1-5).
    int getVenue() const;

    // --- occupants ---
    void setCurrentCustomer(const std::shared_ptr<KCustomerGroup>& group) { mCustomerGroup = group; }
    // Stores the occupants' state; 3 (sleeping) starts 30 s of sleep signs
    // with a fresh effect from the pool (the one before goes back to it).
    void setStateCustomer(state_customer_t state);
    state_customer_t getStateCustomer() const { return mStateCustomer; }

    // --- doors (room_doors.cpp) ---
    // silent: no door sound (a dragged group hovering over the room).
    void openDoor(bool silent);
    void closeDoor(bool silent);
    // Opens (when closed) and closes again 500 ms later.
    void openAndCloseDoor();
    // Opens for a group coming out to check out or to leave for a while; the
    // plate and labels stay closed.
    void openDirtyDoor();
    // The occupied door pair while a group holds the room, the free pair after.
    void setDoorSignSprite(bool occupied);
    // The full and too-small signs show for 1000 ms.
    void showIsFull(bool show);
    void showIsSmall(bool show);
    // The signs of a room that turns a dropped group away for another
    // reason, for 1000 ms: its floor is wet ("ROOMWET"), it is kept for
    // another group ("ROOMKEPT").
    void showIsWet(bool show);
    void showIsKept(bool show);
    // What the sign says: "ROOMFULL", "ROOMSMALL", "ROOMWET" or "ROOMKEPT".
    enum class SignText { kFull, kSmall, kWet, kKept };

    // --- state changes ---
    // A lost group leaves: closed, free.
    void setFree();
    // Cleaned by the heroine: to clean -> free, to clean while occupied ->
    // cleaned while occupied; other states keep.
    void setCleaned();
    // Check-out: bag at the door, to clean.
    void setToClean();
    // The group left for a while: the other bag at the door, to clean while occupied.
    void setToCleanCustomerBack();
    // A dirty-dishes request: the dish at the door, to clean while occupied.
    void setToCleanDirtyDish();

    // --- things at the door (room_items.cpp) ---
    void showDirtyDish();
    // Kind 0 at check-out, 1 when the group left for a while.
    void showLaundryBag(int kind);
    void setFruitBasket();
    void removeFruitBasket();
    // Jacuzzi water spills (the mop post lights up) and is mopped away.
    void showLoadedJacuzziTimes();
    void cleanLoadedJacuzzi();
    // The sprinkler water of a fire alarm, 20 s of emission.
    void showFireAlarmEffect();
    void hideFireAlarmEffect();

    // --- colour match, tint and stars (room_colors.cpp) ---
    // The draw colour of a colour index: the stage's five tints for 0 to 4,
    // the guests' palette for 5 to 9 (the stage's table has no entry there
    // and would draw the room fully transparent), white otherwise.
    static ZI50::TColor getRoomTint(color_t colour);
    void loadColorMatchEffect();
    int getMatchingColorCount() const { return mMatchingColorCount; }
    void incrementMatchingColorCount();
    void setAnimMultFrame();
    void showMult(bool show);
    void playAnimColorMatch(color_t colour);
    void playChangeColorGlob(color_t colour);
    void paintRoom(color_t colour);
    void setLevel(int level);
    int getLevel() const { return mLevel; }
    // The check-out stars fly from the door to the star counter, one per level.
    void animateStarMatch();
    // Turns a pooled effect on for half a second, or off.
    void turnRender(bool on, const std::weak_ptr<TFxSprite>& effect);

    // --- construction helpers and layout (room_build.cpp, room_layout.cpp) ---
    void loadDoormat();
    // The sign picture with its text (a key of the strings table); the full
    // and too-small signs keep builders of their own.
    void createSignText(const char* key);
    void createSignTextFull();
    void createSignTextSmall();
    // Guest-room layout of venues 1 to 5: the room sprite at the position,
    // the pieces arranged, the doors moved by doorOffset.
    void setPosition2(ZI50::TVec2 position, ZI50::TVec2 doorOffset);
    // Only the room sprite (the laundry, and venues above 5).
    void setPosition(ZI50::TVec2 position);

    // --- pieces, for the board, the heroine and the tests ---
    std::shared_ptr<KGameAnimatedSprite> getDoor() const { return mDoor; }
    std::shared_ptr<KGameAnimatedSprite> getDoorBase() const { return mDoorBase; }
    std::shared_ptr<KGameAnimatedSprite> getDoorFree() const { return mDoorFree; }
    std::shared_ptr<KGameAnimatedSprite> getDoorOccupied() const { return mDoorOccupied; }
    std::shared_ptr<KGameAnimatedSprite> getDoorBaseFree() const { return mDoorBaseFree; }
    std::shared_ptr<KGameAnimatedSprite> getDoorBaseOccupied() const { return mDoorBaseOccupied; }
    std::shared_ptr<KGameSprite> getPlate() const { return mPlate; }
    std::shared_ptr<KGameSprite> getPlateHolder() const { return mPlateHolder; }
    std::shared_ptr<KGameSprite> getDoormat() const { return mDoormat; }
    std::shared_ptr<KGameAnimatedSprite> getMultiplier() const { return mMultiplier; }
    std::shared_ptr<KGameAnimatedSprite> getWater() const { return mWater; }
    std::shared_ptr<KGameSprite> getItemSprite() const { return mItemSprite; }
    std::shared_ptr<KGameSprite> getFruitBasketSprite() const { return mFruitBasketSprite; }
    std::shared_ptr<KGameSprite> getForbiddenSign() const { return mForbiddenSign; }
    std::shared_ptr<KGameSprite> getStarHolder() const { return mStarHolder; }
    std::shared_ptr<KGameSprite> getGlob() const { return mGlob; }
    std::shared_ptr<KGameAnimatedSprite> getColorMatchEffect() const { return mColorMatchEffect; }
    std::shared_ptr<KGameEntity> getEffectEntity() const { return mEffectEntity; }
    std::shared_ptr<KGameEntity> getSleepEntity() const { return mSleepEntity; }
    std::shared_ptr<KGameEntity> getSignEntity() const { return mSignEntity; }
    // The entity that draws the number labels and the stars over the guests.
    std::shared_ptr<KGameEntity> getLabelEntity() const { return mLabelEntity; }
    // There, the empty copy of the plate that carries the labels (null
    // while the labels hang on the plate itself).
    std::shared_ptr<KGameSprite> getNumberPlate() const { return mNumberPlate; }
    std::shared_ptr<KGameAnimatedSprite> getLaundryMachine() const { return mLaundryMachine; }
    std::weak_ptr<TFxSprite> getSleepSigns() const { return mSleepSigns; }
    std::weak_ptr<TFxSprite> getFireAlarmWater() const { return mFireAlarmWater; }
    // The labels: closed, open, and the second pair of a double room.
    std::shared_ptr<KGameTextSprite> getNumberClosed() const { return mNumberClosed; }
    std::shared_ptr<KGameTextSprite> getNumberOpen() const { return mNumberOpen; }
    std::shared_ptr<KGameTextSprite> getNumberClosed2() const { return mNumberClosed2; }
    std::shared_ptr<KGameTextSprite> getNumberOpen2() const { return mNumberOpen2; }
    const ZI50::str& getPlateName() const { return mPlateName; }
    const ZI50::str& getPlateOpenName() const { return mPlateOpenName; }
    const ZI50::str& getDoorPath() const { return mDoorPath; }
    const ZI50::str& getDoorBasePath() const { return mDoorBasePath; }
    const ZI50::str& getDoorBaseSignPath() const { return mDoorBaseSignPath; }
    const ZI50::str& getDoormatName() const { return mDoormatName; }
    const ZI50::str& getGlobName() const { return mGlobName; }
    ZI50::TVec2 getGlobOffset() const { return mGlobOffset; }

protected:
    friend class KMap;  // the board sets type, colour, column, floor and number

    // This room as a shared pointer, the owner of its messages.
    std::shared_ptr<KRoom> self();
    // Posts fn delay ms later, owned by this room.
    void later(int delayMs, std::function<void()> fn);
    // The board (the room's parent) and the stage's mop post level.
    std::shared_ptr<KMap> getMap() const;
    int getMopLevel() const;
    // The stage's fruit post follows whether a free room lacks a basket.
    void checkHighLightFruitPost();
    // Plays an effect sound of the bundle.
    static void playSound(const char* name);
    // Runs a Lua assignment ("gActiveTime = 20.0;") in an effect's script.
    static void runFx(const std::shared_ptr<TFxSprite>& effect, const char* text);
    // Shows or hides the sign sprite with its text.
    void showSign(bool show, SignText text);
    // Shows or hides a piece when it exists.
    static void setShown(const std::shared_ptr<ZI50::TSprite>& sprite, bool shown);
    // When the room has no layout row of its own but mirrors the venue's
    // other oblique wall: that wall's angle and twice the mirror axis's x
    // (relative to the room's sprite, the door not yet moved). False otherwise.
    bool mirroredLayout(int* sourceAngle, float* axis2) const;
    // One number label: the black one with its white copy as child.
    std::shared_ptr<KGameTextSprite> makeLabel(const ZI50::str& text, int layer);

    KGameState mState;
    std::shared_ptr<KGameSprite> mStarHolder;
    std::shared_ptr<KGameEntity> mSleepEntity;
    room_type_t mType;
    color_t mColor;
    int mColumn;
    int mFloor;
    state_customer_t mStateCustomer;
    angles_t mAngle;
    int mNumber;
    std::weak_ptr<KCustomerGroup> mCustomerGroup;
    std::shared_ptr<KGameTextSprite> mNumberClosed, mNumberClosed2;
    std::shared_ptr<KGameTextSprite> mNumberOpen, mNumberOpen2;
    std::shared_ptr<KGameAnimatedSprite> mDoor;
    std::shared_ptr<KGameAnimatedSprite> mDoorBase;
    std::shared_ptr<KGameAnimatedSprite> mDoorOccupied, mDoorBaseOccupied;
    std::shared_ptr<KGameAnimatedSprite> mDoorFree, mDoorBaseFree;
    std::shared_ptr<KGameAnimatedSprite> mMultiplier;
    std::shared_ptr<KGameSprite> mPlate;
    std::shared_ptr<KGameSprite> mPlateHolder;
    std::shared_ptr<KGameSprite> mDoormat;
    ZI50::str mPlateName, mPlateOpenName;
    ZI50::str mDoorPath, mDoorBasePath;
    ZI50::str mDoorSignPath, mDoorBaseSignPath;
    ZI50::str mDoormatName;
    ZI50::TVec2 mGlobOffset;
    std::shared_ptr<KGameSprite> mItemSprite;
    std::shared_ptr<KGameSprite> mFruitBasketSprite;
    std::shared_ptr<KGameAnimatedSprite> mWater;
    std::shared_ptr<KGameEntity> mSignEntity;
    std::shared_ptr<KGameEntity> mLabelEntity;
    // In the label entity: empty copies of the plate holder and the plate
    // that carry the number labels.
    std::shared_ptr<KGameSprite> mNumberHolder, mNumberPlate;
    // The number labels and the stars leave the room's sprite for the
    // stage's door-label layer, over the guests standing at the door; the
    // plate's picture stays under them.
    void liftDoorLabels();
    void liftNumbers();
    void raiseOpenNumbers();
    void dropLabelEntity();
    std::shared_ptr<KGameAnimatedSprite> mColorMatchEffect;
    std::shared_ptr<KGameSprite> mGlob;
    ZI50::str mGlobName;
    std::shared_ptr<KGameEntity> mEffectEntity;
    std::weak_ptr<KGameSprite> mColorMatchHolder;  // on the stage's topmost layer
    bool mHasFruitBasket;
    bool mWaterSpilled;
    std::list<int> mJacuzziTimes;
    int mLevel;
    int mMatchingColorCount;
    std::weak_ptr<KStageServices> mStage;
    int mColumnStandOlvi;
    std::shared_ptr<KGameAnimatedSprite> mLaundryMachine;
    std::shared_ptr<KGameSprite> mForbiddenSign;
    bool mOpen;
    ZI50::TVec2 mPosition;
    std::weak_ptr<TFxSprite> mSleepSigns;
    bool mOnConstructionDoor;
    bool mClosePending;
    std::weak_ptr<TFxSprite> mFireAlarmWater;
    bool mVacated;
    // Set by setPosition2 when the room mirrors the layout of the venue's
    // other oblique wall: the source wall, where the source row puts the door
    // base and the mirror axis (twice its x), relative to the room's sprite.
    // The stars, placed from the door base, are mirrored the same way.
    struct mirror_t
    {
        int sourceAngle = -1;  // -1: the room has a layout row of its own
        ZI50::TVec2 sourceBase;
        float axis2 = 0.0f;
    } mMirror;
};

class KLaundry : public KRoom
{
public:
    explicit KLaundry(const ZI50::TVec2& position);
    ~KLaundry() override;

    // The machine and its highlight for the wall; no door, plate or doormat.
    void init(angles_t angle) override;
    // The laundry has no stripped form: the same as init.
    void initStatic(angles_t angle) override;
    void setHighlightSprite(const std::shared_ptr<KGameSprite>& sprite);
    // The highlight pulses while the heroine carries laundry. A second
    // highlight(true) keeps the one pulse running.
    void highlight(bool on);
    bool isHighlighted() const { return mHighlighted; }
    // The machine runs its "main" timeline (a load dropped).
    void animLaundry();
    // Half a second of bubbles above the machine, on the stage's effect layer.
    void turnRenderPumpingBubbles();
    std::shared_ptr<KGameSprite> getLaundryHighlight() const { return mLaundryHighlight; }

private:
    std::shared_ptr<KGameSprite> mLaundryHighlight;
    bool mHighlighted = false;
};
