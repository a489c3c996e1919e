// A private folder for sound tests: fixture files written there are found by
// the engine's file layer through Name(relative). Each object uses its own
// sub-folder of one "user:" folder per process (the file layer caches names).
#pragma once
#include "cv/str.h"
#include <string>
#include <vector>

class TSndTestEnv {
public:
    TSndTestEnv();
    ~TSndTestEnv();
    // Writes the bytes to the folder (creating sub-folders); false on failure.
    bool WriteFile(std::string const& relative, std::vector<unsigned char> const& bytes);
    ZI50::str Name(std::string const& relative) const;   // "user:" + relative
    std::string Path(std::string const& relative) const; // the disk path
    std::string const& Root() const { return mRoot; }

private:
    std::string mRoot;     // this object's folder
    std::string mPrefix;   // its name below "user:", ending in "/"
};
