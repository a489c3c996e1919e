// Pack files ("CVPK"): the pack list, index reading and the read-only entry
// backend TFlatFile.
// Depends on: cv/pack.h, cv/file.h.
#include "cv/pack.h"
#include "core/file/file_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace ZI50 {

using namespace filestate;

namespace {

// The packs registered so far; the position is the index used in locators.
// Only grows. Guarded by PackMutex(), which is taken after the resource-map lock.
std::vector<str>& PackList()
{
    // The list is allocated once and never deleted, so it stays usable by code that runs while the
    // program exits.
    static std::vector<str>* list = new std::vector<str>;
    return *list;
}

std::mutex& PackMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

unsigned ReadLE32(const unsigned char* b)
{
    // Each byte is widened to unsigned before its shift, so the top byte cannot overflow a signed
    // int. Bytes 1, 2, 0, 0 give 1 + 512 = 513.
    return unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24;
}

// Reads the entries after the signature with read(buffer, n) -> bool (true when
// n bytes were read). Entries cut short end the index.
template <class ReadFn, class AddFn>
void ReadEntries(ReadFn read, AddFn add)
{
    // The index is a 4-byte count followed by the entries: one length byte, the name, then offset
    // and size as 4 bytes each. Entries passed to add before a cut stay added.
    unsigned char word[4];
    if (!read(word, 4))
        return;
    unsigned count = ReadLE32(word);
    // The length byte is at most 255, so a name always fits; it has no terminator and is handed on
    // with its length.
    char name[256];
    for (unsigned i = 0; i < count; ++i)
    {
        unsigned char len;
        unsigned char range[8];
        if (!read(&len, 1) || (len && !read(name, len)) || !read(range, 8))
            return;
        add(str(name, len), ReadLE32(range), ReadLE32(range + 4));
    }
}

str PackDiskPath(const str& packPath)
{
    const char* p = packPath.get_utf8();
    return (p[0] == ':' && p[1] == ':') ? str(p + 2) : packPath;
}

// Splits "@2:100,50" into index 2, start 100 and size 50. The index is not checked against the
// pack list here; callers do that while holding PackMutex().
bool ParseLocator(const char* t, long* index, long* start, unsigned long* size)
{
    if (t[0] != '@')
        return false;
    char* e;
    *index = strtol(t + 1, &e, 10);
    if (*e != ':')
        return false;
    *start = strtol(e + 1, &e, 10);
    if (*e != ',')
        return false;
    *size = strtoul(e + 1, &e, 10);
    return *start >= 0;
}

} // namespace

TFlatFile::TFlatFile() : mMode(0), mStart(0), mSize(0), mPosition(0), mAtEOF(false) {}

TFlatFile::~TFlatFile()
{
    mPack.Close();
}

void TFlatFile::InitFlatFiles(const str& folder, TResourceMap& map)
{
    std::vector<std::string> names;
    TDirectorySearch search(folder);
    str name;
    while (search.GetNextFile(&name, nullptr))
        if (strstr(name.get_utf8(), ".cvp"))
            names.push_back(name.get_utf8());
    // Sorting makes the result independent of the order in which the directory lists its files.
    // ReadFlatFile overwrites names that are already mapped, so a name found in both a.cvp and
    // b.cvp comes from b.cvp.
    std::sort(names.begin(), names.end());  // byte order
    // A pack is read from the folder that listed it; a relative folder lies
    // below the working directory (the resources folder).
    const char* f = folder.get_utf8();
    str base = f[0] == '/' ? folder : str("::") + folder;
    for (const std::string& n : names)
        ReadFlatFile(map, base + str("/") + str(n.c_str()));
}

// Registers one pack and maps each name in its index to a locator. The pack joins the list only
// after its signature matched, so a file that is no pack uses up no index.
bool TFlatFile::ReadFlatFile(TResourceMap& map, const str& packPath)
{
    TFile pack;
    if (!pack.OpenDiskPath(PackDiskPath(packPath), kFileRead))
        return false;
    // Filled beforehand so that a file shorter than four bytes fails the comparison instead of
    // leaving bytes unset.
    char magic[4] = {'X', 'X', 'X', 'X'};
    pack.Read(magic, 4);
    if (memcmp(magic, "CVPK", 4) != 0)
        return false;
    int index;
    {
        // Taking the size and appending under one lock keeps two threads from getting the same
        // index.
        std::lock_guard<std::mutex> lock(PackMutex());
        index = int(PackList().size());
        PackList().push_back(packPath);
    }
    auto read = [&](void* b, unsigned long n) { return pack.Read(b, n) == n; };
    auto add = [&](const str& name, unsigned offset, unsigned size) {
        char locator[64];
        // An entry of 300 bytes at offset 1024 of the first pack becomes "@0:1024,300"; the offset
        // counts from the start of the pack file.
        snprintf(locator, sizeof locator, "@%d:%ld,%ld", index, long(offset), long(size));
        map[Lower(name)] = str(locator);
    };
    ReadEntries(read, add);
    return true;
}

