// TPrefsDBData: the SQLite storage behind TPrefsDB. The tables mirror the
// preference views: file-wide pairs (metaglobals), one row per install key, the
// install's global pairs, its profiles in row order and each profile's pairs.
// Values are stored enciphered; keys in plain. Every statement binds its
// parameters. Writes open one transaction that the next commit ends.
// Depends on: cv/str.h, cv/encrypt.h, SQLite.
#pragma once

#include "cv/encrypt.h"
#include "cv/str.h"

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ZI50 {

class TPrefsDBData
{
public:
    TPrefsDBData(bool commit, TEncrypt& cipher);
    ~TPrefsDBData();

    // Opens the database file (moving a broken one aside) and selects the
    // install's section, creating it when new. False when no database could be
    // used at all (then every read gives its default and writes are dropped).
    bool Open(const str& path);
    // Commits the open transaction; false when that failed.
    bool Commit();
    // Drops what was written since the last commit.
    void Rollback();

    str GetGlobalStr(const str& key, const str& def, bool* found = nullptr);
    void SetGlobalStr(const str& key, const str& value);
    str GetUserStr(int user, const str& key, const str& def, bool* found = nullptr);
    void SetUserStr(int user, const str& key, const str& value);
    // Appends empty profiles until there are count of them.
    void EnsureUsers(int count);
    int GetNumUsers() const { return int(mUsers.size()); }
    void DeleteUser(unsigned index);

    const str& GetInstallKey() const { return mInstallKey; }

private:
    bool OpenFile(const std::string& path);
    bool PrepareSchema();
    void Close();
    bool Exec(const char* sql);
    bool Begin();
    sqlite3_stmt* Prepare(const char* sql);
    bool GetBin(sqlite3_stmt* select, std::string* bytes);
    std::string Encrypt(const str& text);
    str Decrypt(const std::string& bytes);
    str ComputeInstallKey();
    str GetMetaText(const char* key, bool* found);

    bool mCommit;
    TEncrypt& mCipher;
    sqlite3* mDb;
    bool mInTransaction;
    int mLastError;
    long long mInstall;                 // row id of this install's section
    std::vector<long long> mUsers;      // profile row ids in profile order
    str mInstallKey;
    std::vector<sqlite3_stmt*> mStatements;
};

} // namespace ZI50
