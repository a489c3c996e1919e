// Cell readings of the level files.
// Depends on levelcells.h (C library number parsing).
#include "tarrowin/stage/levelcells.h"
#include "cv/dbg.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// The file being read, its rows and the last row read. A row's place is
// looked for only when a debug line names it: the first such line numbers
// every row once, so that a file of many refused rows is still read in time
// linear in its rows.
struct KCellFile {
    ZI50::str path;
    const KDataParser::RowList* rows = nullptr;
    const LevelRow* lastRow = nullptr;
    std::unordered_map<const LevelRow*, size_t> places;  // from 0
    int quiet = 0;  // KCellQuiet guards alive
    // The rows whose faults were told, and those faults (row, line).
    std::weak_ptr<const KDataParser::RowList> told;
    std::set<std::pair<const LevelRow*, std::string>> faults;
};

KCellFile& kCellFile()
{
    static KCellFile file;
    return file;
}

bool kCellInLimit(double value, const ZI50::str& cell)
{
    if (value >= -kLevelNumberLimit && value <= kLevelNumberLimit)
        return true;
    if (kCellFile().quiet == 0)
        kCellFault("ERROR: %s: the number \"%s\" is out of range (%d to %d); not used", kCellPlace(), cell,
                   -kLevelNumberLimit, kLevelNumberLimit);
    return false;
}

} // namespace

void kCellBeginFile(const ZI50::str& path, const std::shared_ptr<const KDataParser::RowList>& rows)
{
    KCellFile& file = kCellFile();
    file.path = path;
    file.rows = rows.get();
    file.lastRow = nullptr;
    file.places.clear();
    // Other rows (the file read again, or another file): their faults are new.
    const bool same = rows && !file.told.expired() && !file.told.owner_before(rows) && !rows.owner_before(file.told);
    if (!same) {
        file.told = rows;
        file.faults.clear();
    }
}

void kCellEndFile()
{
    // The faults told stay with their rows for their next reading.
    KCellFile& file = kCellFile();
    file.path = ZI50::str();
    file.rows = nullptr;
    file.lastRow = nullptr;
    file.places.clear();
}

void kCellFault(const ZI50::str& line)
{
    KCellFile& file = kCellFile();
    if (!file.rows || file.faults.insert({file.lastRow, line.std_str()}).second)
        ZI50::cvWriteDbg(line);
}

KCellQuiet::KCellQuiet()
{
    ++kCellFile().quiet;
}

KCellQuiet::~KCellQuiet()
{
    --kCellFile().quiet;
}

ZI50::str kCellRowName(const LevelRow* row)
{
    KCellFile& file = kCellFile();
    if (!file.rows || !row)
        return ZI50::str();
    if (file.places.empty()) {
        size_t n = 0;
        for (const LevelRow& r : *file.rows)
            file.places[&r] = n++;
    }
    auto it = file.places.find(row);
    if (it == file.places.end())
        return ZI50::str();
    const int line = file.rows->lineAt(it->second);
    return line > 0 ? ZI50::str::getFormattedUnsafe("line %d", line)
                    : ZI50::str::getFormattedUnsafe("row %d", (int)it->second + 1);
}

ZI50::str kCellPlace()
{
    const KCellFile& file = kCellFile();
    ZI50::str name = file.path.empty() ? ZI50::str("level file") : file.path;
    const ZI50::str where = kCellRowName(file.lastRow);
    return where.empty() ? name : name + " " + where;
}

int kClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return (int)value;
}

const ZI50::str& kCell(const LevelRow& row, size_t i)
{
    static const ZI50::str sEmpty;
    kCellFile().lastRow = &row;
    return i < row.size() ? row[i] : sEmpty;
}

bool kCellEmpty(const LevelRow& row, size_t i)
{
    return kCell(row, i).empty();
}

int kCellInt(const ZI50::str& cell)
{
    if (cell.empty())
        return 0;
    long long value = strtoll(cell.c_str(), nullptr, 10);
    return kCellInLimit((double)value, cell) ? (int)value : 0;
}

int kCellInt(const LevelRow& row, size_t i)
{
    return kCellInt(kCell(row, i));
}

int kCellSecondsMs(const LevelRow& row, size_t i)
{
    return kClampToInt(kCellInt(row, i) * 1000.0);
}

int kCellDecimalSecondsMs(const LevelRow& row, size_t i)
{
    const ZI50::str& cell = kCell(row, i);
    double seconds = cell.empty() ? 0.0 : std::trunc(strtod(cell.c_str(), nullptr));
    return kCellInLimit(seconds, cell) ? kClampToInt(seconds * 1000.0) : 0;
}

bool kCellFlag(const LevelRow& row, size_t i, const char* word)
{
    return kCell(row, i) == word;
}

// Each piece is read where it stands: the number stops at the comma (a comma
// is neither a blank, a sign nor a digit), so only a refused piece, named in
// the debug line, is copied out.
std::list<int> kNumberList(const ZI50::str& cell)
{
    std::list<int> values;
    const char* text = cell.c_str();
    for (;;) {
        const char* comma = text;
        while (*comma && *comma != ',')
            ++comma;
        long long value = comma == text ? 0 : strtoll(text, nullptr, 10);
        if ((value < -kLevelNumberLimit || value > kLevelNumberLimit) &&
            !kCellInLimit((double)value, ZI50::str(text, (unsigned long)(comma - text))))
            value = 0;
        values.push_back((int)value);
        if (!*comma)
            break;
        text = comma + 1;
    }
    return values;
}

bool kNumberPair(const ZI50::str& cell, ZI50::TVec2* pair)
{
    LevelRow pieces = KDataParser::parseString(cell);
    if (pieces.size() < 2)
        return false;
    pair->x = (float)kCellInt(pieces[0]);
    pair->y = (float)kCellInt(pieces[1]);
    return true;
}
