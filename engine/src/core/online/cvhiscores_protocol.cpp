// TCvHiscores: the four requests of the protocol ("tables", "get", "submit",
// "medals"), their encrypted XML payloads, the reply parsers and the request
// status with its messages.
// Every text that reaches a payload or a form field is escaped (XML attribute
// values by TinyXML, form values by TSimpleHttp); passwords are never written
// to the debug log.
// Depends on: cvhiscores_data.h, cv/xml.h, cv/platform.h, cv/dbg.h.
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/xml.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ZI50 {

// Walks the node and its whole subtree through TinyXML's printer, which escapes attribute values
// as it writes them. AddPayload relies on this, so values given to SetAttribute must be raw;
// escaping them beforehand would escape them twice.
str cvHiscoreXmlPrint(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return str(printer.CStr());
}

// A null text is parsed as an empty one. The document copies what it reads, so the local buffer
// may go once Parse returns.
void cvHiscoreXmlParse(TiXmlDocument& doc, const char* text)
{
    std::string padded(text ? text : "");
    // TinyXML can look a few bytes ahead when it reads a multi-byte character. The extra zeros
    // keep such a look inside the buffer when the text is cut off in the middle of one, and
    // c_str() still ends at the first zero, so they never count as text.
    padded.append(4, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
}

namespace {

// True when the n bytes at p are the shortest encoding of cp, a character
// the saved file holds unchanged (not a control character other than tab and
// line ends, not a byte-order mark or non-character).
bool HsStorableChar(const char* p, unsigned n, unsigned cp)
{
    // This also turns away cp 0, the value of a broken sequence.
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F)
        return false;
    char encoded[4];
    // Encoding cp again and comparing both length and bytes catches overlong forms: if the two
    // bytes C0 AF were read as 0x2F, the shortest form is the single byte 2F, so 1 differs from 2
    // and the character is refused.
    return cv_utf8::to_utf8(cp, encoded) == int(n) && std::memcmp(encoded, p, n) == 0;
}

} // namespace

// Replaces each character that HsStorableChar refuses with a question mark and copies the rest
// byte for byte. For example, the three characters a, 0x01, b become "a?b".
str cvHiscoreStorable(const str& text)
{
    std::string out;
    for (const char* p = text.get_utf8(); p && *p;)
    {
        unsigned n = cv_utf8::sizeof_utf8_char(p);
        unsigned cp = cv_utf8::to_utf32(p);
        if (HsStorableChar(p, n, cp))
            out.append(p, n);
        else
            out += '?';
        // A whole character is one '?'; a broken sequence (cp 0) loses one byte at a time.
        p += cp != 0 ? n : 1;
    }
    return str(out);
}

// A missing attribute and an empty one both come back as an empty string, so callers can't tell
// them apart. Everything a reply puts into rows and categories as text passes through here and is
// therefore storable.
str cvHiscoreXmlText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? cvHiscoreStorable(str(value)) : str();
}

int cvHiscoreXmlInt(const TiXmlElement* element, const char* name)
{
    // Held within the int range (atoi's result past it is undefined).
    const char* value = element->Attribute(name);
    // strtoll reads the leading number and stops at the first other character, so "12abc" gives
    // 12, and text without a number gives 0, as does a missing attribute. It saturates at its own
    // limits, so even an overlong number ends in the clamp below: 3000000000 becomes 2147483647.
    long long v = value ? std::strtoll(value, nullptr, 10) : 0;
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int)v);
}

namespace {

const char kXmlDeclaration[] = "<?xml version=\"1.0\"?>\n";
const char kProtocolVersion[] = "1.0";

// Needed where XML is put together by hand, as in GenerateServerString: a bare quote or ampersand
// in a medal name would end the attribute early or break the parse that follows in
// AppendParsedNodes.
str EscapeAttribute(const str& value)
{
    std::string out;
    TiXmlBase::EncodeString(value.std_str(), &out);
    return str(out);
}

// Appends every top-level node of the text (a run of elements) to parent.
void AppendParsedNodes(TiXmlElement* parent, const str& text)
{
    // InsertEndChild stores a clone of each node, so this document can be destroyed on return
    // while parent keeps its own copies.
    ZI50::TiXmlDocument doc;
    cvHiscoreXmlParse(doc, text.c_str());
    for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling())
        parent->InsertEndChild(*node);
}

