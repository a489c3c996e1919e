// The resource map: its state and locks, the folder scan, the mask files, memory
// file registration and enumeration.
// Depends on: cv/file.h, cv/pack.h, cv/memfile.h, cv/platform.h (the "activex"
// switch and the built-in files).
#include "cv/file.h"
#include "cv/memfile.h"
#include "cv/pack.h"
#include "cv/platform.h"
#include "core/file/file_state.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace ZI50 {

namespace filestate {

// Returned without locking; the functions here hold cvResourceMapMutex for as long as they use the
// reference.
TResourceMap& ResourceMap()
{
    static TResourceMap* map = new TResourceMap;  // lives for the whole process
    return *map;
}

// This and the two folders below are read and set under cvResourceMapMutex.
str& UserDir()
{
    static str* s = new str;
    return *s;
}

str& CommonDir()
{
    static str* s = new str;
    return *s;
}

str& DesktopDir()
{
    static str* s = new str;
    return *s;
}

// Lower-cased names, each matched whole against a key; guarded by IgnoredMutex.
std::set<str>& IgnoredFiles()
{
    static std::set<str>* s = new std::set<str>;
    return *s;
}

std::mutex& IgnoredMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
str Lower(const str& text)
{
    std::string s(text.get_utf8(), text.bytes());
    bool changed = false;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32), changed = true;
    return changed ? str(s.data(), s.size()) : text;
}

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// Offsets are added as unsigned values, so a negative one works by wrapping: size 100, kSeekEnd
// and -10 give 90. A result above size returns size and leaves atEOF as it was; one up to and
// including size clears it.
unsigned long SeekPosition(long offset, _eFileSeek origin, unsigned long position,
                           unsigned long size, bool& atEOF)
{
    unsigned long pos;
    switch (origin)
    {
    case kSeekStart: pos = (unsigned long)offset; break;
    case kSeekEnd: pos = size + (unsigned long)offset; break;
    case kSeekCurrent: pos = position + (unsigned long)offset; break;
    default: pos = position; break;
    }
    if (pos > size)
        return size;
    atEOF = false;
    return pos;
}

} // namespace filestate

using namespace filestate;

str TFile::mActiveDir;
bool TFile::mVorlook = false;

std::recursive_mutex& cvResourceMapMutex()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// Locks nothing: calling both accessors makes sure the mutexes exist. Where both are held, the
// map's is taken first (ScanFolder calls FileAllowed under it), so code holding IgnoredMutex must
// not go on to take the map's.
void CheckMutexes()
{
    cvResourceMapMutex();
    IgnoredMutex();
}

namespace {

// Largest mask file read; longer ones are ignored.
const long kMaxMaskFileBytes = 99999;

void ReadMaskFile(const char* name)
{
    FILE* f = fopen(name, "rb");
    if (!f)
        return;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    // A failed ftell gives -1 and is turned away here; a file that cannot be read in full adds no
    // masks.
    if (size >= 0 && size <= kMaxMaskFileBytes)
    {
        std::string text(size_t(size), '\0');
        if (fread(&text[0], 1, size_t(size), f) == size_t(size))
            TFile::InternalAddFileMask(text.c_str(), true);
    }
    fclose(f);
}

// The path of a folder relative to the asset root it lies in, lower-cased and
// ending in "/" ("" for the root itself or a folder outside every root).
str AssetSubPath(const str& folder)
{
    const char* f = folder.get_utf8();
    // "assets" must come last, being a prefix of the other two: tried first, it would turn
    // "assets_lowres/Gfx" into "lowres/gfx/" instead of "gfx/".
    for (const char* root : {"assets_lowres", "assets_highres", "assets"})
    {
        if (!StartsWith(f, root))
            continue;
        size_t n = strlen(root);
        if (strlen(f) <= n + 1)
            return str();
        return Lower(str(f + n + 1)) + str("/");
    }
    return str();
}

} // namespace

// The masks are read before any folder because they are consulted only while scanning; a mask
// added later removes nothing from the map. The user and common folders must be set by then, as an
// empty one is skipped.
void TFile::ScanForResources()
{
    CheckMutexes();
    TPlatform::RegisterFiles();
    ReadMaskFile(mVorlook ? "vorlook.txt" : "final.txt");
    ScanFolderForResources(str("assets"), str());
    if (strcmp(TPlatform::GetConfig(str("activex"), str()).get_utf8(), "1") != 0)
    {
        str user = GetUserDir(), common = GetCommonDir();
        if (!user.empty())
            ScanFolderForResources(user, str("user:"));
        if (!common.empty())
            ScanFolderForResources(common, str("common:"));
    }
}

