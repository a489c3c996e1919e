// Page-by-page reading of a damaged preferences database (see prefsdb_pages.h).
// Every offset is checked against the page it points into: a damaged page
// gives no rows, never a read outside the file.
// Depends on: core/file/prefsdb_pages.h, the POSIX file calls.
#include "core/file/prefsdb_pages.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ZI50 {

namespace {

typedef std::vector<unsigned char> TPgBytes;

const size_t kPgMaxFile = 64u << 20;  // a preferences file is a few hundred KB
const int kPgMaxDepth = 20;
const unsigned char kPgLeaf = 0x0D, kPgInterior = 0x05, kPgIndexLeaf = 0x0A, kPgIndexInterior = 0x02;

bool PgReadFile(const std::string& path, TPgBytes* out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
    {
        // Read whole at the size it has; a file growing meanwhile is cut there.
        out->resize(std::min<size_t>(size_t(info.st_size), kPgMaxFile));
        size_t got = 0;
        ssize_t n = 0;
        while (got < out->size() && (n = read(fd, out->data() + got, out->size() - got)) > 0)
            got += size_t(n);
        out->resize(got);
    }
    close(fd);
    return !out->empty();
}

unsigned PgGet(const unsigned char* p, int bytes)
{
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// A varint at p (at most 9 bytes, never past end); 0 bytes read when cut.
int PgVarint(const unsigned char* p, const unsigned char* end, unsigned long long* v)
{
    *v = 0;
    for (int i = 0; i < 9; ++i)
    {
        if (p + i >= end)
            return 0;
        if (i == 8)
        {
            *v = (*v << 8) | p[i];
            return 9;
        }
        *v = (*v << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80))
            return i + 1;
    }
    return 0;
}

// The file as a set of pages: the main file with the committed frames of the
// write-ahead log laid over it.
struct TPgFile
{
    unsigned size = 0;    // page size
    unsigned usable = 0;  // page size less the reserved bytes
    std::map<unsigned, const unsigned char*> pages;
    TPgBytes main, wal;

