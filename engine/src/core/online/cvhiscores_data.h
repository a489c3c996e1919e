// The data of a TCvHiscores: identity and language of the requests, the one
// HTTP request object, the server's categories and rows, the local tables,
// medal lists and remembered accounts, the pending submission and the
// handled result of the last request. Shared by the cvhiscores*.cpp files.
// Depends on: cv/cvhiscores.h, cv/simplehttp.h, cv/encrypt.h.
#pragma once

#include "cv/cvhiscores.h"
#include "cv/encrypt.h"
#include "cv/simplehttp.h"
#include "cv/xml.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <memory>

namespace ZI50 {

// The text of a saved-score file's bytes (cvhiscores_blocks.cpp).
struct TSavedText
{
    std::string text;       // up to its zero byte; the bytes of damaged blocks are control characters
    bool intact = false;    // the checksum matched
    bool repaired = false;  // one changed block was put right by the checksum
    int damagedBlocks = 0;  // blocks whose text is lost
};
// Deciphers the file's blocks one by one: the text whole when the checksum
// matches; else the one changed block put right when the checksum tells how,
// or the text with its damaged blocks marked. Empty for fewer than 2 blocks.
TSavedText cvHiscoreOpenSaved(TEncrypt& cipher, const std::string& bytes);
// The cipher's binary form (empty when it refuses), and each whole 8-byte
// block of bytes deciphered on its own, pad bytes and all.
std::string cvHiscoreEncrypt(TEncrypt& cipher, const void* data, unsigned length);
std::string cvHiscoreDecrypt(TEncrypt& cipher, const void* data, unsigned length);
std::string cvHiscoreDecryptBlocks(TEncrypt& cipher, const std::string& bytes, size_t blocks);

// The parts of a saved-score file, as read.
struct TCvSavedScores
{
    std::map<str, std::unique_ptr<TCvHiscoreTable>> mTables;
    std::map<str, std::unique_ptr<TCvMedalsTable>> mMedals;
    std::map<str, std::unique_ptr<TCvHiscoreUserInfo>> mAccounts;
};

// Reads the saved text element by element into out; false when some of it
// was damaged (what could be read is in out all the same). In a damaged text
// (damaged: the file's checksum did not match) an element counts only when
// it stands as this program writes it.
bool cvHiscoreParseSaved(const std::string& text, TCvSavedScores* out, bool damaged = false);
// Adds to `into` every entry of `from` it does not hold: accounts by
// player, rows by table, name, score and guid (a table of one row per player
// keeps the player's better row), medals by player, name, kind and mode.
void cvHiscoreUnionSaved(TCvSavedScores& into, const TCvSavedScores& from);

class TCvHiscoresData
{
public:
    TCvHiscoresData(const str& key, bool persist);

    // --- identity of the requests ---
    str mGameId;
    str mKey;
    str mLanguage;
    str mVersion;
    str mPlayer;
    str mGameMode;

    // --- the request ---
    enum ERequestKind { kNone = -1, kSubmission = 0, kScoreList = 1, kTableList = 2 };
    int mRequestKind = kNone;
    TSimpleHttp mHttp;
    // The handled end of the last request (handled once).
    bool mHandled = false;
    int mResult = TCvHiscores::kFailure;
    str mResultMessage;
    bool mResultAccepted = false;

    // --- server data ---
    std::vector<TCvHiscoreCategory> mCategories;
    str mServerUrl;
    str mUserMessage;
    str mReply;
    str mAccountName;
    TCvHiscoreTable mServerScores;
    int mAccountRow = -1;

    // --- local data ---
    std::map<str, std::unique_ptr<TCvHiscoreTable>> mLocalTables;
    std::map<str, std::unique_ptr<TCvMedalsTable>> mMedals;
    std::map<str, std::unique_ptr<TCvHiscoreUserInfo>> mAccounts;

    // --- the pending submission ---
    TCvHiscoreTable* mSubmitTable = nullptr;
    TCvMedalsTable* mSubmitMedals = nullptr;
    int mSubmitRow = -1;  // index in mSubmitTable, -1 when none

    bool mLanguageFixed = false;
    str mDefaultError;
    TEncrypt mEncrypt;
    bool mPersist;

    // The local table of the current game mode, or null.
    TCvHiscoreTable* CurrentTable() const;
    // The current player's medal list, or null.
    TCvMedalsTable* PlayerMedals() const;
    // mUserMessage when not empty, else the default error text.
    str ErrorText() const;

