// KLoadLevel: the loaders of the board's sections (wall runs, rooms,
// elevators, recreation areas) and of the posts, props and characters.
// Depends on loadlevel.h, board/map.h, board/elevator.h, rooms/room.h.
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/loadlevel.h"
#include <algorithm>

// A later goal row overwrites an earlier one, both the number and the place. A row with fewer than
// two cells is meant to leave both as they were.
KLoadLevel::RowPos KLoadLevel::loadGoal(RowPos p)
{
    std::shared_ptr<KStage> stage = mStage.lock();
    if (stage && hasCells(*p, 2, "Goal")) {
        stage->mGoal = kCellInt(*p, 1);
        // The place is noted even when the number is 0 or less. whyNotPlayable reads an empty
        // place as "no Goal row" and otherwise quotes place and number, so the two must be set
        // together.
        mGoalPlace = kCellPlace();
    }
    return p;
}

KLoadLevel::RowPos KLoadLevel::loadExpert(RowPos p)
{
    std::shared_ptr<KStage> stage = mStage.lock();
    // Once the stage holds an expert score above 0, later rows are ignored. This is the reverse of
    // the goal, where the last row wins.
    if (stage && hasCells(*p, 2, "Expert") && stage->mExpert <= 0)
        stage->setExpert(kCellInt(*p, 1));
    return p;
}

KLoadLevel::RowPos KLoadLevel::loadCloset(RowPos p)
{
    if (std::shared_ptr<KStage> stage = mStage.lock()) {
        stage->loadCloset();
        // The string is a key: whyRequestsNotServed looks up each asked-for request kind's post
        // name in this set, so the spelling must match the one in the kind table.
        mMade.posts.insert("Closet");
    }
    return p;
}