// The reply's "hiscore" root, or null. A reply that does not parse whole
// (cut off in transit) is no reply: its partial rows would be made up.
const TiXmlElement* ReplyRoot(ZI50::TiXmlDocument& doc, const char* text)
{
    // The returned element belongs to doc, so the caller must keep doc alive for as long as it
    // uses the root. An empty reply is a parse error in TinyXML and gives null as well.
    cvHiscoreXmlParse(doc, text);
    if (doc.Error())
    {
        cvWriteDbg("HiScore reply does not parse whole (%s)", doc.ErrorDesc());
        return nullptr;
    }
    const TiXmlElement* root = doc.RootElement();
    return root && std::strcmp(root->Value(), "hiscore") == 0 ? root : nullptr;
}

// Returns true only for a root without a "message" or "protocolError" child. The user message is
// cleared first, so text from an earlier reply can't survive; "message" is looked for before
// "protocolError" and wins if both are there.
bool CheckRoot(const TiXmlElement* root, str* userMessage)
{
    *userMessage = str();
    if (!root)
    {
        cvWriteDbg("HiScore XML parsing error!");
        return false;
    }
    if (const TiXmlElement* message = root->FirstChildElement("message"))
    {
        *userMessage = str(message->GetText());
        cvWriteDbg("HiScore User Message: %s", *userMessage);
        return false;
    }
    if (const TiXmlElement* error = root->FirstChildElement("protocolError"))
    {
        str text(error->GetText());
        cvWriteDbg("HiScore Protocol Error: %s", text);
        // Protocol errors go to the debug log in every case, but reach the user message only when
        // the "hiscoreverbose" setting is "1"; otherwise the message stays empty and the caller's
        // own wording applies.
        if (TPlatform::GetConfig("hiscoreverbose", str()) == "1" && !text.empty())
            *userMessage = text;
        return false;
    }
    return true;
}

} // namespace

// --- reply parsers ---

bool TCvHiscoreReply::CheckForErrors(const char* text, str* userMessage)
{
    ZI50::TiXmlDocument doc;
    return CheckRoot(ReplyRoot(doc, text), userMessage);
}

bool TCvHiscoreReply::ParseCategories(const char* text, std::vector<TCvHiscoreCategory>* out,
                                      str* userMessage)
{
    // Cleared before anything is checked, so a failed reply leaves an empty list, not the previous
    // one. A "tables" element without any "table" in it is a success with no categories.
    out->clear();
    ZI50::TiXmlDocument doc;
    const TiXmlElement* root = ReplyRoot(doc, text);
    if (!CheckRoot(root, userMessage))
        return false;
    const TiXmlElement* tables = root->FirstChildElement("tables");
    if (!tables)
        return false;
    for (const TiXmlElement* t = tables->FirstChildElement("table"); t; t = t->NextSiblingElement("table"))
    {
        TCvHiscoreCategory category;
        category.mId = cvHiscoreXmlText(t, "table");
        category.mName = cvHiscoreXmlText(t, "name");
        out->push_back(category);
    }
    return true;
}

// On success accountRow is the index of the first row flagged as the account's, or the row count
// if none is flagged. It stays -1 only when the parse fails, in which case the table is left
// empty.
bool TCvHiscoreReply::ParseScores(const char* text, TCvHiscoreTable* out, int* accountRow,
                                  str* userMessage)
{
    out->ClearTable();
    *accountRow = -1;
    ZI50::TiXmlDocument doc;
    const TiXmlElement* root = ReplyRoot(doc, text);
    if (!CheckRoot(root, userMessage))
        return false;
    const TiXmlElement* scores = root->FirstChildElement("scores");
    if (!scores)
    {
        cvWriteDbg("HiScores parsed incorrectly");
        return false;
    }
    for (const TiXmlElement* s = scores->FirstChildElement("score"); s; s = s->NextSiblingElement("score"))
    {
        TCvHiscoreRow row;
        row.mName = cvHiscoreXmlText(s, "name");
        row.mData = cvHiscoreXmlText(s, "data");
        row.mVersion = cvHiscoreXmlText(s, "ver");
        row.mGuid = cvHiscoreXmlText(s, "guid");
        row.mAnonymous = cvHiscoreXmlText(s, "anonymous") == "true";
        row.mScore = cvHiscoreXmlInt(s, "score");
        row.mRank = cvHiscoreXmlInt(s, "rank");
        // The row is not in the table yet, so Count() is the index it is about to get: with two
        // rows already stored, this one becomes row 2. Later flagged rows don't change the choice.
        if (*accountRow < 0 && cvHiscoreXmlText(s, "account") == "true")
            *accountRow = out->Count();
        out->mRows.push_back(row);
    }
    // One past the last row means "not listed": with ten rows the value is 10, while real indices
    // run from 0 to 9.
    if (*accountRow < 0)
        *accountRow = out->Count();
    return true;
}

