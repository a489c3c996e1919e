// A damaged preferences database: the quick integrity check at opening, and
// the salvage that carries every row still readable (through SQLite, then
// page by page) into a fresh file, built in memory and written at once, while
// the damaged one is kept beside it under a name no earlier copy uses; and
// finishing a salvage a stopped run left half done; profile rows given back
// to values an earlier version's salvage kept without them; a new file made
// whole at once, so that an empty file always means a lost one.
// Depends on: core/file/prefsdb_data.h, cv/dbg.h, SQLite, the POSIX file calls.
#include "core/file/prefsdb_data.h"
#include "core/file/prefsdb_pages.h"
#include "core/file/prefsdb_rebuild.h"
#include "core/file/prefsdb_sql.h"
#include "cv/dbg.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace ZI50 {

namespace {

typedef TPrefsCell TCell;
typedef TPrefsRow TRow;
typedef TPrefsRows TRows;

// The tables as the salvage carries them (see TPrefsTable), with the root
// pages a file made by our schema has.
const std::vector<TPrefsTable> kTables = {
    {"metaglobals", "key, value", 2, 0, "TB", 2, "sqlite_autoindex_metaglobals_1", "T", 3},
    {"install", "key", 1, 1, "T", 4, "sqlite_autoindex_install_1", "T", 5},
    {"globals", "install, key, value", 3, 0, "ITB", 6, "sqlite_autoindex_globals_1", "IT", 7},
    {"users", "install, pos", 2, 1, "II", 8, "users_by_pos", "II", 9},
    {"uservalues", "user, key, value", 3, 0, "ITB", 10, "sqlite_autoindex_uservalues_1", "IT", 11},
};

// The image of an empty database with our tables, made by the first salvage
// of the process (empty until then).
std::string& EmptyImage()
{
    static std::string image;
    return image;
}

bool NoRows(const std::map<std::string, TRows>& rows)
{
    for (const auto& table : rows)
        if (!table.second.empty())
            return false;
    return true;
}

// Reads rows until the first error, from the first row onwards and then, when
// the scan stopped short, from the last one backwards. The table itself is
// scanned (never an index, which may be what is damaged). False when the
// schema itself cannot be read: then no other table's statement can be
// prepared either (each would read the damaged schema again in vain).
// whole: every row of the table was read.
bool ReadRows(sqlite3* db, const TPrefsTable& t, TRows* rows, bool* whole)
{
    *whole = false;
    for (const char* order : {"", " ORDER BY rowid DESC"})
    {
        std::string sql = std::string("SELECT rowid, ") + t.columns + " FROM " + t.name + " NOT INDEXED" + order;
        TSqlStatement s(db, sql.c_str());
        if (!s.Ok())
        {
            const int why = s.PrepareResult() & 0xFF;
            return why != SQLITE_CORRUPT && why != SQLITE_NOTADB;
        }
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW)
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
        if (rc == SQLITE_DONE)
        {
            *whole = *order == '\0';
            break;  // every row was read
        }
    }
    return true;
}

