// Profile ids of the preferences database (see prefsdb_data.h): a new
// profile's id, and where the highest id given is kept so that none is ever
// given twice: file-wide (kLastUserIdKey) and in the profiles' own table,
// where the row of a deleted player stays while its id is the highest (out of
// the profiles: place -1). A damaged page can take one of the two, never
// both: the profiles' table and its index are pages of their own.
// Depends on: core/file/prefsdb_data.h, SQLite.
#include "core/file/prefsdb_data.h"

#include <string>

namespace ZI50 {

const long long kUserIdCeiling = 1LL << 62;

long long TPrefsDBData::NewUserId()
{
    // Above every id given before (a player deleted, or lost with a damaged
    // page) and every id a row names: values a damaged file left without
    // their profile (an earlier version kept them) never become the new
    // player's. Ids a damaged file names at the ceiling or above are no ids
    // this file gave: they are passed over, never counted, so that the ids
    // after them stay far from the end of the range.
    TSqlStatement top = Kept("SELECT MAX(m) FROM ("
                             "SELECT IFNULL(MAX(id), 0) AS m FROM users WHERE id < ?1 UNION ALL "
                             "SELECT IFNULL(MAX(user), 0) FROM uservalues WHERE user < ?1 UNION ALL "
                             "SELECT IFNULL(MAX(CAST(value AS INTEGER)), 0) FROM metaglobals"
                             " WHERE key = ?2 AND CAST(value AS INTEGER) < ?1)");
    top.Bind(1, kUserIdCeiling);
    top.Bind(2, kLastUserIdKey);
    if (Step(top.Get()) != SQLITE_ROW)
        return 0;
    long long id = top.Int(0) + 1;
    top.Reset();
    TSqlStatement taken = Kept("SELECT EXISTS(SELECT 1 FROM users WHERE id = ?1)"
                               " OR EXISTS(SELECT 1 FROM uservalues WHERE user = ?1)");
    for (;;)
    {
        taken.Reset();
        taken.Bind(1, id);
        if (Step(taken.Get()) != SQLITE_ROW)
            return 0;
        if (taken.Int(0) == 0)
            return id;
        ++id;  // only a damaged file names ids up here, each a row of its own
    }
}

bool TPrefsDBData::AddUserRow(long long install, long long* id)
{
    *id = NewUserId();
    if (*id <= 0)
        return false;
    return RunKept("INSERT INTO users(id, install, pos) VALUES(?1, ?2,"
                   " (SELECT IFNULL(MAX(pos), -1) + 1 FROM users WHERE install = ?2))",
                   {*id, install}) &&
           KeepUserId(*id) && DropOldDeletedRows();
}

bool TPrefsDBData::RemoveUserRow(long long install, long long id)
{
    // A file made before the highest id was kept learns it here. The row
    // stays, out of the profiles, while no row has a higher id.
    return KeepUserId(id) &&
           RunKept("UPDATE users SET pos = pos - 1 WHERE install = ?1"
                   " AND pos > (SELECT pos FROM users WHERE id = ?2)",
                   {install, id}) &&
           RunKept("DELETE FROM uservalues WHERE user = ?1", {id}) &&
           RunKept("UPDATE users SET pos = -1 WHERE id = ?1"
                   " AND NOT EXISTS(SELECT 1 FROM users WHERE id > ?1 AND id < ?2)",
                   {id, kUserIdCeiling}) &&
           RunKept("DELETE FROM users WHERE id = ?1 AND pos >= 0", {id}) && DropOldDeletedRows();
}

bool TPrefsDBData::DropOldDeletedRows()
{
    // A deleted player's row is kept only as the highest id.
    return RunKept("DELETE FROM users WHERE pos < 0"
                   " AND id < (SELECT MAX(id) FROM users WHERE id < ?1)",
                   {kUserIdCeiling});
}

bool TPrefsDBData::KeepUserId(long long id)
{
    // A kept id at the ceiling or above is damage, and is replaced.
    TSqlStatement s = Kept("INSERT OR REPLACE INTO metaglobals(key, value) SELECT ?1, CAST(?2 AS BLOB)"
                           " WHERE ?3 > (SELECT IFNULL(MAX(CAST(value AS INTEGER)), 0) FROM metaglobals"
                           " WHERE key = ?1 AND CAST(value AS INTEGER) < ?4)");
    const std::string text = std::to_string(id);
    s.Bind(1, kLastUserIdKey);
    s.Bind(2, text.c_str());
    s.Bind(3, id);
    s.Bind(4, kUserIdCeiling);
    if (Step(s.Get()) != SQLITE_DONE)
        return false;
    if (sqlite3_changes(mDb) > 0)
        mMeta[kLastUserIdKey] = text;
    return true;
}

} // namespace ZI50
