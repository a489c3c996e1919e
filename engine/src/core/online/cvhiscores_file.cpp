// The saved-score file "user:hiscore.dat": the XML text of the remembered
// accounts, the local tables and the medal lists, with its zero byte,
// Blowfish-encrypted (binary form), followed by the 8-byte encrypted XOR
// checksum of the encrypted body. A damaged file is reported; what can still
// be read of it is kept, and the file itself is moved aside, never written
// over. Writes go to a temporary file, checked to its end, that is renamed
// over the old one under a lock, after merging in another copy's scores.
// Depends on: cvhiscores_data.h, cv/file.h, cv/xml.h, cv/dbg.h.
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/xml.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
        user.SetAttribute("player", cvHiscoreStorable(entry.second->mPlayer).c_str());
        user.SetAttribute("name", cvHiscoreStorable(entry.second->mName).c_str());
        user.SetAttribute("pass", cvHiscoreStorable(entry.second->mPass).c_str());
        text += cvHiscoreXmlPrint(user);
    }
    for (const auto& entry : mLocalTables)
    {
        TiXmlElement score("score");
        score.SetAttribute("name", cvHiscoreStorable(entry.first).c_str());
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
                    row.SetAttribute(o.name, cvHiscoreStorable(o.value).c_str());
            score.InsertEndChild(row);
        }
        text += cvHiscoreXmlPrint(score);
    }
    for (const auto& entry : mMedals)
    {
        TiXmlElement medals("medals");
        medals.SetAttribute("user", cvHiscoreStorable(entry.first).c_str());
        for (const TCvMedal& m : entry.second->mMedals)
        {
            TiXmlElement medal("medal");
            medal.SetAttribute("medalname", cvHiscoreStorable(m.mName).c_str());
            medal.SetAttribute("type", cvHiscoreStorable(m.mPer).c_str());
            medal.SetAttribute("mode", cvHiscoreStorable(m.mMode).c_str());
            medal.SetAttribute("gameData", cvHiscoreStorable(m.mData).c_str());
            medal.SetAttribute("submit", m.mSubmitted ? 1 : 0);
            medals.InsertEndChild(medal);
        }
        text += cvHiscoreXmlPrint(medals);
    }
    return text.std_str();
}

namespace {

// Holds the file's lock (a companion ".lock" file) while the file is read,
// merged and replaced, so that two running copies take turns.
class THsLock
{
public:
    explicit THsLock(const str& target)
    {
        if (target.empty())
            return;
        mFd = open((target.std_str() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (mFd >= 0 && flock(mFd, LOCK_EX) != 0)
        {
            close(mFd);
            mFd = -1;
        }
        if (mFd < 0)
            cvWriteDbg("Warning: HiScores: the saved scores cannot be locked; saving without the lock");
    }
    ~THsLock()
    {
        if (mFd >= 0)
            close(mFd);  // releases the lock
    }

private:
    int mFd = -1;
};

bool HsExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Every byte written, synced and closed; false at the first failure.
bool HsWriteWhole(const std::string& path, const std::string& bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bool ok = done == bytes.size() && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

} // namespace

bool TCvHiscoresData::WriteSavedFile(const std::string& bytes)
{
    std::string target = TFile::TranslateResource(kFileName, false).std_str();
    std::string temp = TFile::TranslateResource(kTempName, false).std_str();
    if (target.empty() || temp.empty())
        return false;
    if (HsWriteWhole(temp, bytes) && std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    int why = errno;
    std::remove(temp.c_str());
    cvWriteDbg("ERROR: HiScores: could not write %s (%s); the scores stay in memory", kFileName, strerror(why));
    return false;
}

void TCvHiscoresData::KeepDamagedFile()
{
    std::string target = TFile::TranslateResource(kFileName, false).std_str();
    if (target.empty())
        return;
    std::string bad = target + ".bad";
    for (int n = 2; HsExists(bad) && n < 10000; ++n)
        bad = target + ".bad." + std::to_string(n);
    if (std::rename(target.c_str(), bad.c_str()) == 0)
        cvWriteDbg("Warning: HiScores: the damaged saved scores are kept as '%s'", bad.c_str());
}

void TCvHiscoresData::SavePreferences()
{
    if (!mPersist)
        return;
    THsLock lock(TFile::TranslateResource(kFileName, false));
    // What another running copy saved since this one last looked comes in
    // first; a file damaged meanwhile is kept aside, its readable part merged.
    TCvSavedScores disk;
    int found = ReadSavedFile(&disk);
    if (found == 2)
        KeepDamagedFile();
    MergeSaved(disk);

    std::string text = BuildSavedText();
    std::string body = Encrypt(mEncrypt, text.c_str(), (unsigned)text.size() + 1);
    if (body.empty())
    {
        cvWriteDbg("ERROR: HiScores: the saved score data could not be encrypted; not saved");
        return;
    }
    uint32_t sum = ComputeChecksum((const unsigned char*)body.data(), body.size());
    std::string check = Encrypt(mEncrypt, &sum, 4);
    if (WriteSavedFile(body + check))
        RememberSeen();
}

int TCvHiscoresData::ReadSavedFile(TCvSavedScores* out)
{
    TFile file;
    if (!file.Open(kFileName, kFileRead))
        return 0;
    unsigned long size = file.Size();
    std::string bytes(size, '\0');
    size = size ? file.Read(&bytes[0], size) : 0;
    file.Close();
    bytes.resize(size);
    if (size <= kChecksumBlock)
        return size == 0 ? 0 : 2;

    size_t bodySize = size - kChecksumBlock;
    uint32_t sum = ComputeChecksum((const unsigned char*)bytes.data(), bodySize);
    std::string check = Decrypt(mEncrypt, bytes.data() + bodySize, kChecksumBlock);
    bool intact = check.size() >= 4 && std::memcmp(check.data(), &sum, 4) == 0;
    if (!intact)
        cvWriteDbg("HiScores: Checksum did not match! Ignoring saved score data.");
    std::string text = Decrypt(mEncrypt, bytes.data(), (unsigned)bodySize);
    // The text ends at its last zero byte; zero bytes a damaged block left
    // inside it are read as spaces.
    size_t nul = text.rfind('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    for (char& c : text)
        c = c == '\0' ? ' ' : c;
    if (text.empty())
    {
        cvWriteDbg("Warning: HiScores: the saved score data could not be decrypted; ignoring it");
        return 2;
    }
    bool whole = cvHiscoreParseSaved(text, out);
    if (!intact || !whole)
        cvWriteDbg("Warning: HiScores: the saved score data is damaged; %u table(s), %u medal list(s) and %u account(s)"
                   " could still be read",
                   unsigned(out->mTables.size()), unsigned(out->mMedals.size()), unsigned(out->mAccounts.size()));
    return intact && whole ? 1 : 2;
}

void TCvHiscoresData::LoadPreferences()
{
    TCvSavedScores saved;
    int found;
    {
        THsLock lock(mPersist ? TFile::TranslateResource(kFileName, false) : str());
        found = ReadSavedFile(&saved);
        if (found == 2 && mPersist)
            KeepDamagedFile();
    }
    TakeSaved(saved);
    // What could be read of a damaged file is saved whole at once.
    if (found == 2 && mPersist)
        SavePreferences();
}

} // namespace ZI50