int WriteRows(sqlite3* db, const TPrefsTable& t, const TRows& rows)
{
    std::string marks = "?1";
    for (int c = 0; c < t.count; ++c)
        marks += ", ?" + std::to_string(c + 2);
    std::string sql = std::string("INSERT OR REPLACE INTO ") + t.name + "(rowid, " + t.columns + ") VALUES(" + marks + ")";
    // One statement for every row of the table: parsing it per row cost more
    // than the rows.
    TSqlStatement s(db, sql.c_str());
    int written = 0;
    for (const auto& entry : rows)
    {
        s.Reset();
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

void SalvageRemove(const std::string& path)
{
    // A name under something that is no folder is not there either.
    if (remove(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        cvWriteDbg("Warning: preferences database: '%s' cannot be removed", path.c_str());
}

// A row id no row of the table has (the one after the last, unless a
// damaged row took the largest there is).
long long FreeRowId(const TRows& rows)
{
    if (rows.empty())
        return 1;
    if (rows.rbegin()->first < LLONG_MAX)
        return rows.rbegin()->first + 1;
    long long id = 1;
    while (rows.count(id))
        ++id;
    return id;
}

// A count read back from a file, plus more, kept within an int.
int AddCount(long long stored, long long more)
{
    return int(std::min<long long>(std::max<long long>(stored, 0) + more, INT_MAX));
}

// A file-wide value of the rows of "metaglobals" (key, value): set, and read
// as a number (0 when absent).
void SetMetaRow(TRows* meta, const char* name, const std::string& text)
{
    long long at = FreeRowId(*meta);
    for (const auto& row : *meta)
        if (row.second[0].bytes == name)
            at = row.first;
    TCell key, value;
    key.type = SQLITE_TEXT;
    key.bytes = name;
    value.type = SQLITE_BLOB;
    value.bytes = text;
    (*meta)[at] = TRow{key, value};
}

long long MetaInt(const TRows& meta, const char* name)
{
    for (const auto& row : meta)
        if (row.second[0].bytes == name)
            return atoll(row.second[1].bytes.c_str());
    return 0;
}

// The highest profile id the file tells of: the one it kept, and every id a
// profile's row (a deleted player's kept for its id too), a value or an index
// entry of either names (a profile lost with its page is still named by its
// index or its values). Ids at the ceiling or above are damage, not counted.
long long HighestUserId(std::map<std::string, TRows>& rows, const TPrefsReads& reads)
{
    long long highest = 0;
    auto count = [&highest](long long id) {
        if (id < kUserIdCeiling)
            highest = std::max(highest, id);
    };
    count(MetaInt(rows["metaglobals"], kLastUserIdKey));
    for (const auto& row : rows["users"])
        count(row.first);
    for (const auto& row : rows["uservalues"])
        count(row.second[0].i);
    const auto users = reads.find("users");
    if (users != reads.end())
        for (const auto& entry : users->second.indexed)
            count(entry.first);
    const auto values = reads.find("uservalues");
    if (values != reads.end())
        for (const auto& entry : values->second.indexed)
            count(entry.second[0].i);
    return highest;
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

bool TPrefsDBData::HeaderRefusesWrites(bool open) const
{
    if (open && (!mDb || sqlite3_db_readonly(mDb, "main") != 1))
        return false;
    // Byte 18 of the header: the write version (1 rollback journal, 2 WAL).
    // SQLite opens a file with a higher one read-only; our files never have
    // one, so a damaged byte would otherwise stop every save for good.
    unsigned char header[19] = {};
    FILE* f = fopen(mPath.c_str(), "rb");
    if (!f)
        return false;
    const bool whole = fread(header, 1, sizeof header, f) == sizeof header;
    fclose(f);
    return whole && header[18] > 2;
}

bool TPrefsDBData::ForeignFile() const
{
    static const char kMagic[16] = "SQLite format 3";  // and its NUL
    char header[16] = {};  // a shorter file reads as if padded with zeros, as SQLite reads it
    const int fd = open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t got = read(fd, header, sizeof header);
    close(fd);
    return got > 0 && memcmp(header, kMagic, sizeof header) != 0 && !Exists(mPath + "-wal") &&
           !Exists(mPath + "-journal");
}

bool TPrefsDBData::EmptiedFile() const
{
    struct stat file, log;
    return stat(mPath.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_size == 0 &&
           (stat((mPath + "-wal").c_str(), &log) != 0 || log.st_size == 0);
}

bool TPrefsDBData::CreateWhole()
{
    std::map<std::string, TRows> none;
    const std::string fresh = mPath + ".new." + std::to_string(getpid());
    SalvageRemove(fresh);
    // A link never replaces a file: another process that made the file
    // first keeps it (and whatever it committed there already).
    const bool made = WriteSalvage(fresh, none) >= 0 && link(fresh.c_str(), mPath.c_str()) == 0;
    SalvageRemove(fresh);
    return made;
}

bool TPrefsDBData::Salvage(const char* why)
{
    std::map<std::string, TRows> rows;
    std::map<std::string, bool> readWhole;
    if (mDb)
        for (const TPrefsTable& t : kTables)
            if (!ReadRows(mDb, t, &rows[t.name], &readWhole[t.name]))
                break;
    const std::string lastKey = LastKeyOf(rows["metaglobals"]);
    CloseFile();
    // What SQLite could not reach is read page by page.
    TPrefsReads reads;
    cvPrefsReadPages(mPath, kTables, &rows, &reads);
    for (const auto& table : readWhole)
        reads[table.first].whole = reads[table.first].whole || table.second;
    // No id is given twice: the highest one the file tells of is taken
    // before rows naming a profile that is gone are left out.
    const long long highest = HighestUserId(rows, reads);
    // Sections and profiles whose own rows were lost come back; what was
    // lost is told to the player from the fresh file, in the same write.
    const TPrefsLoss loss = cvPrefsRebuild(&rows, reads, lastKey.empty() ? ComputeInstallKey().std_str() : lastKey);
    MarkLoss(loss, &rows);
    if (highest > 0)
        SetMetaRow(&rows["metaglobals"], kLastUserIdKey, std::to_string(highest));
    cvPrefsStep("salvage-read");

    // The fresh file is made whole under another name first: until it is
    // renamed into place the damaged file stays where the next start finds it.
    std::string fresh = mPath + ".salvage";
    SalvageRemove(fresh);
    int carried = WriteSalvage(fresh, rows);
    if (carried < 0)
    {
        SalvageRemove(fresh);
        cvWriteDbg("ERROR: preferences database '%s' is damaged (%s); no fresh file can be made (%s)",
                   mPath.c_str(), why, sqlite3_errstr(mLastError));
        mProgressLost = true;
        return false;
    }
    cvPrefsStep("salvage-written");

    std::string bad = FreeBadName(mPath);
    if (rename(mPath.c_str(), bad.c_str()) != 0 && Exists(mPath))
    {
        cvWriteDbg("ERROR: preferences database '%s' is damaged (%s) and cannot be moved aside",
                   mPath.c_str(), why);
        SalvageRemove(fresh);
        mProgressLost = true;
        return false;
    }
    cvPrefsStep("salvage-moved");
    if (!FinishSalvage())
    {
        mProgressLost = true;
        return false;
    }
    cvWriteDbg("Warning: preferences database '%s' is damaged (%s): %d readable row(s) carried into a fresh file"
               " (%d profile(s) or section(s) rebuilt, %d row(s) with nothing to belong to left out);"
               " the damaged file is kept as '%s'",
               mPath.c_str(), why, carried, loss.rebuilt, loss.dropped, bad.c_str());
    return OpenFile(false, true);
}

std::string TPrefsDBData::LastKeyOf(const TPrefsRows& meta)
{
    for (const auto& row : meta)
        if (row.second[0].bytes == "lastkey")
            return std::string(row.second[1].bytes.c_str());  // up to the NUL
    return std::string();
}

void TPrefsDBData::MarkLoss(const TPrefsLoss& loss, std::map<std::string, TPrefsRows>* rows)
{
    if (!loss.Any())
        return;
    // Added to what an earlier salvage marked and the player was not told yet.
    TRows& values = (*rows)["uservalues"];
    for (const auto& lost : loss.values)
    {
        long long at = FreeRowId(values);
        long long before = 0;
        for (const auto& row : values)
            if (row.second[0].i == lost.first && row.second[1].bytes == kLostValuesKey)
            {
                at = row.first;
                before = atoll(Decrypt(row.second[2].bytes).get_utf8());
            }
        TCell user, key, value;
        user.type = SQLITE_INTEGER;
        user.i = lost.first;
        key.type = SQLITE_TEXT;
        key.bytes = kLostValuesKey;
        value.type = SQLITE_BLOB;
        value.bytes = Encrypt(str(std::to_string(AddCount(before, lost.second)).c_str()));
        values[at] = TRow{user, key, value};
        cvWriteDbg("Warning: preferences database '%s': profile %lld lost %d value(s)", mPath.c_str(), lost.first,
                   lost.second);
    }
    TRows& meta = (*rows)["metaglobals"];
    if (!loss.players.empty())
    {
        SetMetaRow(&meta, kLostPlayersKey,
                   std::to_string(AddCount(MetaInt(meta, kLostPlayersKey), (long long)loss.players.size())));
        cvWriteDbg("Warning: preferences database '%s': %d profile(s) with values had no section left and are"
                   " removed", mPath.c_str(), int(loss.players.size()));
    }
    if (loss.other)
    {
        SetMetaRow(&meta, kLostOtherKey, "1");
        cvWriteDbg("Warning: preferences database '%s': values were lost whose owner cannot be told", mPath.c_str());
    }
}

bool TPrefsDBData::OpenEmptyMemory()
{
    // Creating the tables parses each statement three times over (its text,
    // the schema row it writes, that row read back): the first salvage of the
    // process keeps the empty database's image, and later ones start from a
    // copy of it, which only has its schema read.
    std::string& empty = EmptyImage();
    sqlite3_vfs* memory = sqlite3_vfs_find("memdb");
    mLastError = sqlite3_open_v2(memory ? "prefs-salvage" : ":memory:", &mDb,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, memory ? "memdb" : nullptr);
    if (mLastError != SQLITE_OK)
        return false;
    if (!memory || empty.empty())
    {
        if (!PrepareSchema())
            return false;
        sqlite3_int64 size = 0;
        const unsigned char* image = memory ? sqlite3_serialize(mDb, "main", &size, SQLITE_SERIALIZE_NOCOPY) : nullptr;
        if (image && size > 0)
            empty.assign(reinterpret_cast<const char*>(image), size_t(size));
        return true;
    }
    unsigned char* copy = static_cast<unsigned char*>(sqlite3_malloc64(empty.size()));
    if (!copy)
    {
        mLastError = SQLITE_NOMEM;
        return false;
    }
    memcpy(copy, empty.data(), empty.size());
    // The connection frees the copy when it closes (or at once when this fails).
    mLastError = sqlite3_deserialize(mDb, "main", copy, sqlite3_int64(empty.size()), sqlite3_int64(empty.size()),
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    return mLastError == SQLITE_OK;
}

int TPrefsDBData::WriteSalvage(const std::string& path, std::map<std::string, TPrefsRows>& rows)
{
    // The fresh database is built in memory and reaches the disk in one write:
    // made as a file, it cost a journal, a log and a checkpoint, each synced.
    // With no row to carry it is the empty image itself (no connection to
    // open and no schema to read).
    if (NoRows(rows) && !EmptyImage().empty())
    {
        std::string image = EmptyImage();
        return WriteImage(path, reinterpret_cast<unsigned char*>(&image[0]), static_cast<long long>(image.size())) ? 0 : -1;
    }
    int carried = -1;
    if (OpenEmptyMemory() && Exec("BEGIN IMMEDIATE"))
    {
        carried = 0;
        for (const TPrefsTable& t : kTables)
            if (!rows[t.name].empty())  // no statement to parse for a table with nothing to carry
                carried += WriteRows(mDb, t, rows[t.name]);
        // Profiles keep their order; positions lost with a damaged page close
        // up (a deleted player's row kept for its id stays out of them).
        if (!rows["users"].empty())
            Exec("UPDATE users SET pos = (SELECT COUNT(*) FROM users AS u WHERE u.install = users.install"
                 " AND u.pos >= 0 AND (u.pos < users.pos OR (u.pos = users.pos AND u.id < users.id)))"
                 " WHERE pos >= 0");
        if (!Exec("COMMIT"))
        {
            Exec("ROLLBACK");
            carried = -1;
        }
    }
    sqlite3_int64 size = 0;
    unsigned char* image = carried >= 0 ? sqlite3_serialize(mDb, "main", &size, 0) : nullptr;
    CloseFile();
    if (carried >= 0 && !WriteImage(path, image, size))
        carried = -1;
    sqlite3_free(image);
    return carried;
}

bool TPrefsDBData::WriteImage(const std::string& path, unsigned char* image, long long size)
{
    if (!image || size < 100)
    {
        mLastError = SQLITE_NOMEM;
        return false;
    }
    // Bytes 18 and 19 of the header are the format versions; 2 is the
    // write-ahead log, as switching the file to it would write them (a
    // database in memory keeps no log, so its own say 1).
    image[18] = image[19] = 2;
    bool written = false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        long long done = 0;
        ssize_t n = 0;
        while (done < size && (n = write(fd, image + done, size_t(size - done))) > 0)
            done += n;
        // On disk before the damaged file is moved aside: a stop after that
        // finds the fresh file whole.
        written = done == size && fdatasync(fd) == 0;
        written = close(fd) == 0 && written;
    }
    if (!written)
        mLastError = SQLITE_IOERR;
    return written;
}

bool TPrefsDBData::FinishSalvage()
{
    // The damaged file's log and shared memory go: what they held was read
    // into the fresh file, and a stale log must never be laid over it.
    SalvageRemove(mPath + "-wal");
    SalvageRemove(mPath + "-shm");
    std::string fresh = mPath + ".salvage";
    if (rename(fresh.c_str(), mPath.c_str()) != 0)
    {
        cvWriteDbg("ERROR: preferences database: the salvaged file '%s' cannot be put in place", fresh.c_str());
        return false;
    }
    cvPrefsStep("salvage-done");
    return true;
}

bool TPrefsDBData::AdoptOrphans()
{
    if (!mDb || !mCommit || sqlite3_db_readonly(mDb, "main") == 1)
        return false;
    std::vector<long long> ids;
    {
        TSqlStatement s(mDb, "SELECT DISTINCT user FROM uservalues WHERE user NOT IN (SELECT id FROM users)"
                             " ORDER BY user");
        while (Step(s.Get()) == SQLITE_ROW)
            ids.push_back(s.Int(0));
    }
    if (ids.empty())
        return false;
    std::vector<long long> sections;
    {
        TSqlStatement s(mDb, "SELECT id FROM install");
        while (Step(s.Get()) == SQLITE_ROW)
            sections.push_back(s.Int(0));
    }
    if (sections.size() != 1)
    {
        // Whose they are cannot be told; a new profile's id stays above them.
        cvWriteDbg("Warning: preferences database '%s': values of %d profile(s) have no profile row and no single"
                   " section to go back to", mPath.c_str(), int(ids.size()));
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE"))
        return false;
    // After the profiles there are, in the order they were made.
    TSqlStatement add(mDb, "INSERT INTO users(id, install, pos) VALUES(?1, ?2,"
                           " (SELECT IFNULL(MAX(pos), -1) + 1 FROM users WHERE install = ?2))");
    bool ok = add.Ok();
    for (size_t i = 0; ok && i < ids.size(); ++i)
    {
        add.Reset();
        add.Bind(1, ids[i]);
        add.Bind(2, sections[0]);
        ok = Step(add.Get()) == SQLITE_DONE;
    }
    if (ok && Exec("COMMIT"))
    {
        cvWriteDbg("Warning: preferences database '%s': %d profile(s) whose row an earlier salvage lost are back",
                   mPath.c_str(), int(ids.size()));
        return true;
    }
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool TPrefsDBData::ResumeSalvage()
{
    std::string fresh = mPath + ".salvage";
    if (!Exists(fresh))
        return true;
    if (Exists(mPath))
    {
        // Stopped before the damaged file was moved aside: that file is still
        // whole in its place and is salvaged again.
        SalvageRemove(fresh);
        SalvageRemove(fresh + "-wal");
        SalvageRemove(fresh + "-shm");
        return true;
    }
    // What was lost is marked in the fresh file itself.
    cvWriteDbg("Warning: preferences database '%s': finishing the salvage stopped at the last run", mPath.c_str());
    return FinishSalvage();
}

} // namespace ZI50
