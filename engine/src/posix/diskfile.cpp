// Disk backend of the file layer, the folder walker and the access test.
// Depends on: cv/file.h, stdio, POSIX access/opendir.
#include "posix/diskfile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZI50 {

// mLastByte is -1 or the last byte Read delivered, 0 to 255; Unget depends on that difference.
TDiskFileData::TDiskFileData() : mFile(nullptr), mLastByte(-1) {}

TDiskFileData::~TDiskFileData()
{
    Close();
}

bool TDiskFileData::Open(const str& path, _eFileMode mode)
{
    Close();
    if (path.empty())
        return false;
    static const char* const kModes[] = {"r", "w", "a", "r+"};
    // A mode outside 0 to 3 falls back to "r", which can neither create nor truncate a file.
    const char* m = (mode >= 0 && mode <= 3) ? kModes[mode] : "r";
    mFile = fopen(path.get_utf8(), m);
    mLastByte = -1;
    if (!mFile)
        return false;
    // A folder opens as a stream here but is not a file: its size is nonsense.
    struct stat st;
    if (fstat(fileno(mFile), &st) == 0 && S_ISDIR(st.st_mode))
    {
        // Close also resets mFile to null, so after this failure the other methods behave as with
        // no file open.
        Close();
        return false;
    }
    return true;
}

void TDiskFileData::Close()
{
    if (mFile)
        fclose(mFile);
    mFile = nullptr;
    mLastByte = -1;
}

// Steps back one byte: after a Read of "abc" the next Read starts with "c". The byte is then
// forgotten, so a second call does nothing until another Read delivers data.
void TDiskFileData::Unget()
{
    if (mFile && mLastByte >= 0)
        ungetc(mLastByte, mFile);
    mLastByte = -1;
}

void TDiskFileData::Seek(long offset, _eFileSeek origin)
{
    if (!mFile)
        return;
    int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    fseek(mFile, offset, whence);
}

unsigned long TDiskFileData::Size()
{
    if (!mFile)
        return 0;
    // The size is found by seeking to the end, so the position is saved first and restored
    // afterwards. The seeks also clear the stream's end-of-file flag.
    long here = ftell(mFile);
    fseek(mFile, 0, SEEK_END);
    long size = ftell(mFile);
    fseek(mFile, here < 0 ? 0 : here, SEEK_SET);
    return size < 0 ? 0 : (unsigned long)size;
}

long TDiskFileData::Tell()
{
    return mFile ? ftell(mFile) : -1;
}

unsigned long TDiskFileData::Read(void* buffer, unsigned long bytes)
{
    if (!mFile || !buffer || bytes == 0)
        return 0;
    size_t n = fread(buffer, 1, bytes, mFile);
    // Going through unsigned char keeps a 0xFF byte as 255; as a signed char it would become -1,
    // the mark for no byte.
    if (n > 0)
        mLastByte = static_cast<unsigned char*>(buffer)[n - 1];
    return n;
}

unsigned long TDiskFileData::Write(const void* buffer, unsigned long bytes)
{
    if (!mFile || !buffer || bytes == 0)
        return 0;
    return fwrite(buffer, 1, bytes, mFile);
}

bool TDiskFileData::AtEOF()
{
    // feof turns true only once a read has tried to pass the end: reading exactly 10 bytes of a
    // 10-byte file leaves this false. With no file it is true, so read loops stop.
    return !mFile || feof(mFile) != 0;
}

bool cvAccess(const str& path, int mode)
{
    int m = 0;
    if (mode & 4)
        m |= R_OK;
    if (mode & 2)
        m |= W_OK;
    if (mode & 1)
        m |= X_OK;
    // Mode 6 asks for reading and writing together; mode 0 leaves m at 0 and only tests that the
    // path exists.
    return access(path.get_utf8(), m == 0 ? F_OK : m) == 0;
}

TDirectorySearch::TDirectorySearch(const str& folder) : mDir(nullptr)
{
    Reset(folder);
}

TDirectorySearch::~TDirectorySearch()
{
    Close();
}

void TDirectorySearch::Close()
{
    if (mDir)
        closedir(static_cast<DIR*>(mDir));
    mDir = nullptr;
}

void TDirectorySearch::Reset(const str& folder)
{
    Close();
    mFolder = folder;
    // If the folder cannot be opened, mDir is null and GetNextFile returns false at once.
    mDir = opendir(folder.empty() ? "." : folder.get_utf8());
}

bool TDirectorySearch::GetNextFile(str* name, bool* isFolder)
{
    DIR* dir = static_cast<DIR*>(mDir);
    if (!dir)
        return false;
    while (dirent* e = readdir(dir))
    {
        const char* n = e->d_name;
        // Skips only "." and ".."; other names with a leading dot are returned.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool folder;
        if (e->d_type == DT_DIR)
            folder = true;
        else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK)
        {
            // Follow links and ask when the listing does not say.
            std::string full = std::string(mFolder.get_utf8()) + "/" + n;
            struct stat st;
            folder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        else
            folder = false;
        // A null isFolder means the caller wants files only, as it could not tell folders apart.
        if (folder && !isFolder)
            continue;
        if (isFolder)
            *isFolder = folder;
        *name = str(n);
        return true;
    }
    // Closing here makes further calls return false until Reset.
    Close();
    return false;
}

} // namespace ZI50