// --- medal text ---

str TCvMedalsTable::GenerateServerString(bool withType) const
{
    str out;
    for (const TCvMedal& medal : mMedals)
    {
        out += "<medal name=\"" + EscapeAttribute(medal.mName) + "\" per=\"" + EscapeAttribute(medal.mPer) + "\"";
        // The mode is written only for medals counted per "type", and only when asked for.
        // SubmitData leaves it out when medals travel inside a "score" element, since that element
        // carries the game mode itself.
        if (withType && medal.mPer == "type")
            out += " type=\"" + EscapeAttribute(medal.mMode) + "\"";
        out += "/>";
    }
    return out;
}

void TCvMedalsTable::MarkAsSubmitted()
{
    for (TCvMedal& medal : mMedals)
        medal.mSubmitted = true;
}

// --- requests ---

void TCvHiscoresData::BeginRequest()
{
    // Lets the next poll look at the new transfer instead of returning the stored result. Each
    // request starts here, then adds its own fields, then calls SendRequest.
    mHandled = false;
    mHttp.Init(mServerUrl, true, str());
    mHttp.AddArg("lang", mLanguage);
    mHttp.AddArg("ver", kProtocolVersion);
}

void TCvHiscoresData::SendRequest(int kind)
{
    mHttp.DoRequest();
    // HandleReply chooses the parser by this value, so it must match the request that is in
    // flight.
    mRequestKind = kind;
}

void TCvHiscoresData::Remember(bool remember, const str& name, const str& password)
{
    // Not remembering is an active step: it drops an account stored earlier for this player.
    // Entries are keyed by the local player, not by the account name, so a new name or password
    // replaces the old one.
    if (!remember)
    {
        ForgetAccount(mPlayer);
        return;
    }
    // Indexing creates an empty entry for a new player, which is filled at once below.
    std::unique_ptr<TCvHiscoreUserInfo>& account = mAccounts[mPlayer];
    if (!account)
    {
        account.reset(new TCvHiscoreUserInfo);
        account->mPlayer = mPlayer;
    }
    account->mName = name;
    account->mPass = password;
}

void TCvHiscoresData::ForgetAccount(const str& player)
{
    mAccounts.erase(player);
}

void TCvHiscores::RequestCategoryInformation()
{
    mData->BeginRequest();
    mData->mHttp.AddArg("action", "tables");
    mData->mHttp.AddArg("game", mData->mGameId);
    mData->SendRequest(TCvHiscoresData::kTableList);
}

void TCvHiscores::RequestScores(int category)
{
    mData->BeginRequest();
    mData->mHttp.AddArg("action", "get");
    mData->mHttp.AddArg("game", mData->mGameId);
    mData->mHttp.AddArg("type", mData->mGameMode);
    // Any index outside the list, such as -1, or 3 when there are three categories, sends the
    // request without a "table" field.
    if (category >= 0 && category < GetCategoryCount())
        mData->mHttp.AddArg("table", mData->mCategories[(size_t)category].mId);
    mData->mHttp.AddArg("numScores", kMaxRows);
    // SubmitData and SubmitMedals set this name when they send with a password, and a score sent
    // without one clears it.
    if (!mData->mAccountName.empty())
        mData->mHttp.AddArg("username", mData->mAccountName);
    mData->SendRequest(TCvHiscoresData::kScoreList);
}

namespace {

// Encrypts a payload document and adds it as a form field.
void AddPayload(TCvHiscoresData* d, const char* field, const TiXmlElement& document)
{
    std::string text = std::string(kXmlDeclaration) + cvHiscoreXmlPrint(document).std_str();
    // The first call has no buffer and only returns the size needed; the second fills a buffer of
    // that size and returns 0 on success. Any other outcome leaves the field's text empty.
    unsigned size = d->mEncrypt.EncryptBinary(text.data(), (unsigned)text.size(), nullptr, 0, true);
    std::string out(size, '\0');
    if (size == 0 || d->mEncrypt.EncryptBinary(text.data(), (unsigned)text.size(), &out[0], size, true) != 0)
        out.clear();
    // The Base64 text ends with its zero byte.
    size_t nul = out.find('\0');
    if (nul != std::string::npos)
        out.resize(nul);
    d->mHttp.AddArg(field, str(out));
}

// Sends medals on their own, with the account's name and password on the root element. True means
// the request was started; the server's verdict comes later through GetServerRequestStatus.
bool SubmitMedals(TCvHiscoresData* d, const str& medalText, const str& name, const str& password,
                  bool remember)
{
    d->BeginRequest();
    d->mHttp.AddArg("game", d->mGameId);
    d->mHttp.AddArg("action", "medals");
    TiXmlElement medals("medals");
    medals.SetAttribute("name", name.c_str());
    medals.SetAttribute("password", password.c_str());
    if (!d->mGameId.empty())
        medals.SetAttribute("game", d->mGameId.c_str());
    AppendParsedNodes(&medals, medalText);
    d->mAccountName = name;
    AddPayload(d, "medals", medals);
    d->SendRequest(TCvHiscoresData::kSubmission);
    d->Remember(remember, name, password);
    return true;
}

} // namespace

