// KLoadLevel: reads a story level file or an endless shift file into a stage.
// It walks the rows once and hands each section's rows to that section's
// loader, which turns them into calls on the stage, the board and the guest
// groups. It keeps the per-kind guest data of the endless mode and the guest
// kinds the file uses, whose textures it then loads one kind per step.
// Every cell is read within its row; a row that is too short, or that names
// a guest kind or floor outside its table, is skipped with a debug line.
// Files: loadlevel.cpp (files and dispatch), loadlevel_sections.cpp (board
// and props), loadlevel_guests.cpp (guest rows and requests),
// loadlevel_vocab.cpp (words and positions), loadlevel_shifts.cpp (the
// shift table), loadlevel_textures.cpp (texture preloading),
// loadlevel_playable.cpp (whether what was read can be played).
// Main thread only. Depends on toskel/dataparser.h, stage/levelcells.h,
// board/maptypes.h, rooms/room.h, guests/request.h, stage/stage.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/maptypes.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/levelcells.h"
#include "tarrowin/stage/stage.h"
#include "toskel/dataparser.h"
#include <map>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KStageEndless;

// The file's data of one guest kind, for the endless mode's groups.
struct customerDataLoad {
    int count = 0;         // seconds per heart of the kind's groups
    RequestList requests;
};

class KLoadLevel
{
public:
    typedef KDataParser::RowList RowList;
    typedef RowList::iterator RowPos;
    // A section loader: offered a row, returns the last row it read.
    typedef RowPos (KLoadLevel::*Section)(RowPos);
    typedef std::map<ZI50::str, Section> SectionTable;
    // The most guest rows a level may hold (the bundle's busiest level has
    // 19 groups). Each group is a live entity of every logic step and frame:
    // a file of 50 000 rows took seconds to load and 65 ms a frame to play.
    // A level with more is refused at load.
    static constexpr int kMaxGuestRows = 1000;
    // The colour every preloaded guest texture is loaded in.
    static constexpr color_t kTextureColor = 6;

    KLoadLevel();

    // Reads prefix + level + ".csv" ("levels/level" when the prefix is
    // empty), through the one-file cache, into the stage. False (with a debug
    // line) when the file is missing or empty.
    bool Load(int level, const std::shared_ptr<KStage>& stage, const ZI50::str& prefix, bool loadDog);
    // Reads "levels/levelendlessshift" + venue + ".csv" into the endless
    // stage: board, props, per-kind data and shifts. False when the file is
    // missing or holds no usable shift (the endless mode needs one).
    bool loadEndlessShift(int venue, const std::shared_ptr<KStageEndless>& stage, bool loadDog);
    // Reads rows already parsed (tools, tests); path names them in debug lines.
    void loadRows(const std::shared_ptr<RowList>& rows, const std::shared_ptr<KStage>& stage, bool loadDog,
                  const ZI50::str& path = "level rows");
    // Why the story level read into the stage cannot be played ("" when it
    // can): it needs wall runs, at least one guest group, a goal above 0 and
    // a playable board with the posts its requests need (below). A level
    // without them would open empty or piled up, never end, or be won
    // before it starts. (loadlevel_playable.cpp)
    ZI50::str whyNotPlayable(const KStage& stage) const;
    // The board alone (a level's preview, an endless shift): the file read,
    // its wall runs, a guest room, the laundry, and an elevator path from the
    // lobby to every floor that has a room.
    ZI50::str whyBoardNotPlayable() const;
    // The post each kind of request of the level's groups (and of the
    // endless mode's per-kind data) is served from: the buffet for dishes,
    // the closet for towels and pillows, the mop for spilled water.
    ZI50::str whyRequestsNotServed(const KStage& stage) const;
    // The file read last ("levels/level3.csv").
    const ZI50::str& getPath() const { return mPath; }

