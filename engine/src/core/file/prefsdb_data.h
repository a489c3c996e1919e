// TPrefsDBData: the SQLite storage behind TPrefsDB. The tables mirror the
// preference views: file-wide pairs (metaglobals), one row per install key, the
// install's global pairs, its profiles in row order and each profile's pairs.
// Values are stored enciphered; keys in plain. Every statement binds its
// parameters.
//
// The install's values are held in memory; changes are kept in a list and
// written at a commit in one short transaction, so the file is never locked
// between commits and several processes can share it. A commit that cannot be
// written keeps its changes for the next one and is reported. A damaged file
// is found at opening (a quick integrity check) or on any corruption error:
// the rows that can still be read (through SQLite, then page by page) go into
// a fresh file, with the profiles and sections whose own rows were lost
// rebuilt and what could not be read back marked (for the player to be told),
// which is complete before the damaged one is moved beside it
// ("prefsdb.dat.bad", then ".bad.2", ".bad.3"...): a stop at any step leaves
// every row and the marks on disk for the next start to finish the salvage.
// Depends on: cv/str.h, cv/encrypt.h, SQLite.
#pragma once

#include "core/file/prefsdb_pages.h"
#include "core/file/prefsdb_rebuild.h"
#include "core/file/prefsdb_sql.h"
#include "cv/encrypt.h"
#include "cv/str.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZI50 {

// What a damaged file lost, kept in the file until the player was told: the
// values a profile lost (one of its own values, enciphered), and file-wide
// the profiles removed with their values and whether other values were lost
// (plain decimal text).
extern const char* const kLostValuesKey;   // "prefsdb.lostvalues"
extern const char* const kLostPlayersKey;  // "lostplayers"
extern const char* const kLostOtherKey;    // "lostother"
// The highest profile id ever given in the file (file-wide, plain decimal
// text): a new profile's id is above it, so that no id is given twice, not
// even after its profile and every row naming it were lost or deleted.
extern const char* const kLastUserIdKey;   // "lastuserid"
// Ids a file names at this (2^62) or above are damage: never counted as
// given, only passed over (prefsdb_ids.cpp).
extern const long long kUserIdCeiling;

class TPrefsDBData
{
public:
    TPrefsDBData(bool commit, TEncrypt& cipher);
    ~TPrefsDBData();

    // Opens the database file (salvaging a damaged one) and selects the
    // install's section, creating it when new. False when no file could be
    // used at all: the values then live in memory only and every commit fails.
    bool Open(const str& path);
    // Writes the changes since the last commit; false when they could not be
    // written (they are kept and written by the next commit).
    bool Commit();
    // Closes the file (folding its write-ahead log into it); uncommitted
    // changes stay in memory only.
    void Close();

    str GetGlobalStr(const str& key, const str& def, bool* found = nullptr);
    void SetGlobalStr(const str& key, const str& value);
    str GetUserStr(int user, const str& key, const str& def, bool* found = nullptr);
    void SetUserStr(int user, const str& key, const str& value);
    // Removes a value of a profile.
    void UnsetUserStr(int user, const str& key);
    // File-wide values, kept as raw bytes ("" when absent).
    std::string GetMetaBytes(const char* key);
    void SetMetaBytes(const char* key, const std::string& bytes);
    void UnsetMeta(const char* key);
    // Appends empty profiles until there are count of them.
    void EnsureUsers(int count);
    int GetNumUsers();
    void DeleteUser(unsigned index);

    const str& GetInstallKey() const { return mInstallKey; }
    // Why the last opening or commit failed; empty while every change is saved.
    const str& GetFailure() const { return mFailure; }
    // Changes not yet written to the file.
    size_t GetPendingCount() const { return mOps.size(); }
    // True when a damaged file could not be salvaged this run: values may
    // have been lost that no mark in the file tells of.
    bool SalvageFailed() const { return mProgressLost; }
    // Counts the times another process's commits were read in.
    unsigned GetGeneration() const { return mGeneration; }

private:
    // One change, replayed on the memory and written at the next commit.
    struct TOp
    {
        enum EKind { kMeta, kGlobal, kUser, kEnsure, kDelete, kUnsetUser, kUnsetMeta } kind;
        int user;  // profile (kUser), count (kEnsure), index (kDelete)
        str key;
        std::string bytes;  // kMeta: the raw value; otherwise the plain text
    };
    typedef std::map<str, str> TValues;

    // keepDamaged: a file whose schema shows damage stays open (its failed
    // statements rolled back) for the salvage to read, the result still false.
    // ours: the file was just written from our empty image (its tables and
    // log mode are known).
    bool OpenFile(bool keepDamaged = false, bool ours = false);
    bool CreateAndOpen(bool keepDamaged = false);
    bool PrepareSchema(bool ours = false);
    void CloseFile();
    // quiet: the caller reports a failure itself.
    bool Exec(const char* sql, bool quiet = false);
    // The statement of sql (a literal: its address is the key) kept prepared
    // for the connection's life, borrowed for one use.
    TSqlStatement Kept(const char* sql);
    int Step(sqlite3_stmt* s);
    // Runs the kept statement of sql once, its parameters ?1, ?2, ... bound to
    // values in turn; true when it ran to its end.
    bool RunKept(const char* sql, std::initializer_list<long long> values);
    bool Corrupt() const;
    // True for the errors at opening that mean a damaged file, to be salvaged.
    static bool SalvageCode(int rc);
    bool Busy() const;
    str Reason() const;
    void Fail(const str& why);