    const unsigned char* Page(unsigned n) const
    {
        auto it = pages.find(n);
        return it == pages.end() ? nullptr : it->second;
    }
};

bool PgValidSize(unsigned s)
{
    return s >= 512 && s <= 65536 && (s & (s - 1)) == 0;
}

// How many pages of the main file look like b-tree pages at this size.
int PgScore(const TPgBytes& data, unsigned size)
{
    int score = 0;
    for (size_t off = size; off + size <= data.size(); off += size)
    {
        unsigned char t = data[off];
        unsigned cells = PgGet(&data[off + 3], 2), content = PgGet(&data[off + 5], 2);
        if ((t == kPgLeaf || t == kPgInterior || t == 0x0A || t == 0x02) && cells * 2 + 12 <= size &&
            (content == 0 || (content >= cells * 2 + 8 && content < size)))
            ++score;
    }
    return score;
}

unsigned PgChooseSize(const TPgBytes& data, const TPgBytes& wal)
{
    static const unsigned char kMagic[] = "SQLite format 3";
    if (data.size() >= 100 && memcmp(data.data(), kMagic, 16) == 0)
    {
        unsigned s = PgGet(&data[16], 2);
        s = s == 1 ? 65536 : s;
        if (PgValidSize(s))
            return s;
    }
    if (wal.size() >= 32 && PgValidSize(PgGet(&wal[8], 4)))
        return PgGet(&wal[8], 4);
    unsigned best = 4096;
    int bestScore = 0;
    for (unsigned s = 512; s <= 65536; s *= 2)
    {
        int score = PgScore(data, s);
        if (score > bestScore)
            best = s, bestScore = score;
    }
    return best;
}

void PgOverlayWal(TPgFile* f)
{
    const TPgBytes& w = f->wal;
    unsigned magic = w.size() >= 32 ? PgGet(&w[0], 4) : 0;
    if ((magic & 0xFFFFFFFE) != 0x377f0682 || PgGet(&w[8], 4) != f->size)
        return;
    unsigned salt1 = PgGet(&w[16], 4), salt2 = PgGet(&w[20], 4);
    std::map<unsigned, const unsigned char*> pending;
    for (size_t off = 32; off + 24 + f->size <= w.size(); off += 24 + f->size)
    {
        const unsigned char* h = &w[off];
        if (PgGet(h + 8, 4) != salt1 || PgGet(h + 12, 4) != salt2)
            break;  // frames of an earlier log
        pending[PgGet(h, 4)] = h + 24;
        if (PgGet(h + 4, 4) != 0)  // a commit: its frames count
        {
            for (const auto& p : pending)
                f->pages[p.first] = p.second;
            pending.clear();
        }
    }
}

bool PgOpen(const std::string& path, TPgFile* f)
{
    PgReadFile(path, &f->main);
    PgReadFile(path + "-wal", &f->wal);
    if (f->main.empty() && f->wal.empty())
        return false;
    f->size = PgChooseSize(f->main, f->wal);
    // The bytes reserved at the end of each page, as the header says; a
    // header that is not SQLite's says nothing (our files reserve none), and
    // its damaged byte would cut the last cells off every page.
    static const unsigned char kMagic[] = "SQLite format 3";
    const bool header = f->main.size() >= 100 && memcmp(f->main.data(), kMagic, 16) == 0;
    unsigned reserved = header ? f->main[20] : 0;
    f->usable = f->size - (reserved < 32 ? reserved : 0);
    for (size_t off = 0; off + f->size <= f->main.size(); off += f->size)
        f->pages[unsigned(off / f->size) + 1] = &f->main[off];
    PgOverlayWal(f);
    return !f->pages.empty();
}

// The cells of a table leaf page: row id and the whole payload.
struct TPgCell
{
    long long rowid;
    std::string payload;
};

// The most payload a cell keeps on its page: a table leaf's cell, or an
// index's.
unsigned PgMaxLocal(const TPgFile& f, bool index)
{
    return index ? (f.usable - 12) * 64 / 255 - 23 : f.usable - 35;
}

// The payload of a cell, following its overflow pages; false when damaged.
bool PgPayload(const TPgFile& f, const unsigned char* cell, const unsigned char* end, unsigned long long length,
               std::string* out, bool index = false)
{
    const unsigned U = f.usable, X = PgMaxLocal(f, index);
    if (length > kPgMaxFile)
        return false;
    unsigned long long local = length;
    if (length > X)
    {
        unsigned long long M = ((U - 12) * 32 / 255) - 23;
        unsigned long long K = M + ((length - M) % (U - 4));
        local = K <= X ? K : M;
    }
    if (cell + local > end)
        return false;
    out->assign(reinterpret_cast<const char*>(cell), size_t(local));
    if (local == length)
        return true;
    if (cell + local + 4 > end)
        return false;
    unsigned next = PgGet(cell + local, 4);
    std::set<unsigned> seen;
    while (out->size() < length)
    {
        const unsigned char* p = f.Page(next);
        if (!p || !seen.insert(next).second)
            return false;
        size_t take = std::min<unsigned long long>(U - 4, length - out->size());
        out->append(reinterpret_cast<const char*>(p + 4), take);
        next = PgGet(p, 4);
    }
    return true;
}

// The cells of a table leaf page: row id and payload. whole turns false
// when a cell does not decode.
void PgLeafCells(const TPgFile& f, unsigned n, std::vector<TPgCell>* cells, bool* whole = nullptr)
{
    bool all = true;
    const unsigned char* p = f.Page(n);
    unsigned h = n == 1 ? 100 : 0;
    if (!p || p[h] != kPgLeaf)
        return;
    const unsigned char* end = p + f.usable;
    unsigned count = PgGet(p + h + 3, 2);
    all = h + 8 + 2 * count <= f.usable;
    for (unsigned i = 0; i < count && h + 8 + 2 * i + 2 <= f.usable; ++i)
    {
        unsigned at = PgGet(p + h + 8 + 2 * i, 2);
        if (at < h + 8 || at >= f.usable)
        {
            all = false;
            continue;
        }
        const unsigned char* c = p + at;
        unsigned long long length = 0, rowid = 0;
        int a = PgVarint(c, end, &length);
        int b = a ? PgVarint(c + a, end, &rowid) : 0;
        TPgCell cell;
        cell.rowid = (long long)rowid;
        if (b && PgPayload(f, c + a + b, end, length, &cell.payload))
            cells->push_back(cell);
        else
            all = false;
    }
    if (whole && !all)
        *whole = false;
}

// Walks a table tree; leaves go to *leaves. False when the root is
// unreadable; whole (when given) turns false when any page below it is.
bool PgWalk(const TPgFile& f, unsigned n, int depth, std::set<unsigned>* seen, std::vector<unsigned>* leaves,
            bool* whole = nullptr)
{
    bool dummy = true;
    bool& all = whole ? *whole : dummy;
    const unsigned char* p = f.Page(n);
    unsigned h = n == 1 ? 100 : 0;
    if (!p || depth > kPgMaxDepth || !seen->insert(n).second)
        return all = false;
    if (p[h] == kPgLeaf)
    {
        leaves->push_back(n);
        return true;
    }
    if (p[h] != kPgInterior)
        return all = false;
    unsigned count = PgGet(p + h + 3, 2);
    if (h + 12 + 2 * count > f.usable)
        all = false;
    for (unsigned i = 0; i < count && h + 12 + 2 * i + 2 <= f.usable; ++i)
    {
        unsigned at = PgGet(p + h + 12 + 2 * i, 2);
        if (at >= h + 12 && at + 4 <= f.usable)
        {
            if (!PgWalk(f, PgGet(p + at, 4), depth + 1, seen, leaves, whole))
                all = false;
        }
        else
            all = false;
    }
    if (!PgWalk(f, PgGet(p + h + 8, 4), depth + 1, seen, leaves, whole))
        all = false;
    return true;
}

// Decodes a record into its columns; false when damaged.
bool PgRecord(const std::string& payload, std::vector<TPrefsCell>* cols)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(payload.data());
    const unsigned char* end = p + payload.size();
    unsigned long long hdr;
    int a = PgVarint(p, end, &hdr);
    if (!a || hdr > payload.size())
        return false;
    const unsigned char* types = p + a;
    const unsigned char* body = p + hdr;
    while (types < p + hdr)
    {
        unsigned long long t;
        int n = PgVarint(types, p + hdr, &t);
        if (!n)
            return false;
        types += n;
        TPrefsCell c;
        static const int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0)
            c.type = 5;
        else if (t <= 6)
        {
            int bytes = kIntBytes[t];
            if (body + bytes > end)
                return false;
            unsigned long long v = body[0] & 0x80 ? ~0ULL : 0;
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | body[i];
            c.type = 1, c.i = (long long)v, body += bytes;
        }
        else if (t == 8 || t == 9)
            c.type = 1, c.i = t == 9;
        else if (t >= 12)
        {
            unsigned long long len = (t - 12) / 2;
            if (len > (unsigned long long)(end - body))
                return false;
            c.type = t & 1 ? 3 : 4;
            c.bytes.assign(reinterpret_cast<const char*>(body), size_t(len));
            body += len;
        }
        else
            return false;  // floats and reserved codes: not in our tables
        cols->push_back(c);
    }
    return true;
}

