// KDataParser: reader and writer of the game's comma-separated data files.
// The dialect is the game's own (not RFC 4180): cells are never trimmed; a
// cell is quoted when a double quote stands before the next comma, and then
// runs to the first quote followed by a comma; the last cell of a line is
// taken as it stands. Rows whose first cell begins with "*", rows without
// cells and rows whose cells are all empty are skipped. The writer joins
// cells with "," and ends each row with a line feed, without quoting.
// Depends on cv/str.h, cv/file.h.
#pragma once
#include "cv/str.h"
#include <list>
#include <memory>
#include <vector>

namespace ZI50 {
class TFile;
}

class KDataParser
{
public:
    typedef std::vector<ZI50::str> Row;
    // The rows in file order. Rows read from a file also have, in lines, the
    // file's line number of each (from 1, comment and empty lines counted),
    // for debug lines that name where a row stands; rows made otherwise, or
    // changed since, have lines of another size.
    struct RowList : std::list<Row> {
        using std::list<Row>::list;
        std::vector<int> lines;
        // The file line of the row at place index (from 0); 0 when unknown.
        int lineAt(size_t index) const { return lines.size() == size() && index < lines.size() ? lines[index] : 0; }
    };

    KDataParser();
    ~KDataParser();

    // Appends the accepted rows of the named file (a logical file name). A
    // file that cannot be opened adds nothing.
    void parseFile(const ZI50::str& name);
    // Appends the accepted rows read from an open file, up to its end.
    void parseOpenFile(ZI50::TFile* file);
    // Splits one line (without its line end) into cells; "" gives no cells.
    static Row parseString(const ZI50::str& line);
    // The row list, shared with the caller; later reads append to it.
    std::shared_ptr<RowList> getParsedList() const { return mList; }

    // The cells joined with ",", no quoting, no line end.
    static ZI50::str getStringLine(const Row& cells);
    // Writes each row joined and followed by "\n". False when the file cannot
    // be opened for writing (nothing is written then).
    static bool SaveFile(const std::shared_ptr<RowList>& rows, const ZI50::str& name);

    // Whether a split row is kept: it has cells, its first cell does not
    // begin with "*", and not every cell is empty.
    static bool acceptRow(const Row& row);

    // Longest line piece the reader takes at once (the buffer holds one byte more).
    static constexpr int kLineBuffer = 2048;

private:
    // Short cells recently cut, shared by the equal cells that follow.
    struct CellCache;

    // parseString over the bytes of one line; cells go through the cache
    // when there is one.
    static Row splitLine(const char* text, size_t size, CellCache* cache);

    std::shared_ptr<RowList> mList;
};