// Whatever stops the loading, pick.pos is returned, so the caller learns which row was used up
// even when it made no elevator.
KLoadLevel::RowPos KLoadLevel::loadElevator(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    if (!pick.ok || !hasCells(*pick.pos, 4, "Elevators"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    std::list<int> floors = processList(kCell(row, 1));
    // The floors are checked before anything is built: one floor that fails isFloor drops the
    // whole elevator, not just that stop.
    for (int floor : floors) {
        if (!isFloor(floor, "Elevators"))
            return pick.pos;
    }
    std::shared_ptr<KMap> map = board("Elevators");
    if (!map)
        return pick.pos;
    std::shared_ptr<KElevator> elevator = map->addElevator(floors, kCellInt(row, 2), kCell(row, 3));
    if (!elevator)
        return pick.pos;
    // Recorded only once the map has made the elevator, because llpReachedFloors works out from
    // this list which floors can be reached. With {0, 2} and {2, 3}, floor 3 counts as reached
    // from the lobby by way of floor 2.
    mMade.elevators.push_back(floors);
    // The cells from here on are optional, hence the size tests: hasCells asked for four only.
    if (row.size() > 4 && kCellFlag(row, 4, "yes"))
        elevator->setOnConstuctionDoor();
    if (row.size() > 5 && !kCellEmpty(row, 5))
        elevator->setOlviOffset(kCellInt(row, 5));
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadRoom(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    if (!pick.ok || !hasCells(*pick.pos, 5, "Rooms"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    std::shared_ptr<KMap> map = board("Rooms");
    if (!map || !isFloor(kCellInt(row, 2), "Rooms"))
        return pick.pos;
    // The flag also decides which floor list the room joins below. whyRoomsNotPlayable wants an
    // entry in both lists, so a laundry does not count as a guest room.
    bool laundry = row.size() >= 6 && kCellFlag(row, 5, "yes");
    const room_type_t type = getRoomType(kCell(row, 1));
    // Must come before addRoom: a refused room then leaves no trace in the map or in mMade, and
    // the row read first keeps its place.
    if (!roomFits(pick.pos, type))
        return pick.pos;
    std::shared_ptr<KRoom> room = map->addRoom(type, getColorType(kCell(row, 4)), kCellInt(row, 2),
                                               kCellInt(row, 3), laundry, std::list<int>());
    if (!room)
        return pick.pos;
    // The third value is the first column past the room: a type 40 units wide at column 3 gives 3
    // + 40 / 10 = 7, so it fills columns 3 to 6. The row's address is stored for roomFits to name
    // in its messages, so the level rows must not move while mMade is in use.
    mMade.roomPlaces.push_back({kCellInt(row, 2), kCellInt(row, 3), kCellInt(row, 3) + KRoom::widthUnits(type) / 10,
                                &row});
    (laundry ? mMade.laundryFloors : mMade.roomFloors).push_back(kCellInt(row, 2));
    if (row.size() > 6 && !kCellEmpty(row, 6))
        room->setColumnStandOlvi(kCellInt(row, 6));
    if (row.size() > 7 && kCellFlag(row, 7, "yes"))
        room->setOnConstuctionDoor();
    return pick.pos;
}

// Tests a planned room against the rooms made so far and against the shafts found by scanShafts.
// Ranges run from first up to, but not including, end, which is why the messages print end - 1.
bool KLoadLevel::roomFits(RowPos row, room_type_t type) const
{
    const int floor = kCellInt(*row, 2), first = kCellInt(*row, 3);
    const int end = first + KRoom::widthUnits(type) / 10;
    const char* path = mPath.empty() ? "(rows)" : mPath.c_str();
    for (const TRoomPlace& other : mMade.roomPlaces) {
        // The overlap in columns, zero or negative when the rooms only touch or stand apart.
        // Columns 3 to 6 and 6 to 9 give min(7, 10) - max(3, 6) = 1. Rooms on one floor may
        // overlap by up to kRoomColumnsShared.
        const int shared = std::min(end, other.end) - std::max(first, other.first);
        if (other.floor != floor || shared <= kRoomColumnsShared)
            continue;
        kCellFault("ERROR: level file %s, %s: its room (floor %d, columns %d to %d) lies across the room "
                   "of %s (columns %d to %d); row skipped",
                   path, kCellRowName(&*row), floor, first, end - 1, kCellRowName(other.row), other.first,
                   other.end - 1);
        return false;
    }
    // mShafts covers elevator rows further down the file too, so a room is refused even if its
    // elevator has not been loaded yet. This depends on scanShafts having run before the rooms are
    // read.
    for (const TShaftPlace& shaft : mShafts) {
        if (std::find(shaft.floors.begin(), shaft.floors.end(), floor) == shaft.floors.end())
            continue;
        int shaftFirst = 0, shaftEnd = 0;
        shaftColumns(shaft.column, &shaftFirst, &shaftEnd);
        // Unlike two rooms, a room and a shaft may not share even one column: a room ending at 7
        // fits beside a shaft starting at 7, since 7 - 7 = 0.
        if (std::min(end, shaftEnd) - std::max(first, shaftFirst) <= 0)
            continue;
        kCellFault("ERROR: level file %s, %s: its room (floor %d, columns %d to %d) lies across the shaft of "
                   "the elevator of %s (columns %d to %d); row skipped",
                   path, kCellRowName(&*row), floor, first, end - 1, kCellRowName(shaft.row), shaftFirst,
                   shaftEnd - 1);
        return false;
    }
    return true;
}

// Gives the shaft's columns as a half-open range, kShaftColumns wide. The wall's angle is asked of
// the map at each call, not stored with the shaft, so the answer depends on what the map holds by
// then.
void KLoadLevel::shaftColumns(int column, int* first, int* end) const
{
    // On a flat or falling wall the shaft is drawn from its column rightwards.
    // On a rising wall its pictures are mirrored: left of the column in the
    // hotels whose oblique pictures have no offset, one column right of it
    // in the two whose pictures are moved right (elevator_sprites.cpp).
    *first = column;
    std::shared_ptr<KStage> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : std::shared_ptr<KMap>();
    // For a shaft 3 wide at column 10 on a rising wall, first becomes 10 - 3 + 1 = 8 and the shaft
    // covers 8 to 10; in venues 3 and 5 it becomes 11 and covers 11 to 13. Without a stage or map
    // the wall counts as not rising.
    if (map && map->getAngleForColumn(column) == ANGLE_RISING)
        *first = (stage->mVenue == 3 || stage->mVenue == 5) ? column + 1 : column - kShaftColumns + 1;
    *end = *first + kShaftColumns;
}

// Goes through all level rows ahead of the loaders and collects the elevator shafts for roomFits,
// without touching the map. mLevelRows and mCommands must be set beforehand. The list is cleared
// first, so running it again does not double the shafts.
void KLoadLevel::scanShafts()
{
    mShafts.clear();
    // Numbers out of range are named when the walk reads the row itself.
    KCellQuiet quiet;
    bool inSection = false;
    for (RowPos pos = mLevelRows->begin(); pos != mLevelRows->end(); ++pos) {
        const ZI50::str& head = kCell(*pos, 0);
        // Any section word sets the state anew, so a different section ends this one, as does an
        // empty line. Other rows leave it unchanged.
        if (mCommands->count(head))
            inSection = head == "Elevators";
        else if (isEmptyLine(*pos))
            inSection = false;
        if (!inSection)
            continue;
        // The row loadElevator reads when offered this one.
        if (!head.empty() && std::next(pos) == mLevelRows->end())
            break;
        // A row with text in its first cell only marks the data row after it, so the step goes
        // there and the loop's own step then moves past both. A row with an empty first cell is
        // itself the data.
        if (!head.empty())
            ++pos;
        const LevelRow& row = *pos;
        if (row.size() < 4)
            continue;
        std::list<int> floors = processList(kCell(row, 1));
        // One floor out of range leaves out the whole shaft, just as loadElevator refuses the
        // whole elevator; otherwise rooms would be refused for a shaft that is never built. An
        // empty list passes but matches no floor in roomFits.
        if (std::all_of(floors.begin(), floors.end(), [](int f) { return f >= 0 && f < KMap::FLOOR_COUNT; }))
            mShafts.push_back({floors, kCellInt(row, 2), &row});
    }
}

KLoadLevel::RowPos KLoadLevel::loadRecreationArea(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    if (!pick.ok || !hasCells(*pick.pos, 4, "RecreationAreas"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    std::shared_ptr<KMap> map = board("RecreationAreas");
    int floor = kCellInt(row, 2);
    if (!map || !isFloor(floor, "RecreationAreas"))
        return pick.pos;
    const ZI50::str& column = kCell(row, 3);
    // The two side words are passed on as true for right and false for left; any other text is
    // read as a column number.
    if (column == "right" || column == "left")
        map->addRecreationArea(kCell(row, 1), floor, column == "right");
    else
        map->addRecreationArea(kCell(row, 1), floor, kCellInt(column));
    return pick.pos;
}

// The section row, then two wall runs always and a third only when its first
// cell is an angle word; the row after the second run is passed over either way.
KLoadLevel::RowPos KLoadLevel::loadTopology(RowPos p)
{
    // A missing map does not end the loop: the rows are still stepped over, so that the position
    // returned lies past this section's runs.
    std::shared_ptr<KMap> map = board("Ranges for visualization");
    RowPos last = p;
    for (int run = 0; run < 3; ++run) {
        Pick pick = pickAlwaysNext(last);
        if (!pick.ok)
            break;
        // Moved on before the test below, so a third row that is no wall run still counts as used
        // up.
        last = pick.pos;
        const LevelRow& row = *last;
        angles_t angle = getAngleType(kCell(row, 0));
        // Only the third row is tested. The first two go to the map whatever angle their first
        // cell gives.
        if (run == 2 && (int)angle == 3)
            break;
        if (map && hasCells(row, 3, "Ranges for visualization")) {
            map->addTopologyRange(kCellInt(row, 1), kCellInt(row, 2), angle);
            // Counts only runs handed to the map; with none, whyBoardNotPlayable and
            // whyNotPlayable refuse the level.
            ++mWallRuns;
        }
    }
    return last;
}

KLoadLevel::RowPos KLoadLevel::loadBuffet(RowPos p)
{
    Pick pick = pickAlwaysNext(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage && hasCells(*pick.pos, 6, "BuffetTable")) {
        const LevelRow& row = *pick.pos;
        stage->loadBufferTable(plainPosition(row, 1), kCellInt(row, 3), kCellInt(row, 4), kCellInt(row, 5));
        // Noted only when the table was loaded, so a row that is too short leaves guests' food
        // requests without their post in whyRequestsNotServed.
        mMade.posts.insert("BuffetTable");
    }
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadTrash(RowPos p)
{
    Pick pick = pickAlwaysNext(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage && hasCells(*pick.pos, 3, "Trash"))
        stage->loadTrash(plainPosition(*pick.pos, 1));
    return pick.pos;
}

// The row is picked and checked even when mLoadDog is off; the flag only decides whether the stage
// gets a dog.
KLoadLevel::RowPos KLoadLevel::loaddog(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!pick.ok || !stage || !hasCells(*pick.pos, 6, "Dog"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    // Cells 6 and 7 (the exit) read as empty when the row stops before them.
    if (mLoadDog)
        stage->loadDog(sidePosition(row, 1), sidePosition(row, 3), kCellInt(row, 5), sidePosition(row, 6));
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadSkateKid(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage && hasCells(*pick.pos, 6, "SkateKid")) {
        const LevelRow& row = *pick.pos;
        stage->loadSkateKid(plainPosition(row, 1), plainPosition(row, 3), kCellInt(row, 5));
    }
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadNewspaper(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage) {
        const LevelRow& row = *pick.pos;
        // There is no hasCells check here: a row with a single cell still makes the post, at (0,
        // 0).
        stage->loadNewspaperPost(row.size() > 1 ? plainPosition(row, 1) : ZI50::TVec2(0, 0));
    }
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadMusic(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage && hasCells(*pick.pos, 2, "Music"))
        stage->setMusicName(kCell(*pick.pos, 1));
    return pick.pos;
}

namespace {
// A floor that stops short of the screen's edge (beside a lobby on the
// right) has no ground past its last column: the troublemaker's way in or
// out beyond it is moved to that column, where she would otherwise walk
// through the lobby's air.
ZI50::TVec2 onShortFloor(const std::shared_ptr<KMap>& map, ZI50::TVec2 at, const char* way)
{
    if (!map)
        return at;
    const int floor = (int)at.x, column = (int)at.y, last = map->getLastColumn(floor);
    // The lobby, floor 0, is the measure of full width. If it ends at column 40 and this floor at
    // 30, column 45 becomes 30; on a floor that also ends at 40, column 45 stays, so she can still
    // come from beyond the edge.
    if (last >= map->getLastColumn(0) || column <= last)
        return at;
    kCellFault("Warning: level file: the troublemaker's way %s at column %d is past the end of floor %d "
               "(column %d); moved there", way, column, floor, last);
    return ZI50::TVec2(at.x, (float)last);
}
} // namespace

KLoadLevel::RowPos KLoadLevel::loadDrimsa(RowPos p)
{
    Pick pick = pickSecondIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!pick.ok || !stage || !hasCells(*pick.pos, 6, "Drimsa"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    drimsa_disasters kind = getDisaster(kCell(row, 1));
    if (kind == DRIMSA_NONE) {
        kCellFault("Warning: level file: unknown disaster \"%s\"; row skipped", kCell(row, 1));
        return pick.pos;
    }
    int floor = kCellInt(row, 3);
    // Checked before the two positions are worked out, because onShortFloor asks the map for the
    // last column of this floor.
    if (!isFloor(floor, "Drimsa"))
        return pick.pos;
    // This flag is the word "true", whereas the room and elevator flags are "yes".
    bool tutorial = row.size() >= 7 && kCellFlag(row, 6, "true");
    std::shared_ptr<KMap> map = stage->getMap();
    const ZI50::TVec2 in = onShortFloor(map, convertToLocGrid(kCell(row, 3), kCell(row, 4)), "in");
    const ZI50::TVec2 out = onShortFloor(map, convertToLocGrid(kCell(row, 3), kCell(row, 5)), "out");
    stage->addDrimsaDisaster(kind, kCellInt(row, 2), floor, in, out, tutorial);
    return pick.pos;
}

// --- posts and props at one position ---

KLoadLevel::RowPos KLoadLevel::loadPost(RowPos p, const char* section, bool side,
                                        void (KStage::*call)(ZI50::TVec2))
{
    // Shared by the one-position loaders below. The side flag chooses how cells 1 and 2 are turned
    // into a position, and call is the stage method that receives it.
    Pick pick = pickNextIfMarked(p);
    std::shared_ptr<KStage> stage = mStage.lock();
    if (pick.ok && stage && hasCells(*pick.pos, 3, section)) {
        ((*stage).*call)(side ? sidePosition(*pick.pos, 1) : plainPosition(*pick.pos, 1));
        // The section name doubles as the key that whyRequestsNotServed looks up, so renaming it
        // in a loader below can get a level refused although its post was made.
        mMade.posts.insert(section);
    }
    return pick.pos;
}

KLoadLevel::RowPos KLoadLevel::loadDogBag(RowPos p)
{
    return loadPost(p, "DogFoodBag", false, &KStage::loadDogFoodBag);
}

KLoadLevel::RowPos KLoadLevel::loadJar(RowPos p)
{
    return loadPost(p, "ObstacleJar", false, &KStage::loadObstacleJar);
}

KLoadLevel::RowPos KLoadLevel::loadFruitBasket(RowPos p)
{
    return loadPost(p, "FruitBasket", false, &KStage::loadFruitPost);
}

KLoadLevel::RowPos KLoadLevel::loadBeverage(RowPos p)
{
    return loadPost(p, "BeverageDispensers", false, &KStage::loadBeverageDispenser);
}

KLoadLevel::RowPos KLoadLevel::loadWakeUpPhone(RowPos p)
{
    return loadPost(p, "WakeUpPhone", false, &KStage::loadWakeUpPhone);
}

KLoadLevel::RowPos KLoadLevel::loadMop(RowPos p)
{
    return loadPost(p, "Mop", false, &KStage::loadMop);
}

// The two switches pass true and so get their place from sidePosition; the other posts use
// plainPosition.
KLoadLevel::RowPos KLoadLevel::loadSwitchBlackOut(RowPos p)
{
    return loadPost(p, "SwitchBlackOut", true, &KStage::loadSwitchBlackOut);
}

KLoadLevel::RowPos KLoadLevel::loadSwitchFireAlarm(RowPos p)
{
    return loadPost(p, "SwitchFireAlarm", true, &KStage::loadSwitchFireAlarm);
}
