// Reading the rows of a damaged preferences database straight from its pages:
// the file and the committed frames of its write-ahead log are taken page by
// page, each table's tree is walked from its root (from the schema page, or
// the fixed layout every file of ours is created with), and every cell that
// still decodes is kept. A damaged page loses only its own rows; a table whose
// root is lost gets the unclaimed leaf pages whose rows have its shape. Each
// table's index is read too: it names every row the table held (its row id
// and the columns it keys on), so that what a damaged page lost is known.
// Depends on: nothing but the standard library.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ZI50 {

// One column value, as read (the SQLite fundamental type codes).
struct TPrefsCell
{
    int type = 5;  // SQLITE_NULL
    long long i = 0;
    std::string bytes;
};
typedef std::vector<TPrefsCell> TPrefsRow;
typedef std::map<long long, TPrefsRow> TPrefsRows;  // by row id

// A table as the salvage reads it: its name, the columns it carries over,
// their count, the record column the first of them sits in (1 when the row
// id is the first column), the column types ('I' integer, 'T' text, 'B'
// bytes) and the root page of a file made by our schema; then its index: the
// name the schema gives it, the types of the columns it keys on (the
// table's first columns; the row id follows them) and its root page in a
// file made by our schema.
struct TPrefsTable
{
    const char* name;
    const char* columns;
    int count;
    int first;
    const char* types;
    unsigned root;
    const char* index;
    const char* indexTypes;
    unsigned indexRoot;
};

// What the pages tell of a table besides its rows.
struct TPrefsTableRead
{
    bool whole = false;       // its tree was read to the last page, every cell whole
    bool indexWhole = false;  // the same for its index
    TPrefsRows indexed;       // the index's entries by row id: the columns it keys on
};

// Adds to rows[name] every row readable from the pages of the file at path
// (and its "-wal"); rows already there stay. reads (when given) gets what
// the pages tell of each table. False when the file holds no page that could
// be read at all (not a database, or empty).
bool cvPrefsReadPages(const std::string& path, const std::vector<TPrefsTable>& tables,
                      std::map<std::string, TPrefsRows>* rows,
                      std::map<std::string, TPrefsTableRead>* reads = nullptr);

} // namespace ZI50
