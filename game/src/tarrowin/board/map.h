// KMap: the hotel board of one level. Four floors (0, the lobby, at the
// bottom of the screen, to 3), integer columns along each floor, and the
// wall topology: runs of columns with a wall angle, which give every board
// location its point on the screen. The board registers the rooms and the
// elevators standing on it (they are also its child entities), keeps the
// blocked positions of the corridors, finds routes over the elevators, and
// holds the recreation areas and the decor layers.
// Files: map.cpp (life, registries, drawing), map_positions.cpp (topology and
// positions), blocked_positions.cpp, route_search.cpp, recreation_areas.cpp, lounge.cpp,
// map_decor.cpp (the decor by venue and upgrade level), map_building.cpp
// (the layers, their drawing order and the static background).
// Main thread only; lookups are linear scans of short lists.
// Depends on toskel/logic, toskel/media/resourcebuilding.h, board/*, rooms/room.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/maptypes.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include "toskel/media/resourcebuilding.h"
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class KBoardHost;
class KCustomerGroup;
class KElevator;
class KGameAnimatedSprite;
class KGameSprite;
class TFxSprite;
namespace ZI50 {
class TSprite;
class TTexture;
}

class KMap : public KGameEntity, public KResourceBuilding
{
public:
    // The width of one column and the vertical step per column of an oblique
    // wall run, in screen pixels (10 and 3 design pixels, not rounded).
    static const float TOPOLOGY_SIZE_COLUMN;
    static const float TOPOLOGY_ANGLE;
    static const int FLOOR_COUNT = 4;

    // staticMode: the board draws from a pre-rendered background once the
    // stage has baked one.
    explicit KMap(bool staticMode = false);
    ~KMap() override;

    // --- entity hooks ---
    void onUpdate(int) override {}
    // In static mode with a background: the background and the live
    // entities in a fixed order; otherwise the children.
    void draw() override;
    // A tap on the rest area, the lounge or the fireplace sends the heroine
    // to the lounge; hovering them shows the hand (lounge.cpp).
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    // Texture-rebuild hook of the static background (the stage's code).
    void Build() override;

    // --- life ---
    // The set-up right after the board joined its stage: the venue from the
    // stage, wall level 0, the decor layers and the level-0 decor, empty
    // room, elevator and topology lists and room counts.
    void init();

    // --- building (map_building.cpp) ---
    // The board's own sprite, the floor and wall sprites, the elevators'
    // acceleration; after the level file and the upgrades (the strings are
    // not used).
    void buildMap(const ZI50::str&, const ZI50::str&, const ZI50::str&, const ZI50::str&);
    // Puts the layers, elevators and rooms into their drawing order; a
    // static board then bakes a fresh background. Running it twice gives
    // the same order.
    void reorderSpritesLayers();
    // Draws the listed entities into a new background over the old one;
    // nothing before the first background.
    void drawOnStaticBackground(const std::list<std::shared_ptr<KGameEntity>>& entities);
    // Dims the board for the upgrade shop (0 undims).
    void setOpaque(float alpha);
    // The door colour-match effect (not yet placed): oblique for angles 1, 2.
    std::shared_ptr<KGameAnimatedSprite> getDoorFxColorMathText(room_type_t type, angles_t angle, color_t colour);
    // Whether the last bake drew into its texture (false: the board draws live).
    bool isBackgroundBaked() const { return mBackgroundBaked; }
    // A picture drawn over the shafts and under the doors and the laundry
    // machine (the peeking lady's), never baked; empty draws nothing.
    void setUnderRooms(const std::shared_ptr<ZI50::TSprite>& sprite) { mUnderRooms = sprite; }

    // --- decor by venue and level (map_decor.cpp) ---
    void setLevelOrgan(int level);
    void setArtLevel(int level, bool preview);
    void setFlowersLevel(int level, bool preview);
    void setRestLevel(int level);
    void setLobyWallLevel(int level);
    void setFloorLobyLevel(int level);
    void generateFloorAndWall();
    void setFloorSprite(const std::shared_ptr<KGameSprite>& sprite);
    void removeFloorSprite();
    void setWallSprite(const std::shared_ptr<KGameSprite>& sprite);
    void removeWallSprite();
    void loadChim();
    void loadWindows();
    void loadItems();
    void loadLights();
    void loadVipRoom();

