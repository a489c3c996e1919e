// The saved-score file "user:hiscore.dat": the XML text of the remembered
// accounts, the local tables and the medal lists, with its zero byte,
// Blowfish-encrypted (binary form), followed by the 8-byte encrypted XOR
// checksum of the encrypted body. A file whose checksum does not match, or
// whose text cannot be read, is reported and ignored; it is replaced at the
// next write. Writes go to a temporary file renamed over the old one, so an
// interrupted write never loses the saved scores.
// Depends on: cvhiscores_data.h, cv/file.h, cv/xml.h, cv/dbg.h.
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/xml.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZI50 {

namespace {

const char kFileName[] = "user:hiscore.dat";
const char kTempName[] = "user:hiscore.dat.tmp";
const unsigned kChecksumBlock = 8;

// Encrypts bytes in the binary form; empty when the cipher refuses.
std::string Encrypt(TEncrypt& cipher, const void* data, unsigned length)
{
    unsigned size = cipher.EncryptBinary(data, length, nullptr, 0, false);
    std::string out(size, '\0');
    if (size == 0 || cipher.EncryptBinary(data, length, &out[0], size, false) != 0)
        return std::string();
    return out;
}

std::string Decrypt(TEncrypt& cipher, const void* data, unsigned length)
{
    unsigned size = cipher.DecryptBinary(data, length, nullptr, 0, false);
    std::string out(size, '\0');
    if (size == 0 || cipher.DecryptBinary(data, length, &out[0], size, false) != 0)
        return std::string();
    return out;
}

} // namespace

uint32_t ComputeChecksum(const unsigned char* bytes, size_t length)
{
    unsigned char c[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < length; ++i)
        c[i % 4] ^= bytes[i];
    uint32_t value;
    std::memcpy(&value, c, 4);
    return value;
}

std::string TCvHiscoresData::BuildSavedText() const
{
    str text("<?xml version=\"1.0\"?>\n");
    for (const auto& entry : mAccounts)
    {
        TiXmlElement user("user");
        user.SetAttribute("player", entry.second->mPlayer.c_str());
        user.SetAttribute("name", entry.second->mName.c_str());
        user.SetAttribute("pass", entry.second->mPass.c_str());
        text += cvHiscoreXmlPrint(user);
    }
    for (const auto& entry : mLocalTables)
    {
        TiXmlElement score("score");
        score.SetAttribute("name", entry.first.c_str());
        for (const TCvHiscoreRow& r : entry.second->mRows)
        {
            TiXmlElement row("row");
            row.SetAttribute("rank", r.mRank);
            row.SetAttribute("score", r.mScore);
            row.SetAttribute("submit", r.mSubmitted ? 1 : 0);
            const struct { const char* name; const str& value; } optional[] = {
                {"guid", r.mGuid}, {"name", r.mName}, {"gameData", r.mData}, {"version", r.mVersion}};
            for (const auto& o : optional)
                if (!o.value.empty())
                    row.SetAttribute(o.name, o.value.c_str());
            score.InsertEndChild(row);
        }
        text += cvHiscoreXmlPrint(score);
    }
    for (const auto& entry : mMedals)
    {
        TiXmlElement medals("medals");
        medals.SetAttribute("user", entry.first.c_str());
        for (const TCvMedal& m : entry.second->mMedals)
        {
            TiXmlElement medal("medal");
            medal.SetAttribute("medalname", m.mName.c_str());
            medal.SetAttribute("type", m.mPer.c_str());
            medal.SetAttribute("mode", m.mMode.c_str());
            medal.SetAttribute("gameData", m.mData.c_str());
            medal.SetAttribute("submit", m.mSubmitted ? 1 : 0);
            medals.InsertEndChild(medal);
        }
        text += cvHiscoreXmlPrint(medals);
    }
    return text.std_str();
}

void TCvHiscoresData::SavePreferences()
{
    if (!mPersist)
        return;
    std::string text = BuildSavedText();
    std::string body = Encrypt(mEncrypt, text.c_str(), (unsigned)text.size() + 1);
    if (body.empty())
    {
        cvWriteDbg("ERROR: HiScores: the saved score data could not be encrypted; not saved");
        return;
    }
    uint32_t sum = ComputeChecksum((const unsigned char*)body.data(), body.size());
    std::string check = Encrypt(mEncrypt, &sum, 4);

    // Into a temporary file first; the rename replaces the old file whole.
    str target = TFile::TranslateResource(kFileName, false);
    str temp = TFile::TranslateResource(kTempName, false);
    bool viaTemp = !target.empty() && !temp.empty();
    TFile file;
    if (!file.Open(viaTemp ? kTempName : kFileName, kFileWrite))
        return;
    bool ok = file.Write(body.data(), body.size()) == body.size() &&
              file.Write(check.data(), check.size()) == check.size();
    file.Close();
    if (!viaTemp)
        return;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
    {
        cvWriteDbg("ERROR: HiScores: could not write %s; the scores stay in memory", kFileName);
        std::remove(temp.c_str());
    }
}

void TCvHiscoresData::LoadPreferences()
{
    TFile file;
    if (!file.Open(kFileName, kFileRead))
        return;
    unsigned long size = file.Size();
    if (size <= kChecksumBlock)
        return;
    std::string bytes(size, '\0');
    size = file.Read(&bytes[0], size);
    file.Close();
    if (size <= kChecksumBlock)
        return;
    bytes.resize(size);

    size_t bodySize = size - kChecksumBlock;
    uint32_t sum = ComputeChecksum((const unsigned char*)bytes.data(), bodySize);
    std::string check = Decrypt(mEncrypt, bytes.data() + bodySize, kChecksumBlock);
    if (check.size() < 4 || std::memcmp(check.data(), &sum, 4) != 0)
    {
        cvWriteDbg("HiScores: Checksum did not match! Ignoring saved score data.");
        return;
    }
    std::string text = Decrypt(mEncrypt, bytes.data(), (unsigned)bodySize);
    // The text ends at its zero byte; a text without one is read whole.
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    if (text.empty())
    {
        cvWriteDbg("Warning: HiScores: the saved score data could not be decrypted; ignoring it");
        return;
    }
    ParseSavedText(text);
}

void TCvHiscoresData::ParseSavedText(const std::string& text)
{
    ZI50::TiXmlDocument doc;
    cvHiscoreXmlParse(doc, text.c_str());
    if (doc.Error())
    {
        cvWriteDbg("Warning: HiScores: the saved score data is damaged (%s); ignoring it", doc.ErrorDesc());
        return;
    }
    for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const std::string kind = e->Value();
        if (kind == "user")
        {
            std::unique_ptr<TCvHiscoreUserInfo> account(new TCvHiscoreUserInfo);
            account->mPlayer = cvHiscoreXmlText(e, "player");
            account->mName = cvHiscoreXmlText(e, "name");
            account->mPass = cvHiscoreXmlText(e, "pass");
            str player = account->mPlayer;
            mAccounts[player] = std::move(account);
        }
        else if (kind == "score" && e->FirstChildElement("row"))
        {
            std::unique_ptr<TCvHiscoreTable> table(new TCvHiscoreTable);
            table->mName = cvHiscoreXmlText(e, "name");
            for (const TiXmlElement* r = e->FirstChildElement("row"); r; r = r->NextSiblingElement("row"))
            {
                TCvHiscoreRow row;
                row.mRank = cvHiscoreXmlInt(r, "rank");
                row.mScore = cvHiscoreXmlInt(r, "score");
                row.mSubmitted = cvHiscoreXmlInt(r, "submit") > 0;
                row.mGuid = cvHiscoreXmlText(r, "guid");
                row.mName = cvHiscoreXmlText(r, "name");
                row.mData = cvHiscoreXmlText(r, "gameData");
                row.mVersion = cvHiscoreXmlText(r, "version");
                row.mAnonymous = true;
                if (table->Count() < TCvHiscores::kMaxRows)
                    table->mRows.push_back(row);
            }
            str name = table->mName;
            mLocalTables[name] = std::move(table);
        }
        else if (kind == "medals" && !cvHiscoreXmlText(e, "user").empty())
        {
            std::unique_ptr<TCvMedalsTable> list(new TCvMedalsTable);
            for (const TiXmlElement* m = e->FirstChildElement("medal"); m; m = m->NextSiblingElement("medal"))
            {
                TCvMedal medal;
                medal.mName = cvHiscoreXmlText(m, "medalname");
                medal.mPer = cvHiscoreXmlText(m, "type");
                medal.mMode = cvHiscoreXmlText(m, "mode");
                medal.mData = cvHiscoreXmlText(m, "gameData");
                medal.mSubmitted = cvHiscoreXmlInt(m, "submit") > 0;
                list->mMedals.push_back(medal);
            }
            mMedals[cvHiscoreXmlText(e, "user")] = std::move(list);
        }
    }
}

} // namespace ZI50
