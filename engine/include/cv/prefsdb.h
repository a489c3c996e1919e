// TPrefsDB: the player's persistent key/value store in "user:prefsdb.dat":
// install-wide values ("globals") and values per player profile, every value
// enciphered with the engine cipher. Several installs may share one file, each
// in its own section chosen by the install key. Nothing reaches the file until
// a commit (and never without the commit flag).
// Depends on: cv/str.h, cv/encrypt.h (TEncrypt).
#pragma once

#include "cv/encrypt.h"
#include "cv/str.h"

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

    // Opens (or creates) the database. A file that is not a usable database is
    // moved aside (to "prefsdb.dat.bad") and a fresh one started.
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

    // The current profile number, -1 when none (the global "curuser").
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
    void Commit();
    // The install key of this run (the section in the file).
    str GetInstallKey() const;

private:
    TEncrypt mEncrypt;
    str mKeyText;
    bool mCommit;
    unsigned mOpenTime;
    std::unique_ptr<TPrefsDBData> mData;
    str mCurUserKey;
    int mCurrentUser;  // -2 = not loaded
    std::map<str, str> mCache;
};

} // namespace ZI50
