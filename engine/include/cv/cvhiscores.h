// TCvHiscores: the client of the high-score and medals service and the keeper
// of the player's local score tables, medals and remembered accounts, saved
// encrypted and checksummed in "user:hiscore.dat" (and a second copy of it,
// "user:hiscore-copy.dat"). Requests ("tables", "get",
// "submit", "medals") are form-encoded POSTs through one TSimpleHttp; the
// owner starts one and polls GetServerRequestStatus once per frame.
// Main thread only. Depends on: cv/str.h; TSimpleHttp, TEncrypt, TinyXML and
// the file layer in the .cpp files (engine/src/core/online/).
#pragma once

#include "cv/str.h"

#include <functional>
#include <string>
#include <vector>

namespace ZI50 {

class TCvHiscoresData;

// One score: a server row or a row of a local table.
struct TCvHiscoreRow
{
    int mRank = 0;
    int mScore = 0;
    str mName;
    str mData;        // free game data kept with the score
    str mVersion;     // the game version that made the score
    bool mAnonymous = false;  // server: its "anonymous" was "true"; every local row
    bool mSubmitted = false;  // local: sent to the server
    str mGuid;        // 32 lower-case hexadecimal digits
};

// A local table (named by its game mode) or the rows of a server reply.
struct TCvHiscoreTable
{
    str mName;
    std::vector<TCvHiscoreRow> mRows;

    int Count() const { return (int)mRows.size(); }
    void ClearTable() { mRows.clear(); }
};

struct TCvHiscoreCategory
{
    str mId;    // sent as "table"
    str mName;  // shown to the player
};

struct TCvMedal
{
    str mName;
    str mPer;   // "game": once per game; "type": once per game mode
    str mMode;  // the game mode current when it was earned
    str mData;
    bool mSubmitted = false;
};

struct TCvMedalsTable
{
    std::vector<TCvMedal> mMedals;

    // The medals as server elements, in order: <medal name="..." per="..."/>,
    // with type="mode" for "type" medals when withType is set. Values are
    // escaped as XML attribute values.
    str GenerateServerString(bool withType) const;
    void MarkAsSubmitted();
};

struct TCvHiscoreUserInfo
{
    str mPlayer;
    str mName;  // account name
    str mPass;
};

// The reply parsers of the protocol (also reached by the fuzz targets).
// Each takes the reply as zero-terminated text; userMessage receives the
// text the player should see ("" when the reply carries none).
struct TCvHiscoreReply
{
    // True when the reply is a "hiscore" document without "message" or
    // "protocolError".
    static bool CheckForErrors(const char* text, str* userMessage);
    static bool ParseCategories(const char* text, std::vector<TCvHiscoreCategory>* out,
                                str* userMessage);
    // accountRow: the first row marked account="true", or the row count.
    static bool ParseScores(const char* text, TCvHiscoreTable* out, int* accountRow,
                            str* userMessage);
};

// The saved-score file image: the encrypted text (with its zero byte) and
// the encrypted 4-byte XOR checksum of the encrypted body.
uint32_t ComputeChecksum(const unsigned char* bytes, size_t length);

class TCvHiscores
{
public:
    enum EProperty { kLanguage = 0, kPlayerName = 1, kGameMode = 2 };
    enum EUserScore { kUnsubmittedLocal = 0, kGlobal = 1, kBestLocal = 2 };
    enum EMedalType { kPerGame = 0, kPerGameMode = 1 };
    enum ESubmitMode { kSubmitScore = 1, kSubmitMedals = 2 };

    // Status of GetServerRequestStatus.
    static constexpr int kSuccess = 0;
    static constexpr int kBusy = 1;
    static constexpr int kFailure = 2;

    // Most rows a local table keeps; the rows asked of the server.
    static constexpr int kMaxRows = 500;

    // The service's address unless "hiscoreserver" or "hiscoreserver.txt"
    // names another.
    static const char* const kDefaultServerUrl;
    static const char* const kDefaultError;  // "Unable to connect to server. ..."

    // Loads "user:hiscore.dat" (its copy where it is damaged) and the language settings of "settings.xml";
    // with persist the file is written after every change, and a second copy
    // that is not the file's bytes (damaged, older or missing) beside a whole
    // file is written again from it at once. onLoss (when
    // given) runs during the construction of a persistent client whose saved
    // scores lost entries (WasDataLost), before the damaged files are
    // replaced by what could be read: the owner keeps the notice for the
    // player with its own data, so that a stop right after still tells it.
    explicit TCvHiscores(bool persist, std::function<void()> onLoss = std::function<void()>());
    ~TCvHiscores();
    TCvHiscores(const TCvHiscores&) = delete;
    TCvHiscores& operator=(const TCvHiscores&) = delete;

    void SetProperty(EProperty property, const str& value);
    const str& GetServerUrl() const;

    // --- requests (each replaces a request still running) ---
    void RequestCategoryInformation();
    void RequestScores(int category);
    // mode: bit 1 the score (with the medals), 2 alone the medals. False when
    // nothing was sent (no score or medal to send, or a name that is not
    // plain ASCII).
    bool SubmitData(const str& name, const str& password, bool remember, int mode);
    // 1 busy, 0 success, 2 failure with a message for the player. The reply
    // is handled once; later calls give the same answer until a new request.
    int GetServerRequestStatus(str* message, bool* accepted);

    // --- server data ---
    int GetCategoryCount() const;
    bool GetCategoryName(int index, str* name) const;
    // local: rows of the current mode's local table; else of the last reply.
    int GetScoreCount(bool local) const;
    bool GetScore(bool local, int index, int* rank, str* name, bool* anonymous, int* score,
                  str* data) const;
    bool GetUserBestScore(int kind, int* score, int* rank, str* data) const;
    bool GetUserGlobalScore(int* score, int* rank, str* data) const;
    bool GetRememberedUserInfo(str* name, str* password) const;

    // --- local tables and medals ---
    void KeepScore(int score, bool onePerPlayer, const str& data);
    void KeepMedal(const str& name, EMedalType type, const str& data);
    void ClearPlayerData(const str& player);
    bool GetUserScore(bool unsubmittedOnly, int* score, int* rank, str* data) const;
    bool GetEarnedMedalInfo(int index, str* name, EMedalType* type, str* mode, str* data) const;
    int GetNumMedalsEarned() const;
    int GetNumMedalsToSubmit() const;
    // True when the saved scores read at construction were damaged and some
    // of their entries could not be read back from the file or its copy
    // (what could be read is kept, the damaged file set aside). An emptied
    // file, or one too short to hold an entry, is damaged too: the client
    // never leaves one, and what it held is not known.
    bool WasDataLost() const;

    // --- saving ---
    // Called after each save that could not write the file or its second
    // copy, and after the first one that wrote what those kept; none with an
    // empty function.
    void SetSaveListener(std::function<void()> listener);
    // Why the scores kept are not in the file ("" while they are).
    str GetSaveFailure() const;
    // True while the file or its second copy lacks what is kept.
    bool HasUnsaved() const;
    // Writes what an earlier save could not; true when everything is saved.
    bool SaveKept();

    // The text "game" or "type".
    static str MedalTypeToStr(EMedalType type);

    // Called at each step of saving the scores ("renamed": the saved file or
    // its second copy was just replaced); null for none. For tests that stop
    // the process there.
    static void SetStepHook(void (*hook)(const char* step));

private:
    TCvHiscoresData* mData;
};

} // namespace ZI50