    // --- topology and positions (map_positions.cpp) ---
    // Appends a wall run; no check of order or overlap.
    virtual void addTopologyRange(int from, int to, angles_t angle);
    // The angle of the first run holding the column; 0 when none does.
    angles_t getAngleForColumn(int column) const;
    // The runs clipped to [min(a, b), max(a, b)], in list order.
    std::list<map_ranges_t> getSubTopology(int a, int b) const;
    // The column of a horizontal screen coordinate (the floor is not used).
    int getLocXGrid(int floor, int x) const;
    // The screen point of a board location; (0, 0) for a column no run
    // reaches and for an empty topology.
    ZI50::TVec2 calculatePosition(int floor, int column) const;
    // First and last walkable columns of a floor, by the level's venue.
    int getFirstColumn(int floor) const;
    int getLastColumn(int floor) const;
    // "hotel/map/venue<N>/" + name, with "upgrade_" before "doors/" names
    // while the wall level is 1.
    ZI50::str getPathAssetMap(const ZI50::str& name) const;
    const std::list<map_ranges_t>& getTopology() const { return mTopology; }

    // --- the background along the wall runs (map_bends.cpp) ---
    // Where each drawn run starts on the screen (x), how far its start lies
    // from the straight floor line (y, the same on every floor) and its
    // slant (dy per unit of x); runs of an unknown angle are left out.
    struct TWallBend
    {
        float x;
        float y;
        float slope;
    };
    std::vector<TWallBend> getWallBends() const;
    // Whether some run slants (a rising or falling run).
    bool hasWallBends() const;
    // Whether the board draws from a baked background: a static board, and
    // any board whose corridor turns (its decor must be bent to follow).
    bool drawsBaked() const;

    // --- rooms (map.cpp) ---
    // Creates, places, numbers (floor x 100 + k) and registers a room or the
    // laundry, then calls its init with the wall angle. A floor outside 0-3
    // is refused (empty pointer, debug line).
    virtual std::shared_ptr<KRoom> addRoom(room_type_t type, color_t colour, int floor, int column,
                                           bool laundry, const std::list<int>& spillTimes);
    std::shared_ptr<KRoom> getRoom(int number) const;
    std::list<std::shared_ptr<KRoom>> getListRooms(int floor) const;
    std::shared_ptr<KRoom> getFirstLaundry() const;
    std::shared_ptr<KRoom> hitTestRooms(int x, int y) const;
    bool anyDirtyRoom() const;
    bool areRoomsNotFruit() const;
    const std::list<std::shared_ptr<KRoom>>& getRooms() const { return mRooms; }
    std::shared_ptr<KRoom> getFirstRoom() const { return mFirstRoom; }

    // --- elevators (map.cpp) ---
    // Creates an elevator serving the floors at the column: "FAST" and
    // "SLOW" (exact) set its top speed, anything else keeps the default.
    virtual std::shared_ptr<KElevator> addElevator(const std::list<int>& floors, int column,
                                                   const ZI50::str& speed);
    // The first elevator at the column serving both floors.
    std::shared_ptr<KElevator> getElevatorByLocation(int floorA, int floorB, int column) const;
    // Position in the list, -1 when absent.
    int getElevatorPos(const std::shared_ptr<KElevator>& elevator) const;
    void stopElevators();
    void setElevatorsAcceleration(float acceleration);
    float getElevatorsAcceleration() const { return mElevatorsAcceleration; }
    const std::list<std::shared_ptr<KElevator>>& getElevators() const { return mElevators; }

    // --- decor levels kept here ---
    void setWallLevel(int level);
    void setFloorLevel(int level);
    int getWallLevel() const { return mWallLevel; }
    int getFloorLevel() const { return mFloorLevel; }

    // --- blocked positions (blocked_positions.cpp) ---
    // Strictly between a and b: min(a, b) < column < max(a, b).
    bool setBlockedPosition(int floor, int column, obstacle_t type, const ZI50::TVec2& position,
                            const std::weak_ptr<KCustomerGroup>& owner);
    void removeBlockedPosition(int floor, int column);
    bool isBlockedPosition(int floor, int column) const;
    obstacle_t getObstacleType(int floor, int column) const;
    bool isBlockedStrech(int floor, int a, int b) const;
    int getColumnBlockedStrech(int floor, int a, int b) const;
    bool isColumnBlockedByGuard(int floor, int a, int b);
    std::shared_ptr<KCustomerGroup> getBlockingGuard() const { return mBlockingGuard.lock(); }
    void addCharacterBlocked(int floor, int column);
    int getCountCharacterBlocked(int floor, int column) const;
    void addCustomerGroupBlock(int floor, int column, const std::shared_ptr<KCustomerGroup>& group);
    std::list<std::weak_ptr<KCustomerGroup>> getCustomersGroupBlocked(int floor, int column) const;
    const std::list<hotel_location_t>& getBlockedPositions() const { return mBlocked; }

