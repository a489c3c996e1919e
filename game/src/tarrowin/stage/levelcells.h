// Readings of one cell of a level or endless shift file: words, integers
// (read like atoi), whole and decimal seconds turned into milliseconds,
// number lists, number pairs and flags. A cell past a row's end reads as an
// empty cell, so no reader looks beyond the row. A number beyond
// kLevelNumberLimit either way (no position, time, count or score of a level
// is that large) is refused: it reads as 0, with a debug line naming the file
// and the line, so that no sum or product of level numbers can overflow.
// Depends on cv/str.h, cv/math.h, toskel/dataparser.h, cv/dbg.h (in the .cpp).
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "toskel/dataparser.h"
#include <list>
#include <memory>

typedef KDataParser::Row LevelRow;

// The largest number a level cell may hold, either way.
constexpr int kLevelNumberLimit = 1000000;

// The file being read, for the debug lines of refused numbers: its name and
// its rows. Until the end, the rows must stay as they are.
void kCellBeginFile(const ZI50::str& path, const std::shared_ptr<const KDataParser::RowList>& rows);
void kCellEndFile();
// Writes a debug line about the row last read of the file being read,
// unless that row had the same line written while the same rows were read
// before: a level's intro, the level itself and the shop between levels
// load the rows the file was read into once (the level-file cache), and
// each fault of the file is told once per reading of it.
void kCellFault(const ZI50::str& line);
template <typename A1, typename... A>
void kCellFault(const ZI50::str& format, A1 a1, A... args)
{
    kCellFault(ZI50::str::getFormatted(format, a1, args...));
}
// "file line N" of the row a reader last looked at ("file" alone when unknown).
ZI50::str kCellPlace();
// Where a row of the file being read stands: "line N" (the file's line, from
// 1, comment and empty lines counted) or, for rows not read from a file,
// "row N" (its place among the rows, from 1); "" when it is none of its rows.
// The first call finds every row's place; later ones look it up.
ZI50::str kCellRowName(const LevelRow* row);
// While one lives, refused numbers write no debug line (a look ahead at rows
// whose own reading will name them).
struct KCellQuiet {
    KCellQuiet();
    ~KCellQuiet();
    KCellQuiet(const KCellQuiet&) = delete;
    KCellQuiet& operator=(const KCellQuiet&) = delete;
};

// A double truncated toward zero into the int range (NaN reads 0).
int kClampToInt(double value);

// Cell i of the row, empty when the row is shorter.
const ZI50::str& kCell(const LevelRow& row, size_t i);
bool kCellEmpty(const LevelRow& row, size_t i);
// The leading decimal integer (blanks and a sign allowed); 0 without digits
// and, with a debug line, beyond kLevelNumberLimit.
int kCellInt(const ZI50::str& cell);
int kCellInt(const LevelRow& row, size_t i);
// An integer of seconds in milliseconds.
int kCellSecondsMs(const LevelRow& row, size_t i);
// A decimal number of seconds truncated to whole seconds, in milliseconds
// (2.9 gives 2000).
int kCellDecimalSecondsMs(const LevelRow& row, size_t i);
// True only for the exact word (case matters); a missing cell is false.
bool kCellFlag(const LevelRow& row, size_t i, const char* word);
// Integers separated by commas; a cell without a comma is a list of one
// value, and an empty cell the list (0).
std::list<int> kNumberList(const ZI50::str& cell);
// Two integers separated by a comma (the CSV splitting rules); false when
// the second is missing.
bool kNumberPair(const ZI50::str& cell, ZI50::TVec2* pair);
