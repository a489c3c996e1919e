// TPrefsDB: preferences per install and per player profile, with the current
// player's values cached in memory.
// Depends on: cv/prefsdb.h, core/file/prefsdb_data.h, cv/file.h, cv/platform.h, cv/dbg.h.
#include "cv/prefsdb.h"
#include "core/file/prefsdb_data.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace ZI50 {

namespace {

str ConfiguredKey()
{
    return TPlatform::GetConfig(str(TPlatform::kEncryptionKey), str());
}

bool WholeKey()
{
    return TPlatform::GetConfig(str("encryption"), str()) == "morethan12";
}

str IntText(int value)
{
    // The longest value, "-2147483648", needs 12 bytes with its terminator.
    char buf[16];
    snprintf(buf, sizeof buf, "%d", value);
    return str(buf);
}

} // namespace

// Opens the storage and notes its generation, against which CheckCache later compares. A
// mCurrentUser of -2 means the current player has not been read yet, while -1 means there is none.
TPrefsDB::TPrefsDB(bool commit)
    : mEncrypt(ConfiguredKey(), WholeKey()), mKeyText(ConfiguredKey()), mCommit(commit),
      mOpenTime(TPlatform::GetTime()), mCurUserKey("curuser"), mCurrentUser(-2), mGeneration(0),
      mBatchDepth(0), mBatchPending(false)
{
    if (mKeyText.empty())
        cvWriteDbg("ERROR: No encryption key set before TPrefsDB construction!");
    mData.reset(new TPrefsDBData(commit, mEncrypt));
    // Existence is not demanded, so the path also resolves before anything has been saved.
    mData->Open(TFile::TranslateResource(str("user:prefsdb.dat"), false));
    mGeneration = mData->GetGeneration();
}

TPrefsDB::~TPrefsDB()
{
    Close();
    mData.reset();
}

void TPrefsDB::Close()
{
    if (mCommit && !mData->Commit())
        cvWriteDbg("ERROR: preferences database: %u change(s) could not be saved before closing (%s)",
                   unsigned(mData->GetPendingCount()), mData->GetFailure().c_str());
    mData->Close();
    // The destructor calls Close again; with the flag cleared that second call does not try to
    // commit.
    mCommit = false;
}

str TPrefsDB::GetSaveFailure() const
{
    return mData->GetFailure();
}

bool TPrefsDB::HasUnsaved() const
{
    // Changes that are merely waiting do not count; a save must also have failed.
    return mCommit && !mData->GetFailure().empty() && mData->GetPendingCount() > 0;
}

void TPrefsDB::SetSaveListener(std::function<void()> listener)
{
    mSaveListener = std::move(listener);
}

// Passes a save result through and calls the listener on each failure and on the first success
// after one. The results good, bad, bad, good, good call it three times.
bool TPrefsDB::Told(bool saved)
{
    if (!saved || mFailing)
    {
        mFailing = !saved;
        if (mSaveListener)
            mSaveListener();
    }
    return saved;
}

void TPrefsDB::CheckCache()
{
    // Reading asks the storage whether another process committed; the cache
    // of the current player's values follows it.
    mData->GetNumUsers();
    if (mData->GetGeneration() != mGeneration)
    {
        mGeneration = mData->GetGeneration();
        mCache.clear();
    }
}

str TPrefsDB::GetInstallKey() const
{
    return mData->GetInstallKey();
}

// Returns an empty text for "not cached". The cache holds only the current player's values, so
// other profiles and the "curuser" key, which is kept among the globals, are turned away.
str TPrefsDB::GetCachedStr(int user, const str& key) const
{
    if (key == mCurUserKey || (user != kCurrentUser && user != mCurrentUser))
        return str();
    auto it = mCache.find(key);
    return it == mCache.end() ? str() : it->second;
}

// Looks in the cache first, then in the storage that fits user: the globals, another profile or
// the current player. Without a current player, kCurrentUser reads the globals. A value cached as
// empty looks like a miss and is simply read again.
str TPrefsDB::GetStr(const str& key, str def, int user)
{
    CheckCache();
    str cached = GetCachedStr(user, key);
    if (!cached.empty())
        return cached;
    if (user == kGlobals)
        return mData->GetGlobalStr(key, def);
    int current = GetCurrentUser();
    if (user >= 0 && user != current)
        return mData->GetUserStr(user, key, def);  // other profiles are not cached
    if (user != kCurrentUser && user != current)
        return def;
    if (current == -1)
        return mData->GetGlobalStr(key, def);
    bool found = false;
    str value = mData->GetUserStr(current, key, def, &found);
    // A default is not cached, so a later call with a different default gets its own.
    if (found)
        mCache[key] = value;
    return value;
}

int TPrefsDB::GetInt(const str& key, int def, int user)
{
    str text = GetStr(key, str(), user);
    // An empty value counts as unset and gives def; text that does not start with a number gives 0
    // through atoi.
    return text.empty() ? def : atoi(text.get_utf8());
}

