// KLoadLevel: reading the files, the one-file cache, the section table and
// the walk that hands every section's rows to its loader.
// Depends on loadlevel.h, the saved progress (the cache), the CSV reader.
#include "tarrowin/stage/loadlevel.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"

KLoadLevel::KLoadLevel() : mLoadDog(false), mTextureStep(0) {}

// Builds the path, takes the rows from the one-file cache or parses them, and hands them to
// loadLevelFile. A false return comes before that call, so the stage has not been touched by it.
bool KLoadLevel::Load(int level, const std::shared_ptr<KStage>& stage, const ZI50::str& prefix, bool loadDog)
{
    mLoadDog = loadDog;
    // With an empty prefix, level 3 gives "levels/level3.csv"; a prefix replaces the folder and
    // the word "level" together.
    ZI50::str path = (prefix.empty() ? ZI50::str("levels/level") : prefix) +
                     ZI50::str::getFormattedUnsafe("%d", level) + ".csv";
    mPath = path;
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    // The path is part of the cache key: the same level number under another prefix is a miss, not
    // the wrong level's rows.
    mLevelRows = global->getParsedLevel(level, path);
    if (!mLevelRows) {
        KDataParser parser;
        parser.parseFile(path);
        mLevelRows = parser.getParsedList();
        if (mLevelRows->empty()) {
            ZI50::cvWriteDbg("ERROR: level file %s is missing or empty", path);
            return false;
        }
        // Stored after the empty check, so a file that failed is parsed again on the next call.
        global->setParsedLevel(level, mLevelRows, path);
    }
    loadLevelFile(stage);
    return true;
}

// Parses the file on each call, without the cache. The board and the per-kind data are read before
// the shifts and the checks, so a false return can leave the stage partly filled.
bool KLoadLevel::loadEndlessShift(int venue, const std::shared_ptr<KStageEndless>& stage, bool loadDog)
{
    ZI50::str path = ZI50::str::getFormattedUnsafe("levels/levelendlessshift%d.csv", venue);
    mPath = path;
    KDataParser parser;
    parser.parseFile(path);
    mLevelRows = parser.getParsedList();
    if (mLevelRows->empty()) {
        ZI50::cvWriteDbg("ERROR: endless shift file %s is missing or empty", path);
        return false;
    }
    mLoadDog = loadDog;
    loadLevelFile(stage);
    if (loadEndlessShiftFile(stage) == 0) {
        ZI50::cvWriteDbg("ERROR: endless shift file %s has no usable shift after its \"Levels\" row", path);
        return false;
    }
    ZI50::str why = whyBoardNotPlayable();
    // The board's reason comes first; requests are looked at once the board has none.
    if (why.empty())
        why = whyRequestsNotServed(*stage);
    if (!why.empty()) {
        ZI50::cvWriteDbg("ERROR: endless shift file %s cannot be played: %s", path, why);
        return false;
    }
    return true;
}

void KLoadLevel::loadRows(const std::shared_ptr<RowList>& rows, const std::shared_ptr<KStage>& stage,
                          bool loadDog, const ZI50::str& path)
{
    mPath = path;
    // Null rows become an empty list, on which loadLevelFile returns early.
    mLevelRows = rows ? rows : std::make_shared<RowList>();
    mLoadDog = loadDog;
    loadLevelFile(stage);
}

void KLoadLevel::loadLevelFile(const std::shared_ptr<KStage>& stage)
{
    mCustomersData.resize((size_t)guestKindSlots());
    mStage = stage;
    mGoalPlace = ZI50::str();
    mWallRuns = 0;
    mGuestRows = mGuestRowsPastLimit = 0;
    mMade = TMade();
    mShafts.clear();
    // Stands after the resets, so an empty list doesn't keep the counts, posts and shafts of the
    // previous load.
    if (!mLevelRows || mLevelRows->empty())
        return;
    // Comes before the first cell is read, because debug lines take their path and row from it.
    // The rows must not change until kCellEndFile, since rows are recognised by address.
    kCellBeginFile(mPath, mLevelRows);
    setCommands(getVersion(mLevelRows->front()));
    scanShafts();
    Section current = nullptr;
    // The title row itself is offered to its loader, which returns the last row it read; the
    // increment then steps past it. If "Goal" stands in row 4 and its loader returns row 5, the
    // walk goes on at row 6. A loader must return a real row, as incrementing the end position is
    // undefined.
    for (RowPos pos = mLevelRows->begin(); pos != mLevelRows->end(); ++pos) {
        auto command = mCommands->find(kCell(*pos, 0));
        // A title switches section and an end row closes it. Any other row, a misspelt title
        // included, stays with the current section; while none is open, rows are passed over.
        if (command != mCommands->end())
            current = command->second;
        else if (isEmptyLine(*pos))
            current = nullptr;
        if (current)
            pos = (this->*current)(pos);
    }
    kCellEndFile();
}

