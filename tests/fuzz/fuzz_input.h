// Shared steps of the fuzz targets that read outside data: the input bytes as
// an in-memory file, and a private user-data folder made once a process.
// Depends on cv/file.h (the "buffer:" file and the user-data folders).
#pragma once
#include "cv/file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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

// A folder of its own under /tmp ("/tmp/vantrel-fuzz-<tag>-XXXXXX") set as
// every user-data folder, so what the code under test saves stays out of the
// corpus folder. Made on the first call; later calls return the same folder.
inline const std::string& PrivateUserDir(const char* tag)
{
    static const std::string dir = [tag] {
        std::string tmpl = std::string("/tmp/vantrel-fuzz-") + tag + "-XXXXXX";
        const char* made = mkdtemp(&tmpl[0]);
        std::string d = made ? made : "/tmp";
        ZI50::TFile::SetUserDataDirs(ZI50::str(d.c_str()), ZI50::str(d.c_str()), ZI50::str(d.c_str()));
        return d;
    }();
    return dir;
}

} // namespace fuzzinput