// The row a record gives for a table, when it has the table's shape.
bool PgRow(const TPrefsTable& t, const std::string& payload, TPrefsRow* row)
{
    std::vector<TPrefsCell> cols;
    if (!PgRecord(payload, &cols) || int(cols.size()) != t.first + t.count)
        return false;
    if (t.first == 1 && cols[0].type != 5)
        return false;
    for (int c = 0; c < t.count; ++c)
    {
        int want = t.types[c] == 'I' ? 1 : t.types[c] == 'T' ? 3 : 4;
        if (cols[size_t(t.first + c)].type != want)
            return false;
    }
    row->assign(cols.begin() + t.first, cols.end());
    return true;
}

// The index entry a record gives for a table: the columns it keys on, then
// the row id; false when it has not that shape.
bool PgIndexEntry(const TPrefsTable& t, const std::string& payload, long long* rowid, TPrefsRow* row)
{
    std::vector<TPrefsCell> cols;
    const size_t keyed = strlen(t.indexTypes);
    if (!PgRecord(payload, &cols) || cols.size() != keyed + 1 || cols.back().type != 1)
        return false;
    for (size_t c = 0; c < keyed; ++c)
        if (cols[c].type != (t.indexTypes[c] == 'I' ? 1 : t.indexTypes[c] == 'T' ? 3 : 4))
            return false;
    *rowid = cols.back().i;
    row->assign(cols.begin(), cols.end() - 1);
    return true;
}

// Walks an index tree (its entries sit in interior cells as well as leaves);
// false when any page of it, or any entry, could not be read.
bool PgWalkIndex(const TPgFile& f, unsigned n, int depth, std::set<unsigned>* seen, const TPrefsTable& t,
                 TPrefsRows* entries)
{
    const unsigned char* p = f.Page(n);
    unsigned h = n == 1 ? 100 : 0;
    if (!p || depth > kPgMaxDepth || !seen->insert(n).second)
        return false;
    const bool leaf = p[h] == kPgIndexLeaf;
    if (!leaf && p[h] != kPgIndexInterior)
        return false;
    const unsigned head = leaf ? 8 : 12;
    const unsigned char* end = p + f.usable;
    unsigned count = PgGet(p + h + 3, 2);
    bool all = h + head + 2 * count <= f.usable;
    for (unsigned i = 0; i < count && h + head + 2 * i + 2 <= f.usable; ++i)
    {
        unsigned at = PgGet(p + h + head + 2 * i, 2);
        if (at < h + head || at + (leaf ? 1 : 5) > f.usable)
        {
            all = false;
            continue;
        }
        const unsigned char* c = p + at;
        if (!leaf)
        {
            all = PgWalkIndex(f, PgGet(c, 4), depth + 1, seen, t, entries) && all;
            c += 4;
        }
        unsigned long long length = 0;
        int a = PgVarint(c, end, &length);
        std::string payload;
        long long rowid = 0;
        TPrefsRow row;
        if (a && PgPayload(f, c + a, end, length, &payload, true) && PgIndexEntry(t, payload, &rowid, &row))
            (*entries)[rowid] = row;
        else
            all = false;
    }
    if (!leaf)
        all = PgWalkIndex(f, PgGet(p + h + 8, 4), depth + 1, seen, t, entries) && all;
    return all;
}