// The sections of each file layout, made once: a load reads the table and
// builds nothing (the loader runs twice for every level started).
const KLoadLevel::SectionTable& KLoadLevel::commandTable(int version)
{
    // The layouts differ in the "Customers Group" loader alone, so it is the one parameter.
    static const auto make = [](Section customers) {
        SectionTable t;
        t[ZI50::str("Customers Group")] = customers;
        t[ZI50::str("Goal")] = &KLoadLevel::loadGoal;
        t[ZI50::str("Expert")] = &KLoadLevel::loadExpert;
        t[ZI50::str("Elevators")] = &KLoadLevel::loadElevator;
        t[ZI50::str("Rooms")] = &KLoadLevel::loadRoom;
        t[ZI50::str("BuffetTable")] = &KLoadLevel::loadBuffet;
        t[ZI50::str("Trash")] = &KLoadLevel::loadTrash;
        t[ZI50::str("Dog")] = &KLoadLevel::loaddog;
        t[ZI50::str("DogFoodBag")] = &KLoadLevel::loadDogBag;
        t[ZI50::str("ObstacleJar")] = &KLoadLevel::loadJar;
        t[ZI50::str("SkateKid")] = &KLoadLevel::loadSkateKid;
        t[ZI50::str("Ranges for visualization")] = &KLoadLevel::loadTopology;
        t[ZI50::str("FruitBasket")] = &KLoadLevel::loadFruitBasket;
        t[ZI50::str("NewspPost")] = &KLoadLevel::loadNewspaper;
        t[ZI50::str("BeverageDispensers")] = &KLoadLevel::loadBeverage;
        t[ZI50::str("RecreationAreas")] = &KLoadLevel::loadRecreationArea;
        t[ZI50::str("WakeUpPhone")] = &KLoadLevel::loadWakeUpPhone;
        t[ZI50::str("Mop")] = &KLoadLevel::loadMop;
        t[ZI50::str("Closet")] = &KLoadLevel::loadCloset;
        t[ZI50::str("Music")] = &KLoadLevel::loadMusic;
        t[ZI50::str("CustomersData")] = &KLoadLevel::loadCustomersData;
        t[ZI50::str("Drimsa")] = &KLoadLevel::loadDrimsa;
        t[ZI50::str("SwitchBlackOut")] = &KLoadLevel::loadSwitchBlackOut;
        t[ZI50::str("SwitchFireAlarm")] = &KLoadLevel::loadSwitchFireAlarm;
        return t;
    };
    static const SectionTable v0 = make(&KLoadLevel::loadCustomerV0);
    static const SectionTable v1 = make(&KLoadLevel::loadCustomerV1);
    static const SectionTable later = make(&KLoadLevel::loadCustomer);
    // Any number other than 0 and 1, a negative one too, takes the latest layout.
    return version == 0 ? v0 : version == 1 ? v1 : later;
}

void KLoadLevel::setCommands(int version)
{
    // Points into a static table, so there is nothing to free and it stays valid between loads.
    mCommands = &commandTable(version);
}

int KLoadLevel::getVersion(const LevelRow& row)
{
    if (kCell(row, 0) != "Version")
        return 0;
    // Only reports: the missing cell reads as 0 below, the same as a file without a "Version" row.
    if (row.size() < 2)
        kCellFault("Warning: level file: \"Version\" row without a number; version 0");
    return kCellInt(row, 1);
}

bool KLoadLevel::isEmptyLine(const LevelRow& row)
{
    for (const ZI50::str& cell : row) {
        // The first filled cell decides: ",,-,x" ends a section, ",x,-" does not.
        if (!cell.empty())
            return cell == "-";
    }
    return true;
}

// --- row choice ---

KLoadLevel::Pick KLoadLevel::pickNextIfMarked(RowPos offered)
{
    // A filled first cell marks a title, whose data stands in the next row; an empty one means the
    // offered row is itself data of the section already open.
    if (kCellEmpty(*offered, 0))
        return {offered, true};
    return pickAlwaysNext(offered);
}

KLoadLevel::Pick KLoadLevel::pickAlwaysNext(RowPos offered)
{
    RowPos next = std::next(offered);
    if (next == mLevelRows->end()) {
        kCellFault("Warning: level file: the row after \"%s\" is missing (end of file)", kCell(*offered, 0));
        // Hands back the offered row, not the end position, so a loader can return it and the
        // walk's increment lands on the end.
        return {offered, false};
    }
    return {next, true};
}

KLoadLevel::Pick KLoadLevel::pickSecondIfMarked(RowPos offered)
{
    if (kCellEmpty(*offered, 0))
        return {offered, true};
    // Skips one more row between title and data: marked row 7 gives row 9. If the file ends at row
    // 8, the result is row 8 with ok false.
    Pick title = pickAlwaysNext(offered);
    return title.ok ? pickAlwaysNext(title.pos) : title;
}

bool KLoadLevel::hasCells(const LevelRow& row, size_t cells, const char* section)
{
    // Counts cells, filled or not; an empty cell within the row passes.
    if (row.size() >= cells)
        return true;
    kCellFault("Warning: level file: a \"%s\" row of %d cells needs %d; row skipped", section,
               (int)row.size(), (int)cells);
    return false;
}

bool KLoadLevel::isFloor(int floor, const char* section)
{
    if (floor >= 0 && floor < KMap::FLOOR_COUNT)
        return true;
    kCellFault("Warning: level file: a \"%s\" row names floor %d (floors run from 0 to %d); row skipped",
               section, floor, KMap::FLOOR_COUNT - 1);
    return false;
}

ZI50::TVec2 KLoadLevel::plainPosition(const LevelRow& row, size_t floorCell)
{
    // x holds the floor and y the column, from two neighbouring cells; an empty or missing cell
    // gives 0.
    return ZI50::TVec2((float)kCellInt(row, floorCell), (float)kCellInt(row, floorCell + 1));
}

ZI50::TVec2 KLoadLevel::sidePosition(const LevelRow& row, size_t floorCell)
{
    // Passes the cells as text, because the column may be a side word instead of a number.
    return convertToLocGrid(kCell(row, floorCell), kCell(row, floorCell + 1));
}

std::shared_ptr<KMap> KLoadLevel::board(const char* section)
{
    // The stage is held weakly, so it may be gone; callers must check the result for null.
    std::shared_ptr<KStage> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : std::shared_ptr<KMap>();
    if (!map)
        ZI50::cvWriteDbg("Warning: level file: a \"%s\" row but the stage has no board; row skipped", section);
    return map;
}