    // Initialises the request with the common fields "lang" and "ver".
    void BeginRequest();
    // Sends the request built so far.
    void SendRequest(int kind);
    // Remembers (or forgets) the current player's account.
    void Remember(bool remember, const str& name, const str& password);
    void ForgetAccount(const str& player);
    // Handles the end of the last request.
    int HandleReply(int httpStatus, str* message, bool* accepted);

    void LoadSettings();
    void LoadServerFile();
    // The saved-score file and its second copy (cvhiscores_file.cpp).
    // Loading reads the file, or where it is missing or damaged its copy,
    // keeping every readable entry of either; when saving is on, a damaged
    // one is kept aside (".bad") and what could be read is saved whole over
    // it at once, never the other way round.
    // Saving takes the file's lock, merges in what another running copy
    // saved, and writes each of the two through a temporary file checked to
    // its end (written, synced, closed) before it replaces the old one.
    void LoadPreferences();
    void SavePreferences();
    std::string BuildSavedText() const;
    // What one saved file holds.
    struct TSavedRead
    {
        int state = 0;           // 0 none, 1 read whole, 2 damaged (the readable part is in out)
        bool complete = false;   // out holds every entry it was written with (read whole, or put right)
        bool unmatched = false;  // it had a checksum, which did not match
        std::string damage;      // what is wrong with it, for the log
    };
    TSavedRead ReadSavedFile(const char* name, TCvSavedScores* out);
    // What the file and its copy held (the copy is read only when the file
    // does not read whole), and in out what could be read of them; lost when
    // a damaged one held entries that neither could give back. Each damage
    // is logged once, and only a loss is logged as one.
    struct TSavedFound
    {
        int mFile = 0;
        int mCopy = 0;
        bool mLost = false;
    };
    TSavedFound ReadSaved(TCvSavedScores* out);
    // The file, then its copy; false when the file could not be replaced.
    // Records what was not written (mSaveFailure, mCopyStale).
    bool WriteSavedFile(const std::string& bytes);
    // A whole file's second copy written again from it when it is not the
    // file's bytes; logged with what was wrong with it.
    void RenewCopy();
    // Builds, encrypts and writes the data; false when the file was not replaced.
    bool WriteWhole();
    // Keeps a damaged file aside under a name no earlier copy uses: linked
    // there, so that it stays in its place (and is read again by the next
    // start) until it is replaced; true when it is still in its place.
    bool KeepDamagedFile(const char* name);
    // Keeps the damaged ones of found aside, then writes the data whole over
    // them; one that could not be replaced goes from its place (it is kept
    // aside), never to be read again.
    void SaveOverDamaged(const TSavedFound& found);
    // cvhiscores_merge.cpp
    void TakeSaved(TCvSavedScores& saved);
    void MergeSaved(const TCvSavedScores& disk);
    void MergeTable(const str& name, const TCvHiscoreTable& disk);
    void RememberSeen();
    // Entries this copy has read or written ("row|table|name|score|guid"...).
    std::set<std::string> mSeen;
    // The saved scores read at construction had lost entries (see TSavedFound).
    bool mDataLost = false;
    // Told of such a loss before the damaged files are replaced (may be empty).
    std::function<void()> mOnLoss;
    // Why the last save did not replace the file ("" when it did), and
    // whether its second copy lacks what the file holds.
    str mSaveFailure;
    bool mCopyStale = false;
    bool Unsaved() const { return !mSaveFailure.empty() || mCopyStale; }
    // Told after a save that left something unsaved, and after the one that
    // ended that (may be empty).
    std::function<void()> mOnSave;
};

// XML helpers of the payloads, replies and the saved file: a node printed by
// TinyXML, and an attribute as text ("" when missing; made storable, below)
// or as a decimal integer (0 when missing or unreadable).
str cvHiscoreXmlPrint(const TiXmlNode& node);
// Parses text (UTF-8) into doc from a copy padded with zero bytes: the parser
// steps over a whole UTF-8 sequence by its lead byte, even past the end of a
// text cut inside one.
void cvHiscoreXmlParse(TiXmlDocument& doc, const char* text);
str cvHiscoreXmlText(const TiXmlElement* element, const char* name);
// The text as the saved file holds it: every character TinyXML could not write
// back byte for byte becomes '?' (a broken UTF-8 sequence, whose lead byte
// would swallow the '&' of an escape after it; a control character other than
// tab and line ends; a byte-order mark). A name read and written again is then
// the same name, and the merge of two copies' saves never takes one row for two.
str cvHiscoreStorable(const str& text);
int cvHiscoreXmlInt(const TiXmlElement* element, const char* name);

// Recomputes ranks by standard competition ranking (100, 90, 90, 80 gives
// 1, 2, 2, 4).
void cvRankRows(std::vector<TCvHiscoreRow>& rows);

} // namespace ZI50