// The root pages named by the schema page, of the tables and of their
// indexes (by name); the fixed layout where it is lost.
std::map<std::string, unsigned> PgRoots(const TPgFile& f, const std::vector<TPrefsTable>& tables)
{
    std::map<std::string, unsigned> roots;
    for (const TPrefsTable& t : tables)
    {
        roots[t.name] = t.root;
        roots[t.index] = t.indexRoot;
    }
    std::set<unsigned> seen;
    std::vector<unsigned> leaves;
    PgWalk(f, 1, 0, &seen, &leaves);
    static const TPrefsTable kSchema = {"sqlite_schema", "", 5, 0, "TTTIT", 1, "", "", 0};
    for (unsigned n : leaves)
    {
        std::vector<TPgCell> cells;
        PgLeafCells(f, n, &cells);
        for (const TPgCell& c : cells)
        {
            TPrefsRow row;
            if (PgRow(kSchema, c.payload, &row) && (row[0].bytes == "table" || row[0].bytes == "index") &&
                roots.count(row[1].bytes))
                roots[row[1].bytes] = unsigned(row[3].i);
        }
    }
    return roots;
}

// True when the index names the row: its id, with the columns the index
// keys on (a table's first columns) as they are in the row.
bool PgIndexed(const TPrefsRows& index, long long rowid, const TPrefsRow& row)
{
    auto it = index.find(rowid);
    if (it == index.end() || it->second.size() > row.size())
        return false;
    for (size_t c = 0; c < it->second.size(); ++c)
        if (it->second[c].type != row[c].type || it->second[c].i != row[c].i || it->second[c].bytes != row[c].bytes)
            return false;
    return true;
}

// The rows of a leaf page that have the table's shape; whole turns false
// when a cell does not decode or has another shape. keep (when given) takes
// only the rows that index names.
void PgTakeLeaf(const TPgFile& f, unsigned n, const TPrefsTable& t, TPrefsRows* rows, bool* whole = nullptr,
                const TPrefsRows* keep = nullptr)
{
    std::vector<TPgCell> cells;
    PgLeafCells(f, n, &cells, whole);
    for (const TPgCell& c : cells)
    {
        TPrefsRow row;
        if (!PgRow(t, c.payload, &row))
        {
            if (whole)
                *whole = false;
        }
        else if (!keep || PgIndexed(*keep, c.rowid, row))
            rows->insert(std::make_pair(c.rowid, row));
    }
}

} // namespace

bool cvPrefsReadPages(const std::string& path, const std::vector<TPrefsTable>& tables,
                      std::map<std::string, TPrefsRows>* rows, std::map<std::string, TPrefsTableRead>* reads)
{
    TPgFile f;
    if (!PgOpen(path, &f))
        return false;
    std::map<std::string, unsigned> roots = PgRoots(f, tables);
    std::map<std::string, TPrefsTableRead> own;
    std::map<std::string, TPrefsTableRead>& read = reads ? *reads : own;
    std::set<unsigned> claimed;
    std::vector<const TPrefsTable*> lost;
    for (const TPrefsTable& t : tables)
    {
        TPrefsTableRead& r = read[t.name];
        std::set<unsigned> indexPages;
        r.indexWhole = PgWalkIndex(f, roots[t.index], 0, &indexPages, t, &r.indexed);
        claimed.insert(indexPages.begin(), indexPages.end());
        std::vector<unsigned> leaves;
        r.whole = true;
        if (!PgWalk(f, roots[t.name], 0, &claimed, &leaves, &r.whole))
            lost.push_back(&t);
        for (unsigned n : leaves)
            PgTakeLeaf(f, n, t, &(*rows)[t.name], &r.whole);
    }
    // Tables whose root is gone: the leaves no tree claimed, by their rows'
    // shape. Where the table's index was read whole, only the rows it names
    // come back (a page freed when rows were deleted may still hold them);
    // otherwise pages of deleted rows may come back: better than losing
    // every row of the table.
    for (size_t k = 0; k < lost.size(); ++k)
    {
        const TPrefsTable* t = lost[k];
        bool later = false;  // rows of one shape go to one table only
        for (size_t m = k + 1; m < lost.size(); ++m)
            later = later || strcmp(lost[m]->types, t->types) == 0;
        if (later)
            continue;
        const TPrefsTableRead& r = read[t->name];
        for (const auto& page : f.pages)
            if (!claimed.count(page.first))
                PgTakeLeaf(f, page.first, *t, &(*rows)[t->name], nullptr, r.indexWhole ? &r.indexed : nullptr);
    }
    return true;
}

} // namespace ZI50
