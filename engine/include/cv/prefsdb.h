// TPrefsDB: the player's persistent key/value store in "user:prefsdb.dat":
// install-wide values ("globals") and values per player profile, every value
// enciphered with the engine cipher. Several installs may share one file, each
// in its own section chosen by the install key. Nothing reaches the file until
// a commit (and never without the commit flag); the file is locked only while
// a commit writes, so two processes can keep it open at once.
// Depends on: cv/str.h, cv/encrypt.h (TEncrypt).
#pragma once

#include "cv/encrypt.h"
#include "cv/str.h"

#include <functional>
#include <map>
#include <memory>

namespace ZI50 {

class TPrefsDBData;

class TPrefsDB
{
public:
    // User numbers: the current user (the globals when there is none).
    static const int kCurrentUser = -2;
    // The install-wide values.
    static const int kGlobals = -1;
    // Profile numbers run from 0 to kMaxProfiles - 1; higher ones are refused.
    static const int kMaxProfiles = 1000;

    // Opens (or creates) the database. A damaged file is kept aside (as
    // "prefsdb.dat.bad", or ".bad.2"... when that name is taken) and what
    // can still be read of it goes into a fresh one, with what was lost
    // (WasProgressLost).
    explicit TPrefsDB(bool commit);
    // Commits when the commit flag is set, then closes.
    ~TPrefsDB();
    TPrefsDB(const TPrefsDB&) = delete;
    TPrefsDB& operator=(const TPrefsDB&) = delete;

    str GetStr(const str& key, str def = str(), int user = kCurrentUser);
    // The empty text gives the default, any other text its decimal value.
    int GetInt(const str& key, int def = 0, int user = kCurrentUser);
    // Writing to a profile number creates the profiles up to it.
    void SetStr(const str& key, str value, int user = kCurrentUser, bool commit = true);
    void SetInt(const str& key, int value, int user = kCurrentUser, bool commit = true);

    // The current profile number, -1 when none (the global "curuser"). It is
    // read once: another process making its own player current does not
    // change this one's.
    int GetCurrentUser();
    // Makes a profile current (-2 is taken as -1); not committed by itself.
    void SetCurrentUser(int user);
    int GetNumUsers() const;
    // Removes a profile (later ones move down by one); the current user stays
    // on the same player, or none when the current profile was deleted.
    void DeleteUser(unsigned index);

    // The current user's cached value of a key ("" when not cached).
    str GetCachedStr(int user, const str& key) const;
    // Commits what was written since the last commit (with the commit flag).
    // False when it could not be written: the changes are kept, written by the
    // next commit, and GetSaveFailure tells why.
    bool Commit();
    // Commits, then closes the file (folding its write-ahead log into it).
    // Later changes stay in memory.
    void Close();
    // Why changes are not reaching the file (the last failed opening or
    // commit); empty while everything is saved.
    str GetSaveFailure() const;
    // True while changes are kept that a commit could not save.
    bool HasUnsaved() const;
    // Called after each commit that could not save (GetSaveFailure tells
    // why), and after the first one that saved what those kept (not at
    // Close); none with an empty function.
    void SetSaveListener(std::function<void()> listener);
    // The install key of this run (the section in the file).
    str GetInstallKey() const;
    // What a damaged file lost, kept in the file (from the salvage's own
    // write) until ClearLossNotice, so that a stop before the player was
    // told leaves it for the next start. True while there is any.
    bool WasProgressLost();
    // The values of a profile that could not be read back.
    int GetLostValues(int user);
    // Players removed with their values (no section or no name was left
    // for them).
    int GetLostPlayers();
    // Values were lost whose owner cannot be told, or install-wide ones.
    bool OtherValuesLost();
    // Adds players removed by the caller; written with the next commit.
    void AddLostPlayers(int count);
    // Forgets what was lost once the player was told; committed.
    void ClearLossNotice();
    // Test seam: a function called after each commit and each step of a
    // salvage, with the step's name (tests stop the process there).
    static void SetStepHook(void (*hook)(const char* step));

private:
    TEncrypt mEncrypt;
    str mKeyText;
    bool mCommit;
    unsigned mOpenTime;
    std::unique_ptr<TPrefsDBData> mData;
    str mCurUserKey;
    int mCurrentUser;  // -2 = not loaded
    std::map<str, str> mCache;
    unsigned mGeneration;  // of the storage when the cache was filled
    int mBatchDepth;       // open TPrefsBatch objects
    bool mBatchPending;    // a commit was asked for inside a batch
    bool mFailing = false; // the last commit could not save
    std::function<void()> mSaveListener;

    friend class TPrefsBatch;

    // Drops the cache when another process's commits were read in.
    void CheckCache();
    // Commits now, or at the end of the open batch.
    bool CommitOrHold();
    // The listener after a commit that failed, or that ended failures.
    bool Told(bool saved);
};

// Makes every change requested while it lives one transaction: the commits
// asked for in between are held back and done once, when the last batch ends
// (or at Commit). A process killed in between leaves none of them saved.
class TPrefsBatch
{
public:
    explicit TPrefsBatch(TPrefsDB* db);  // null: does nothing
    ~TPrefsBatch();
    TPrefsBatch(const TPrefsBatch&) = delete;
    TPrefsBatch& operator=(const TPrefsBatch&) = delete;
    // Ends the batch now; false when the held-back changes could not be saved.
    bool Commit();

private:
    TPrefsDB* mDb;
};

} // namespace ZI50
