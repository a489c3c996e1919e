// SQLite storage of the preferences database (see prefsdb_data.h): opening,
// the values in memory, and commits in short transactions.
// Depends on: cv/file.h, cv/platform.h, cv/dbg.h, cv/encrypt.h, SQLite.
#include "core/file/prefsdb_data.h"
#include "core/file/prefsdb_sql.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"

#include <memory>
#include <unistd.h>

namespace ZI50 {

namespace {

// One transaction: a new file gets its tables in one commit rather than one
// per table (each commit writes and syncs the log), and a file that has them
// only reads. A failing statement leaves the transaction open; the caller
// then closes the connection, which rolls it back.
const char kSchema[] =
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS metaglobals(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS install(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL);"
    "CREATE TABLE IF NOT EXISTS globals(install INTEGER NOT NULL, key TEXT NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(install, key));"
    "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, install INTEGER NOT NULL,"
    " pos INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS users_by_pos ON users(install, pos);"
    "CREATE TABLE IF NOT EXISTS uservalues(user INTEGER NOT NULL, key TEXT NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(user, key));"
    "COMMIT;";

// Another process's commit holds the file this long at most before a commit
// attempt gives up; a commit makes this many attempts.
const int kBusyTimeoutMs = 1000;
const int kCommitAttempts = 3;

} // namespace

namespace {
void (*gPrefsStepHook)(const char*) = nullptr;
} // namespace

const char* const kLostValuesKey = "prefsdb.lostvalues";
const char* const kLostPlayersKey = "lostplayers";
const char* const kLostOtherKey = "lostother";
const char* const kLastUserIdKey = "lastuserid";

void cvPrefsStep(const char* step)
{
    if (gPrefsStepHook)
        gPrefsStepHook(step);
}

void TPrefsDB::SetStepHook(void (*hook)(const char* step))
{
    gPrefsStepHook = hook;
}

TPrefsDBData::TPrefsDBData(bool commit, TEncrypt& cipher)
    : mCommit(commit), mCipher(cipher), mDb(nullptr), mLastError(0), mDataVersion(-1), mGeneration(0)
{
}

TPrefsDBData::~TPrefsDBData()
{
    CloseFile();
}

void TPrefsDBData::CloseFile()
{
    // Closing the last connection checkpoints the write-ahead log into the
    // file and removes it.
    sqlite3_finalize(mVersion);
    mVersion = nullptr;
    for (const auto& kept : mKept)
        sqlite3_finalize(kept.second);
    mKept.clear();
    if (mDb)
        sqlite3_close(mDb);
    mDb = nullptr;
}

void TPrefsDBData::Close()
{
    CloseFile();
    mCommit = false;  // what is changed from now on stays in memory
}

bool TPrefsDBData::Exec(const char* sql, bool quiet)
{
    char* error = nullptr;
    mLastError = mDb ? sqlite3_exec(mDb, sql, nullptr, nullptr, &error) : SQLITE_CANTOPEN;
    if (mLastError != SQLITE_OK && error && !quiet)
        cvWriteDbg("Warning: preferences database '%s': %s", mPath.c_str(), error);
    sqlite3_free(error);
    return mLastError == SQLITE_OK;
}

TSqlStatement TPrefsDBData::Kept(const char* sql)
{
    // The reads at opening and every commit run the same few statements:
    // parsing them each time cost more than running them.
    for (const auto& kept : mKept)
        if (kept.first == sql)
            return TSqlStatement(kept.second, SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    const int rc = mDb ? sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) : SQLITE_MISUSE;
    if (s)
        mKept.emplace_back(sql, s);
    return TSqlStatement(s, rc);
}

int TPrefsDBData::Step(sqlite3_stmt* s)
{
    if (!s) {
        // A statement that does not prepare against the file's own tables (a
        // table or column name changed by damage) finds a schema that is not
        // ours: it counts as damage, so that the file is salvaged instead of
        // refusing every later commit.
        int rc = mDb ? sqlite3_errcode(mDb) : SQLITE_MISUSE;
        if ((rc & 0xFF) == SQLITE_ERROR)
            rc = SQLITE_CORRUPT;
        mLastError = rc == SQLITE_OK ? SQLITE_MISUSE : rc;
        return mLastError;
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        mLastError = rc;
    return rc;
}

bool TPrefsDBData::RunKept(const char* sql, std::initializer_list<long long> values)
{
    TSqlStatement s = Kept(sql);
    int i = 0;
    for (long long value : values)
        s.Bind(++i, value);
    return Step(s.Get()) == SQLITE_DONE;
}

bool TPrefsDBData::Corrupt() const
{
    int rc = mLastError & 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool TPrefsDBData::Busy() const
{
    int rc = mLastError & 0xFF;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

str TPrefsDBData::Reason() const
{
    return str(sqlite3_errstr(mLastError));
}

bool TPrefsDBData::SalvageCode(int rc)
{
    // A header of an unknown file format (or a schema at odds with ours)
    // fails as a plain error, and a record size damaged beyond any allocation
    // as out of memory at every statement: salvaged too, or no change would
    // ever be saved again. (Were memory really short, the fresh file could
    // not be made either, and the file stays as it is.)
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR || rc == SQLITE_NOMEM;
}

void TPrefsDBData::Fail(const str& why)
{
    // Reported once per cause, not at every commit that meets it again.
    if (why != mFailure)
        cvWriteDbg("ERROR: preferences database '%s': %s; changes are kept in memory until they can be saved",
                   mPath.c_str(), why.c_str());
    mFailure = why;
}

bool TPrefsDBData::OpenFile(bool keepDamaged, bool ours)
{
    mLastError = sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (mLastError != SQLITE_OK)
    {
        CloseFile();
        return false;
    }
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
    if (PrepareSchema(ours))
        return true;
    if (keepDamaged && SalvageCode(mLastError))
    {
        // Opening it again would read the schema again.
        const int why = mLastError;
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        mLastError = why;
        return false;
    }
    CloseFile();
    return false;
}

bool TPrefsDBData::CreateAndOpen(bool keepDamaged)
{
    // A file already there has its folders (one look instead of one per folder).
    if (access(mPath.c_str(), F_OK) == 0)
        return OpenFile(keepDamaged);
    TFile::MakeFoldersFor(str(mPath.c_str()));
    return OpenFile(keepDamaged, CreateWhole());
}

bool TPrefsDBData::PrepareSchema(bool ours)
{
    // A file that is read-only stays readable: its values are shown, and every
    // commit reports that it cannot be saved.
    if (sqlite3_db_readonly(mDb, "main") == 1)
        return true;
    // WAL keeps every committed transaction through a crash of the process
    // and lets readers go on while another process commits; NORMAL sync skips
    // the fsync per commit that only a power loss would need. A file of ours
    // (the salvage's, made from the empty image) has both the log mode in its
    // header and every table: creating them would only parse the statements.
    if (!ours)
        Exec("PRAGMA journal_mode=WAL");
    if (!Exec("PRAGMA synchronous=NORMAL"))
        return false;
    return ours || Exec(kSchema);
}

bool TPrefsDBData::Open(const str& logicalPath)
{
    mPath = logicalPath.get_utf8();
    if (mPath.empty())
    {
        Fail("no folder for the player's data");
        return false;
    }
    ResumeSalvage();
    // An empty file is a lost one (this program never leaves one: a new file
    // is made whole), not a first start: kept aside, and the player told.
    const bool emptied = EmptiedFile() && Salvage("the file is empty");
    // Bytes that are no database at all go to the salvage at once: SQLite
    // would only refuse them at every statement.
    const bool foreign = !emptied && ForeignFile();
    if (emptied)
    {
        // The fresh file is open.
    }
    else if (foreign || !CreateAndOpen(true))
    {
        int rc = foreign ? SQLITE_NOTADB : mLastError & 0xFF;
        // A header refusing writes is met as a read-only file where the
        // schema's tables are still to be made.
        if (SalvageCode(rc) || (rc == SQLITE_READONLY && HeaderRefusesWrites(false)))
        {
            // Not a database SQLite can open: what the pages hold is carried over.
            if (!foreign && !mDb && sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                CloseFile();
            Salvage(sqlite3_errstr(rc));
        }
        if (!mDb)
        {
            Fail(str::getFormatted("cannot open the file (%s)", sqlite3_errstr(rc)));
            mInstallKey = ComputeInstallKey();
            return false;
        }
    }
    else if (!QuickCheck())
        Salvage("damaged pages");
    else if (HeaderRefusesWrites())
        Salvage("a header that refuses writes");
    if (mDb && sqlite3_db_readonly(mDb, "main") == 1)
        Fail("the file is read-only");
    AdoptOrphans();

    // The install key of the last run is kept file-wide, as text with a NUL.
    mInstallKey = ComputeInstallKey();
    Push(TOp{TOp::kMeta, 0, str("lastkey"), std::string(mInstallKey.get_utf8(), size_t(mInstallKey.bytes()) + 1)});
    if (!LoadMemory() && Corrupt() && Salvage(sqlite3_errstr(mLastError)))
        LoadMemory();
    if (mCommit && InstallRow(false) == 0)
        Commit();  // a new install's section is written at once
    return true;
}

long long TPrefsDBData::InstallRow(bool create)
{
    TSqlStatement find = Kept("SELECT id FROM install WHERE key = ?1");
    find.Bind(1, mInstallKey);
    int rc = Step(find.Get());
    if (rc == SQLITE_ROW)
    {
        if (sqlite3_column_type(find.Get(), 0) == SQLITE_INTEGER && find.Int(0) > 0)
            return find.Int(0);
        // The id is the row id in our schema; anything else is a schema
        // damaged into another one that still parses (a keyword changed),
        // where no value could ever be found again: it is salvaged.
        mLastError = SQLITE_CORRUPT;
        return 0;
    }
    if (rc != SQLITE_DONE || !create)
        return 0;
    // A new section's id is above every id a row names, not only the
    // sections': rows a damaged file left without their section (an earlier
    // version kept them) never become the new section's.
    TSqlStatement add = Kept("INSERT INTO install(id, key) VALUES((SELECT MAX(m) + 1 FROM ("
                             "SELECT IFNULL(MAX(id), 0) AS m FROM install UNION ALL "
                             "SELECT IFNULL(MAX(install), 0) FROM globals UNION ALL "
                             "SELECT IFNULL(MAX(install), 0) FROM users)), ?1)");
    add.Bind(1, mInstallKey);
    return Step(add.Get()) == SQLITE_DONE ? sqlite3_last_insert_rowid(mDb) : 0;
}

bool TPrefsDBData::UserRows(long long install, std::vector<long long>* ids)
{
    ids->clear();
    TSqlStatement s = Kept("SELECT id FROM users WHERE install = ?1 AND pos >= 0 ORDER BY pos, id");
    s.Bind(1, install);
    int rc;
    while ((rc = Step(s.Get())) == SQLITE_ROW)
        ids->push_back(s.Int(0));
    return rc == SQLITE_DONE;
}

bool TPrefsDBData::LoadMemory()
{
    mMeta.clear();
    mGlobals.clear();
    mUsers.clear();
    bool ok = true;
    if (mDb)
    {
        long long version;
        if (DataVersion(&version))
            mDataVersion = version;
        TSqlStatement m = Kept("SELECT key, value FROM metaglobals");
        int mrc;
        while ((mrc = Step(m.Get())) == SQLITE_ROW)
            mMeta[m.Text(0).std_str()] = m.Bytes(1);
        ok = mrc == SQLITE_DONE;
        long long install = InstallRow(false);
        if (install)
        {
            TSqlStatement g = Kept("SELECT key, value FROM globals WHERE install = ?1");
            g.Bind(1, install);
            int rc;
            while ((rc = Step(g.Get())) == SQLITE_ROW)
                mGlobals[g.Text(0)] = Decrypt(g.Bytes(1));
            ok = rc == SQLITE_DONE && ok;
            std::vector<long long> ids;
            ok = UserRows(install, &ids) && ok;
            for (long long id : ids)
            {
                mUsers.emplace_back();
                TSqlStatement u = Kept("SELECT key, value FROM uservalues WHERE user = ?1");
                u.Bind(1, id);
                while ((rc = Step(u.Get())) == SQLITE_ROW)
                    mUsers.back()[u.Text(0)] = Decrypt(u.Bytes(1));
                ok = ok && rc == SQLITE_DONE;
            }
        }
        else
            ok = ok && !Corrupt();
    }
    for (const TOp& op : mOps)
        Replay(op);
    return ok;
}

void TPrefsDBData::Replay(const TOp& op)
{
    switch (op.kind)
    {
    case TOp::kGlobal:
        mGlobals[op.key] = str(op.bytes);
        break;
    case TOp::kUser:
        if (int(mUsers.size()) <= op.user)
            mUsers.resize(size_t(op.user) + 1);
        mUsers[size_t(op.user)][op.key] = str(op.bytes);
        break;
    case TOp::kEnsure:
        if (int(mUsers.size()) < op.user)
            mUsers.resize(size_t(op.user));
        break;
    case TOp::kDelete:
        if (size_t(op.user) < mUsers.size())
            mUsers.erase(mUsers.begin() + op.user);
        break;
    case TOp::kUnsetUser:
        if (size_t(op.user) < mUsers.size())
            mUsers[size_t(op.user)].erase(op.key);
        break;
    case TOp::kMeta:
        mMeta[op.key.std_str()] = op.bytes;
        break;
    case TOp::kUnsetMeta:
        mMeta.erase(op.key.std_str());
        break;
    }
}

void TPrefsDBData::Refresh()
{
    if (!mDb)
        return;
    long long version;
    if (!DataVersion(&version) || version == mDataVersion)
        return;
    if (!LoadMemory() && Corrupt() && Salvage(sqlite3_errstr(mLastError)))
        LoadMemory();
    ++mGeneration;
}

bool TPrefsDBData::DataVersion(long long* version)
{
    // Asked at every read of a value: the statement is kept for the
    // connection's life rather than parsed each time.
    if (!mVersion)
        sqlite3_prepare_v2(mDb, "PRAGMA data_version", -1, &mVersion, nullptr);
    const bool row = Step(mVersion) == SQLITE_ROW;
    if (row)
        *version = sqlite3_column_int64(mVersion, 0);
    // Reset at once: a statement left stepping would hold a read transaction.
    sqlite3_reset(mVersion);
    return row;
}

void TPrefsDBData::Push(const TOp& op)
{
    Replay(op);
    mOps.push_back(op);
}

bool TPrefsDBData::WriteOp(const TOp& op, long long install)
{
    std::vector<long long> ids;
    switch (op.kind)
    {
    case TOp::kMeta:
    {
        TSqlStatement s = Kept("INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?1, ?2)");
        s.Bind(1, op.key);
        s.BindBlob(2, op.bytes);
        return Step(s.Get()) == SQLITE_DONE;
    }
    case TOp::kGlobal:
    {
        TSqlStatement s = Kept("INSERT OR REPLACE INTO globals(install, key, value) VALUES(?1, ?2, ?3)");
        s.Bind(1, install);
        s.Bind(2, op.key);
        s.BindBlob(3, Encrypt(str(op.bytes)));
        return Step(s.Get()) == SQLITE_DONE;
    }
    case TOp::kUser:
    case TOp::kEnsure:
    {
        int count = op.kind == TOp::kUser ? op.user + 1 : op.user;
        if (!UserRows(install, &ids))
            return false;
        while (int(ids.size()) < count)
        {
            long long id = 0;
            if (!AddUserRow(install, &id))
                return false;
            ids.push_back(id);
        }
        if (op.kind == TOp::kEnsure)
            return true;
        TSqlStatement s = Kept("INSERT OR REPLACE INTO uservalues(user, key, value) VALUES(?1, ?2, ?3)");
        s.Bind(1, ids[size_t(op.user)]);
        s.Bind(2, op.key);
        s.BindBlob(3, Encrypt(str(op.bytes)));
        return Step(s.Get()) == SQLITE_DONE;
    }
    case TOp::kDelete:
    {
        if (!UserRows(install, &ids))
            return false;
        if (size_t(op.user) >= ids.size())
            return true;  // another process removed it already
        return RemoveUserRow(install, ids[size_t(op.user)]);
    }
    case TOp::kUnsetUser:
    {
        if (!UserRows(install, &ids))
            return false;
        if (size_t(op.user) >= ids.size())
            return true;
        TSqlStatement s = Kept("DELETE FROM uservalues WHERE user = ?1 AND key = ?2");
        s.Bind(1, ids[size_t(op.user)]);
        s.Bind(2, op.key);
        return Step(s.Get()) == SQLITE_DONE;
    }
    case TOp::kUnsetMeta:
    {
        TSqlStatement s = Kept("DELETE FROM metaglobals WHERE key = ?1");
        s.Bind(1, op.key);
        return Step(s.Get()) == SQLITE_DONE;
    }
    }
    return false;
}

bool TPrefsDBData::WriteOps()
{
    // A failure is reported by Commit, once for each cause: a disk that
    // stays full is met again at every try.
    if (!Exec("BEGIN IMMEDIATE", true))
        return false;
    long long install = InstallRow(true);
    bool ok = install != 0;
    for (size_t i = 0; ok && i < mOps.size(); ++i)
        ok = WriteOp(mOps[i], install);
    if (ok && Exec("COMMIT", true))
        return true;
    int why = mLastError;
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    mLastError = why;
    return false;
}

bool TPrefsDBData::Commit()
{
    if (!mCommit || mOps.empty())
        return true;
    // A file that could not be opened is tried again: the folder may have
    // become writable. Its values join those kept in memory.
    if (!mDb && !mPath.empty() && CreateAndOpen())
        LoadMemory();
    Refresh();  // another process's commits come in before ours go out
    for (int attempt = 0; mDb && attempt < kCommitAttempts; ++attempt)
    {
        if (WriteOps())
        {
            mOps.clear();
            cvPrefsStep("commit");
            if (!mFailure.empty())
                cvWriteDbg("Warning: preferences database '%s': the kept changes are saved now", mPath.c_str());
            mFailure = str();
            return true;
        }
        if (Corrupt())
        {
            if (!Salvage(sqlite3_errstr(mLastError)))
                break;
            // The memory follows the fresh file (with what it marks as
            // lost); the changes not yet written are laid over it again.
            LoadMemory();
        }
        else if (!Busy())
            break;
    }
    Fail(mDb ? Reason() : (mFailure.empty() ? str("the file cannot be opened") : mFailure));
    return false;
}

std::string TPrefsDBData::Encrypt(const str& text)
{
    unsigned need = mCipher.EncryptBinary(text.get_utf8(), unsigned(text.bytes()), nullptr, 0, false);
    std::string out(need, '\0');
    if (need && mCipher.EncryptBinary(text.get_utf8(), unsigned(text.bytes()), &out[0], need, false) != 0)
        out.clear();
    return out;
}

str TPrefsDBData::Decrypt(const std::string& bytes)
{
    if (bytes.empty())
        return str();
    unsigned need = mCipher.DecryptBinary(bytes.data(), unsigned(bytes.size()), nullptr, 0, false);
    if (need == 0)
        return str();
    std::string out(need, '\0');
    if (mCipher.DecryptBinary(bytes.data(), unsigned(bytes.size()), &out[0], need, false) != 0)
        return str();
    return str(out.data(), out.size());
}

str TPrefsDBData::GetMetaText(const char* key, bool* found)
{
    *found = false;
    TSqlStatement s = Kept("SELECT value FROM metaglobals WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Ok() || Step(s.Get()) != SQLITE_ROW)
        return str();
    *found = true;
    return str(s.Bytes(0).c_str());  // up to the NUL
}

str TPrefsDBData::ComputeInstallKey()
{
    str key("unknown");
    std::unique_ptr<TFile> file(cv_open(str("install.txt"), kFileRead));
    if (file)
    {
        unsigned long size = file->Size();
        if (size > 0)
        {
            std::string text(size, '\0');
            text.resize(file->Read(&text[0], size));
            for (char& c : text)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            key = mCipher.EncryptStr(str(text.c_str()));
        }
        else
        {
            bool found;
            str last = GetMetaText("lastkey", &found);
            if (found)
                key = last;
        }
        return key;
    }
    str configured(TPlatform::GetConfig(str(TPlatform::kInstallKey), str()).get_utf8());
    configured.downcase();
    return mCipher.EncryptStr(configured.empty() ? key : configured);
}

str TPrefsDBData::GetGlobalStr(const str& key, const str& def, bool* found)
{
    Refresh();
    auto it = mGlobals.find(key);
    if (found)
        *found = it != mGlobals.end();
    return it == mGlobals.end() ? def : it->second;
}

void TPrefsDBData::SetGlobalStr(const str& key, const str& value)
{
    Push(TOp{TOp::kGlobal, 0, key, std::string(value.get_utf8(), size_t(value.bytes()))});
}

str TPrefsDBData::GetUserStr(int user, const str& key, const str& def, bool* found)
{
    Refresh();
    if (found)
        *found = false;
    if (user < 0 || user >= int(mUsers.size()))
        return def;
    auto it = mUsers[size_t(user)].find(key);
    if (it == mUsers[size_t(user)].end())
        return def;
    if (found)
        *found = true;
    return it->second;
}

void TPrefsDBData::UnsetUserStr(int user, const str& key)
{
    if (user >= 0 && user < int(mUsers.size()) && mUsers[size_t(user)].count(key))
        Push(TOp{TOp::kUnsetUser, user, key, std::string()});
}

std::string TPrefsDBData::GetMetaBytes(const char* key)
{
    Refresh();
    auto it = mMeta.find(key);
    return it == mMeta.end() ? std::string() : it->second;
}

void TPrefsDBData::SetMetaBytes(const char* key, const std::string& bytes)
{
    Push(TOp{TOp::kMeta, 0, str(key), bytes});
}

void TPrefsDBData::UnsetMeta(const char* key)
{
    if (mMeta.count(key))
        Push(TOp{TOp::kUnsetMeta, 0, str(key), std::string()});
}

void TPrefsDBData::EnsureUsers(int count)
{
    if (count > int(mUsers.size()))
        Push(TOp{TOp::kEnsure, count, str(), std::string()});
}

void TPrefsDBData::SetUserStr(int user, const str& key, const str& value)
{
    if (user >= 0)
        Push(TOp{TOp::kUser, user, key, std::string(value.get_utf8(), size_t(value.bytes()))});
}

int TPrefsDBData::GetNumUsers()
{
    Refresh();
    return int(mUsers.size());
}

void TPrefsDBData::DeleteUser(unsigned index)
{
    if (index < mUsers.size())
        Push(TOp{TOp::kDelete, int(index), str(), std::string()});
}

} // namespace ZI50