    // Reads this install's values into memory and replays the pending changes.
    bool LoadMemory();
    void Replay(const TOp& op);
    // Reloads when another connection committed since the last look.
    void Refresh();
    // The counter SQLite moves at every commit of another connection; false
    // when it cannot be read.
    bool DataVersion(long long* version);
    void Push(const TOp& op);
    // One attempt: BEGIN IMMEDIATE, every change, COMMIT (or ROLLBACK).
    bool WriteOps();
    bool WriteOp(const TOp& op, long long install);
    long long InstallRow(bool create);
    // The profiles of the install in their order (a deleted player's row
    // kept for its id is none).
    bool UserRows(long long install, std::vector<long long>* ids);

    // prefsdb_ids.cpp
    // A new profile's id (0 when it cannot be read).
    long long NewUserId();
    // Appends a profile to the install; its id in *id.
    bool AddUserRow(long long install, long long* id);
    // Removes a profile and its values; its row stays (out of the
    // profiles) while its id is the highest the file gave.
    bool RemoveUserRow(long long install, long long id);
    // A deleted player's row whose id is no longer the highest goes.
    bool DropOldDeletedRows();
    // Raises the file's highest profile id given (kLastUserIdKey) to id.
    bool KeepUserId(long long id);

    // prefsdb_salvage.cpp
    bool QuickCheck();
    // True when the file is read-only by its header's own say (a write
    // version of a later format), not by the file system: then it is damage.
    // open: only when the open connection found it read-only.
    bool HeaderRefusesWrites(bool open = true) const;
    // Carries the readable rows of the open (damaged) file into a fresh one
    // and keeps the damaged file beside it.
    bool Salvage(const char* why);
    // Opens an empty database with our tables in memory as the connection.
    bool OpenEmptyMemory();
    // Writes the rows into a new file at path; the rows written, -1 on failure.
    int WriteSalvage(const std::string& path, std::map<std::string, TPrefsRows>& rows);
    // The install key a file's rows name as the last run's ("" when lost).
    static std::string LastKeyOf(const TPrefsRows& meta);
    // Marks what was lost in the rows of the fresh file, added to what an
    // earlier salvage marked and the player was not told yet.
    void MarkLoss(const TPrefsLoss& loss, std::map<std::string, TPrefsRows>* rows);
    // Writes a database image made in memory to path as a file in
    // write-ahead-log mode, synced; false when it could not be written whole.
    bool WriteImage(const std::string& path, unsigned char* image, long long size);
    // True when the file plainly is no SQLite database: bytes in it, but not
    // SQLite's header, and no log or journal that could lay a first page over
    // them. SQLite would refuse it at its first statement.
    bool ForeignFile() const;
    // True when the file is there with no byte in it and no log beside it
    // that holds its pages: its data was lost (a new file is never empty).
    bool EmptiedFile() const;
    // Makes a new file whole at once (the empty database's image, written
    // under another name and linked into place, never over a file another
    // process made meanwhile); false when it could not, and SQLite makes it.
    bool CreateWhole();
    // Puts the finished salvaged file in place of the damaged one.
    bool FinishSalvage();
    // Completes (or drops) a salvage an earlier run was stopped in.
    bool ResumeSalvage();
    // Gives back their profile rows to values an earlier version's salvage
    // kept without them (a profile's values and row go in one transaction
    // otherwise), in a file of one install section; true when it did.
    bool AdoptOrphans();

    std::string Encrypt(const str& text);
    str Decrypt(const std::string& bytes);
    str ComputeInstallKey();
    str GetMetaText(const char* key, bool* found);

    bool mCommit;
    bool mProgressLost = false;
    TEncrypt& mCipher;
    std::string mPath;
    sqlite3* mDb;
    sqlite3_stmt* mVersion = nullptr;  // "PRAGMA data_version" on mDb, kept prepared
    std::vector<std::pair<const char*, sqlite3_stmt*>> mKept;  // see Kept()
    int mLastError;
    long long mDataVersion;
    unsigned mGeneration;
    str mInstallKey;
    str mFailure;
    std::map<std::string, std::string> mMeta;  // file-wide values
    TValues mGlobals;
    std::vector<TValues> mUsers;  // profiles in row order
    std::vector<TOp> mOps;        // changes since the last commit
};

// Test seam: called after each step of a commit or salvage ("commit",
// "salvage-read", "salvage-written", "salvage-moved", "salvage-done").
void cvPrefsStep(const char* step);

} // namespace ZI50
