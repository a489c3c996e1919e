// SQLite storage of the preferences database (see prefsdb_data.h).
// Depends on: cv/file.h, cv/platform.h, cv/dbg.h, cv/encrypt.h, SQLite.
#include "core/file/prefsdb_data.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace ZI50 {

namespace {

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS metaglobals(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS install(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL);"
    "CREATE TABLE IF NOT EXISTS globals(install INTEGER NOT NULL, key TEXT NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(install, key));"
    "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, install INTEGER NOT NULL,"
    " pos INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS users_by_pos ON users(install, pos);"
    "CREATE TABLE IF NOT EXISTS uservalues(user INTEGER NOT NULL, key TEXT NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(user, key));";

// Statement slots (prepared once, reset after every use).
enum
{
    kSelMeta, kPutMeta, kSelInstall, kAddInstall, kSelGlobal, kPutGlobal, kSelUsers, kAddUser,
    kSelUserValue, kPutUserValue, kDelUserValues, kDelUser, kShiftUsers, kStatementCount
};

const char* const kSql[kStatementCount] = {
    "SELECT value FROM metaglobals WHERE key = ?1",
    "INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?1, ?2)",
    "SELECT id FROM install WHERE key = ?1",
    "INSERT INTO install(key) VALUES(?1)",
    "SELECT value FROM globals WHERE install = ?1 AND key = ?2",
    "INSERT OR REPLACE INTO globals(install, key, value) VALUES(?1, ?2, ?3)",
    "SELECT id FROM users WHERE install = ?1 ORDER BY pos",
    "INSERT INTO users(install, pos) VALUES(?1, ?2)",
    "SELECT value FROM uservalues WHERE user = ?1 AND key = ?2",
    "INSERT OR REPLACE INTO uservalues(user, key, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM uservalues WHERE user = ?1",
    "DELETE FROM users WHERE id = ?1",
    "UPDATE users SET pos = pos - 1 WHERE install = ?1 AND pos > ?2",
};

// Resets a statement when it goes out of scope.
struct TReset
{
    sqlite3_stmt* s;
    ~TReset()
    {
        if (s)
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

void BindText(sqlite3_stmt* s, int i, const str& text)
{
    sqlite3_bind_text(s, i, text.get_utf8(), text.bytes(), SQLITE_TRANSIENT);
}

void BindBlob(sqlite3_stmt* s, int i, const std::string& bytes)
{
    sqlite3_bind_blob(s, i, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Moves a file that is not a usable database aside, with its journal files.
void MoveAside(const std::string& path, const char* why)
{
    std::string bad = path + ".bad";
    cvWriteDbg("Warning: preferences database '%s' cannot be used (%s); moved aside to '%s'",
               path.c_str(), why, bad.c_str());
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::string from = path + suffix, to = bad + suffix;
        if (access(from.c_str(), F_OK) == 0 && rename(from.c_str(), to.c_str()) != 0)
            unlink(from.c_str());
    }
}

} // namespace

TPrefsDBData::TPrefsDBData(bool commit, TEncrypt& cipher)
    : mCommit(commit), mCipher(cipher), mDb(nullptr), mInTransaction(false), mLastError(0), mInstall(0)
{
}

TPrefsDBData::~TPrefsDBData()
{
    Close();
}

void TPrefsDBData::Close()
{
    if (mDb && mInTransaction)
        Rollback();
    for (sqlite3_stmt* s : mStatements)
        sqlite3_finalize(s);
    mStatements.clear();
    if (mDb)
        sqlite3_close(mDb);
    mDb = nullptr;
}

bool TPrefsDBData::Exec(const char* sql)
{
    char* error = nullptr;
    mLastError = sqlite3_exec(mDb, sql, nullptr, nullptr, &error);
    if (mLastError != SQLITE_OK)
    {
        cvWriteDbg("Warning: preferences database: %s", error ? error : sqlite3_errstr(mLastError));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool TPrefsDBData::OpenFile(const std::string& path)
{
    mLastError = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (mLastError != SQLITE_OK)
    {
        Close();
        return false;
    }
    sqlite3_busy_timeout(mDb, 2000);
    if (PrepareSchema())
        return true;
    Close();
    return false;
}

bool TPrefsDBData::PrepareSchema()
{
    // WAL keeps every committed transaction through a crash of the process;
    // NORMAL sync skips the fsync per commit that only a power loss would need.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema))
        return false;
    mStatements.assign(kStatementCount, nullptr);
    for (int i = 0; i < kStatementCount; ++i)
    {
        mLastError = sqlite3_prepare_v2(mDb, kSql[i], -1, &mStatements[i], nullptr);
        if (mLastError != SQLITE_OK)
            return false;
    }
    return true;
}

bool TPrefsDBData::Open(const str& logicalPath)
{
    std::string path = logicalPath.get_utf8();
    if (path.empty())
        return false;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        cvCreateFolders(str(path.substr(0, slash).c_str()));

    if (!OpenFile(path))
    {
        // A busy or locked file belongs to another process: leave it alone.
        int rc = mLastError & 0xFF;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_NOMEM)
        {
            cvWriteDbg("ERROR: preferences database '%s' is in use (%s)", path.c_str(), sqlite3_errstr(rc));
            return false;
        }
        MoveAside(path, sqlite3_errstr(rc));
        if (!OpenFile(path))
        {
            cvWriteDbg("ERROR: preferences database '%s' cannot be created", path.c_str());
            Close();
            return false;
        }
    }

    // The install key of the last run is kept file-wide, as text with a NUL.
    mInstallKey = ComputeInstallKey();
    {
        std::string bytes(mInstallKey.get_utf8(), size_t(mInstallKey.bytes()) + 1);
        sqlite3_stmt* s = mStatements[kPutMeta];
        TReset r{s};
        if (Begin())
        {
            sqlite3_bind_text(s, 1, "lastkey", -1, SQLITE_STATIC);
            BindBlob(s, 2, bytes);
            sqlite3_step(s);
        }
    }

    sqlite3_stmt* s = mStatements[kSelInstall];
    {
        TReset r{s};
        BindText(s, 1, mInstallKey);
        if (sqlite3_step(s) == SQLITE_ROW)
            mInstall = sqlite3_column_int64(s, 0);
    }
    if (!mInstall)
    {
        sqlite3_stmt* add = mStatements[kAddInstall];
        TReset r{add};
        if (Begin())
        {
            BindText(add, 1, mInstallKey);
            if (sqlite3_step(add) == SQLITE_DONE)
                mInstall = sqlite3_last_insert_rowid(mDb);
        }
        if (mCommit)
            Commit();
    }

    sqlite3_stmt* users = mStatements[kSelUsers];
    TReset r{users};
    sqlite3_bind_int64(users, 1, mInstall);
    while (sqlite3_step(users) == SQLITE_ROW)
        mUsers.push_back(sqlite3_column_int64(users, 0));
    return true;
}

bool TPrefsDBData::Begin()
{
    if (!mDb)
        return false;
    if (!mInTransaction)
        mInTransaction = Exec("BEGIN IMMEDIATE");
    return mInTransaction;
}

bool TPrefsDBData::Commit()
{
    if (!mDb || !mInTransaction)
        return true;
    if (!Exec("COMMIT"))
        return false;
    mInTransaction = false;
    return true;
}

void TPrefsDBData::Rollback()
{
    if (mDb && mInTransaction)
        Exec("ROLLBACK");
    mInTransaction = false;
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

bool TPrefsDBData::GetBin(sqlite3_stmt* select, std::string* bytes)
{
    if (sqlite3_step(select) != SQLITE_ROW)
        return false;
    const void* blob = sqlite3_column_blob(select, 0);
    int n = sqlite3_column_bytes(select, 0);
    bytes->assign(blob ? static_cast<const char*>(blob) : "", size_t(n));
    return true;
}

str TPrefsDBData::GetMetaText(const char* key, bool* found)
{
    *found = false;
    if (!mDb)
        return str();
    sqlite3_stmt* s = mStatements[kSelMeta];
    TReset r{s};
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    std::string bytes;
    if (!GetBin(s, &bytes))
        return str();
    *found = true;
    return str(bytes.c_str());  // up to the NUL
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
    if (found)
        *found = false;
    if (!mDb)
        return def;
    sqlite3_stmt* s = mStatements[kSelGlobal];
    TReset r{s};
    sqlite3_bind_int64(s, 1, mInstall);
    BindText(s, 2, key);
    std::string bytes;
    if (!GetBin(s, &bytes))
        return def;
    if (found)
        *found = true;
    return Decrypt(bytes);
}

void TPrefsDBData::SetGlobalStr(const str& key, const str& value)
{
    if (!Begin())
        return;
    sqlite3_stmt* s = mStatements[kPutGlobal];
    TReset r{s};
    sqlite3_bind_int64(s, 1, mInstall);
    BindText(s, 2, key);
    BindBlob(s, 3, Encrypt(value));
    if (sqlite3_step(s) != SQLITE_DONE)
        cvWriteDbg("Warning: preferences database: %s", sqlite3_errmsg(mDb));
}

str TPrefsDBData::GetUserStr(int user, const str& key, const str& def, bool* found)
{
    if (found)
        *found = false;
    if (!mDb || user < 0 || user >= int(mUsers.size()))
        return def;
    sqlite3_stmt* s = mStatements[kSelUserValue];
    TReset r{s};
    sqlite3_bind_int64(s, 1, mUsers[size_t(user)]);
    BindText(s, 2, key);
    std::string bytes;
    if (!GetBin(s, &bytes))
        return def;
    if (found)
        *found = true;
    return Decrypt(bytes);
}

void TPrefsDBData::EnsureUsers(int count)
{
    while (int(mUsers.size()) < count && Begin())
    {
        sqlite3_stmt* s = mStatements[kAddUser];
        TReset r{s};
        sqlite3_bind_int64(s, 1, mInstall);
        sqlite3_bind_int64(s, 2, (long long)mUsers.size());
        if (sqlite3_step(s) != SQLITE_DONE)
            return;
        mUsers.push_back(sqlite3_last_insert_rowid(mDb));
    }
}

void TPrefsDBData::SetUserStr(int user, const str& key, const str& value)
{
    if (user < 0)
        return;
    EnsureUsers(user + 1);
    if (user >= int(mUsers.size()) || !Begin())
        return;
    sqlite3_stmt* s = mStatements[kPutUserValue];
    TReset r{s};
    sqlite3_bind_int64(s, 1, mUsers[size_t(user)]);
    BindText(s, 2, key);
    BindBlob(s, 3, Encrypt(value));
    if (sqlite3_step(s) != SQLITE_DONE)
        cvWriteDbg("Warning: preferences database: %s", sqlite3_errmsg(mDb));
}

void TPrefsDBData::DeleteUser(unsigned index)
{
    if (index >= mUsers.size() || !Begin())
        return;
    long long id = mUsers[index];
    for (int slot : {kDelUserValues, kDelUser})
    {
        sqlite3_stmt* s = mStatements[slot];
        TReset r{s};
        sqlite3_bind_int64(s, 1, id);
        sqlite3_step(s);
    }
    sqlite3_stmt* shift = mStatements[kShiftUsers];
    TReset r{shift};
    sqlite3_bind_int64(shift, 1, mInstall);
    sqlite3_bind_int64(shift, 2, (long long)index);
    sqlite3_step(shift);
    mUsers.erase(mUsers.begin() + long(index));
}

} // namespace ZI50