// Returns true once a request has been started, not once it is accepted. With both mode bits set,
// the score goes out with the medals inside it; if the player has no row in the current table, the
// medals are sent alone. With nothing to send, the call is refused and the next poll reports
// failure with an empty message.
bool TCvHiscores::SubmitData(const str& name, const str& password, bool remember, int mode)
{
    TCvHiscoresData* d = mData;
    if (!name.is_ascii())
    {
        cvWriteDbg("ERROR -------- ERROR -------- Invalid User name %s", name);
        // Nothing is sent; a poll answers failure rather than an older reply.
        d->mHandled = true;
        d->mResult = kFailure;
        d->mResultMessage = str();
        return false;
    }
    TCvMedalsTable* medals = d->PlayerMedals();
    bool refused = false;
    if (mode & kSubmitScore)
    {
        bool withMedals = (mode & kSubmitMedals) != 0;
        // Drops medals left over from an earlier request; otherwise the reply to this one could
        // mark medals as submitted that were not part of it.
        d->mSubmitMedals = nullptr;
        d->mSubmitTable = d->CurrentTable();
        d->mSubmitRow = -1;
        // Rows are matched by the local player's name, not by the account name passed in, and the
        // first match is the one sent. Without a table or a match the index stays -1.
        if (d->mSubmitTable)
            for (int i = 0; i < d->mSubmitTable->Count(); ++i)
                if (d->mSubmitTable->mRows[(size_t)i].mName == d->mPlayer)
                {
                    d->mSubmitRow = i;
                    break;
                }
        if (d->mSubmitRow < 0)
        {
            if (withMedals && medals && !medals->mMedals.empty())
            {
                d->mSubmitMedals = medals;
                return SubmitMedals(d, medals->GenerateServerString(true), name, password, remember);
            }
            refused = true;
        }
        else
        {
            const TCvHiscoreRow& row = d->mSubmitTable->mRows[(size_t)d->mSubmitRow];
            d->BeginRequest();
            d->mHttp.AddArg("game", d->mGameId);
            d->mHttp.AddArg("action", "submit");
            TiXmlElement score("score");
            score.SetAttribute("guid", row.mGuid.c_str());
            score.SetAttribute("name", name.c_str());
            if (!password.empty())
            {
                score.SetAttribute("password", password.c_str());
                d->mAccountName = name;
            }
            else
                d->mAccountName = str();
            score.SetAttribute("type", d->mGameMode.c_str());
            if (!d->mGameId.empty())
                score.SetAttribute("game", d->mGameId.c_str());
            score.SetAttribute("score", row.mScore);
            if (!row.mData.empty())
                score.SetAttribute("data", row.mData.c_str());
            if (!row.mVersion.empty())
                score.SetAttribute("ver", row.mVersion.c_str());
            // Medals need an account, so a score sent without a password leaves them out, and they
            // stay unmarked for a later submission.
            if (withMedals && !password.empty() && medals)
            {
                str text = medals->GenerateServerString(false);
                if (!text.empty())
                {
                    AppendParsedNodes(&score, text);
                    d->mSubmitMedals = medals;
                }
            }
            // The payload is printed and encrypted here, so every attribute and child must already
            // be on the element.
            AddPayload(d, "score", score);
            d->SendRequest(TCvHiscoresData::kSubmission);
            d->Remember(remember, name, password);
            return true;
        }
    }
    else if (mode & kSubmitMedals)
    {
        if (medals && !medals->mMedals.empty())
        {
            d->mSubmitMedals = medals;
            return SubmitMedals(d, medals->GenerateServerString(true), name, password, remember);
        }
        refused = true;
    }
    else
        refused = true;
    if (refused)
    {
        d->mHandled = true;
        d->mResult = kFailure;
        d->mResultMessage = str();
    }
    return false;
}