// Chooses the target as GetStr does: the globals for kGlobals or when there is no current player,
// otherwise one profile. Other negative users are ignored. With commit false the change stays in
// mData until a later commit.
void TPrefsDB::SetStr(const str& key, str value, int user, bool commit)
{
    int current = GetCurrentUser();
    bool toCurrent = user == kCurrentUser || user == current;
    if (user == kGlobals || (toCurrent && current == -1))
    {
        mData->SetGlobalStr(key, value);
        if (key == mCurUserKey)
        {
            mCurrentUser = -2;  // read it again
            mCache.clear();
        }
    }
    else if (user >= 0 || toCurrent)
    {
        int profile = toCurrent ? current : user;
        if (profile >= kMaxProfiles)
        {
            cvWriteDbg("Warning: preferences profile %d refused (at most %d profiles)", profile,
                       int(kMaxProfiles));
            return;
        }
        mData->SetUserStr(profile, key, value);
        // The cache must change together with the storage, since GetStr would otherwise go on
        // returning the old value.
        if (toCurrent)
            mCache[key] = value;
    }
    else
        return;
    if (commit && mCommit)
        CommitOrHold();
}

void TPrefsDB::SetInt(const str& key, int value, int user, bool commit)
{
    SetStr(key, IntText(value), user, commit);
}

int TPrefsDB::GetCurrentUser()
{
    if (mCurrentUser != -2)
        return mCurrentUser;
    str text = mData->GetGlobalStr(mCurUserKey, str());
    int user = text.empty() ? -1 : atoi(text.get_utf8());
    // A stored -2 is turned into -1 because -2 is the mark for "not read yet" and would force a
    // new read on every call.
    mCurrentUser = user == -2 ? -1 : user;
    mCache.clear();
    return mCurrentUser;
}

// Changes the stored and the remembered player and drops the cache, which belonged to the previous
// one. It does not commit; that is left to the caller.
void TPrefsDB::SetCurrentUser(int user)
{
    if (user == -2)
        user = -1;
    mData->SetGlobalStr(mCurUserKey, IntText(user));
    mCurrentUser = user;
    mCache.clear();
}

int TPrefsDB::GetNumUsers() const
{
    return mData->GetNumUsers();
}

void TPrefsDB::DeleteUser(unsigned index)
{
    if (index >= unsigned(mData->GetNumUsers()))
        return;
    int current = GetCurrentUser();
    mData->DeleteUser(index);
    // Keep "curuser" on the same player: later profiles moved down by one.
    if (current >= 0 && unsigned(current) == index)
        SetCurrentUser(-1);
    else if (current >= 0 && unsigned(current) > index)
    {
        // With player 3 current, deleting profile 1 makes the same player number 2. The cached
        // values are still right, so they are set aside while SetCurrentUser clears the cache.
        std::map<str, str> keep;
        keep.swap(mCache);
        SetCurrentUser(current - 1);
        mCache.swap(keep);
    }
    if (mCommit)
        CommitOrHold();
}

bool TPrefsDB::Commit()
{
    return !mCommit || CommitOrHold();
}

// Inside a batch it only notes that a commit is due, so true there means held back, not saved.
bool TPrefsDB::CommitOrHold()
{
    if (mBatchDepth > 0)
    {
        mBatchPending = true;
        return true;
    }
    return Told(mData->Commit());
}

bool TPrefsDB::WasProgressLost()
{
    if (mData->SalvageFailed() || GetLostPlayers() > 0 || OtherValuesLost())
        return true;
    for (int user = 0; user < GetNumUsers(); ++user)
        if (GetLostValues(user) > 0)
            return true;
    return false;
}

int TPrefsDB::GetLostValues(int user)
{
    // A profile without the entry gives an empty text, which atoi turns into 0.
    return user < 0 ? 0 : atoi(mData->GetUserStr(user, str(kLostValuesKey), str()).get_utf8());
}

int TPrefsDB::GetLostPlayers()
{
    return atoi(mData->GetMetaBytes(kLostPlayersKey).c_str());
}

bool TPrefsDB::OtherValuesLost()
{
    return atoi(mData->GetMetaBytes(kLostOtherKey).c_str()) != 0;
}

void TPrefsDB::AddLostPlayers(int count)
{
    // Adds in long long and caps at INT_MAX so that the sum cannot overflow; a negative stored
    // count is taken as 0.
    if (count > 0)
        mData->SetMetaBytes(kLostPlayersKey,
                            std::to_string(std::min<long long>(std::max(GetLostPlayers(), 0) + (long long)count, INT_MAX)));
}

void TPrefsDB::ClearLossNotice()
{
    for (int user = 0; user < GetNumUsers(); ++user)
        mData->UnsetUserStr(user, str(kLostValuesKey));
    // UnsetUserStr works on the storage alone, so the cached copy has to be removed here.
    mCache.erase(str(kLostValuesKey));
    mData->UnsetMeta(kLostPlayersKey);
    mData->UnsetMeta(kLostOtherKey);
    if (mCommit)
        CommitOrHold();
}

// Holds back commits on db until the batch ends. Batches may nest, and db must outlive each of
// them.
TPrefsBatch::TPrefsBatch(TPrefsDB* db) : mDb(db)
{
    if (mDb)
        ++mDb->mBatchDepth;
}

TPrefsBatch::~TPrefsBatch()
{
    Commit();
}

// Ends the batch once: mDb is cleared first, so the destructor does nothing after an explicit
// call. Only the end of the outermost batch commits, and only if a commit was held back; an inner
// batch returns true with its changes still waiting.
bool TPrefsBatch::Commit()
{
    TPrefsDB* db = mDb;
    mDb = nullptr;
    if (!db || --db->mBatchDepth > 0 || !db->mBatchPending)
        return true;
    db->mBatchPending = false;
    return db->Commit();
}

} // namespace ZI50