// The prefix decides the keys. For a file A.png in "assets/Gfx", an empty prefix gives
// "gfx/a.png", "." gives "a.png", and "user:" gives "user:a.png".
void TFile::ScanFolderForResources(const str& folder, const str& prefix)
{
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    if (prefix.empty())
        ScanFolder(folder, str(), AssetSubPath(folder));
    else if (strcmp(prefix.get_utf8(), ".") == 0)
        ScanFolder(folder, str(), str());  // keyed relative to the folder itself
    else
        ScanFolder(folder, Lower(prefix), str());
}

// Runs with the map mutex held by ScanFolderForResources. Going down a level lengthens either
// subPath or prefix, never both, so the key stays their sum plus the lower-cased name.
void TFile::ScanFolder(const str& folder, const str& prefix, const str& subPath)
{
    TResourceMap& map = ResourceMap();
    // Packs first, so that loose files of the same name win.
    TFlatFile::InitFlatFiles(folder, map);

    TDirectorySearch search(folder);
    str name;
    bool isFolder = false;
    while (search.GetNextFile(&name, &isFolder))
    {
        str lower = Lower(name);
        str key = prefix + subPath + lower;
        // Folders are tested too, without a closing slash: the mask "gfx" leaves out that whole
        // subtree, while "a.png" hides only the one at the top level.
        if (!FileAllowed(key))
            continue;
        str path = folder + str("/") + name;
        if (isFolder)
        {
            const char* l = lower.get_utf8();
            if (strcmp(l, ".svn") == 0 || strcmp(l, ".cvs") == 0)
                continue;
            if (prefix.empty())
                ScanFolder(path, prefix, subPath + lower + str("/"));
            else
                ScanFolder(path, prefix + lower + str("/"), subPath);
        }
        else
            map[key] = path;  // the name on disk keeps its case
    }
}

// Words take effect from left to right, and "-*" empties the set whatever add says: "a.txt -*
// B.txt" with add set leaves only "b.txt". Returns whether "-*" was met; null text counts as
// empty.
bool TFile::InternalAddFileMask(const char* text, bool add)
{
    CheckMutexes();
    std::lock_guard<std::mutex> lock(IgnoredMutex());
    std::set<str>& ignored = IgnoredFiles();
    bool cleared = false;
    const char* p = text ? text : "";
    for (;;)
    {
        p += strspn(p, " \t\n\r");
        if (!*p)
            break;
        size_t len = strcspn(p, " \t\n\r");
        str token = Lower(str(p, len));
        p += len;
        if (strcmp(token.get_utf8(), "-*") == 0)
        {
            ignored.clear();
            cleared = true;
        }
        else if (add)
            ignored.insert(token);
        else
            ignored.erase(token);
    }
    return cleared;
}

// Compares exactly, so the name must already be lower-cased, as ScanFolder's keys are.
bool TFile::FileAllowed(const str& name)
{
    CheckMutexes();
    std::lock_guard<std::mutex> lock(IgnoredMutex());
    const std::set<str>& ignored = IgnoredFiles();
    return ignored.empty() || ignored.find(name) == ignored.end();
}

void TFile::AddMemoryFile(const str& name, const void* data, unsigned size)
{
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    TMemoryFile::AddFile(ResourceMap(), name, data, size);
}

// The name is the cursor: start with it empty and pass each result back unchanged. On false it
// keeps its last value.
bool TFile::GetNextFile(const str& folder, str* name, bool recursive)
{
    if (!name)
        return false;
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    const TResourceMap& map = ResourceMap();
    const char* f = folder.get_utf8();
    size_t fl = folder.bytes();
    bool fresh = name->empty();
    // The place is looked up afresh on each call, so no iterator outlives the lock; if the last
    // key has been removed meanwhile, the walk goes on from the one after it.
    for (auto it = map.lower_bound(fresh ? folder : *name); it != map.end(); ++it)
    {
        const char* k = it->first.get_utf8();
        if (strncmp(k, f, fl) != 0)
            return false;
        if (!fresh && it->first == *name)
            continue;
        // Looks past the separator: for "gfx", "gfx/a.png" is returned but "gfx/ui/b.png" is
        // skipped.
        if (!recursive && strlen(k) > fl + 1 && strchr(k + fl + 1, '/'))
            continue;
        *name = it->first;
        return true;
    }
    return false;
}

// Empties only the map; masks and data folders stay set for a later scan.
void TFile::ShutDownFileSystem()
{
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    ResourceMap().clear();
}

// Does not rescan: keys already in the map keep the paths they were found under.
void TFile::SetUserDataDirs(const str& user, const str& common, const str& desktop)
{
    CheckMutexes();
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    UserDir() = user;
    CommonDir() = common;
    DesktopDir() = desktop;
}

// Returns a copy made while the lock is still held, so a later SetUserDataDirs cannot change it
// under the caller.
str TFile::GetUserDir()
{
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    return UserDir();
}

str TFile::GetCommonDir()
{
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    return CommonDir();
}

str TFile::GetDesktopDir()
{
    std::lock_guard<std::recursive_mutex> lock(cvResourceMapMutex());
    return DesktopDir();
}

} // namespace ZI50