// --- status ---

int TCvHiscoresData::HandleReply(int httpStatus, str* message, bool* accepted)
{
    // Status 2 is a failed transfer. No contents are read, and the configured default error is
    // used, or the built-in one if none is set.
    if (httpStatus == 2)
    {
        *message = mDefaultError.empty() ? str(TCvHiscores::kDefaultError) : mDefaultError;
        return TCvHiscores::kFailure;
    }
    const char* contents = mHttp.GetContents();
    mReply = str(contents ? contents : "");
    switch (mRequestKind)
    {
    case kScoreList:
        if (TCvHiscoreReply::ParseScores(mReply.c_str(), &mServerScores, &mAccountRow, &mUserMessage))
            return TCvHiscores::kSuccess;
        // find gives a negative number when the text is absent, hence the comparison with 0. The
        // missing "type" case replaces any message the parser left, while the hint about
        // categories is used only when there is none.
        if (mReply.find("Missing required parameter: type") >= 0)
            mUserMessage = "Score request failed because game mode is not valid";
        else if (mCategories.empty() && mUserMessage.empty())  // the server's own words win
            mUserMessage = "Score request failed because no category information has been received yet";
        *message = ErrorText();
        return TCvHiscores::kFailure;
    case kTableList:
        if (TCvHiscoreReply::ParseCategories(mReply.c_str(), &mCategories, &mUserMessage))
            return TCvHiscores::kSuccess;
        *message = ErrorText();
        return TCvHiscores::kFailure;
    case kSubmission:
    {
        if (!TCvHiscoreReply::CheckForErrors(mReply.c_str(), &mUserMessage))
        {
            *message = ErrorText();
            // The account was remembered when the request was sent, before the server had checked
            // it. This takes it back, so a wrong password isn't kept.
            if (mReply.find("hiscore.error.invalidUsernameOrPassword") >= 0)
                ForgetAccount(mPlayer);
            return TCvHiscores::kFailure;
        }
        // CheckForErrors keeps its document to itself, so the reply is parsed again to look at its
        // children.
        ZI50::TiXmlDocument doc;
        const TiXmlElement* root = ReplyRoot(doc, mReply.c_str());
        // A "medals" element answers a submission of medals alone: the score rows are left as they
        // are and accepted is false. For other replies the player's rows are marked, and accepted
        // tells whether a "score" element came back.
        if (root && root->FirstChildElement("medals"))
            *accepted = false;
        else
        {
            if (mSubmitTable)
                for (TCvHiscoreRow& row : mSubmitTable->mRows)
                    if (row.mName == mPlayer)
                        row.mSubmitted = true;
            SavePreferences();
            *accepted = root && root->FirstChildElement("score");
        }
        // Marked only now that the server has answered without an error. The pointer dates from
        // SubmitData, so the medal table must live until the reply is handled; clearing it keeps a
        // later reply from marking it again.
        if (mSubmitMedals)
        {
            mSubmitMedals->MarkAsSubmitted();
            mSubmitMedals = nullptr;
            SavePreferences();
        }
        return TCvHiscores::kSuccess;
    }
    default:
        return TCvHiscores::kSuccess;
    }
}

// Meant to be polled. It returns kBusy while the transfer runs; the first poll after it ends
// handles the reply and stores the outcome, and later polls return that outcome until BeginRequest
// starts a new request.
int TCvHiscores::GetServerRequestStatus(str* message, bool* accepted)
{
    TCvHiscoresData* d = mData;
    if (!d->mHandled)
    {
        int status = d->mHttp.GetStatus();
        if (status == 0)
            return kBusy;
        d->mResultMessage = str();
        d->mResultAccepted = false;
        // HandleReply may save preferences, mark rows or forget an account, so mHandled is set
        // right after it to keep it to one run per request.
        d->mResult = d->HandleReply(status, &d->mResultMessage, &d->mResultAccepted);
        d->mHandled = true;
    }
    // The outputs are written only when they apply: message on failure, accepted on a successful
    // submission. Otherwise the caller's variables keep their values, so they should be
    // initialised beforehand. Either pointer may be null.
    if (message && d->mResult == kFailure)
        *message = d->mResultMessage;
    if (accepted && d->mResult == kSuccess && d->mRequestKind == TCvHiscoresData::kSubmission)
        *accepted = d->mResultAccepted;
    return d->mResult;
}

} // namespace ZI50
