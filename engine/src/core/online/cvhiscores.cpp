// TCvHiscores: construction (key, identity, saved data, language settings,
// server address), the properties and the queries on server and local data.
// Depends on: cvhiscores_data.h, cv/platform.h (configuration), cv/xml.h,
// cv/file.h, cv/dbg.h.
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/xml.h"

#include <functional>
#include <utility>

namespace ZI50 {

// No maker's service exists for this build: a host that never resolves, until
// the configuration ("hiscoreserver") or "hiscoreserver.txt" names one.
const char* const TCvHiscores::kDefaultServerUrl = "https://hiscores.vantrel.invalid/go/hiscore";
// The last resort of ErrorText, used when neither a user message nor a text from settings.xml is
// present.
const char* const TCvHiscores::kDefaultError = "Unable to connect to server. Please try again later.";

namespace {

// The longest server address read from "hiscoreserver.txt".
const unsigned long kMaxServerLine = 511;

} // namespace

// The key goes both into mKey and into the cipher. The language "en" stands until settings.xml or
// SetProperty gives another.
TCvHiscoresData::TCvHiscoresData(const str& key, bool persist)
    : mKey(key), mLanguage("en"), mEncrypt(key), mPersist(persist)
{
}

TCvHiscoreTable* TCvHiscoresData::CurrentTable() const
{
    // A lookup with find leaves the map as it is, so asking about a mode without scores gives null
    // and adds no empty table. The map keeps ownership of what is returned.
    auto it = mLocalTables.find(mGameMode);
    return it == mLocalTables.end() ? nullptr : it->second.get();
}

TCvMedalsTable* TCvHiscoresData::PlayerMedals() const
{
    auto it = mMedals.find(mPlayer);
    return it == mMedals.end() ? nullptr : it->second.get();
}

str TCvHiscoresData::ErrorText() const
{
    if (!mUserMessage.empty())
        return mUserMessage;
    return mDefaultError.empty() ? str(TCvHiscores::kDefaultError) : mDefaultError;
}

void TCvHiscoresData::LoadSettings()
{
    // Reset before the file is opened, so that a missing or foreign settings.xml leaves the
    // language changeable and ErrorText on its built-in text.
    mLanguageFixed = false;
    mDefaultError = str();
    ZI50::TiXmlDocument doc;
    if (!doc.LoadFile("settings.xml", TIXML_ENCODING_UTF8))
        return;
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "settings")
        return;
    if (const TiXmlElement* language = root->FirstChildElement("hiscorelanguage"))
    {
        // The element's presence alone pins the language: from here on SetProperty ignores
        // kLanguage.
        mLanguageFixed = true;
        mLanguage = str(language->GetText());
    }
    if (const TiXmlElement* error = root->FirstChildElement("hiscoredefaulterror"))
        mDefaultError = str(error->GetText());
}

void TCvHiscoresData::LoadServerFile()
{
    TFile file;
    if (!file.Open("::hiscoreserver.txt", kFileRead))
        return;
    // Read takes at most 511 bytes, and the string is then cut to the count it returns, so the
    // unused zero filling is not mistaken for content.
    std::string line(kMaxServerLine, '\0');
    unsigned long got = file.Read(&line[0], kMaxServerLine);
    line.resize(got);
    // The first line, without its line end or surrounding blanks.
    size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos)
        line.resize(end);
    size_t first = line.find_first_not_of(" \t");
    size_t last = line.find_last_not_of(" \t");
    // For " \tabc " first is 2 and last is 4, so substr(2, 3) gives "abc". A line of blanks alone
    // has no first, and substr would throw on that position, hence the separate case.
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    // A zero byte inside the line, as in UTF-16 text, rules it out as well. On either refusal
    // mServerUrl keeps its earlier value.
    if (line.empty() || line.find('\0') != std::string::npos)
    {
        cvWriteDbg("Warning: hiscoreserver.txt holds no server address; it is ignored");
        return;
    }
    mServerUrl = str(line);
}

TCvHiscores::TCvHiscores(bool persist, std::function<void()> onLoss)
{
    str key = TPlatform::GetConfig(TPlatform::kEncryptionKey, str());
    // An empty key is only logged; construction carries on with it.
    if (key.empty())
        cvWriteDbg("ERROR: No encryption key set before TCvHiscores construction!");
    mData = new TCvHiscoresData(key, persist);
    // The server address has three sources, each overriding the one before: the built-in default,
    // the configuration, and the file read by LoadServerFile, which therefore runs last.
    mData->mServerUrl = TPlatform::GetConfig("hiscoreserver", kDefaultServerUrl);
    mData->mGameId = TPlatform::GetConfig(TPlatform::kCVGameHandle, str());
    if (mData->mGameId.empty())
        mData->mGameId = TPlatform::GetConfig(TPlatform::kGameName, str());
    mData->mVersion = TPlatform::GetConfig(TPlatform::kGameVersion, str());
    // Set before LoadPreferences, which may find that saved entries were lost; a callback stored
    // later would miss that news.
    mData->mOnLoss = std::move(onLoss);
    mData->LoadPreferences();
    mData->LoadSettings();
    mData->LoadServerFile();
}

