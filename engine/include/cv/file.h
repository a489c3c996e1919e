// Logical files: TFile opens every file of the engine and the game by a logical
// name ("user:", "common:", "desktop:", "::" + resources path, or a scanned asset
// name) and serves it through one of the TFileData backends (disk, pack entry,
// memory block, growable "buffer:"). Also the process-wide resource map, the
// folder scan, the mask files and the C-callable cv_* functions.
// Depends on: cv/str.h.
#pragma once

#include "cv/str.h"

#include <map>
#include <mutex>
#include <set>

namespace ZI50 {

// Open modes (disk open modes "r", "w", "a", "r+").
enum _eFileMode
{
    kFileRead = 0,      // read an existing file
    kFileWrite = 1,     // write, truncating or creating
    kFileAppend = 2,    // append, creating
    kFileReadWrite = 3  // read and write an existing file
};

// Seek origins.
enum _eFileSeek
{
    kSeekCurrent = 0,
    kSeekStart = 1,
    kSeekEnd = 2
};

// The backend behind an open TFile.
class TFileData
{
public:
    virtual ~TFileData() {}
    virtual bool Open(const str& name, _eFileMode mode) = 0;
    virtual void Close() = 0;
    // Steps back over the last byte read.
    virtual void Unget() = 0;
    virtual void Seek(long offset, _eFileSeek origin) = 0;
    virtual unsigned long Size() = 0;
    virtual long Tell() = 0;
    virtual unsigned long Read(void* buffer, unsigned long bytes) = 0;
    virtual unsigned long Write(const void* buffer, unsigned long bytes) = 0;
    virtual bool AtEOF() = 0;
    // The whole contents when the backend holds them in memory, else null.
    virtual const void* GetBase() { return nullptr; }
};

// Resource map: logical name -> target (disk path, "@pack:offset,size" or
// "&address,size"). Ordered by the engine string's byte order.
typedef std::map<str, str> TResourceMap;

class TFile
{
public:
    TFile();
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens a logical name; "buffer:" opens a fresh in-memory file. Modes other
    // than read create missing folders below the user or common folder first.
    bool Open(const str& name, _eFileMode mode);
    void Close();
    bool IsValid() const { return mData != nullptr; }

    void Seek(long offset, _eFileSeek origin);
    unsigned long Size();
    long Tell();
    unsigned long Read(void* buffer, unsigned long bytes);
    unsigned long Write(const void* buffer, unsigned long bytes);
    // Writes the text's UTF-8 bytes (no terminating NUL).
    unsigned long Write(const str& text);
    void Unget();
    bool AtEOF();
    const void* GetBase();
    // The bytes of a memory-backed file (a "buffer:" file) as a string.
    str AsString();

    // Attaches a disk backend on a path without translating it (used for pack
    // files, whose paths come from the scan and never from callers).
    bool OpenDiskPath(const str& path, _eFileMode mode);

    // --- process-wide name translation and the resource map ---

    // The target of a logical name, or "" when it cannot be mapped. With
    // mustExist the name must pass the mask and a disk name must be readable
    // and writable. Names whose path after a prefix is absolute or holds a ".."
    // component are refused, as are prefixes whose folder is not set.
    static str TranslateResource(const str& name, bool mustExist);
    static bool Exists(const str& name);
    // "" when not found; the pack path for a pack entry; "memoryfile" for a
    // memory block; "filesystem" for a disk file.
    static str Source(const str& name);

    // Builds the resource map: built-in files, the mask file, "assets", then the
    // user and common folders (unless "activex" is "1").
    static void ScanForResources();
    // Registers the files below a folder. An empty prefix keys files relative to
    // the asset root ("assets", "assets_lowres", "assets_highres"); "." keys
    // them relative to the folder itself; any other prefix is put in front.
    static void ScanFolderForResources(const str& folder, const str& prefix);
    // Registers a block of memory under a lower-cased name (null data removes
    // the entry stored under the name exactly as given). The block is borrowed.
    static void AddMemoryFile(const str& name, const void* data, unsigned size);
    // Steps through the resource map: the next key after *name that begins with
    // folder (direct children only unless recursive). Start with an empty name.
    static bool GetNextFile(const str& folder, str* name, bool recursive);
    // Adds (or removes) the blank-separated names of text to the mask set; the
    // token "-*" empties the set. True when a "-*" was seen.
    static bool InternalAddFileMask(const char* text, bool add);
    static bool FileAllowed(const str& name);
    // Empties the resource map (the mask set is kept).
    static void ShutDownFileSystem();
    static void SetUserDataDirs(const str& user, const str& common, const str& desktop);

    static str GetUserDir();
    static str GetCommonDir();
    static str GetDesktopDir();
    // Creates the missing folders along a file path before the file is
    // written. The user and common folders are made only then, never at
    // start (a folder nothing writes to is never left behind), and as the
    // player's own: readable and writable by the player alone, whatever the
    // file-creation mask. Errors are left to the write.
    static void MakeFoldersFor(const str& path);

    static str mActiveDir;  // resources folder + "/assets"; informational
    static bool mVorlook;   // chooses "vorlook.txt" as the mask file

private:
    static void ScanFolder(const str& folder, const str& prefix, const str& subPath);

    TFileData* mData;
};

// Creates the two file-system locks (kept for the life of the process).
void CheckMutexes();
// The resource-map lock (recursive); taken before the pack-list lock.
std::recursive_mutex& cvResourceMapMutex();
// True when the operating system grants the access (read 4, write 2).
bool cvAccess(const str& path, int mode);
// A new open TFile, or null when the name cannot be opened.
TFile* cv_open(const str& name, _eFileMode mode);

// Walks one disk folder, skipping "." and "..".
class TDirectorySearch
{
public:
    explicit TDirectorySearch(const str& folder);
    ~TDirectorySearch();
    TDirectorySearch(const TDirectorySearch&) = delete;
    TDirectorySearch& operator=(const TDirectorySearch&) = delete;

    void Reset(const str& folder);
    // The next entry; with isFolder null, sub-folders are skipped. False (and
    // the folder closed) at the end.
    bool GetNextFile(str* name, bool* isFolder);

private:
    void Close();
    void* mDir;
    str mFolder;
};

} // namespace ZI50

// C-callable forms over a TFile* handle (image codecs, the Lua loader).
extern "C" {
ZI50::TFile* cv_open(const char* name, int mode);
void cv_close(ZI50::TFile* file);
int cv_read(ZI50::TFile* file, void* buffer, int bytes);
int cv_write(ZI50::TFile* file, const void* buffer, int bytes);
void cv_seek(ZI50::TFile* file, long offset, int origin);
long cv_tell(ZI50::TFile* file);
int cv_eof(ZI50::TFile* file);
// Next byte as 0..255, or -1 at the end.
int cv_getc(ZI50::TFile* file);
void cv_ungetc(ZI50::TFile* file);
// Reads one line of at most n - 1 bytes (CR LF and lone CR become line ends) and
// NUL-terminates it. Returns a pointer to the terminating NUL, or null when
// nothing was read because the file is at its end. A last line without a line
// end is returned like any other.
char* cv_gets(ZI50::TFile* file, char* buffer, int n);
int cv_error(ZI50::TFile* file);
int cv_exists(const char* name);
}
