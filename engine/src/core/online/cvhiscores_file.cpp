// The saved-score file "user:hiscore.dat": the XML text of the remembered
// accounts, the local tables and the medal lists, with its zero byte,
// Blowfish-encrypted (binary form), followed by the 8-byte encrypted XOR
// checksum of the encrypted body. A second copy of the same bytes,
// "user:hiscore-copy.dat", is written after it, so that a damaged file costs
// nothing while its copy reads whole. A damaged file (an empty one too: the
// game never leaves one) is reported once; it is read block by block
// (cvhiscores_blocks.cpp: one changed block is put right by the checksum,
// other damage costs the entries it touches, a file cut short keeps its
// whole entries), and the file itself is kept aside before what could be
// read is saved over it. Writes go to a temporary file, checked to its end,
// that is renamed over the old one under a lock, after merging in another
// copy's scores. What could not be written is kept in memory, told to the
// owner and written by a later save; a copy beside a whole file is checked at
// the start and written again when it is not the file's bytes.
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
#include <utility>

namespace ZI50 {

namespace {

const char kFileName[] = "user:hiscore.dat";
const char kCopyName[] = "user:hiscore-copy.dat";
const unsigned kChecksumBlock = 8;

void (*gHsStepHook)(const char*) = nullptr;

void HsStep(const char* step)
{
    if (gHsStepHook)
        gHsStepHook(step);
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
        TFile::MakeFoldersFor(target);
        mFd = open((target.std_str() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (mFd >= 0 && flock(mFd, LOCK_EX) != 0)
        {
            close(mFd);
            mFd = -1;
        }
        // Said once: a save that fails is tried again every few seconds.
        static bool told = false;
        if (mFd < 0 && !told)
            cvWriteDbg("Warning: HiScores: the saved scores cannot be locked; saving without the lock");
        told = told || mFd < 0;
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

void TCvHiscores::SetStepHook(void (*hook)(const char* step))
{
    gHsStepHook = hook;
}

namespace {

// The file replaced by the bytes through a temporary file beside it; false
// (with a debug line, once for each reason, and the reason in *why) when it
// could not be.
bool HsReplace(const char* name, const std::string& bytes, str* why)
{
    std::string target = TFile::TranslateResource(name, false).std_str();
    if (target.empty())
    {
        *why = "no folder for the player's data";
        return false;
    }
    std::string temp = target + ".tmp";
    TFile::MakeFoldersFor(str(temp.c_str()));
    if (HsWriteWhole(temp, bytes) && std::rename(temp.c_str(), target.c_str()) == 0)
    {
        HsStep("renamed");
        return true;
    }
    const str reason(strerror(errno));
    std::remove(temp.c_str());
    if (reason != *why)
        cvWriteDbg("ERROR: HiScores: could not write %s (%s); the scores stay in memory until they can be saved",
                   name, reason.c_str());
    *why = reason;
    return false;
}

// The bytes of a file ("" when it cannot be read).
std::string HsBytes(const char* name)
{
    TFile file;
    if (!file.Open(name, kFileRead))
        return std::string();
    std::string bytes(file.Size(), '\0');
    bytes.resize(bytes.empty() ? 0 : file.Read(&bytes[0], bytes.size()));
    return bytes;
}

} // namespace

bool TCvHiscoresData::WriteSavedFile(const std::string& bytes)
{
    // The file first, then its copy: a process stopped between the two
    // leaves the file whole, and an older copy that the next save (or start)
    // replaces.
    if (!HsReplace(kFileName, bytes, &mSaveFailure))
        return false;
    if (!mSaveFailure.empty())
        cvWriteDbg("Warning: HiScores: the kept scores are saved now");
    mSaveFailure = str();
    str why;
    const bool stale = !HsReplace(kCopyName, bytes, &why);
    if (stale && !mCopyStale)
        cvWriteDbg("Warning: HiScores: the saved scores have no second copy until it can be written");
    mCopyStale = stale;
    return true;
}

void TCvHiscoresData::RenewCopy()
{
    const std::string file = HsBytes(kFileName);
    const std::string copy = HsBytes(kCopyName);
    if (file.empty() || copy == file)
        return;
    TCvSavedScores unused;
    const TSavedRead read = ReadSavedFile(kCopyName, &unused);
    // Written after the file, the copy is never newer: what the whole file
    // holds is what the copy must hold.
    const std::string what = read.state == 0   ? std::string("is missing")
                             : read.state == 1 ? std::string("is older than the file")
                                               : "is damaged: " + read.damage;
    cvWriteDbg("Warning: HiScores: %s %s; it is written again from %s", kCopyName, what.c_str(), kFileName);
    str why;
    mCopyStale = !HsReplace(kCopyName, file, &why);
}

bool TCvHiscoresData::KeepDamagedFile(const char* name)
{
    std::string target = TFile::TranslateResource(name, false).std_str();
    if (target.empty())
        return false;
    std::string bad = target + ".bad";
    for (int n = 2; HsExists(bad) && n < 10000; ++n)
        bad = target + ".bad." + std::to_string(n);
    // Linked, it stays where the next start finds it until the data read
    // from it is saved whole: a stop in between loses nothing it held.
    const bool linked = link(target.c_str(), bad.c_str()) == 0;
    if (linked || std::rename(target.c_str(), bad.c_str()) == 0)
        cvWriteDbg("Warning: HiScores: the damaged saved scores are kept as '%s'", bad.c_str());
    return linked;
}

void TCvHiscoresData::SaveOverDamaged(const TSavedFound& found)
{
    const char* const names[2] = {kFileName, kCopyName};
    const bool damaged[2] = {found.mFile == 2, found.mCopy == 2};
    bool inPlace[2] = {false, false};
    for (int i = 0; i < 2; ++i)
        inPlace[i] = damaged[i] && KeepDamagedFile(names[i]);
    if (WriteWhole())
        return;
    for (int i = 0; i < 2; ++i)
        if (inPlace[i])
            std::remove(TFile::TranslateResource(names[i], false).std_str().c_str());
}

bool TCvHiscoresData::WriteWhole()
{
    std::string text = BuildSavedText();
    std::string body = cvHiscoreEncrypt(mEncrypt, text.c_str(), (unsigned)text.size() + 1);
    if (body.empty())
    {
        cvWriteDbg("ERROR: HiScores: the saved score data could not be encrypted; not saved");
        mSaveFailure = "the scores could not be encrypted";
        return false;
    }
    uint32_t sum = ComputeChecksum((const unsigned char*)body.data(), body.size());
    std::string check = cvHiscoreEncrypt(mEncrypt, &sum, 4);
    if (!WriteSavedFile(body + check))
        return false;
    RememberSeen();
    return true;
}

void TCvHiscoresData::SavePreferences()
{
    if (!mPersist)
        return;
    const bool wasUnsaved = Unsaved();
    {
        THsLock lock(TFile::TranslateResource(kFileName, false));
        // What another running copy saved since this one last looked comes in
        // first; a file damaged meanwhile is kept aside, its readable part merged.
        TCvSavedScores disk;
        const TSavedFound found = ReadSaved(&disk);
        MergeSaved(disk);
        SaveOverDamaged(found);
    }
    // The owner hears of every save that left something unsaved, and of the
    // one that saved it.
    if ((wasUnsaved || Unsaved()) && mOnSave)
        mOnSave();
}

TCvHiscoresData::TSavedRead TCvHiscoresData::ReadSavedFile(const char* name, TCvSavedScores* out)
{
    TSavedRead read;
    TFile file;
    if (!file.Open(name, kFileRead))
        return read;
    unsigned long size = file.Size();
    std::string bytes(size, '\0');
    size = size ? file.Read(&bytes[0], size) : 0;
    file.Close();
    bytes.resize(size);
    read.state = 2;
    // The file is written whole and renamed into place: an empty one, or one
    // too short to hold an entry, was damaged from outside, and what it held
    // is not known.
    if (size == 0)
    {
        read.damage = "it is empty";
        return read;
    }
    const std::string cut = str::getFormatted("it is cut to %u bytes", unsigned(size)).std_str();
    if (size <= kChecksumBlock)
    {
        read.damage = cut;
        return read;
    }
    TSavedText saved = cvHiscoreOpenSaved(mEncrypt, bytes);
    read.unmatched = !saved.intact;
    if (saved.text.empty())
    {
        // Shorter than a block of text and the checksum's, or not deciphered at all.
        read.damage = size < 2 * kChecksumBlock ? cut : std::string("it could not be decrypted");
        return read;
    }
    // Checked as written unless the checksum vouches for the text.
    const bool vouched = saved.intact || saved.repaired;
    const bool whole = cvHiscoreParseSaved(saved.text, out, !vouched);
    // Entries are lost when a damaged block or a cut took some text with it,
    // or when text does not parse; a text unchecked but whole (its checksum
    // block itself damaged or cut off) still holds every entry.
    read.complete = whole && (vouched || saved.damagedBlocks == 0);
    if (saved.intact && whole)
    {
        read.state = 1;
        return read;
    }
    // What is wrong, as a fact about this file: whether entries are lost is
    // known only once its copy was read too.
    if (saved.repaired)
        read.damage = "had one changed block, put right by its checksum";
    else if (saved.damagedBlocks > 0)
        read.damage = str::getFormatted("%d of its blocks are damaged", saved.damagedBlocks).std_str();
    else if (read.complete)
        read.damage = "still reads as written in every entry";
    else if (!vouched)
        read.damage = "its text is cut short or changed";
    if (!whole && vouched)
        read.damage += std::string(read.damage.empty() ? "" : "; ") + "it holds text this program does not write";
    // A file put right is saved again whole, its damaged self kept aside.
    return read;
}

namespace {

// One line per damaged file: what is wrong with it.
void HsLogDamage(const char* name, const TCvHiscoresData::TSavedRead& read)
{
    if (read.state != 2)
        return;
    if (read.complete)
        cvWriteDbg("HiScores: Checksum did not match! %s %s; nothing is ignored", name, read.damage.c_str());
    else
        cvWriteDbg("Warning: HiScores: %s is damaged: %s", name, read.damage.c_str());
}

} // namespace

TCvHiscoresData::TSavedFound TCvHiscoresData::ReadSaved(TCvSavedScores* out)
{
    TSavedFound found;
    const TSavedRead file = ReadSavedFile(kFileName, out);
    found.mFile = file.state;
    if (found.mFile == 1)
        return found;
    // The file is missing or damaged: its copy, and every record of either
    // that still parses.
    TCvSavedScores copy;
    const TSavedRead second = ReadSavedFile(kCopyName, &copy);
    found.mCopy = second.state;
    if (found.mCopy == 1)
    {
        cvHiscoreUnionSaved(copy, *out);
        std::swap(*out, copy);
    }
    else if (found.mCopy == 2)
        cvHiscoreUnionSaved(*out, copy);
    // The two hold the same entries: one of them whole (or put right) gives
    // back everything.
    found.mLost = (found.mFile == 2 || found.mCopy == 2) && !file.complete && !second.complete;
    HsLogDamage(kFileName, file);
    HsLogDamage(kCopyName, second);
    if (found.mLost)
    {
        if (file.unmatched || second.unmatched)
            cvWriteDbg("HiScores: Checksum did not match! Ignoring saved score data.");
        cvWriteDbg("Warning: HiScores: some saved scores or medals could not be read back from %s or its copy;"
                   " %u table(s), %u medal list(s) and %u account(s) could still be read",
                   kFileName, unsigned(out->mTables.size()), unsigned(out->mMedals.size()),
                   unsigned(out->mAccounts.size()));
    }
    else if (found.mFile != 0 && !file.complete && (found.mCopy == 1 || second.complete))
        cvWriteDbg("Warning: HiScores: the saved scores are read from their second copy, which holds every entry");
    return found;
}

void TCvHiscoresData::LoadPreferences()
{
    TCvSavedScores saved;
    THsLock lock(mPersist ? TFile::TranslateResource(kFileName, false) : str());
    const TSavedFound found = ReadSaved(&saved);
    mDataLost = found.mLost;
    TakeSaved(saved);
    if (!mPersist)
        return;
    // The owner hears of a loss before anything is replaced: a stop after
    // that still finds the notice where the owner keeps it.
    if (mDataLost && mOnLoss)
        mOnLoss();
    // What could be read of a damaged file, or of the copy alone, is saved
    // whole at once; beside a whole file, a copy that is not its bytes is
    // made so (a later damage of the file would find no whole copy).
    if (found.mFile != 1 && (found.mFile != 0 || found.mCopy != 0))
        SaveOverDamaged(found);
    else if (found.mFile == 1)
        RenewCopy();
}

void TCvHiscores::SetSaveListener(std::function<void()> listener)
{
    mData->mOnSave = std::move(listener);
}

str TCvHiscores::GetSaveFailure() const
{
    return mData->mSaveFailure;
}

bool TCvHiscores::HasUnsaved() const
{
    return mData->Unsaved();
}

bool TCvHiscores::SaveKept()
{
    if (mData->Unsaved())
        mData->SavePreferences();
    return !mData->Unsaved();
}

} // namespace ZI50