    // Texture preloading: one guest kind's library load per call at most;
    // false once kinds 0 to 16 have been passed.
    void startLoadingCustomerTextures() { mTextureStep = 0; }
    bool LoadCustomerTextures();
    // The texture label word of a guest kind ("" for kinds without one).
    static ZI50::str getCustomerStrByType(customersGroup_t type);

    // Walks mLevelRows and dispatches the sections.
    void loadLevelFile(const std::shared_ptr<KStage>& stage);
    void setCommands(int version);
    static int getVersion(const LevelRow& row);
    // An end row: its first non-empty cell is "-", or it has none.
    static bool isEmptyLine(const LevelRow& row);
    // The shifts after the "Levels" row; returns how many were added.
    int loadEndlessShiftFile(const std::shared_ptr<KStageEndless>& stage);

    // The request grammar over cells (a row without its leading cells).
    RequestList getRequestList(const LevelRow& cells, bool& unused);
    static std::list<int> processList(const ZI50::str& cell) { return kNumberList(cell); }
    // A shift's kind list: kinds and counts; marks every known kind.
    std::list<customersGroup_t> processListCustomerType(const ZI50::str& cell);
    // A number pair; *ok is false when its second number is missing.
    static ZI50::TVec2 getVectorString(const ZI50::str& cell, bool* ok = nullptr);
    // A side position: (-1, -1) for an empty floor; "left" -5, "right" 90.
    static ZI50::TVec2 convertToLocGrid(const ZI50::str& floor, const ZI50::str& column);
    static customersGroup_t findCustomerType(const ZI50::str& word);
    static color_t getColorType(const ZI50::str& word);
    static room_type_t getRoomType(const ZI50::str& word);
    static angles_t getAngleType(const ZI50::str& word);
    static drimsa_disasters getDisaster(const ZI50::str& word);
    static recreationAreas_t getRecreationType(const ZI50::str& word);

    const std::vector<std::shared_ptr<customerDataLoad>>& getCustomersData() const { return mCustomersData; }
    std::shared_ptr<customerDataLoad> getCustomerData(customersGroup_t type) const;
    bool isCustomerTypeToLoad(int type) const;
    std::shared_ptr<RowList> getLevelRows() const { return mLevelRows; }

private:
    // Which row a loader reads (patterns of the format) and whether there is one.
    struct Pick {
        RowPos pos;
        bool ok;
    };
    Pick pickNextIfMarked(RowPos offered);
    Pick pickAlwaysNext(RowPos offered);
    Pick pickSecondIfMarked(RowPos offered);
    // False (with a debug line naming the section) when the row is shorter.
    static bool hasCells(const LevelRow& row, size_t cells, const char* section);
    // The rooms, the laundry and the elevators up to them.
    ZI50::str whyRoomsNotPlayable() const;
    // More guest rows than a level may hold.
    ZI50::str whyTooManyGuests() const;
    static bool isFloor(int floor, const char* section);
    // False (with a line naming the file and both rows) when the row's room
    // would lie across a room already placed on its floor, a repeated row
    // among them, or across the shaft of an elevator that stops there
    // (wherever the file has that elevator's row): its door would be drawn
    // over the other's.
    bool roomFits(RowPos row, room_type_t type) const;
    // The elevators' rows of the file, found the way the walk finds them,
    // into mShafts (no debug line: their own reading writes those).
    void scanShafts();
    // The columns first to end - 1 a shaft at the column takes on the board:
    // its cabin and the frame's edges beside it.
    void shaftColumns(int column, int* first, int* end) const;
    // Neighbours may share one column: a room's picture leaves a margin of
    // wall at its sides (hotel 2's rooms at the turn of its wall, columns 61
    // and 66, show both doors whole).
    static constexpr int kRoomColumnsShared = 1;
    // The columns a shaft's pictures take (its cabin and the frame's edges
    // beside it, 80 of the 1024 pixels): a room may stand in the column
    // beside it, not in one of them.
    static constexpr int kShaftColumns = 6;
    static ZI50::TVec2 plainPosition(const LevelRow& row, size_t floorCell);
    static ZI50::TVec2 sidePosition(const LevelRow& row, size_t floorCell);
    std::shared_ptr<KMap> board(const char* section);
    // The section table of a file layout (version 0, 1, or later).
    static const SectionTable& commandTable(int version);
    // A plain or side position passed to one stage operation.
    RowPos loadPost(RowPos offered, const char* section, bool side, void (KStage::*call)(ZI50::TVec2));

