// TFile: opening by logical name, name translation with its cache, and the
// C-callable cv_* functions.
// Depends on: cv/file.h, cv/pack.h, cv/memfile.h, cv/dbg.h, posix/diskfile.h.
#include "cv/file.h"
#include "cv/dbg.h"
#include "cv/memfile.h"
#include "cv/pack.h"
#include "core/file/file_state.h"
#include "posix/diskfile.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ZI50 {

using namespace filestate;

namespace {

// A path after a prefix must stay inside its folder: not absolute, no ".."
// component. Names come from scripts and data files.
bool IsContainedPath(const char* p)
{
    if (*p == '/')
        return false;
    const char* s = p;
    for (;;)
    {
        // Each pass looks at one component, from s up to the next slash or the end. "a/../b" is
        // refused at its second component, while "a..b" passes because only a component of exactly
        // two dots counts.
        const char* e = strchr(s, '/');
        size_t len = e ? size_t(e - s) : strlen(s);
        if (len == 2 && s[0] == '.' && s[1] == '.')
            return false;
        if (!e)
            return true;
        s = e + 1;
    }
}

// Makes a folder of the player's data and the folders above it: the folder
// itself private (0700, whatever the umask), those above it 0755.
void MakePrivateFolder(const std::string& path)
{
    // The loop runs to path.size() inclusive so that the last pass takes the whole path. For
    // "/a/b" it makes "/a" at i = 2 and "/a/b" at i = 4; starting at 1 keeps a leading slash from
    // giving an empty part.
    for (size_t i = 1; i <= path.size(); ++i)
    {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        // mkdir fails on a folder that already exists, so chmod reaches only a last folder made by
        // this very call, and existing folders keep their mode.
        if (mkdir(part.c_str(), i == path.size() ? 0700 : 0755) == 0 && i == path.size())
            chmod(part.c_str(), 0700);
    }
}

// A debug aid for finding the data files a program asks for: with the
// environment variable VANTREL_LOG_LOOKUPS set, every lookup of a name for
// reading writes "File lookup: found NAME" or "File lookup: missing NAME".
void LogLookup(const str& name, bool found)
{
    // The variable is looked up once, at the first call; changing the environment later has no
    // effect.
    static const bool on = getenv("VANTREL_LOG_LOOKUPS") != nullptr;
    if (on)
        cvWriteDbg(str("File lookup: %s %s"), found ? "found" : "missing", name.get_utf8());
}

} // namespace

