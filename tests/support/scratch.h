// The folder a test process makes its temporary folders in: the test entry
// point makes one per process and removes it, with all it holds, at the end.
#pragma once
#include <cstdlib>
#include <string>

inline std::string TestScratchRoot()
{
    const char* root = std::getenv("VANTREL_TEST_SCRATCH");
    return root && *root ? std::string(root) : std::string("/tmp");
}
