// Fuzz target: ".pvz" files: the input as a zlib stream (an entry of a pack, here a memory
// file) and as a loose ZIP archive on disk, each read through the PVR file reader and then
// checked and converted like a PVR container.
#include "fuzz_input.h"
#include "pvr_fuzz.h"

#include "cv/file.h"
#include "cv/str.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = fuzzinput::PrivateUserDir("pvz");
    std::vector<uint8_t> bytes;
    TFile::AddMemoryFile(str("fuzz.pvz"), data, (unsigned)size);
    if (cvGetPvrDataFromFile(str("fuzz.pvz"), &bytes))
        pvrfuzz::Run(bytes);
    TFile::AddMemoryFile(str("fuzz.pvz"), nullptr, 0);

    std::string path = dir + "/zipped.pvz";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
        if (cvGetPvrDataFromFile(str("user:zipped.pvz"), &bytes))
            pvrfuzz::Run(bytes);
    }
    return 0;
}