// Walks the same index format in memory and reports each entry through add, with its name in lower
// case, without touching the pack list or a map. True means the signature matched; an index cut
// short still returns true after the entries that were whole.
bool TFlatFile::ParseIndex(const unsigned char* data, size_t size,
                           void (*add)(void* ctx, const str& name, unsigned offset, unsigned size),
                           void* ctx)
{
    if (!data || size < 4 || memcmp(data, "CVPK", 4) != 0)
        return false;
    size_t pos = 4;
    auto read = [&](void* b, unsigned long n) {
        // pos never passes size, so this subtraction cannot wrap, whereas pos + n could.
        if (size - pos < n)
            return false;
        memcpy(b, data + pos, n);
        pos += n;
        return true;
    };
    auto adder = [&](const str& name, unsigned offset, unsigned sz) {
        if (add)
            add(ctx, Lower(name), offset, sz);
    };
    ReadEntries(read, adder);
    return true;
}

str TFlatFile::Source(const str& locator)
{
    long index, start;
    unsigned long size;
    if (!ParseLocator(locator.get_utf8(), &index, &start, &size))
        return str();
    std::lock_guard<std::mutex> lock(PackMutex());
    if (index < 0 || size_t(index) >= PackList().size())
        return str();
    // The path comes back as it was registered, with its "::" if it had one.
    return PackList()[size_t(index)];
}

int TFlatFile::GetPackCount()
{
    std::lock_guard<std::mutex> lock(PackMutex());
    return int(PackList().size());
}

// Each open entry has its own handle on the pack file in mPack, so several entries of one pack
// keep separate positions.
bool TFlatFile::Open(const str& locator, _eFileMode mode)
{
    Close();
    long index, start;
    unsigned long size;
    if (!ParseLocator(locator.get_utf8(), &index, &start, &size))
        return false;
    str path;
    {
        // The lock covers only the lookup of the path; the pack is opened after it is released.
        std::lock_guard<std::mutex> lock(PackMutex());
        if (index < 0 || size_t(index) >= PackList().size())
            return false;
        path = PackList()[size_t(index)];
    }
    // Entries are read-only whatever the mode asked for.
    if (!mPack.OpenDiskPath(PackDiskPath(path), kFileRead))
        return false;
    mMode = mode;
    mStart = start;
    mSize = size;
    mAtEOF = false;
    // From here on the pack must stand at mStart + mPosition, because Read goes on from wherever
    // the pack is.
    mPack.Seek(mStart, kSeekStart);
    mPosition = 0;
    return true;
}

void TFlatFile::Close()
{
    mSize = 0;
    mPosition = 0;
    mPack.Close();
    mAtEOF = true;
}

void TFlatFile::Unget()
{
    // Stepping back from the first byte would move the pack into data in front of the entry.
    if (mPosition == 0)
        return;
    --mPosition;
    mPack.Unget();
    mAtEOF = false;
}

void TFlatFile::Seek(long offset, _eFileSeek origin)
{
    mPosition = filestate::SeekPosition(offset, origin, mPosition, mSize, mAtEOF);
    // The clamped position is turned back into a pack offset: position 20 in an entry starting at
    // 100 seeks to 120.
    mPack.Seek(mStart + long(mPosition), kSeekStart);
}

unsigned long TFlatFile::Read(void* buffer, unsigned long bytes)
{
    // Cutting the count to what is left of the entry keeps a read from running on into the bytes
    // that follow it in the pack.
    if (bytes > mSize - mPosition)
    {
        mAtEOF = true;
        bytes = mSize - mPosition;
    }
    unsigned long got = bytes ? mPack.Read(buffer, bytes) : 0;
    mPosition += got;
    return got;
}

} // namespace ZI50
