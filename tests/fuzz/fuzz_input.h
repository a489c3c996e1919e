// Shared steps of the fuzz targets that read outside data: the input bytes as
// an in-memory file, and a private user-data folder made once a process on
// tmpfs where there is one.
// Depends on cv/file.h (the "buffer:" file and the user-data folders).
#pragma once
#include "cv/file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzinput {

// Writes the input into an in-memory file and rewinds it; false when no
// buffer file opens (the target then skips the input).
inline bool OpenBuffer(ZI50::TFile& file, const uint8_t* data, size_t size)
{
    using namespace ZI50;
    if (!file.Open(str("buffer:"), kFileReadWrite) && !file.Open(str("buffer:"), kFileWrite))
        return false;
    file.Write(data, (unsigned long)size);
    file.Seek(0, kSeekStart);
    return true;
}

// Where the targets write files: tmpfs (/dev/shm) when there is one, so that
// a target that saves (and syncs) thousands of files never waits on a disk.
inline std::string ScratchRoot()
{
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// Removes the folder when the process ends (one folder a process; the copy
// outlives every static).
inline void RemoveAtExit(const std::string& path)
{
    static const std::string* sPath = new std::string(path);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*sPath, ignored);
    });
}

// A folder of its own in the scratch root ("vantrel-fuzz-<tag>-XXXXXX") set
// as every user-data folder, so what the code under test saves stays out of
// the corpus folder. Made on the first call (removed at exit); later calls
// return the same folder.
inline const std::string& PrivateUserDir(const char* tag)
{
    static const std::string dir = [tag] {
        std::string tmpl = ScratchRoot() + "/vantrel-fuzz-" + tag + "-XXXXXX";
        const char* made = mkdtemp(&tmpl[0]);
        std::string d = made ? made : "/tmp";
        ZI50::TFile::SetUserDataDirs(ZI50::str(d.c_str()), ZI50::str(d.c_str()), ZI50::str(d.c_str()));
        if (made)
            RemoveAtExit(d);
        return d;
    }();
    return dir;
}

} // namespace fuzzinput
