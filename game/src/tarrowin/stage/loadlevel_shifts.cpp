// KLoadLevel: the shift table of an endless shift file (the rows after the
// first "Levels" row, up to one whose cell 1 is empty) and its kind lists.
// Depends on loadlevel.h, stage/stageendless.h.
#include "cv/dbg.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"

namespace {
// A kind's count in a shift's list is held here: the bag of kinds to draw
// from stays small whatever the file says.
const int kMaxKindCount = 100;

bool isRange(const ZI50::TVec2& pair, bool ok, float least, const char* what)
{
    if (ok && pair.x >= least && pair.x <= pair.y)
        return true;
    ZI50::cvWriteDbg("Warning: %s: %s is not two numbers from %d with the least first; shift row skipped",
                     kCellPlace(), what, (int)least);
    return false;
}
} // namespace

int KLoadLevel::loadEndlessShiftFile(const std::shared_ptr<KStageEndless>& stage)
{
    if (!mLevelRows || !stage)
        return 0;
    RowPos pos = mLevelRows->begin();
    while (pos != mLevelRows->end() && kCell(*pos, 0) != "Levels")
        ++pos;
    if (pos == mLevelRows->end()) {
        ZI50::cvWriteDbg("Warning: endless shift file without a \"Levels\" row");
        return 0;
    }
    int shifts = 0;
    kCellBeginFile(mPath, mLevelRows);
    for (++pos; pos != mLevelRows->end() && !kCellEmpty(*pos, 1); ++pos) {
        const LevelRow& row = *pos;
        if (!hasCells(row, 5, "Levels"))
            continue;
        bool spawnOk = false, sizeOk = false;
        ZI50::TVec2 spawn = getVectorString(kCell(row, 3), &spawnOk);
        ZI50::TVec2 size = getVectorString(kCell(row, 4), &sizeOk);
        std::list<customersGroup_t> kinds = processListCustomerType(kCell(row, 2));
        if (!isRange(spawn, spawnOk, 0, "the arrival interval") || !isRange(size, sizeOk, 1, "the group size"))
            continue;
        // A goal of 0 would pass the shift the moment it starts.
        const int goal = kCellInt(row, 1);
        if (goal <= 0) {
            ZI50::cvWriteDbg("Warning: %s: the shift's goal %d is not above 0; shift row skipped", kCellPlace(), goal);
            continue;
        }
        stage->addEndlessLevelData(goal, kinds, 1, spawn, size);
        ++shifts;
    }
    kCellEndFile();
    return shifts;
}

std::list<customersGroup_t> KLoadLevel::processListCustomerType(const ZI50::str& cell)
{
    std::list<customersGroup_t> kinds;
    LevelRow pieces = KDataParser::parseString(cell);
    for (size_t i = 0; i < pieces.size(); ++i) {
        customersGroup_t kind = findCustomerType(pieces[i]);
        if (kind == CUSTOMER_NONE)
            continue;
        mCustomerTypesToLoad[std::make_pair((int)kind, (int)kTextureColor)] = true;
        if (i + 1 >= pieces.size()) {
            ZI50::cvWriteDbg("Warning: endless shift row: guest kind \"%s\" without a count", pieces[i]);
            break;
        }
        int count = kCellInt(pieces[++i]);
        if (count > kMaxKindCount) {
            ZI50::cvWriteDbg("Warning: endless shift row: %d guests of kind \"%s\"; %d taken", count,
                             pieces[i - 1], kMaxKindCount);
            count = kMaxKindCount;
        }
        for (int n = 0; n < count; ++n)
            kinds.push_back(kind);
    }
    return kinds;
}