    // --- route search (route_search.cpp) ---
    // The elevator rides from (column, floor) to (targetColumn, targetFloor):
    // fewest rides first, then the least walking and riding time, ties to
    // the earlier elevator and floor. Blocked stretches are avoided; when no
    // route avoids them the search runs again ignoring them. Empty: walk on
    // the floor, or no route at all.
    elevator_path_t getElevatorsPath(int column, int floor, int targetColumn, int targetFloor,
                                     bool ignoreBlocks = false);

    // --- recreation areas (recreation_areas.cpp) ---
    static recreationAreas_t convertToRecreationArea(const ZI50::str& name);
    virtual void addRecreationArea(recreationAreas_t type, int floor, int column);
    virtual void addRecreationArea(const ZI50::str& name, int floor, int column);
    // right: one column past the last wall run (1 with no run); else the
    // floor's first column (getFirstColumn), where a walk can end.
    virtual void addRecreationArea(const ZI50::str& name, int floor, bool right);
    std::shared_ptr<hotel_recreation_area_t> getRecreationArea(recreationAreas_t type) const;
    // The first such area's location; (-1, -1) when there is none.
    hotel_location_t getRecreationAreaLoc(recreationAreas_t type) const;
    const std::list<std::shared_ptr<hotel_recreation_area_t>>& getRecreationAreas() const { return mRecreationAreas; }
    // Puts the spa's, pool's and gym's doorways on the current wall picture
    // (again after the wall was rebuilt), so that guests sent there are seen
    // to go somewhere.
    void attachRecreationDoorways();

    // --- the lounge (lounge.cpp) ---
    // A lounge area with a real location and a built rest area.
    bool hasLounge() const;
    // The lounge exists, is free and has its newspaper.
    bool isAvalibleLounge() const;
    void setLoungeAvalible(bool available);
    // Puts the newspaper on the lounge or takes it away; true when it moved.
    bool setLoungeNews(bool on);
    // A reader (first) and its newspaper (second) on seat 0 or 1, under the seat.
    void setCustomerAnimNewsPaper(const std::shared_ptr<KGameAnimatedSprite>& first,
                                  const std::shared_ptr<KGameAnimatedSprite>& second, int seat, bool side);
    void removeCustomerAnimNewsPaper(const std::shared_ptr<KGameAnimatedSprite>& first,
                                     const std::shared_ptr<KGameAnimatedSprite>& second);
    // The venue-1 curtain is still opening.
    bool isAnimatingCourtain() const;
    // The reception counter's upgrade level, shown by the stage.
    void setCounterLevel(int level);
    // The rest-area upgrade level last set (0 none).
    int getRestLevel() const { return mRestLevel; }

    // --- the level ---
    // The level's venue (1 to 5): the host stage's, else mVenue.
    int getStageVenue() const;
    // The parent stage's board services; null without one.
    KBoardHost* getHost() const;
    bool isStaticMode() const { return mStaticMode; }

