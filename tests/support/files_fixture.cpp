// Helpers for the file-layer tests (see files_fixture.h).
#include "files_fixture.h"
#include "scratch.h"
#include "cv/file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace filestest {

std::string MakeTempDir(const char* tag)
{
    // mkdtemp replaces the six X characters in place, so the template lives in a writable string
    // rather than a literal. An empty result means that no folder was made.
    std::string tmpl = TestScratchRoot() + "/vantrel-" + tag + "-XXXXXX";
    char* dir = mkdtemp(&tmpl[0]);
    return dir ? std::string(dir) : std::string();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // A bare file name has no parent folder to create. An existing file is replaced, not appended
    // to.
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file; PathExists
    // tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedUserDir::ScopedUserDir(const char* tag) : mDir(MakeTempDir(tag))
{
    ZI50::TFile::ShutDownFileSystem();
    ZI50::TFile::SetUserDataDirs(mDir.c_str(), (mDir + "/common").c_str(), ZI50::str());
}

ScopedUserDir::~ScopedUserDir()
{
    ZI50::TFile::ShutDownFileSystem();
    ZI50::TFile::SetUserDataDirs(ZI50::str(), ZI50::str(), ZI50::str());
    if (!mDir.empty())
        std::filesystem::remove_all(mDir);
}

bool PathExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string OwnProgramName()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.filename().string();
}

void RemoveTree(const std::string& path)
{
    std::error_code ec;
    // With the error code overload a failed removal does not throw, and a path that is already
    // gone is no error.
    std::filesystem::remove_all(path, ec);
}

static void PutLE32(std::string& out, uint32_t v)
{
    // Lowest byte first, whatever the byte order of the machine: 18 becomes 12 00 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

std::string BuildPack(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The data offsets count from the start of the image, so the size of the index must be known
    // before its first entry is written. It is 8 bytes (mark and count), then for each entry a
    // length byte, the name, and 4 bytes each for offset and size. With "a" holding "xyz" and "bc"
    // holding "q" that is 8 + 10 + 11 = 29: the offsets are 29 and 32, and the image is 33 bytes
    // long.
    size_t indexSize = 8;
    for (const auto& e : entries)
        indexSize += 1 + e.first.size() + 8;
    std::string out("CVPK");
    PutLE32(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(indexSize);
    for (const auto& e : entries)
    {
        out += char(e.first.size());
        out += e.first;
        PutLE32(out, offset);
        PutLE32(out, uint32_t(e.second.size()));
        offset += uint32_t(e.second.size());
    }
    // Same order as in the index, or the offsets would point at the wrong data.
    for (const auto& e : entries)
        out += e.second;
    return out;
}

ScopedChdir::ScopedChdir(const std::string& dir)
{
    char buf[4096];
    // When the current folder cannot be read mOld stays empty, and the destructor then leaves the
    // working directory as it is.
    if (getcwd(buf, sizeof buf))
        mOld = buf;
    if (chdir(dir.c_str()) != 0)
        perror("chdir");
}

ScopedChdir::~ScopedChdir()
{
    if (!mOld.empty() && chdir(mOld.c_str()) != 0)
        perror("chdir");
}

} // namespace filestest
