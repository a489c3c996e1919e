// A damaged preferences database: the quick integrity check at opening, and
// the salvage that carries every row still readable into a fresh file while
// the damaged one is kept beside it under a name no earlier copy uses.
// Depends on: core/file/prefsdb_data.h, cv/dbg.h, SQLite.
#include "core/file/prefsdb_data.h"
#include "core/file/prefsdb_sql.h"
#include "cv/dbg.h"

#include <cstdio>
#include <map>
#include <unistd.h>

namespace ZI50 {

namespace {

// One column value, as read.
struct TCell
{
    int type = SQLITE_NULL;
    long long i = 0;
    std::string bytes;
};
typedef std::vector<TCell> TRow;
typedef std::map<long long, TRow> TRows;  // by row id

struct TTable
{
    const char* name;
    const char* columns;
    int count;
};

const TTable kTables[] = {
    {"metaglobals", "key, value", 2},
    {"install", "key", 1},
    {"globals", "install, key, value", 3},
    {"users", "install, pos", 2},
    {"uservalues", "user, key, value", 3},
};

// Reads rows until the first error, from the first row onwards and then from
// the last one backwards, so that a damaged page loses only its own rows.
// The table itself is scanned (never an index, which may be what is damaged).
void ReadRows(sqlite3* db, const TTable& t, TRows* rows)
{
    for (const char* order : {"", " ORDER BY rowid DESC"})
    {
        std::string sql = std::string("SELECT rowid, ") + t.columns + " FROM " + t.name + " NOT INDEXED" + order;
        TSqlStatement s(db, sql.c_str());
        while (s.Ok() && s.Step() == SQLITE_ROW)
        {
            TRow row(size_t(t.count));
            for (int c = 0; c < t.count; ++c)
            {
                row[size_t(c)].type = sqlite3_column_type(s.Get(), c + 1);
                row[size_t(c)].i = s.Int(c + 1);
                row[size_t(c)].bytes = s.Bytes(c + 1);
            }
            (*rows)[s.Int(0)] = row;
        }
    }
}

int WriteRows(sqlite3* db, const TTable& t, const TRows& rows)
{
    std::string marks = "?1";
    for (int c = 0; c < t.count; ++c)
        marks += ", ?" + std::to_string(c + 2);
    std::string sql = std::string("INSERT OR IGNORE INTO ") + t.name + "(rowid, " + t.columns + ") VALUES(" + marks + ")";
    int written = 0;
    for (const auto& entry : rows)
    {
        TSqlStatement s(db, sql.c_str());
        s.Bind(1, entry.first);
        for (int c = 0; c < t.count; ++c)
        {
            const TCell& cell = entry.second[size_t(c)];
            if (cell.type == SQLITE_INTEGER)
                s.Bind(c + 2, cell.i);
            else if (cell.type == SQLITE_TEXT)
                s.Bind(c + 2, str(cell.bytes));
            else if (cell.type == SQLITE_BLOB)
                s.BindBlob(c + 2, cell.bytes);
        }
        if (s.Step() == SQLITE_DONE && sqlite3_changes(db) > 0)
            ++written;
    }
    return written;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// "prefsdb.dat.bad", then "prefsdb.dat.bad.2", ".bad.3"...: an earlier
// damaged copy is never overwritten.
std::string FreeBadName(const std::string& path)
{
    std::string name = path + ".bad";
    for (int n = 2; Exists(name) && n < 10000; ++n)
        name = path + ".bad." + std::to_string(n);
    return name;
}

} // namespace

bool TPrefsDBData::QuickCheck()
{
    if (!mDb)
        return true;
    TSqlStatement s(mDb, "PRAGMA quick_check(1)");
    int rc = Step(s.Get());
    if (rc == SQLITE_ROW)
        return s.Text(0) == "ok";
    int code = (s.Ok() ? rc : s.PrepareResult()) & 0xFF;
    return code != SQLITE_CORRUPT && code != SQLITE_NOTADB;
}

bool TPrefsDBData::Salvage(const char* why)
{
    std::map<const char*, TRows> rows;
    if (mDb)
        for (const TTable& t : kTables)
            ReadRows(mDb, t, &rows[t.name]);
    CloseFile();

    std::string bad = FreeBadName(mPath);
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::string from = mPath + suffix, to = bad + suffix;
        if (Exists(from) && rename(from.c_str(), to.c_str()) != 0)
        {
            cvWriteDbg("ERROR: preferences database '%s' is damaged (%s) and cannot be moved aside",
                       mPath.c_str(), why);
            return false;
        }
    }
    if (!OpenFile())
    {
        cvWriteDbg("ERROR: preferences database '%s' is damaged (%s); no fresh file can be made (%s)",
                   mPath.c_str(), why, sqlite3_errstr(mLastError));
        return false;
    }
    int carried = 0;
    if (Exec("BEGIN IMMEDIATE"))
    {
        for (const TTable& t : kTables)
            carried += WriteRows(mDb, t, rows[t.name]);
        // Profiles keep their order; positions lost with a damaged page close up.
        Exec("UPDATE users SET pos = (SELECT COUNT(*) FROM users AS u WHERE u.install = users.install"
             " AND (u.pos < users.pos OR (u.pos = users.pos AND u.id < users.id)))");
        if (!Exec("COMMIT"))
            Exec("ROLLBACK");
    }
    cvWriteDbg("Warning: preferences database '%s' is damaged (%s): %d readable row(s) carried into a fresh file;"
               " the damaged file is kept as '%s'",
               mPath.c_str(), why, carried, bad.c_str());
    return true;
}

} // namespace ZI50