// Creates the folders above the file named by target; the last component is left alone because the
// loop acts only at slashes. Under the user or common folder the walk starts below that root,
// which gets its private mode from MakePrivateFolder. It reads UserDir() and CommonDir(), so the
// caller must hold cvResourceMapMutex().
void TFile::MakeFoldersFor(const str& target)
{
    const std::string path = target.std_str();
    size_t start = 0;
    for (const str& root : {UserDir(), CommonDir()})
    {
        const std::string r = root.std_str();
        // The slash test after the prefix keeps "/data/user2/x" from matching the root
        // "/data/user".
        if (!r.empty() && path.size() > r.size() && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/')
        {
            if (access(r.c_str(), F_OK) != 0)
                MakePrivateFolder(r);
            start = r.size() + 1;
            break;
        }
    }
    for (size_t i = path.find('/', start); i != std::string::npos; i = path.find('/', i + 1))
    {
        // A slash at index 0 has no folder name before it.
        if (i == 0)
            continue;
        std::string folder = path.substr(0, i);
        if (access(folder.c_str(), R_OK | W_OK) != 0)
            mkdir(folder.c_str(), 0755);
    }
}

TFile::TFile() : mData(nullptr)
{
    CheckMutexes();
}

TFile::~TFile()
{
    Close();
}

// Resetting the pointer makes a second Close harmless and lets the other methods fall back to
// their answers for a file that is not open.
void TFile::Close()
{
    delete mData;
    mData = nullptr;
}

// Resolves the name and picks the backend from the first character of the result: '@' is a pack
// entry, '&' a memory block, and the rest are disk paths. mData is set only once the backend has
// opened, so a failed Open leaves the object closed, even if it held a file before.
bool TFile::Open(const str& name, _eFileMode mode)
{
    Close();
    if (strcmp(name.get_utf8(), "buffer:") == 0)
    {
        // This name skips translation, and each open starts with an empty buffer of its own.
        // TStringFileData::Open always returns true, so its result is not checked.
        mData = new TStringFileData;
        mData->Open(str(), mode);
        return true;
    }
    // Only reading demands an existing file; the other modes may be about to create it.
    str target = TranslateResource(name, mode == kFileRead);
    if (mode == kFileRead)
        LogLookup(name, !target.empty());
    if (target.empty())
        return false;
    const char* t = target.get_utf8();
    TFileData* data;
    if (t[0] == '@')
        data = new TFlatFile;
    else if (t[0] == '&')
        data = new TMemoryFile;
    else
    {
        if (mode != kFileRead)
        {
            // TranslateResource released the lock when it returned, and MakeFoldersFor needs it
            // again for the folder settings.
            std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
            MakeFoldersFor(target);
        }
        data = new TDiskFileData;
    }
    // TMemoryFile refuses every mode but reading, so opening a name mapped to a memory block for
    // writing ends here.
    if (!data->Open(target, mode))
    {
        delete data;
        return false;
    }
    mData = data;
    return true;
}

// Takes a real path and goes straight to the disk backend, without the resource map, the mask or
// folder creation. The pack code opens its pack files this way.
bool TFile::OpenDiskPath(const str& path, _eFileMode mode)
{
    Close();
    TFileData* data = new TDiskFileData;
    if (!data->Open(path, mode))
    {
        delete data;
        return false;
    }
    mData = data;
    return true;
}

void TFile::Seek(long offset, _eFileSeek origin)
{
    if (mData)
        mData->Seek(offset, origin);
}

unsigned long TFile::Size()
{
    return mData ? mData->Size() : 0;
}

long TFile::Tell()
{
    // -1 tells "no file" apart from position 0.
    return mData ? mData->Tell() : -1;
}

unsigned long TFile::Read(void* buffer, unsigned long bytes)
{
    return mData ? mData->Read(buffer, bytes) : 0;
}

unsigned long TFile::Write(const void* buffer, unsigned long bytes)
{
    return mData ? mData->Write(buffer, bytes) : 0;
}

unsigned long TFile::Write(const str& text)
{
    return mData ? mData->Write(text.get_utf8(), text.bytes()) : 0;
}

void TFile::Unget()
{
    if (mData)
        mData->Unget();
}

bool TFile::AtEOF()
{
    return mData ? mData->AtEOF() : true;
}

const void* TFile::GetBase()
{
    return mData ? mData->GetBase() : nullptr;
}

// Works only for a backend that can give its data as one block through GetBase(); for the others
// the result is empty. The text starts at the base, whatever the current position.
str TFile::AsString()
{
    const void* base = GetBase();
    if (!base)
        return str();
    return str(static_cast<const char*>(base), Size());
}

// Tries the rules in a fixed order: the resource map, "::" paths, the mask, the folder prefixes,
// then "assets". An empty result means refused or not found. The lock has to be recursive because
// the "assets" rule calls this method again while holding it.
str TFile::TranslateResource(const str& name, bool mustExist)
{
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    TResourceMap& map = ResourceMap();
    auto it = map.find(name);
    if (it != map.end() && !it->second.empty())
        return it->second;

    const char* n = name.get_utf8();
    if (n[0] == ':' && n[1] == ':')
    {
        // Only paths inside the resources folder (the working directory).
        const char* rest = n + 2;
        // Readability is checked even when mustExist is false, so a "::" name resolves only to a
        // file that is already there. "::data/a.txt" becomes "data/a.txt".
        if (!IsContainedPath(rest) || access(rest, R_OK) != 0)
            return str();
        return str(rest);
    }
    if (mustExist && !FileAllowed(name))
        return str();

    const str* folder = nullptr;
    // skip is the length of the matched prefix: "user:save/a.dat" drops 5 characters and becomes
    // the user folder plus "/save/a.dat".
    size_t skip = 0;
    if (StartsWith(n, "user:"))
        folder = &UserDir(), skip = 5;
    else if (StartsWith(n, "common:"))
        folder = &CommonDir(), skip = 7;
    else if (StartsWith(n, "desktop:"))
        folder = &DesktopDir(), skip = 8;
    if (folder)
    {
        // A prefix whose folder is unknown would point at the file-system root.
        if (folder->empty() || !IsContainedPath(n + skip))
            return str();
        str target = *folder + str("/") + str(n + skip);
        if (mustExist && !cvAccess(target, 6))
            return str();
        // Remembered under the name as it was given, so the next lookup is answered by the map at
        // the top.
        map[name] = target;
        return target;
    }
    // The match of six letters guarantees that n[6] is at worst the terminator. "assets/img/a.png"
    // is looked up again as "img/a.png".
    if (StartsWith(n, "assets") && (n[6] == '/' || n[6] == '\\'))
        return TranslateResource(str(n + 7), false);
    return str();
}

bool TFile::Exists(const str& name)
{
    bool found = !TranslateResource(name, true).empty();
    LogLookup(name, found);
    return found;
}

// Tells where a name would be read from: the registered path of the pack, or a fixed word for
// memory and disk. It opens nothing.
str TFile::Source(const str& name)
{
    str target = TranslateResource(name, true);
    if (target.empty())
        return str();
    const char* t = target.get_utf8();
    if (t[0] == '@')
        return TFlatFile::Source(target);
    if (t[0] == '&')
        return str("memoryfile");
    return str("filesystem");
}

// The caller owns the returned object and releases it with cv_close, which deletes it.
TFile* cv_open(const str& name, _eFileMode mode)
{
    TFile* file = new TFile;
    if (!file->Open(name, mode))
    {
        delete file;
        return nullptr;
    }
    return file;
}

} // namespace ZI50

