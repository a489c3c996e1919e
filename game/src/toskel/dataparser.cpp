// KDataParser: the line reader, the cell splitter and the writer.
// The splitter works on bytes: the delimiters are ASCII, and UTF-8 never
// hides an ASCII byte inside a sequence, so cutting bytes gives the same
// cells as cutting characters, even for malformed text.
#include "toskel/dataparser.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The data files repeat their short cells (colours, kinds, small numbers,
// "yes") row after row, and each new text costs two allocations. A short
// cell equal to one cut recently in the same file shares its text instead:
// texts are copied on write, so a reader that changes its cell changes its
// own copy. A slot holds the last short cell that hashed to it.
struct KDataParser::CellCache {
    static constexpr size_t kSlots = 128;
    static constexpr size_t kLongest = 24;
    ZI50::str slots[kSlots];

    ZI50::str cell(const char* p, size_t n)
    {
        if (n > kLongest)
            return ZI50::str(p, (unsigned long)n);
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < n; ++i)
            hash = (hash ^ (unsigned char)p[i]) * 16777619u;
        ZI50::str& slot = slots[(hash ^ (hash >> 16)) % kSlots];
        if ((size_t)slot.bytes() != n || memcmp(slot.c_str(), p, n) != 0)
            slot = ZI50::str(p, (unsigned long)n);
        return slot;
    }
};

namespace {

ZI50::str toStr(const std::string& s)
{
    return ZI50::str(s.data(), (unsigned long)s.size());
}

// Reads one whole line into out, without its line end. Pieces of at most
// kLineBuffer - 1 bytes are joined until a line end or the end of the file,
// so a long line stays one row. False when the file was already at its end.
bool readLine(ZI50::TFile* file, std::string& out)
{
    out.clear();
    char buffer[KDataParser::kLineBuffer];
    bool any = false;
    for (;;) {
        char* end = cv_gets(file, buffer, (int)sizeof(buffer));
        if (!end)
            return any;
        any = true;
        const size_t n = (size_t)(end - buffer);
        out.append(buffer, n);
        if (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
            break;
        if (cv_eof(file))
            break;
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return true;
}

} // namespace

KDataParser::KDataParser() : mList(std::make_shared<RowList>()) {}

KDataParser::~KDataParser() {}

void KDataParser::parseFile(const ZI50::str& name)
{
    ZI50::TFile* file = ZI50::cv_open(name, ZI50::kFileRead);
    if (!file)
        return;
    parseOpenFile(file);
    cv_close(file);
}

void KDataParser::parseOpenFile(ZI50::TFile* file)
{
    if (!file)
        return;
    std::string line;
    int number = 0;
    CellCache cache;
    // Rows read earlier into the list without their lines leave them unknown.
    const bool numbered = mList->lines.size() == mList->size();
    while (readLine(file, line)) {
        // A UTF-8 byte-order mark written by an editor is not data.
        if (++number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        // Bytes after a NUL are not text.
        size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        // A line that begins with "*" is a comment whatever follows (its
        // first cell begins with "*"): skipped without being split.
        if (!line.empty() && line[0] == '*')
            continue;
        Row row = splitLine(line.data(), line.size(), &cache);
        if (acceptRow(row)) {
            mList->push_back(std::move(row));
            if (numbered)
                mList->lines.push_back(number);
        }
    }
}

bool KDataParser::acceptRow(const Row& row)
{
    if (row.empty())
        return false;
    if (row[0].bytes() > 0 && row[0].c_str()[0] == '*')
        return false;
    for (const auto& cell : row)
        if (cell.bytes() > 0)
            return true;
    return false;
}

KDataParser::Row KDataParser::parseString(const ZI50::str& line)
{
    return splitLine(line.c_str(), (size_t)line.bytes(), nullptr);
}

// The cells are cut straight out of the line: a level file's rows are
// split by the thousand at each load, and copying the rest of the line for
// every cell made long rows quadratic. The row is made once at the size its
// commas allow (a quoted comma only leaves a spare place).
KDataParser::Row KDataParser::splitLine(const char* text, size_t size, CellCache* cache)
{
    Row cells;
    if (size == 0)
        return cells;
    const char* const end = text + size;
    cells.reserve((size_t)std::count(text, end, ',') + 1);
    const char* rest = text;
    // The first quote at or after rest, found again only once rest passes it.
    const char* quote = std::find(rest, end, '"');
    bool more;
    do {
        if (quote < rest)
            quote = std::find(rest, end, '"');
        const char* comma = std::find(rest, end, ',');
        if (quote == end || comma == end || comma < quote) {
            // Plain cell: up to the comma, quotes kept. The many empty
            // cells of padded rows need no text of their own.
            const size_t n = (size_t)(comma - rest);
            if (n == 0)
                cells.emplace_back();
            else
                cells.push_back(cache ? cache->cell(rest, n) : ZI50::str(rest, (unsigned long)n));
            more = comma != end;
            rest = more ? comma + 1 : end;
        } else {
            // Quoted cell: a quote stands before the first comma. It runs to
            // the first quote followed by a comma.
            const char* pair = rest;
            while (pair != end && !(pair[0] == '"' && pair + 1 != end && pair[1] == ','))
                ++pair;
            std::string cell(rest, pair);
            const size_t doubled = cell.find("\"\"");
            if (doubled != std::string::npos)
                cell.erase(doubled, 1);
            const size_t firstQuote = cell.find('"');
            if (firstQuote != std::string::npos)
                cell.erase(firstQuote, 1);
            cells.push_back(toStr(cell));
            more = pair != end;
            // Without a closing pair the line ends here.
            rest = more ? pair + 2 : end;
        }
        if (rest != end && *rest == ',') {
            cells.push_back(ZI50::str());
            ++rest;
        }
    } while (more);
    return cells;
}

ZI50::str KDataParser::getStringLine(const Row& cells)
{
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        out.append(cells[i].c_str(), (size_t)cells[i].bytes());
    }
    return toStr(out);
}

bool KDataParser::SaveFile(const std::shared_ptr<RowList>& rows, const ZI50::str& name)
{
    ZI50::TFile* file = ZI50::cv_open(name, ZI50::kFileWrite);
    if (!file)
        return false;
    if (rows) {
        for (const auto& row : *rows) {
            ZI50::str line = getStringLine(row);
            line += "\n";
            file->Write(line);
        }
    }
    cv_close(file);
    return true;
}