    RowPos loadGoal(RowPos p);
    RowPos loadExpert(RowPos p);
    RowPos loadCloset(RowPos p);
    RowPos loadElevator(RowPos p);
    RowPos loadRoom(RowPos p);
    RowPos loadBuffet(RowPos p);
    RowPos loadTrash(RowPos p);
    RowPos loaddog(RowPos p);
    RowPos loadDogBag(RowPos p);
    RowPos loadJar(RowPos p);
    RowPos loadSkateKid(RowPos p);
    RowPos loadTopology(RowPos p);
    RowPos loadFruitBasket(RowPos p);
    RowPos loadNewspaper(RowPos p);
    RowPos loadBeverage(RowPos p);
    RowPos loadRecreationArea(RowPos p);
    RowPos loadWakeUpPhone(RowPos p);
    RowPos loadMop(RowPos p);
    RowPos loadMusic(RowPos p);
    RowPos loadCustomersData(RowPos p);
    RowPos loadDrimsa(RowPos p);
    RowPos loadSwitchBlackOut(RowPos p);
    RowPos loadSwitchFireAlarm(RowPos p);
    RowPos loadCustomer(RowPos p);
    RowPos loadCustomerV1(RowPos p);
    RowPos loadCustomerV0(RowPos p);

    // Guest rows: whether the row makes a group, and the group's kind.
    bool isGuestRow(const LevelRow& row, size_t cells, customersGroup_t* kind);
    // The short request list of layout 1 (cells 6 to 14).
    RequestList getShortRequestList(const LevelRow& row);
    // One request of a known word, or of no items for an unknown word; the
    // number of cells it takes.
    // The requests that show what they ask; each other one is refused with a
    // debug line naming the file and the row (it would show an empty bubble).
    RequestList keepShownRequests(const RequestList& requests, RowPos row) const;
    std::shared_ptr<request> makeRequest(const ZI50::str& word, const ZI50::str& parameter, int delayMs,
                                         bool shortList, size_t* cells);

    std::vector<std::shared_ptr<customerDataLoad>> mCustomersData;
    const SectionTable* mCommands = nullptr;
    std::shared_ptr<RowList> mLevelRows;
    // The file the rows came from, for debug lines.
    ZI50::str mPath;
    std::weak_ptr<KStage> mStage;
    std::map<std::pair<int, int>, bool> mCustomerTypesToLoad;
    int mWallRuns = 0;  // topology ranges the file gave the board
    int mGuestRows = 0;           // guest rows read (kMaxGuestRows at most)
    int mGuestRowsPastLimit = 0;  // guest rows past the limit, not read
    // What the file's rows made, for whyNotPlayable: the floors of its guest
    // rooms and laundries, the floors each elevator serves, and the sections
    // of the posts it placed.
    struct TRoomPlace {
        int floor, first, end;  // the columns first to end - 1
        const LevelRow* row;    // the file's row that placed it
    };
    // An elevator of the file, read ahead of the walk (rooms come before
    // the elevators in most files): its column, the floors it serves and
    // its row.
    struct TShaftPlace {
        std::list<int> floors;
        int column;
        const LevelRow* row;
    };
    std::vector<TShaftPlace> mShafts;
    struct TMade {
        std::vector<int> roomFloors, laundryFloors;
        std::vector<TRoomPlace> roomPlaces;
        std::vector<std::list<int>> elevators;
        std::set<std::string> posts;
    };
    TMade mMade;
    ZI50::str mGoalPlace;  // "file row N" of the "Goal" row read ("" without one)
    bool mLoadDog;
    int mTextureStep;
};