TCvHiscores::~TCvHiscores()
{
    delete mData;
}

// The reference points into mData, so it must not outlive this object.
const str& TCvHiscores::GetServerUrl() const
{
    return mData->mServerUrl;
}

void TCvHiscores::SetProperty(EProperty property, const str& value)
{
    switch (property)
    {
    case kLanguage:
        if (!mData->mLanguageFixed)
            mData->mLanguage = value;
        break;
    case kPlayerName:
        mData->mPlayer = value;
        // The account name belonged to the previous player. GetUserGlobalScore falls back on it,
        // so keeping it would look up the new player's score under someone else's account.
        mData->mAccountName = str();
        break;
    case kGameMode:
        mData->mGameMode = value;
        break;
    }
}

int TCvHiscores::GetCategoryCount() const
{
    return (int)mData->mCategories.size();
}

// On a null name or an index out of range the result is false and nothing is written.
bool TCvHiscores::GetCategoryName(int index, str* name) const
{
    if (!name || index < 0 || index >= GetCategoryCount())
        return false;
    *name = mData->mCategories[(size_t)index].mName;
    return true;
}

int TCvHiscores::GetScoreCount(bool local) const
{
    if (!local)
        return mData->mServerScores.Count();
    // A game mode without a local table counts as zero scores, not as an error.
    const TCvHiscoreTable* table = mData->CurrentTable();
    return table ? table->Count() : 0;
}

// The index is a position from 0, not a rank: tied rows share a rank. Each output pointer may be
// null, and a false result leaves all of them untouched.
bool TCvHiscores::GetScore(bool local, int index, int* rank, str* name, bool* anonymous, int* score,
                           str* data) const
{
    const TCvHiscoreTable* table = local ? mData->CurrentTable() : &mData->mServerScores;
    if (!table || index < 0 || index >= table->Count())
        return false;
    const TCvHiscoreRow& row = table->mRows[(size_t)index];
    if (rank)
        *rank = row.mRank;
    if (name)
        *name = row.mName;
    if (anonymous)
        *anonymous = row.mAnonymous;
    if (score)
        *score = row.mScore;
    if (data)
        *data = row.mData;
    return true;
}

// Both local kinds go through GetUserScore and differ only in its first argument; an unknown kind
// gives false.
bool TCvHiscores::GetUserBestScore(int kind, int* score, int* rank, str* data) const
{
    switch (kind)
    {
    case kUnsubmittedLocal:
        return GetUserScore(true, score, rank, data);
    case kBestLocal:
        return GetUserScore(false, score, rank, data);
    case kGlobal:
        return GetUserGlobalScore(score, rank, data);
    default:
        return false;
    }
}

// Looks for the player's row in the server list, first by the known row index, then by account
// name confirmed through a guid shared with a local row of the current game mode.
bool TCvHiscores::GetUserGlobalScore(int* score, int* rank, str* data) const
{
    const std::vector<TCvHiscoreRow>& rows = mData->mServerScores.mRows;
    if (rows.empty())
        return false;
    auto give = [&](const TCvHiscoreRow& row) {
        if (score)
            *score = row.mScore;
        if (rank)
            *rank = row.mRank;
        if (data)
            *data = row.mData;
        return true;
    };
    // The index is -1 when no row is known, and it is checked against the list's present size
    // before use.
    if (mData->mAccountRow >= 0 && mData->mAccountRow < (int)rows.size())
        return give(rows[(size_t)mData->mAccountRow]);

    // The name to look for is the remembered account's, else mAccountName, else the player name
    // itself. A player "Ann" remembered as "ann77" is searched as "ann77".
    str account = mData->mPlayer;
    auto remembered = mData->mAccounts.find(mData->mPlayer);
    if (remembered != mData->mAccounts.end())
        account = remembered->second->mName;
    else if (!mData->mAccountName.empty())
        account = mData->mAccountName;

    const TCvHiscoreTable* local = mData->CurrentTable();
    if (!local)
        return false;
    // A server row is the player's when one of the player's local rows, at or
    // above the server row's score, carries its guid.
    for (const TCvHiscoreRow& row : rows)
    {
        if (row.mName != account)
            continue;
        for (const TCvHiscoreRow& mine : local->mRows)
        {
            if (mine.mGuid == row.mGuid)
                return give(row);
            // Stopping here relies on local rows running from highest to lowest score. For a
            // server score of 500 and local rows 900, 500, 300, the search ends at 300, after its
            // guid was compared too; equal scores do not end it.
            if (mine.mScore < row.mScore)
                break;
        }
    }
    return false;
}

bool TCvHiscores::GetRememberedUserInfo(str* name, str* password) const
{
    // Accounts are keyed by player name, which may differ from the account name handed back.
    auto it = mData->mAccounts.find(mData->mPlayer);
    if (it == mData->mAccounts.end())
        return false;
    if (name)
        *name = it->second->mName;
    if (password)
        *password = it->second->mPass;
    return true;
}

str TCvHiscores::MedalTypeToStr(EMedalType type)
{
    // Any value other than kPerGame gives "type".
    return str(type == kPerGame ? "game" : "type");
}

} // namespace ZI50