using ZI50::TFile;

extern "C" {

TFile* cv_open(const char* name, int mode)
{
    // The range is checked before the cast because C callers can pass any int.
    if (!name || mode < 0 || mode > 3)
        return nullptr;
    return ZI50::cv_open(ZI50::str(name), static_cast<ZI50::_eFileMode>(mode));
}

void cv_close(TFile* file)
{
    delete file;
}

int cv_read(TFile* file, void* buffer, int bytes)
{
    // A negative count would turn into a huge unsigned long in the cast below.
    if (!file || bytes <= 0)
        return 0;
    return (int)file->Read(buffer, (unsigned long)bytes);
}

int cv_write(TFile* file, const void* buffer, int bytes)
{
    if (!file || bytes <= 0)
        return 0;
    return (int)file->Write(buffer, (unsigned long)bytes);
}

void cv_seek(TFile* file, long offset, int origin)
{
    if (file)
        file->Seek(offset, static_cast<ZI50::_eFileSeek>(origin));
}

long cv_tell(TFile* file)
{
    return file ? file->Tell() : -1;
}

int cv_eof(TFile* file)
{
    // A null file counts as ended, so a loop that runs until cv_eof stops at once.
    return !file || file->AtEOF();
}

int cv_getc(TFile* file)
{
    if (!file || file->AtEOF())
        return -1;
    // Read as unsigned so that byte 0xFF comes back as 255 and is not mistaken for the -1 of a
    // failed read.
    unsigned char c;
    if (file->Read(&c, 1) != 1)
        return -1;
    return c;
}

void cv_ungetc(TFile* file)
{
    if (file)
        file->Unget();
}

// Reads one line of at most n - 1 bytes and returns a pointer to its terminator, not to its start,
// so the length is the result minus buffer. CR LF is stored as a single '\n'; a lone CR also ends
// the line but stays '\r'. "ab\r\ncd" gives "ab\n" and returns buffer + 3.
char* cv_gets(TFile* file, char* buffer, int n)
{
    if (!buffer || n <= 0)
        return nullptr;
    int stored = 0;
    if (file)
    {
        while (stored < n - 1)
        {
            unsigned char c;
            if (file->Read(&c, 1) != 1)
                break;
            if (c == '\n')
            {
                buffer[stored++] = '\n';
                break;
            }
            if (c == '\r')
            {
                unsigned char d;
                if (file->Read(&d, 1) == 1)
                {
                    // The byte after a lone CR belongs to the next line, so it is given back.
                    if (d != '\n')
                        file->Seek(-1, ZI50::kSeekCurrent);
                    buffer[stored++] = d == '\n' ? '\n' : '\r';
                    break;
                }
                // The read after the CR failed: keep it and stop at the next read.
                buffer[stored++] = '\r';
                continue;
            }
            buffer[stored++] = (char)c;
        }
    }
    // The loop stops at n - 1, which leaves room for this byte; with n = 1 nothing is read and the
    // text is empty.
    buffer[stored] = 0;
    // Only an empty read at the end is the end; a last line without a line end
    // is still a line.
    if (stored == 0 && (!file || file->AtEOF()))
        return nullptr;
    return buffer + stored;
}

int cv_error(TFile* file)
{
    return !file || !file->IsValid() ? 1 : 0;
}

int cv_exists(const char* name)
{
    return name && TFile::Exists(ZI50::str(name)) ? 1 : 0;
}

} // extern "C"
