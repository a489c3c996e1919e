// Helpers for the file-layer tests: temporary folder trees, pack images and a
// scoped working directory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace filestest {

// A fresh empty folder under /tmp (removed by the caller when wanted).
std::string MakeTempDir(const char* tag);
// Writes bytes to path, creating the folders along it.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
void RemoveTree(const std::string& path);
// The running test program's file name, without its folder ("" when unknown): its
// code mapping is one that is surely loaded.
std::string OwnProgramName();

// A "CVPK" image: index first, then the data of each entry in order.
std::string BuildPack(const std::vector<std::pair<std::string, std::string>>& entries);

// A private "user:" folder for its lifetime: a new folder under /tmp set as
// the user data folder (its "common" subfolder as the shared one); the file
// layer's cached name translations are dropped at both ends, and the folder
// is removed at the end.
class ScopedUserDir
{
public:
    explicit ScopedUserDir(const char* tag);
    ~ScopedUserDir();
    const std::string& Path() const { return mDir; }

private:
    std::string mDir;
};

// Changes the working directory for its lifetime.
class ScopedChdir
{
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();

private:
    std::string mOld;
};

} // namespace filestest