    // Decor and drawing members, filled by the stage's code (decor layers,
    // static background); the board draws them in static mode.
    std::weak_ptr<KMap> mSelf;
    int mFloorLevel;
    int mWallLevel;
    int mLobbyFloorLevel;
    int mFlowersLevel;
    std::shared_ptr<KGameEntity> mRootEntity;
    std::shared_ptr<KGameEntity> mBackLayer;
    std::shared_ptr<KGameEntity> mFrontLayer;
    std::shared_ptr<ZI50::TSprite> mUnderRooms;
    std::shared_ptr<KGameSprite> mFloorSprite;
    std::shared_ptr<KGameSprite> mWallSprite;
    std::shared_ptr<KGameSprite> mOrganSprite;
    std::shared_ptr<KGameAnimatedSprite> mCurtain;
    std::vector<std::shared_ptr<KGameSprite>> mRestSprites;
    std::shared_ptr<KGameEntity> mFloorLayer;
    std::shared_ptr<KGameEntity> mWallLayer;
    std::shared_ptr<KGameEntity> mLobbyLayer;
    std::shared_ptr<KGameEntity> mWindowsLayer;
    std::shared_ptr<KGameEntity> mFireplaceLayer;
    std::shared_ptr<KGameEntity> mVipRoomLayer;
    std::shared_ptr<KGameEntity> mLightsLayer;
    std::shared_ptr<KGameEntity> mItemsLayer;
    std::shared_ptr<KGameEntity> mTopLayer;
    std::list<std::shared_ptr<TFxSprite>> mFireplaceEffects;
    ZI50::str mFloorPath;
    ZI50::str mWallPath;
    ZI50::str mLobbyFloorPath;
    std::shared_ptr<KGameEntity> mLobbyWall;
    std::shared_ptr<KGameEntity> mRestArea;
    std::shared_ptr<KGameEntity> mLounge;
    std::shared_ptr<KGameEntity> mFlowers;
    std::shared_ptr<KGameEntity> mArt;
    std::shared_ptr<KGameEntity> mStaticBackground;
    std::shared_ptr<KGameEntity> mStaticOverlay;
    int mVenue;

protected:
    std::list<std::shared_ptr<KElevator>> mElevators;
    std::list<std::shared_ptr<KRoom>> mRooms;
    std::weak_ptr<KCustomerGroup> mBlockingGuard;
    std::list<map_ranges_t> mTopology;
    // The points calculatePosition gave, by floor (high half) and column; emptied
    // whenever the topology changes.
    mutable std::unordered_map<uint64_t, ZI50::TVec2> mPositions;
    int mMaxPathDepth;
    int mRoomCountPerFloor[FLOOR_COUNT];
    float mElevatorsAcceleration;
    std::shared_ptr<KRoom> mFirstRoom;
    bool mStaticMode;
    bool mBackgroundBaked = false;
    std::list<hotel_location_t> mBlocked;  // newest first
    std::list<std::shared_ptr<hotel_recreation_area_t>> mRecreationAreas;
    int mRestLevel = 0;

private:
    // calculatePosition's walk along the runs to a column already clamped.
    ZI50::TVec2 walkToPosition(int floor, int column) const;
    void drawStatic();
    // The layers in play's order: shafts and doors over the decor.
    void drawLayered();
    // What both draws put over the still layers: the lounge, the shafts,
    // the overlay (when given), the picture under the rooms, the rooms and
    // the top and front layers.
    void drawLiveLayers(const std::shared_ptr<KGameEntity>& overlay);
    // Building helpers (map_building.cpp).
    void createLayers();
    void addLayersInOrder();
    void moveToEnd(const std::shared_ptr<KGameEntity>& child);
    // The reordering of reorderSpritesLayers without the bake.
    void orderLayers();
    void bakeBackground();
    // The straight baked picture underneath, with one strip per run on top
    // slanted as the run goes.
    std::shared_ptr<KGameEntity> bentBackground(const std::shared_ptr<ZI50::TTexture>& straight) const;
    void buildOverlay();
    void releaseBakedLayers();
    // Lounge helpers (lounge.cpp).
    // Whether the point is on the lounge and on no room of the board.
    bool hitsLounge(int x, int y) const;
    void putNewspaperBack();
    // Decor helpers (map_decor.cpp): a frame of a venue map, with a debug
    // line when it is missing (quiet for numbered runs that end there).
    std::shared_ptr<KGameSprite> frame(const ZI50::str& mapName, const ZI50::str& frameName, bool quiet = false) const;
    // Replaces the layer's sprite by a new untextured one and adds the pictures.
    void rebuildLayer(const std::shared_ptr<KGameEntity>& layer,
                      const std::list<std::shared_ptr<KGameSprite>>& pictures);
    void addPicture(const std::shared_ptr<KGameEntity>& layer, const std::shared_ptr<KGameSprite>& picture);
    bool ambientFx() const;
    // Every upgradable decor layer at level 0, and the windows.
    void setDecorLevelsZero();
    // Route search helpers (route_search.cpp).
    bool findElevatorsPath(int column, int floor, int targetColumn, int targetFloor, bool ignoreBlocks,
                           elevator_path_t* path) const;
};
